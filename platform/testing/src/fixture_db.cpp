/*
 * Builds a fresh company database for one test. Each CREATE TABLE statement of the schema is
 * parsed into its columns' NOT NULL flags and neutral values. The schema is then run on a
 * temporary SQLite file or PostgreSQL database, which becomes the default connection. For Insert,
 * Complete checks each row's named columns and appends the NOT NULL ones it left out; InsertSql
 * writes the statement with ? or $n marks, and the backend's insert binds every value inside one
 * transaction. The destructor clears the default connection before dropping the PostgreSQL
 * database or removing the SQLite folder.
 */
#include "testing/fixture_db.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include "dataaccess/connection.h"
#include "schema.h"
#include "testing/pg.h"

namespace vael::testing {

// Null gives empty text, though InsertPostgres sends a null pointer for nulls instead. to_chars
// writes the shortest text that reads back to the same double, e.g. 10.5 gives "10.5".
std::string Cell::AsText() const {
    switch (kind_) {
    case Kind::Null: return {};
    case Kind::Integer: return std::to_string(integer_);
    case Kind::Number: {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, number_);
        return std::string(buf, r.ptr);
    }
    case Kind::Text: return text_;
    }
    // Reached only when kind_ holds a value outside the enum.
    return {};
}

namespace {

// Byte by byte; the cast to unsigned char keeps bytes of 0x80 and above valid for toupper. Table
// and column names are keyed in this form.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// What the schema declares of one column: whether it is NOT NULL and the neutral value it gets
// when a row leaves it out.
struct Column {
    bool notNull = false;
    // ParseTable sets this from the column's type; Complete uses it only when notNull is set.
    Cell neutral = nullptr;
};

struct Table {
    std::map<std::string, Column> columns;  // upper-case name
};

// Column lines of a CREATE TABLE statement: "NAME TYPE[(n[,m])] [COLLATE ..] [NOT NULL]".
Table ParseTable(const std::string& stmt) {
    Table t;
    // Starts after the first '(', so the "create table NAME (" header is skipped and each
    // following line is taken as one column.
    std::istringstream in(stmt.substr(stmt.find('(') + 1));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name, type;
        // Lines with fewer than two words, such as blank lines, are skipped.
        if (!(words >> name >> type)) continue;
        name = Upper(name);
        type = Upper(type);
        // Drops the PRIMARY KEY line and the closing ")" line; name is not empty here because the
        // read above succeeded.
        if (name == "PRIMARY" || name.front() == ')') continue;
        Column c;
        // Example: "valor NUMERIC(15,2) NOT NULL" gives VALOR, NOT NULL, neutral 0, because the
        // type matches neither text nor date.
        c.notNull = Upper(line).find("NOT NULL") != std::string::npos;
        // rfind at position 0 is a prefix test, so VARCHAR(40) or CHAR(1) gives "" and DATE gives
        // "2000-01-01".
        if (type.rfind("VARCHAR", 0) == 0 || type.rfind("CHAR", 0) == 0)
            c.neutral = "";
        else if (type.rfind("DATE", 0) == 0)
            c.neutral = "2000-01-01";
        else
            c.neutral = 0;
        // emplace keeps the first definition if a column name repeats.
        t.columns.emplace(name, std::move(c));
    }
    return t;
}

// The insert of one row: the named columns, then the NOT NULL columns it leaves out.
struct Statement {
    std::vector<std::string> names;
    // The pointers refer to cells of the caller's row or of the table's columns, so a Statement
    // must not outlive either.
    std::vector<const Cell*> values;
};

Statement Complete(const std::string& table, const Table& t, const Row& row) {
    Statement s;
    std::vector<std::string> given;
    for (const auto& [name, value] : row) {
        const std::string up = Upper(name);
        // Names are compared upper-cased, so "valor" and "VALOR" both match and also count as
        // repeats of each other.
        if (!t.columns.count(up)) throw std::invalid_argument("coluna desconhecida: " + table + "." + name);
        if (std::find(given.begin(), given.end(), up) != given.end())
            throw std::invalid_argument("coluna repetida: " + table + "." + name);
        given.push_back(up);
        s.names.push_back(up);
        s.values.push_back(&value);
    }
    // Left-out NOT NULL columns are appended in the map's sorted upper-case order. Rows naming the
    // same columns in the same order therefore produce the same SQL text. Example: a row naming
    // only Valor, in a table whose NOT NULL columns are A and Z, gives VALOR, A, Z.
    for (const auto& [name, column] : t.columns)
        if (column.notNull && std::find(given.begin(), given.end(), name) == given.end()) {
            s.names.push_back(name);
            s.values.push_back(&column.neutral);
        }
    return s;
}

// With two columns and dollar set: "insert into T (A, B) values ($1, $2)". Without dollar, every
// mark is "?".
std::string InsertSql(const std::string& table, const Statement& s, bool dollar) {
    std::string cols, marks;
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        cols += (i ? ", " : "") + s.names[i];
        marks += (i ? ", " : "") + (dollar ? "$" + std::to_string(i + 1) : std::string("?"));
    }
    return "insert into " + table + " (" + cols + ") values (" + marks + ")";
}

// Gives each PostgreSQL fixture in the process its own database prefix, starting at 1;
// TempPgDatabase adds the process id.
std::atomic<int> gFixtureCount{0};

}  // namespace

struct FixtureDb::Impl {
    Backend backend;
    std::map<std::string, Table> tables;  // upper-case name
    // dir is set only by CreateSqlite, so the destructor removes a folder only for SQLite. target
    // is a file path or key=value text.
    std::string dir, target;
    std::unique_ptr<TempPgDatabase> pg;

    const Table& Find(const std::string& table) const {
        auto it = tables.find(Upper(table));
        if (it == tables.end()) throw std::invalid_argument("tabela desconhecida: " + table);
        return it->second;
    }

    // The thrown message carries SQLite's error and the first 80 bytes of the statement; err is
    // freed before throwing.
    void SqliteExec(sqlite3* db, const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string m = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(m + " [" + sql.substr(0, 80) + "]");
        }
    }

    void CreateSqlite(const demodb::SchemaStatements& schema) {
        char tmpl[] = "/tmp/vael-fixture-XXXXXX";
        // mkdtemp replaces the XXXXXX of tmpl in place, so dir receives the created name.
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp falhou");
        dir = tmpl;
        target = dir + "/empresa.db";
        sqlite3* db = nullptr;
        // The error text is read before the handle is closed, since closing discards it.
        if (sqlite3_open(target.c_str(), &db) != SQLITE_OK) {
            std::string m = sqlite3_errmsg(db);
            sqlite3_close(db);
            throw std::runtime_error(m);
        }
        try {
            // Tables come before indexes, all in one transaction. On failure the handle is closed
            // without a commit before the error is rethrown.
            SqliteExec(db, "begin");
            for (const auto& s : schema.tables) SqliteExec(db, s);
            for (const auto& s : schema.indexes) SqliteExec(db, s);
            SqliteExec(db, "commit");
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
        sqlite3_close(db);
    }

    void CreatePostgres(const demodb::SchemaStatements& schema) {
        const std::string server = TestServer();
        if (server.empty()) throw std::runtime_error("VAEL_TEST_PG não definido: sem servidor PostgreSQL");
        pg = std::make_unique<TempPgDatabase>(server, "vael_fixture_" + std::to_string(++gFixtureCount) + "_");
        target = pg->ConnInfo();
        std::string all;
        // The whole schema goes to the server as one multi-statement text in a single ExecSql
        // call.
        for (const auto& s : schema.tables) all += s + ";\n";
        for (const auto& s : schema.indexes) all += s + ";\n";
        ExecSql(target, all);
    }

    void InsertSqlite(const std::string& table, const Table& t, const std::vector<Row>& rows) {
        sqlite3* db = nullptr;
        if (sqlite3_open(target.c_str(), &db) != SQLITE_OK) {
            std::string m = sqlite3_errmsg(db);
            sqlite3_close(db);
            throw std::runtime_error(m);
        }
        // Each Insert call opens its own connection to the file.
        std::map<std::string, sqlite3_stmt*> prepared;  // by SQL text: rows may name different columns
        auto cleanup = [&] {
            for (auto& [sql, st] : prepared) sqlite3_finalize(st);
            sqlite3_close(db);
        };
        try {
            SqliteExec(db, "begin");
            for (const Row& row : rows) {
                const Statement s = Complete(table, t, row);
                const std::string sql = InsertSql(table, s, false);
                // A reference into the map, so a statement prepared here is stored for later rows;
                // a null handle means not yet prepared.
                sqlite3_stmt*& st = prepared[sql];
                if (!st && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                    throw std::runtime_error(sqlite3_errmsg(db));
                for (std::size_t i = 0; i < s.values.size(); ++i) {
                    const Cell& v = *s.values[i];
                    const int n = static_cast<int>(i) + 1;
                    switch (v.GetKind()) {
                    case Cell::Kind::Null: sqlite3_bind_null(st, n); break;
                    case Cell::Kind::Integer: sqlite3_bind_int64(st, n, v.Integer()); break;
                    case Cell::Kind::Number: sqlite3_bind_double(st, n, v.Number()); break;
                    // SQLITE_TRANSIENT makes SQLite copy the text, since the cell's string is only
                    // borrowed.
                    case Cell::Kind::Text: sqlite3_bind_text(st, n, v.Text().c_str(), -1, SQLITE_TRANSIENT); break;
                    }
                }
                if (sqlite3_step(st) != SQLITE_DONE)
                    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " [" + table + "]");
                // Reset lets the next row step the same statement again; every parameter is
                // rebound each time, so no binding carries over.
                sqlite3_reset(st);
            }
            SqliteExec(db, "commit");
        } catch (...) {
            cleanup();
            throw;
        }
        cleanup();
    }

    void InsertPostgres(const std::string& table, const Table& t, const std::vector<Row>& rows) {
        // The unique_ptr closes the connection on every path, including a throw halfway through
        // the rows, which leaves the transaction uncommitted.
        std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(target.c_str()), &PQfinish);
        auto check = [&](PGresult* r) {
            std::unique_ptr<PGresult, decltype(&PQclear)> result(r, &PQclear);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                throw std::runtime_error(std::string(PQerrorMessage(conn.get())) + " [" + table + "]");
        };
        if (PQstatus(conn.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn.get()));
        check(PQexec(conn.get(), "begin"));
        for (const Row& row : rows) {
            const Statement s = Complete(table, t, row);
            std::vector<std::string> texts;
            std::vector<const char*> params;
            // Reserving first means push_back never reallocates, so the c_str pointers kept in
            // params stay valid.
            texts.reserve(s.values.size());
            for (const Cell* v : s.values) {
                texts.push_back(v->AsText());
                // A null pointer is how libpq sends SQL NULL.
                params.push_back(v->GetKind() == Cell::Kind::Null ? nullptr : texts.back().c_str());
            }
            // With no parameter types, the server infers them from the columns; every value is
            // sent as text.
            check(PQexecParams(conn.get(), InsertSql(table, s, true).c_str(), static_cast<int>(params.size()), nullptr,
                               params.data(), nullptr, nullptr, 0));
        }
        check(PQexec(conn.get(), "commit"));
    }
};

FixtureDb::FixtureDb(Backend backend) : d_(std::make_unique<Impl>()) {
    d_->backend = backend;
    const auto schema = demodb::SplitSchema(
        demodb::SchemaText(), backend == Backend::SQLite ? demodb::Dialect::Sqlite : demodb::Dialect::Postgres);
    for (const auto& s : schema.tables) {
        std::istringstream words(s);
        std::string create, table, name;
        // Takes the third word of "CREATE TABLE name (" as the table's name.
        words >> create >> table >> name;
        d_->tables.emplace(Upper(name), ParseTable(s));
    }
    if (backend == Backend::SQLite) {
        d_->CreateSqlite(schema);
        // The default connection is set only after the schema exists, so it opens a complete
        // database.
        korm::SetDefaultConnection(korm::OpenSQLite(d_->target));
    } else {
        d_->CreatePostgres(schema);
        korm::SetDefaultConnection(korm::OpenPostgreSQL(d_->target));
    }
}

FixtureDb::~FixtureDb() {
    // The default connection is released before the database it points to is dropped or removed.
    korm::SetDefaultConnection(nullptr);
    d_->pg.reset();
    if (!d_->dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(d_->dir, ec);
    }
}

bool FixtureDb::PostgresAvailable() { return !TestServer().empty(); }

void FixtureDb::Insert(const std::string& table, const std::vector<Row>& rows) {
    // Find reports an unknown table by the name as given; the SQL then uses its upper-case form.
    const Table& t = d_->Find(table);
    if (d_->backend == Backend::SQLite)
        d_->InsertSqlite(Upper(table), t, rows);
    else
        d_->InsertPostgres(Upper(table), t, rows);
}

FixtureDb::Backend FixtureDb::GetBackend() const { return d_->backend; }
const std::string& FixtureDb::Target() const { return d_->target; }

}  // namespace vael::testing
