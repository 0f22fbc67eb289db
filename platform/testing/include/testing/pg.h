// A fresh PostgreSQL database for one test program, on the server named by VAEL_TEST_PG.
#pragma once

#include <string>

namespace vael::testing {

// VAEL_TEST_PG, or "" when it is unset or empty.
std::string TestServer();

// The libpq connection text with its database replaced, as key=value text.
std::string WithDatabase(const std::string& conninfo, const std::string& dbname);

// Runs SQL that returns no rows; std::runtime_error with the server's message on failure.
void ExecSql(const std::string& conninfo, const std::string& sql);

// Creates the database "<prefix><pid>" on the server (dropping a leftover of the same name
// first) and drops it, closing its sessions, when destroyed.
class TempPgDatabase {
public:
    TempPgDatabase(const std::string& server, const std::string& prefix);
    ~TempPgDatabase();
    TempPgDatabase(const TempPgDatabase&) = delete;
    TempPgDatabase& operator=(const TempPgDatabase&) = delete;

    const std::string& Name() const { return name_; }
    // key=value text that connects to the new database.
    const std::string& ConnInfo() const { return conninfo_; }

private:
    std::string server_, name_, conninfo_;
};

}  // namespace vael::testing
