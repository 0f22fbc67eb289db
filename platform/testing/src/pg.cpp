/*
 * Helps tests use PostgreSQL through libpq. TestServer reads the server conninfo from
 * VAEL_TEST_PG. WithDatabase rewrites a conninfo so it points at another database, and ExecSql
 * runs one statement on a fresh connection and throws the server's message if it fails.
 * TempPgDatabase drops and then creates a database named from a prefix and the process id, keeps a
 * conninfo for it, and force-drops it on destruction.
 */
#include "testing/pg.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace vael::testing {

namespace {

// A libpq key=value value in quotes.
std::string Quote(const std::string& v) {
    std::string out = "'";
    for (char c : v) {
        // Backslash and single quote must be escaped inside a quoted libpq value.
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

}  // namespace

std::string TestServer() {
    const char* env = std::getenv("VAEL_TEST_PG");
    return env ? env : "";
}

std::string WithDatabase(const std::string& conninfo, const std::string& dbname) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
    if (!opts) {
        std::string msg = err ? err : "conninfo inválido";
        PQfreemem(err);
        throw std::runtime_error(msg);
    }
    std::string out;
    // Copies every option that has a non-empty value, except dbname, which goes last with the new
    // name.
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (std::string(o->keyword) != "dbname" && o->val && *o->val)
            out += std::string(o->keyword) + "=" + Quote(o->val) + " ";
    PQconninfoFree(opts);
    return out + "dbname=" + Quote(dbname);
}

void ExecSql(const std::string& conninfo, const std::string& sql) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    std::string msg;
    if (PQstatus(c) == CONNECTION_OK) {
        // The empty processor keeps server notices, such as those that "drop ... if exists" can
        // raise, out of the test output.
        PQsetNoticeProcessor(
            c, [](void*, const char*) {}, nullptr);
        PGresult* r = PQexec(c, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) msg = PQresultErrorMessage(r);
        PQclear(r);
    } else {
        msg = PQerrorMessage(c);
    }
    PQfinish(c);
    if (!msg.empty()) throw std::runtime_error(msg);
}

TempPgDatabase::TempPgDatabase(const std::string& server, const std::string& prefix)
    : server_(server), name_(prefix + std::to_string(getpid())) {
    // Dropping first clears any database left over with the same name, for example from an earlier
    // process with the same pid.
    ExecSql(server_, "drop database if exists " + name_);
    ExecSql(server_, "create database " + name_);
    conninfo_ = WithDatabase(server_, name_);
}

TempPgDatabase::~TempPgDatabase() {
    // Errors are swallowed because a throwing destructor would terminate the program.
    try {
        ExecSql(server_, "drop database if exists " + name_ + " with (force)");
    } catch (...) {}
}

}  // namespace vael::testing
