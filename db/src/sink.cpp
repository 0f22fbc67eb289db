/*
 * Provides day and month arithmetic, fixed-point text and two Sink back-ends that store generated
 * rows. Both back-ends follow one order: the constructor opens the target, CreateTables runs the
 * table statements, Table registers a table's columns and returns the index Row expects, Row adds
 * one row, and Finish writes what remains, builds indexes, runs ANALYZE and records row counts in
 * counts_. Abandon discards the work after a failure. The SQLite sink builds a temporary file that
 * is renamed over the target at the end, and its path is kept in static storage for signal
 * handlers. The PostgreSQL sink streams COPY data inside one transaction.
 */
#include "sink.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "dataaccess/connection.h"
#include "dataaccess/pg_connect.h"
#include "runtime/datetime.h"

namespace demodb {

// ---------------------------------------------------------------- calendar

// Days are counted from 1970-01-01; the runtime's date serial counts from 1899-12-30.
namespace {
// The runtime serial of 1970-01-01, so subtracting it from a serial gives days since the Unix
// epoch.
constexpr int kUnixEpochSerial = 25569;
}  // namespace

// E.g. 1970-01-02 has serial 25570, and 25570 - 25569 gives day 1.
int DaysFromCivil(int y, int m, int d) { return static_cast<int>(rtl::EncodeDate(y, m, d).serial) - kUnixEpochSerial; }

// Inverse of DaysFromCivil: adds the offset back and lets the runtime split the serial into year,
// month and day.
void CivilFromDays(int days, int& y, int& m, int& d) {
    rtl::DecodeDate(rtl::TDateTime(days + kUnixEpochSerial), y, m, d);
}

namespace {

// out must hold at least 11 bytes; snprintf writes at most ten characters plus the terminating
// zero.
void FormatDateSlow(int days, char* out) {
    const std::string iso = rtl::DateTimeToIso(rtl::TDateTime(days + kUnixEpochSerial));
    std::snprintf(out, 11, "%s", iso.c_str());
}

// The months and days the generator uses (1990 to 2039), worked out once through the runtime:
// month starts, the month of each day and each day's text. The generator asks for these in its
// innermost loops, where the runtime's checked serial arithmetic was a measurable cost.
struct Calendar {
    // Months are indexed as year*12 + month-1, so kFirstMonth is January 1990 and the 600 months
    // end with December 2039.
    static constexpr int kFirstMonth = 1990 * 12, kMonths = 50 * 12;
    int first = 0, count = 0;
    // Entry k is the first day of month kFirstMonth+k; the extra last entry, January 2040, closes
    // the final month.
    std::vector<int> monthStart;  // kMonths + 1 entries
    std::vector<int> monthOfDay;
    std::vector<char> text;
    Calendar() {
        monthStart.resize(kMonths + 1);
        for (int k = 0; k <= kMonths; ++k) {
            const int mi = kFirstMonth + k;
            monthStart[static_cast<std::size_t>(k)] = DaysFromCivil(mi / 12, mi % 12 + 1, 1);
        }
        // first is 1990-01-01 as a day number, and count runs up to, but not including,
        // 2040-01-01.
        first = monthStart.front();
        count = monthStart.back() - first;
        monthOfDay.resize(static_cast<std::size_t>(count));
        for (int k = 0; k < kMonths; ++k)
            for (int day = monthStart[static_cast<std::size_t>(k)]; day < monthStart[static_cast<std::size_t>(k) + 1];
                 ++day)
                monthOfDay[static_cast<std::size_t>(day - first)] = kFirstMonth + k;
        // Each day's text takes an 11-byte slot: ten characters and the terminating zero.
        text.resize(static_cast<std::size_t>(count) * 11);
        for (int i = 0; i < count; ++i) FormatDateSlow(first + i, &text[static_cast<std::size_t>(i) * 11]);
    }
    // Accepts kFirstMonth + kMonths as well, because monthStart holds that closing entry;
    // LastDayOfMonth for December 2039 reads it.
    bool HasMonth(int mi) const { return mi >= kFirstMonth && mi <= kFirstMonth + kMonths; }
    bool HasDay(int days) const { return days >= first && days < first + count; }
    // "YYYY-MM-DD" and its terminating zero, or null outside the table.
    const char* Find(int days) const {
        return HasDay(days) ? &text[static_cast<std::size_t>(days - first) * 11] : nullptr;
    }
};

// Built once, on the first call, and then shared by every lookup.
const Calendar& Cal() {
    static const Calendar c;
    return c;
}

}  // namespace

// mi is year*12 + month-1, e.g. 2024*12 + 1 for February 2024; months outside the table are asked
// of the runtime.
int FirstDayOfMonth(int mi) {
    const Calendar& c = Cal();
    if (c.HasMonth(mi)) return c.monthStart[static_cast<std::size_t>(mi - Calendar::kFirstMonth)];
    return DaysFromCivil(mi / 12, mi % 12 + 1, 1);
}

// The first day of the next month, minus one: for January that gives 31 January.
int LastDayOfMonth(int mi) { return FirstDayOfMonth(mi + 1) - 1; }

// Returns a month index in the same year*12 + month-1 form; days outside the table are decoded by
// the runtime.
int MonthOfDay(int days) {
    const Calendar& c = Cal();
    if (c.HasDay(days)) return c.monthOfDay[static_cast<std::size_t>(days - c.first)];
    int y, m, d;
    CivilFromDays(days, y, m, d);
    return MonthIndex(y, m);
}

// out needs 11 bytes and receives "YYYY-MM-DD" with its terminating zero.
void FormatDate(int days, char* out) {
    if (const char* t = Cal().Find(days))
        std::memcpy(out, t, 11);
    else
        FormatDateSlow(days, out);
}

// Writes a scaled integer as fixed-point text. E.g. v = -12345 with 2 decimals gives u = 12345,
// split into 123 and 45, so the result is "-123.45". v = 5 gives "0.05", because the fraction is
// padded with zeros to the full width.
std::string FormatFixed(std::int64_t v, int decimals) {
    std::string s;
    const bool neg = v < 0;
    // Negating in unsigned arithmetic also covers INT64_MIN, whose positive value does not fit in
    // int64.
    std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::uint64_t div = 1;
    // With zero decimals div stays 1 and no point is written.
    for (int k = 0; k < decimals; ++k) div *= 10;
    s = std::to_string(u / div);
    if (decimals > 0) {
        std::string frac = std::to_string(u % div);
        s += '.';
        s.append(static_cast<std::size_t>(decimals) - frac.size(), '0');
        s += frac;
    }
    return neg ? "-" + s : s;
}

namespace {
// The path is copied into static storage so that a signal handler can read it without allocating;
// a path of 4096 bytes or more is not recorded.
char pendingOutput[4096];
// Cleared before the buffer is rewritten and set after, so PendingOutput never hands out a
// half-copied path.
volatile std::sig_atomic_t havePendingOutput = 0;

// An empty path just clears the record, which Finish and Abandon do once the temporary file is
// renamed or removed.
void SetPendingOutput(const std::string& path) {
    havePendingOutput = 0;
    if (path.empty() || path.size() >= sizeof pendingOutput) return;
    std::memcpy(pendingOutput, path.c_str(), path.size() + 1);
    havePendingOutput = 1;
}

}  // namespace

// Read by main's signal handler to unlink the temporary file; null when nothing is pending.
const char* PendingOutput() { return havePendingOutput ? pendingOutput : nullptr; }

// URI prefixes decide first; otherwise text containing '=' is a libpq key=value string, unless a
// regular file by that name exists.
bool IsPostgresTarget(const std::string& t) {
    if (t.rfind("postgresql://", 0) == 0 || t.rfind("postgres://", 0) == 0) return true;
    // An existing file is a SQLite file whatever its name holds ("dados=2024.db"), as for
    // vael-report.
    struct stat st {};
    if (::stat(t.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return false;
    // E.g. "host=db dbname=demo" goes to PostgreSQL, and "demo.db" goes to SQLite.
    return t.find('=') != std::string::npos;
}

namespace {

// ---------------------------------------------------------------- SQLite

class SqliteSink final : public Sink {
public:
    // The database is built in a hidden temporary file beside the target and renamed over it at
    // the end, so that an interrupted or failed load never leaves a half-made (or empty) file
    // under the target's name, and an existing file stays until the new one is complete.
    SqliteSink(const std::string& path, bool overwrite) : target_(path) {
        namespace fs = std::filesystem;
        std::error_code ec;
        // The status is taken with an error code, so a missing target gives no exception and the
        // load simply creates it.
        const fs::file_status st = fs::status(target_, ec);
        if (fs::exists(st)) {
            if (!overwrite) throw Error("o arquivo '" + target_ + "' já existe (use --force para substituí-lo)");
            // --force replaces a database file, nothing else: not a folder, a device or a FIFO.
            if (!fs::is_regular_file(st))
                throw Error("'" + target_ + "' não é um arquivo comum; --force só substitui um arquivo");
        }
        const fs::path t(target_);
        const fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
        // E.g. the target data/demo.db gives data/.demo.db.XXXXXX; mkstemp replaces the Xs with a
        // unique suffix in the same directory, so the final rename stays inside one directory.
        std::string pattern = (dir / ("." + t.filename().string() + ".XXXXXX")).string();
        // No signal between making the file and recording it, or a kill would leave it behind.
        sigset_t fatal, old;
        sigemptyset(&fatal);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&fatal, sig);
        // The three terminating signals main handles are held back until the path is recorded; a
        // pending one arrives when the old mask is restored.
        sigprocmask(SIG_BLOCK, &fatal, &old);
        const int fd = mkstemp(pattern.data());
        // errno is saved before sigprocmask runs, so the message describes the mkstemp failure.
        const int made = errno;
        if (fd >= 0) SetPendingOutput(pattern);
        sigprocmask(SIG_SETMASK, &old, nullptr);
        if (fd < 0) throw Error("não foi possível criar '" + target_ + "': " + std::strerror(made));
        // mkstemp makes the file private; give it the usual permissions for a new file.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        ::close(fd);
        path_ = pattern;
        created_ = true;
        // The file already exists, so it is opened without SQLITE_OPEN_CREATE; NOMUTEX because one
        // thread uses the connection.
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            // A failed open can still return a handle that carries the message; a null handle
            // means SQLite could not allocate one.
            std::string msg = db_ ? sqlite3_errmsg(db_) : "sem memória";
            Abandon();
            throw Error("não foi possível criar '" + target_ + "': " + msg);
        }
        try {
            // A fresh file that is deleted on failure needs no journal; a large page cache keeps the
            // B-tree appends cheap while memory stays bounded.
            Exec("PRAGMA journal_mode=OFF");
            Exec("PRAGMA synchronous=OFF");
            // Exclusive locking keeps the file lock between the sliced transactions instead of
            // taking it again each time.
            Exec("PRAGMA locking_mode=EXCLUSIVE");
            // A negative cache_size is in KiB: 131072 KiB is 128 MiB.
            Exec("PRAGMA cache_size=-131072");
            // Index builds after the load sort with helper threads; statistics come from a sample.
            Exec("PRAGMA threads=4");
            Exec("PRAGMA analysis_limit=2000");
            // Every row goes into transactions opened here; Row and Finish commit them.
            Exec("BEGIN");
        } catch (...) {
            // The destructor does not run when a constructor throws, so Abandon closes the handle
            // and removes the temporary file here.
            Abandon();
            throw;
        }
    }

    // Releases statements and the connection; removing the temporary file is left to Abandon.
    ~SqliteSink() override {
        for (auto& t : tables_) sqlite3_finalize(t.stmt);
        if (db_) sqlite3_close(db_);
    }

    void CreateTables(const std::vector<std::string>& statements) override {
        for (const auto& s : statements) Exec(s);
    }

    // Builds e.g. INSERT INTO T (a,b) VALUES (?,?) once per table; PERSISTENT tells SQLite the
    // statement will be reused for many rows.
    int Table(const std::string& name, const std::vector<std::string>& columns) override {
        std::string sql = "INSERT INTO " + name + " (";
        std::string marks;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) sql += ',';
            sql += columns[i];
            marks += i ? ",?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        TableInfo t;
        t.name = name;
        t.columns = columns.size();
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &t.stmt, nullptr) != SQLITE_OK)
            throw Error("SQLite: " + std::string(sqlite3_errmsg(db_)) + " em: " + sql);
        tables_.push_back(t);
        // Every registered table appears in the counts, even one that ends with zero rows.
        counts_[name] = 0;
        return static_cast<int>(tables_.size() - 1);
    }

    void Row(int table, const Val* v, std::size_t n) override {
        TableInfo& t = tables_[static_cast<std::size_t>(table)];
        // The value count must match the registered column list exactly, since binding is by
        // position.
        if (n != t.columns) throw Error("número de valores errado para " + t.name);
        sqlite3_stmt* st = t.stmt;
        for (std::size_t i = 0; i < n; ++i) {
            const int c = static_cast<int>(i + 1);
            switch (v[i].kind) {
            case Val::Null: sqlite3_bind_null(st, c); break;
            case Val::Int: sqlite3_bind_int64(st, c, v[i].i); break;
            // Cents are bound as an integer when they are whole, e.g. 1500 becomes 15; otherwise
            // as a double, e.g. 1234 becomes 12.34.
            case Val::Cents:
                if (v[i].i % 100 == 0)
                    sqlite3_bind_int64(st, c, v[i].i / 100);
                else
                    sqlite3_bind_double(st, c, static_cast<double>(v[i].i) / 100.0);
                break;
            // Same rule with four decimals: 25000 becomes 2.5 as a double, and 30000 becomes the
            // integer 3.
            case Val::Scaled4:
                if (v[i].i % 10000 == 0)
                    sqlite3_bind_int64(st, c, v[i].i / 10000);
                else
                    sqlite3_bind_double(st, c, static_cast<double>(v[i].i) / 10000.0);
                break;
            case Val::Text:
                // SQLITE_STATIC binds without copying, so the text must stay unchanged until
                // sqlite3_step below has run.
                sqlite3_bind_text(st, c, v[i].s.data(), static_cast<int>(v[i].s.size()), SQLITE_STATIC);
                break;
            case Val::Day: {
                // Calendar text lives as long as the program, so it is bound without a copy; other
                // days go through a local buffer, which SQLite copies because of SQLITE_TRANSIENT.
                if (const char* t = Cal().Find(static_cast<int>(v[i].i))) {
                    sqlite3_bind_text(st, c, t, 10, SQLITE_STATIC);
                } else {
                    char buf[11];
                    FormatDate(static_cast<int>(v[i].i), buf);
                    sqlite3_bind_text(st, c, buf, 10, SQLITE_TRANSIENT);
                }
                break;
            }
            }
        }
        if (sqlite3_step(st) != SQLITE_DONE) {
            // The message is read before the reset, while it still describes this step.
            std::string msg = sqlite3_errmsg(db_);
            // The reset leaves the statement ready for the next row, even though this one failed.
            sqlite3_reset(st);
            throw Error("SQLite: " + msg + " ao inserir em " + t.name);
        }
        sqlite3_reset(st);
        ++t.rows;
        // Commit in slices so that a very large load never keeps one huge transaction open.
        if (++pending_ >= 4000000) {
            Exec("COMMIT");
            Exec("BEGIN");
            pending_ = 0;
        }
    }

    // Statements are finalized and counts copied before the data is committed; indexes are then
    // built in a transaction of their own, and ANALYZE runs outside any transaction.
    void Finish(const std::vector<std::string>& indexStatements) override {
        for (auto& t : tables_) {
            sqlite3_finalize(t.stmt);
            t.stmt = nullptr;
            counts_[t.name] = t.rows;
        }
        Exec("COMMIT");
        Log("linhas gravadas");
        Exec("BEGIN");
        for (const auto& s : indexStatements) Exec(s);
        Exec("COMMIT");
        Log("índices criados");
        Exec("ANALYZE");
        Log("estatísticas atualizadas");
        // The connection must close cleanly before the file is synced and renamed.
        if (sqlite3_close(db_) != SQLITE_OK) throw Error("SQLite: " + std::string(sqlite3_errmsg(db_)) + " ao fechar");
        db_ = nullptr;
        // The file is complete on disk before it takes the target's name.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        // The file is reopened after close, so fsync flushes everything SQLite wrote; errno is
        // saved before close can change it.
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        const int syncError = errno;
        if (fd >= 0) ::close(fd);
        if (!synced) throw Error("não foi possível gravar '" + target_ + "': " + std::strerror(syncError));
        // rename replaces an existing target in one step; only after it does the target's name
        // point at the new database.
        if (std::rename(path_.c_str(), target_.c_str()) != 0)
            throw Error("não foi possível gravar '" + target_ + "': " + std::strerror(errno));
        // Cleared so that neither a later Abandon nor a signal handler removes anything after the
        // rename.
        created_ = false;
        SetPendingOutput("");
    }

    // Each handle is nulled after release, and the file is removed only while created_ is set, so
    // a second call, or a call after Finish, changes nothing more.
    void Abandon() noexcept override {
        for (auto& t : tables_) {
            sqlite3_finalize(t.stmt);
            t.stmt = nullptr;
        }
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        if (created_) {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
            created_ = false;
            SetPendingOutput("");
        }
    }

private:
    struct TableInfo {
        std::string name;
        std::size_t columns = 0;
        sqlite3_stmt* stmt = nullptr;
        std::int64_t rows = 0;
    };

    // sqlite3_exec runs every statement in sql; the error text it allocates is freed before
    // throwing, and only the first 200 characters of the SQL go into the message.
    void Exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "erro desconhecido";
            sqlite3_free(err);
            throw Error("SQLite: " + msg + " em: " + sql.substr(0, 200));
        }
    }

    std::string target_, path_;  // the file asked for; the temporary file being built
    sqlite3* db_ = nullptr;
    bool created_ = false;
    std::vector<TableInfo> tables_;
    // Rows inserted since the last COMMIT, across all tables.
    std::int64_t pending_ = 0;
};

// ---------------------------------------------------------------- PostgreSQL

// Rows go into one text-format COPY buffer per table; a buffer is sent when it grows past a few
// megabytes, so memory stays flat. Everything, tables included, is one transaction: a failed load
// leaves the database as it was.
class PgSink final : public Sink {
public:
    // A failed connection or an existing table closes the connection before the error leaves the
    // constructor, because the destructor will not run.
    PgSink(const std::string& conninfo, const std::vector<std::string>& tableNames) {
        conn_ = korm::ConnectBounded(conninfo);
        if (PQstatus(conn_) != CONNECTION_OK) {
            std::string msg = PQerrorMessage(conn_);
            PQfinish(conn_);
            conn_ = nullptr;
            throw Error("não foi possível conectar ao PostgreSQL: " + Trim(msg));
        }
        try {
            CheckEmpty(tableNames);
        } catch (...) {
            PQfinish(conn_);
            conn_ = nullptr;
            throw;
        }
    }

    void CheckEmpty(const std::vector<std::string>& tableNames) {
        Exec("SET client_min_messages = warning");
        Exec("SET client_encoding = 'UTF8'");
        // Refuse a database that already has one of our tables in the schema we would create into.
        std::string list = "{";
        for (std::size_t i = 0; i < tableNames.size(); ++i) {
            if (i) list += ',';
            list += Lower(tableNames[i]);
        }
        list += "}";
        const char* params[1] = {list.c_str()};
        // The list goes in as a parameter, not as SQL text; only the current schema is searched.
        PGresult* r = PQexecParams(conn_,
                                   "select c.relname from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                                   "where n.nspname = current_schema() and c.relname = any($1::text[]) order by 1",
                                   1, nullptr, params, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            std::string msg = PQresultErrorMessage(r);
            PQclear(r);
            throw Error("PostgreSQL: " + Trim(msg));
        }
        if (PQntuples(r) > 0) {
            std::string names;
            for (int i = 0; i < PQntuples(r); ++i) {
                if (i) names += ", ";
                names += PQgetvalue(r, i, 0);
            }
            PQclear(r);
            throw Error("o banco de destino já contém tabelas da empresa (" + names +
                        "); use um banco ou esquema vazio");
        }
        PQclear(r);
        // The transaction begins only after the check passes, so CreateTables, every COPY and the
        // indexes fall inside it.
        Exec("BEGIN");
    }

    ~PgSink() override {
        if (conn_) PQfinish(conn_);
    }

    void CreateTables(const std::vector<std::string>& statements) override {
        for (const auto& s : statements) Exec(s);
    }

    // Nothing is sent here: the COPY command text is kept and run at each Flush.
    int Table(const std::string& name, const std::vector<std::string>& columns) override {
        TableInfo t;
        t.name = name;
        t.columns = columns.size();
        t.copy = "COPY " + name + " (";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) t.copy += ',';
            t.copy += columns[i];
        }
        t.copy += ") FROM STDIN";
        tables_.push_back(std::move(t));
        counts_[name] = 0;
        return static_cast<int>(tables_.size() - 1);
    }

    // Each row becomes one line of PostgreSQL's COPY text format: columns separated by tabs, \N
    // for null, and backslash escapes for backslash, tab, newline and carriage return inside text.
    void Row(int table, const Val* v, std::size_t n) override {
        TableInfo& t = tables_[static_cast<std::size_t>(table)];
        if (n != t.columns) throw Error("número de valores errado para " + t.name);
        std::string& b = t.buffer;
        for (std::size_t i = 0; i < n; ++i) {
            if (i) b += '\t';
            switch (v[i].kind) {
            case Val::Null: b += "\\N"; break;
            case Val::Int: b += std::to_string(v[i].i); break;
            // Cents go as exact decimal text, e.g. -5 becomes -0.05, so no floating-point step
            // touches the amount.
            case Val::Cents: b += FormatFixed(v[i].i, 2); break;
            case Val::Scaled4: b += FormatFixed(v[i].i, 4); break;
            case Val::Text:
                for (char ch : v[i].s) {
                    switch (ch) {
                    case '\\': b += "\\\\"; break;
                    case '\t': b += "\\t"; break;
                    case '\n': b += "\\n"; break;
                    case '\r': b += "\\r"; break;
                    default: b += ch;
                    }
                }
                break;
            case Val::Day: {
                char buf[11];
                FormatDate(static_cast<int>(v[i].i), buf);
                // Only the ten characters are appended, not the terminating zero.
                b.append(buf, 10);
                break;
            }
            }
        }
        b += '\n';
        ++t.rows;
        // 4u << 20 is 4 MiB; past that size the buffer is sent as one COPY and cleared, so each
        // table holds about that much unsent data at most.
        if (b.size() >= (4u << 20)) Flush(t);
    }

    // Sends every remaining buffer, then builds the indexes in the same transaction before COMMIT;
    // ANALYZE runs after it.
    void Finish(const std::vector<std::string>& indexStatements) override {
        for (auto& t : tables_) {
            Flush(t);
            counts_[t.name] = t.rows;
        }
        Log("linhas gravadas");
        for (const auto& s : indexStatements) Exec(s);
        Exec("COMMIT");
        Log("índices criados");
        Exec("ANALYZE");
        Log("estatísticas atualizadas");
        PQfinish(conn_);
        conn_ = nullptr;
    }

    // Rolling back removes everything the transaction held, tables included; after Finish conn_ is
    // null and nothing happens.
    void Abandon() noexcept override {
        if (conn_) {
            PGresult* r = PQexec(conn_, "ROLLBACK");
            PQclear(r);
            PQfinish(conn_);
            conn_ = nullptr;
        }
    }

private:
    struct TableInfo {
        std::string name;
        std::size_t columns = 0;
        std::string copy;
        std::string buffer;
        std::int64_t rows = 0;
    };

    static std::string Lower(std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    // Strips the trailing newline and spaces that libpq messages end with.
    static std::string Trim(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
        return s;
    }

    void Exec(const std::string& sql) {
        PGresult* r = PQexec(conn_, sql.c_str());
        const auto st = PQresultStatus(r);
        // SET, CREATE and BEGIN return COMMAND_OK; statements that return rows give TUPLES_OK, and
        // both count as success.
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            std::string msg = PQresultErrorMessage(r);
            PQclear(r);
            throw Error("PostgreSQL: " + Trim(msg) + " em: " + sql.substr(0, 200));
        }
        PQclear(r);
    }

    // Runs one COPY for each buffer: starts it, sends the whole buffer, ends it and then reads
    // every result; an empty buffer sends nothing.
    void Flush(TableInfo& t) {
        if (t.buffer.empty()) return;
        PGresult* r = PQexec(conn_, t.copy.c_str());
        if (PQresultStatus(r) != PGRES_COPY_IN) {
            std::string msg = PQresultErrorMessage(r);
            PQclear(r);
            throw Error("PostgreSQL: " + Trim(msg) + " em: " + t.copy);
        }
        PQclear(r);
        // Any return other than 1 is treated as a failure to send.
        if (PQputCopyData(conn_, t.buffer.data(), static_cast<int>(t.buffer.size())) != 1 ||
            PQputCopyEnd(conn_, nullptr) != 1)
            throw Error("PostgreSQL: " + Trim(PQerrorMessage(conn_)));
        bool failed = false;
        std::string msg;
        // Every result is read, even after an error, so the connection is ready for the next
        // command; the last error message is kept.
        while ((r = PQgetResult(conn_)) != nullptr) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK) {
                failed = true;
                msg = PQresultErrorMessage(r);
            }
            PQclear(r);
        }
        if (failed) throw Error("PostgreSQL: " + Trim(msg) + " ao copiar para " + t.name);
        // The buffer is cleared only after the server accepts the data.
        t.buffer.clear();
    }

    PGconn* conn_ = nullptr;
    std::vector<TableInfo> tables_;
};

}  // namespace

// Creates the temporary file and opens it at once, so a target that cannot be written fails before
// any row is added.
std::unique_ptr<Sink> OpenSqliteSink(const std::string& path, bool overwrite) {
    return std::make_unique<SqliteSink>(path, overwrite);
}

// Connects and checks for existing tables at once, so a bad target fails before any row is added.
std::unique_ptr<Sink> OpenPgSink(const std::string& conninfo, const std::vector<std::string>& tableNames) {
    return std::make_unique<PgSink>(conninfo, tableNames);
}

}  // namespace demodb
