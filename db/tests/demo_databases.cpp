#include "demo_databases.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "demo.h"

namespace demotest {

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& v) {
  std::string out = "'";
  for (char c : v) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// VAEL_TEST_PG with its database replaced, as a key=value text.
std::string WithDatabase(const std::string& conninfo, const std::string& dbname) {
  char* err = nullptr;
  PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
  if (!opts) {
    std::string msg = err ? err : "conninfo inválido";
    PQfreemem(err);
    throw std::runtime_error(msg);
  }
  std::string out;
  for (PQconninfoOption* o = opts; o->keyword; ++o) {
    if (std::string(o->keyword) == "dbname") continue;
    if (o->val && *o->val) out += std::string(o->keyword) + "=" + Quote(o->val) + " ";
  }
  PQconninfoFree(opts);
  return out + "dbname=" + Quote(dbname);
}

void AdminExec(const std::string& sql) {
  PGconn* c = PQconnectdb(std::getenv("VAEL_TEST_PG"));
  if (PQstatus(c) != CONNECTION_OK) {
    std::string msg = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error(msg);
  }
  PGresult* r = PQexec(c, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  std::string msg = PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error(msg);
}

struct Databases {
  std::string sqlitePath, pgConnInfo, pgName;
  fs::path dir;

  Databases() {
    dir = fs::temp_directory_path() / ("vael-db-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    sqlitePath = (dir / "demo.db").string();
    demodb::CreateDemoDatabase(sqlitePath, demodb::Options{}, false);
    if (const char* pg = std::getenv("VAEL_TEST_PG"); pg && *pg) {
      pgName = "vael_db_test_" + std::to_string(getpid());
      AdminExec("DROP DATABASE IF EXISTS " + pgName);
      AdminExec("CREATE DATABASE " + pgName);
      pgConnInfo = WithDatabase(pg, pgName);
      demodb::CreateDemoDatabase(pgConnInfo, demodb::Options{}, false);
    }
  }

  ~Databases() {
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (!pgName.empty()) {
      try {
        AdminExec("DROP DATABASE IF EXISTS " + pgName + " WITH (FORCE)");
      } catch (...) {
      }
    }
  }
};

Databases& Instance() {
  static Databases db;
  return db;
}

}  // namespace

const std::string& SqliteDemo() { return Instance().sqlitePath; }
const std::string& PgDemo() { return Instance().pgConnInfo; }

std::shared_ptr<korm::TConnection> Open(bool pg) {
  return korm::OpenConnection(pg ? PgDemo() : SqliteDemo());
}

}  // namespace demotest
