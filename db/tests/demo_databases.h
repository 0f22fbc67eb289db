// The demo database made once per test program on each back-end: a SQLite file in a temporary
// directory and, when VAEL_TEST_PG names a server, a fresh PostgreSQL database on it. Both are
// removed when the program ends.
#pragma once

#include <memory>
#include <string>

#include "dataaccess/connection.h"

namespace demotest {

// Path of the SQLite demo database (created on first use).
const std::string& SqliteDemo();
// libpq key=value text of the PostgreSQL demo database, or "" when VAEL_TEST_PG is unset.
const std::string& PgDemo();
// A read-only connection through the data-access layer; "pg" picks the server.
std::shared_ptr<korm::TConnection> Open(bool pg);

}  // namespace demotest
