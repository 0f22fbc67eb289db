// The demo company of db/ for tests that run reports end to end: built once on SQLite in a
// scratch folder and, when VAEL_TEST_PG names a server, once more in a fresh PostgreSQL database,
// so that a test can compare the two listings.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "testing/pg.h"

namespace vael::testing {

class DemoCompany {
public:
    // Makes the folder "<temp>/<prefix><pid>" with the SQLite file demo.db in it and, with a
    // server, the database "<prefix><pid>" on it; a failure to build either raises.
    explicit DemoCompany(const std::string& prefix);
    // Removes the folder and everything in it, and drops the PostgreSQL database.
    ~DemoCompany();
    DemoCompany(const DemoCompany&) = delete;
    DemoCompany& operator=(const DemoCompany&) = delete;

    // The scratch folder, for a test's other files too.
    const std::filesystem::path& Dir() const { return dir_; }
    // What vael-report --db takes for each database; Postgres() is "" without a server.
    const std::string& Sqlite() const { return sqlite_; }
    const std::string& Postgres() const { return pg_; }

private:
    std::filesystem::path dir_;
    std::string sqlite_, pg_;
    std::unique_ptr<TempPgDatabase> pgDb_;
};

}  // namespace vael::testing
