// Connections as a run uses them: one snapshot for the whole run while another program writes,
// the password kept out of every message, and which text names which database.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "dataaccess/connection.h"
#include "testing/pg.h"

namespace fs = std::filesystem;
using korm::OpenConnection;
using korm::ScrubPassword;

namespace {

// ---- One run, one snapshot --------------------------------------------------------------------

// The database a snapshot test reads and writes: asset 7 sits in establishment 1 or 2, never
// both; `Flip` moves it to the other one and commits.
class Company {
public:
    virtual ~Company() = default;
    virtual std::string Target() const = 0;  // what OpenConnection takes
    virtual void Flip() = 0;
    // A second writer of its own, for a thread.
    virtual std::unique_ptr<Company> OtherWriter() const = 0;
};

constexpr const char* kSetup =
    "create table BEM (CODIGOBEM integer, CODIGOESTAB integer);"
    "insert into BEM values (5, 1), (6, 2), (7, 1);";
constexpr const char* kFlip = "update BEM set CODIGOESTAB = 3 - CODIGOESTAB where CODIGOBEM = 7";

class SqliteCompany final : public Company {
public:
    explicit SqliteCompany(std::string path, bool create) : path_(std::move(path)) {
        sqlite3_open(path_.c_str(), &db_);
        sqlite3_busy_timeout(db_, 30000);
        if (create) {
            // WAL: a writer goes on while a reader holds its snapshot.
            EXPECT_EQ(sqlite3_exec(db_, "pragma journal_mode=wal;", nullptr, nullptr, nullptr), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db_, kSetup, nullptr, nullptr, nullptr), SQLITE_OK);
        }
    }
    ~SqliteCompany() override { sqlite3_close(db_); }
    std::string Target() const override { return path_; }
    void Flip() override {
        ASSERT_EQ(sqlite3_exec(db_, kFlip, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    std::unique_ptr<Company> OtherWriter() const override { return std::make_unique<SqliteCompany>(path_, false); }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
};

class PgCompany final : public Company {
public:
    explicit PgCompany(std::string conninfo, bool create) : conninfo_(std::move(conninfo)) {
        conn_ = PQconnectdb(conninfo_.c_str());
        EXPECT_EQ(PQstatus(conn_), CONNECTION_OK) << PQerrorMessage(conn_);
        if (create) Exec(kSetup);
    }
    ~PgCompany() override { PQfinish(conn_); }
    std::string Target() const override { return conninfo_; }
    void Flip() override { Exec(kFlip); }
    std::unique_ptr<Company> OtherWriter() const override { return std::make_unique<PgCompany>(conninfo_, false); }

private:
    void Exec(const char* sql) {
        PGresult* r = PQexec(conn_, sql);
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(conn_);
        PQclear(r);
    }
    std::string conninfo_;
    PGconn* conn_ = nullptr;
};

class Snapshot : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "SQLite") {
            path_ = fs::temp_directory_path() / ("vael_snapshot_" + std::to_string(getpid()) + ".db");
            fs::remove(path_);
            company_ = std::make_unique<SqliteCompany>(path_.string(), true);
        } else {
            if (vael::testing::TestServer().empty()) GTEST_SKIP() << "VAEL_TEST_PG is not set";
            pg_ = std::make_unique<vael::testing::TempPgDatabase>(vael::testing::TestServer(), "vael_snapshot_");
            company_ = std::make_unique<PgCompany>(pg_->ConnInfo(), true);
        }
    }
    void TearDown() override {
        company_.reset();
        pg_.reset();
        if (!path_.empty())
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_.string() + suffix);
    }

    static int CountIn(korm::TConnection& conn, int estab) {
        auto ds = conn.Query("select count(*) as N from BEM where CODIGOBEM = 7 and CODIGOESTAB = ?",
                             {rtl::Variant(static_cast<long long>(estab))});
        return ds->FieldByName("N").AsInteger();
    }

    fs::path path_;
    std::unique_ptr<vael::testing::TempPgDatabase> pg_;
    std::unique_ptr<Company> company_;
};

// A run reads the establishments one after another while transfers are being posted: one
// writer flips asset 7 between establishments 1 and 2 all the time, and the test itself flips
// it once between its two reads, so that without a snapshot every run would see it twice or
// not at all. With one, every run finds it exactly once.
TEST_P(Snapshot, AnAssetBeingTransferredIsFoundExactlyOnce) {
    std::atomic<bool> stop{false};
    std::thread writer([&, other = company_->OtherWriter()] {
        while (!stop) other->Flip();
    });
    for (int run = 0; run < 20; ++run) {
        auto conn = OpenConnection(company_->Target());
        conn->BeginSnapshot();
        const int first = CountIn(*conn, 1);
        company_->Flip();
        const int second = CountIn(*conn, 2);
        EXPECT_EQ(first + second, 1) << "run " << run << ": " << first << " + " << second;
    }
    stop = true;
    writer.join();
}

INSTANTIATE_TEST_SUITE_P(Db, Snapshot, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });

// ---- Passwords --------------------------------------------------------------------------------

// Each connection text holds the password "S3CRET..." in some form; a message quoting any form
// of it, as libpq's parse messages quote a text they cannot read, shows none of them, and
// keeps what is no password.
TEST(Passwords, EveryFormIsScrubbed) {
    struct Case {
        const char* what;
        std::string conninfo;
        std::string message;  // what a message might quote
    } cases[] = {
        {"URI", "postgresql://owner:S3CRETpw@db.local/empresa", "postgresql://owner:S3CRETpw@db.local/empresa"},
        {"malformed URI quoted whole", "postgresql://owner:S3CRETpw@[bad/empresa",
         "invalid URI: \"postgresql://owner:S3CRETpw@[bad/empresa\""},
        {"bad percent-escape quoted as typed", "postgresql://owner:S3CRET%zzpw@h/empresa",
         "invalid percent-encoded token: \"S3CRET%zzpw\""},
        {"percent-escape, typed and decoded", "postgresql://owner:S3CRET%41pw@h/empresa", "S3CRET%41pw and S3CRETApw"},
        {"'/' in the password: '@' after the first '/'", "postgresql://owner:S3CRET/pw@h/empresa",
         "host \"owner\" / S3CRET/pw@h"},
        {"URI query parameter", "postgresql://h/empresa?user=o&password=S3CRETpw&sslmode=disable",
         "?password=S3CRETpw&sslmode"},
        {"key=value", "host=h password=S3CRETpw dbname=empresa", "password=S3CRETpw"},
        {"key = value with blanks", "host=h password = S3CRETpw", "S3CRETpw"},
        {"quoted with a blank and escapes", "host=h password='S3CRET p\\'w' dbname=x", "S3CRET p'w / S3CRET p\\'w"},
        {"unquoted with an escaped blank", "host=h password=S3CRET\\ pw", "S3CRET pw / S3CRET\\ pw"},
        {"unterminated quote", "host=h password='S3CRETpw", "unterminated quoted string 'S3CRETpw"},
        // libpq drops a backslash at the very end (found by fuzz_scrub).
        {"a backslash at the end", "host=h password=S3CRETpw\\", "S3CRETpw"},
        {"URI inside a dbname", "dbname='postgresql://o:S3CRETpw@[x/y'", "\"postgresql://o:S3CRETpw@[x/y\""},
        {"key=value inside a dbname", "dbname='host=h password=S3CRETpw'", "password=S3CRETpw'"},
    };
    for (const auto& c : cases) {
        const std::string shown = ScrubPassword("[" + c.message + "] db.local", c.conninfo);
        EXPECT_EQ(shown.find("S3CRET"), std::string::npos) << c.what << ": " << shown;
        EXPECT_NE(shown.find("db.local"), std::string::npos) << c.what << ": " << shown;
    }
    // Texts without a password change nothing.
    for (const char* conninfo : {"host=127.0.0.1 dbname=empresa", "postgresql://owner@h:5432/empresa", "emp.db"})
        EXPECT_EQ(ScrubPassword("owner h 5432 empresa 127.0.0.1", conninfo), "owner h 5432 empresa 127.0.0.1")
            << conninfo;
    // A mark put in may not join what follows into the password again.
    EXPECT_EQ(ScrubPassword("aa*", "password=a*").find("a*"), std::string::npos);
}

// What connecting really says: libpq's own parse and connection messages, for texts the user
// may type, name no form of the password.
TEST(Passwords, ConnectionMessagesNeverShowThem) {
    for (const std::string conninfo : {
             "postgresql://owner:S3CRETpw@[bad/empresa",
             "postgresql://owner:S3CRET%zzpw@127.0.0.1:1/empresa",
             "postgresql://owner:S3CRET%00pw@127.0.0.1:1/empresa",
             "postgresql://127.0.0.1:1/empresa?password=S3CRETpw&&x",
             "postgresql://127.0.0.1:1/empresa?password=S3CRET%zz",
             "host=127.0.0.1 port=1 password='S3CRETpw",
             "host=127.0.0.1 port=1 password=S3CRETpw bogus",
             "host=127.0.0.1 port=1 connect_timeout=2 password=S3CRETpw",
         }) {
        try {
            OpenConnection(conninfo);
            ADD_FAILURE() << conninfo << ": connected";
        } catch (const rtl::Exception& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.find("S3CRET"), std::string::npos) << m;
            EXPECT_EQ(m.rfind("Não foi possível conectar ao PostgreSQL", 0), 0u) << m;
        }
    }
}

// ---- Which database -----------------------------------------------------------------------------

// A SQLite file whose name holds '=' is a SQLite file when it exists; a text with '=' that
// names no file is still a PostgreSQL connection.
TEST(Connections, AnExistingFileIsSQLiteWhateverItsName) {
    const fs::path dir = fs::temp_directory_path() / ("vael_eq_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "dados=2024.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "create table t (n integer); insert into t values (4);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto conn = OpenConnection(path.string());
    EXPECT_EQ(conn->BackendName(), "SQLite");
    EXPECT_EQ(conn->Query("select n from t")->FieldByName("n").AsInteger(), 4);
    conn.reset();
    try {
        OpenConnection((dir / "nao=existe.db").string() + " connect_timeout=2");
        ADD_FAILURE() << "opened";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Não foi possível conectar ao PostgreSQL", 0), 0u) << e.what();
    }
    fs::remove_all(dir);
}

}  // namespace
