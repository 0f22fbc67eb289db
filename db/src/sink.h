// Row writers of the demo-database generator: one for a SQLite file, one for a PostgreSQL server.
// The generator declares each table once with its column list and then streams rows; a writer
// keeps one prepared insert (SQLite) or one COPY buffer (PostgreSQL) per table.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace demodb {

// A failure of the generator or of a back-end, with a message for the user (Portuguese).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Calendar helpers: a day is counted from 1970-01-01, a month index is year * 12 + month - 1.
int DaysFromCivil(int y, int m, int d);
void CivilFromDays(int days, int& y, int& m, int& d);
inline int MonthIndex(int y, int m) { return y * 12 + (m - 1); }
int FirstDayOfMonth(int monthIndex);
int LastDayOfMonth(int monthIndex);
int MonthOfDay(int days);
// Writes "YYYY-MM-DD" into out (11 bytes with the terminating zero).
void FormatDate(int days, char* out);

// One column value. Money is held in cents and rates in ten-thousandths, so every figure the
// generator writes is exact; the writers turn them into the database's decimal values.
struct Val {
    enum Kind : std::uint8_t { Null, Int, Cents, Scaled4, Text, Day };
    Kind kind = Null;
    std::int64_t i = 0;
    std::string_view s;

    Val() = default;
    Val(std::nullptr_t) {}
    Val(int v) : kind(Int), i(v) {}
    Val(long v) : kind(Int), i(v) {}
    Val(long long v) : kind(Int), i(v) {}
    Val(const char* v) : kind(Text), s(v) {}
    Val(std::string_view v) : kind(Text), s(v) {}
    Val(const std::string& v) : kind(Text), s(v) {}
    static Val Money(std::int64_t cents) {
        Val v;
        v.kind = Cents;
        v.i = cents;
        return v;
    }
    static Val Rate(std::int64_t tenThousandths) {
        Val v;
        v.kind = Scaled4;
        v.i = tenThousandths;
        return v;
    }
    static Val Date(int days) {
        Val v;
        v.kind = Day;
        v.i = days;
        return v;
    }
};

// Formats a fixed-point value with the given number of decimals and a "." separator ("-12.05").
std::string FormatFixed(std::int64_t scaled, int decimals);

class Sink {
public:
    virtual ~Sink() = default;
    // Creates the tables (schema text already adapted to the back-end) inside the load transaction.
    virtual void CreateTables(const std::vector<std::string>& statements) = 0;
    // Declares a table and its columns; returns the handle used by Row.
    virtual int Table(const std::string& name, const std::vector<std::string>& columns) = 0;
    virtual void Row(int table, const Val* values, std::size_t count) = 0;
    // Writes what is buffered, creates the indexes, commits and refreshes the statistics.
    virtual void Finish(const std::vector<std::string>& indexStatements) = 0;
    // Called when the load failed: drops what was written where possible.
    virtual void Abandon() noexcept = 0;

    const std::map<std::string, std::int64_t>& RowCounts() const { return counts_; }
    // Receives a line per finished phase (rows written, indexes, statistics) when set.
    std::function<void(const std::string&)> log;

protected:
    void Log(const std::string& phase) {
        if (log) log(phase);
    }

    std::map<std::string, std::int64_t> counts_;
};

// Opens a SQLite file for a fresh load. Refuses an existing file unless overwrite is set.
std::unique_ptr<Sink> OpenSqliteSink(const std::string& path, bool overwrite);
// Connects to PostgreSQL (URI or key=value text). Refuses a database that already holds one of
// the given tables in the current schema.
std::unique_ptr<Sink> OpenPgSink(const std::string& conninfo, const std::vector<std::string>& tableNames);

// The temporary file a SQLite load is building (removed by the caller's signal handlers when
// the program is killed), or nullptr. Async-signal-safe.
const char* PendingOutput();

// True when the target text names a PostgreSQL database rather than a SQLite file.
bool IsPostgresTarget(const std::string& target);

}  // namespace demodb
