// A small company database for one test, built from the company schema (db/schema.sql) and
// filled by the test with rows given by table and column name.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vael::testing {

// One value of a fixture row: NULL, an integer, a number or a text. Dates are texts
// "YYYY-MM-DD", as the company schema stores them.
class Cell {
public:
    enum class Kind { Null, Integer, Number, Text };

    Cell(std::nullptr_t) {}
    Cell(int v) : kind_(Kind::Integer), integer_(v) {}
    Cell(long long v) : kind_(Kind::Integer), integer_(v) {}
    Cell(double v) : kind_(Kind::Number), number_(v) {}
    Cell(const char* v) : kind_(Kind::Text), text_(v) {}
    Cell(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}

    Kind GetKind() const { return kind_; }
    long long Integer() const { return integer_; }
    double Number() const { return number_; }
    const std::string& Text() const { return text_; }
    // The value as SQL text for a bound parameter (numbers in their shortest exact form).
    std::string AsText() const;

private:
    Kind kind_ = Kind::Null;
    long long integer_ = 0;
    double number_ = 0;
    std::string text_;
};

// Column name (as in the schema, any case) and value.
using Row = std::vector<std::pair<std::string, Cell>>;

// A fresh database with every table of the company schema, set as the process's default
// connection for as long as the object lives; removed when it is destroyed. One fixture per
// program at a time: the default connection is process-wide.
//
// Rows are inserted by table and column name, values always bound. A NOT NULL column that a row
// does not name gets a neutral value read from its declared type: 0 for numbers, '' for texts,
// 2000-01-01 for dates; a nullable column not named stays NULL. An unknown table or column
// raises std::invalid_argument naming it; a database error raises std::runtime_error with the
// back-end's message.
class FixtureDb {
public:
    enum class Backend { SQLite, PostgreSQL };

    // SQLite: a file in a fresh temporary folder. PostgreSQL: a fresh database on the server
    // that VAEL_TEST_PG names (std::runtime_error when it is unset; see PostgresAvailable).
    explicit FixtureDb(Backend backend = Backend::SQLite);
    ~FixtureDb();
    FixtureDb(const FixtureDb&) = delete;
    FixtureDb& operator=(const FixtureDb&) = delete;

    // True when VAEL_TEST_PG names a server, so that a PostgreSQL fixture can be made.
    static bool PostgresAvailable();

    // Inserts the rows in one transaction.
    void Insert(const std::string& table, const std::vector<Row>& rows);

    Backend GetBackend() const;
    // What vael-report's --db takes to open this database (a file path or key=value text).
    const std::string& Target() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace vael::testing
