// vael-demo-db as a user calls it: wrong calls, what --force may replace, and a load killed
// half-way.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/child.h"
#include "testing/files.h"
#include "testing/pg.h"
#include "testing/process.h"
#include "testing/silent_server.h"

namespace fs = std::filesystem;

namespace {

class DemoProgram : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vael_demo_prog_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    vael::testing::RunResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), VAEL_DEMO_DB_BIN);
        return vael::testing::RunProgram(std::move(args), dir_ / "scratch");
    }
    // Names in the folder that start with `prefix` (the hidden temporary files start with ".").
    int Entries(const std::string& prefix) {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir_ / "out"))
            if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // Runs the program with a few things about the process changed: descriptors closed, a file
    // size limit (with SIGXFSZ at its default disposition, as "ulimit -f" leaves it), an
    // environment variable. A run still going after a minute is killed (status -SIGKILL): a
    // program waiting for ever must not hold the tests up.
    struct Child {
        std::vector<int> closed;
        rlim_t maxFileBytes = 0;
        std::vector<std::string> env;
    };
    vael::testing::RunResult RunChild(std::vector<std::string> args, const Child& o) {
        args.insert(args.begin(), VAEL_DEMO_DB_BIN);
        fs::create_directories(dir_ / "scratch");
        const fs::path out = dir_ / "scratch" / "stdout", err = dir_ / "scratch" / "stderr";
        const pid_t pid = fork();
        if (pid == 0) {
            vael::testing::RedirectToFiles(out, err);
            for (int fd : o.closed) close(fd);
            for (const std::string& kv : o.env) putenv(strdup(kv.c_str()));
            vael::testing::ExecLimited(args, o.maxFileBytes);
        }
        int ws = 0;
        for (int waited = 0; waitpid(pid, &ws, WNOHANG) == 0; ++waited) {
            if (waited == 60000) kill(pid, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        vael::testing::RunResult r;
        r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -WTERMSIG(ws);
        r.out = vael::testing::ReadFile(out);
        r.err = vael::testing::ReadFile(err);
        return r;
    }
    fs::path dir_;
};

TEST_F(DemoProgram, WrongCallsExitWithStatus2) {
    fs::create_directories(dir_ / "scratch");
    const std::string db = (dir_ / "x.db").string();
    const struct {
        std::vector<std::string> args;
        std::string message;  // part of standard error
    } cases[] = {
        {{"create"}, "OUT is required"},
        {{"create", db, "--bogus"}, "--bogus"},
        {{"create", db, "--scale", "0"}, "--scale"},
        {{"create", db, "--seed", "-1"}, "'-1' não é uma semente válida"},
        {{"create", db, "--seed", "18446744073709551616"}, "'18446744073709551616' não é uma semente válida"},
        {{"create", db, "--seed", "1e3"}, "'1e3' não é uma semente válida"},
        {{"create", db, "--seed", ""}, "'' não é uma semente válida"},
    };
    for (const auto& c : cases) {
        auto r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.args.back() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(db));
    }
    // The largest seed is a seed.
    auto r = Run({"create", db, "--seed", "18446744073709551615"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(db));
}

// --force replaces a regular file and nothing else; the replaced file stays until the new one
// is complete, and no temporary file is left.
TEST_F(DemoProgram, ForceReplacesOnlyARegularFile) {
    fs::create_directories(dir_ / "scratch");
    fs::create_directories(dir_ / "out");
    const fs::path file = dir_ / "out" / "empresa.db";
    std::ofstream(file) << "old";
    auto refused = Run({"create", file.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(vael::testing::ReadFile(file), "old");
    auto replaced = Run({"create", file.string(), "--force"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(vael::testing::ReadFile(file).rfind("SQLite format 3", 0), 0u);

    const fs::path folder = dir_ / "out" / "pasta";
    fs::create_directories(folder);
    const fs::path fifo = dir_ / "out" / "fila";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& p : {folder, fifo}) {
        auto r = Run({"create", p.string(), "--force"});
        EXPECT_EQ(r.status, 1) << p;
        EXPECT_NE(r.err.find("não é um arquivo comum"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Entries("."), 0);
}

// SIGTERM half-way through a load: no database under the target's name (not even an empty
// one) and no temporary file.
TEST_F(DemoProgram, KilledLoadLeavesNothing) {
    fs::create_directories(dir_ / "out");
    const fs::path db = dir_ / "out" / "grande.db";
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string bin = VAEL_DEMO_DB_BIN, target = db.string();
        freopen("/dev/null", "w", stdout);
        execl(bin.c_str(), bin.c_str(), "create", target.c_str(), "--scale", "200", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the load has begun (its temporary file exists), then stop it.
    bool started = false;
    for (int i = 0; i < 20000 && !started; ++i) {
        started = Entries(".grande.db") > 0;
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(started);
    kill(pid, SIGTERM);
    int ws = 0;
    waitpid(pid, &ws, 0);
    EXPECT_TRUE(WIFSIGNALED(ws) && WTERMSIG(ws) == SIGTERM);
    EXPECT_FALSE(fs::exists(db));
    EXPECT_EQ(Entries("."), 0);
}

// A file size limit: the load fails with status 1 and a message, and leaves no file, as on a
// full disk; it is not killed by SIGXFSZ.
TEST_F(DemoProgram, FileSizeLimitFailsCleanly) {
    fs::create_directories(dir_ / "out");
    const fs::path db = dir_ / "out" / "limitado.db";
    Child o;
    o.maxFileBytes = 64 * 1024;
    auto r = RunChild({"create", db.string()}, o);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err.rfind("vael-demo-db: ", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(db));
    EXPECT_EQ(Entries("."), 0);
}

// No form of a password typed in OUT reaches a message, whatever libpq makes of the text.
TEST_F(DemoProgram, PasswordsNeverReachAMessage) {
    for (const std::string target : {
             "postgresql://owner:S3CRETpw@[bad/empresa",
             "postgresql://owner:S3CRET%zzpw@127.0.0.1:1/empresa",
             "host=127.0.0.1 port=1 password='S3CRET pw",
             "host=127.0.0.1 port=1 password=S3CRETpw",
         }) {
        auto r = RunChild({"create", target}, {});
        EXPECT_EQ(r.status, 1) << target << "\n" << r.err;
        EXPECT_EQ(r.err.find("S3CRET"), std::string::npos) << r.err;
    }
}

// A server that accepts the connection and never answers: the load gives up after the same
// default connect timeout as vael-report, instead of waiting for ever.
TEST_F(DemoProgram, SilentServerTimesOut) {
    vael::testing::SilentServer server;
    unsetenv("PGCONNECT_TIMEOUT");
    auto r = RunChild({"create", server.ConnInfo()}, {});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("não foi possível conectar ao PostgreSQL"), std::string::npos) << r.err;
}

// A SQLite file whose name holds '=' is a SQLite file when it exists (--force replaces it).
TEST_F(DemoProgram, AnExistingFileIsSQLiteWhateverItsName) {
    fs::create_directories(dir_ / "out");
    const fs::path db = dir_ / "out" / "dados=2024.db";
    std::ofstream(db) << "old";
    auto r = RunChild({"create", db.string(), "--force"}, {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(vael::testing::ReadFile(db).rfind("SQLite format 3", 0), 0u);
}

// Standard error closed by the caller: the program puts /dev/null there first, so libpq's
// socket never becomes descriptor 2 and the --verbose lines never reach the server.
TEST_F(DemoProgram, ClosedStandardErrorIsNeverTheConnection) {
    const std::string server = vael::testing::TestServer();
    if (server.empty()) GTEST_SKIP() << "VAEL_TEST_PG is not set";
    vael::testing::TempPgDatabase pg(server, "vael_demo_fd_");
    Child o;
    o.closed = {2};
    auto r = RunChild({"create", pg.ConnInfo(), "--verbose"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("total de linhas"), std::string::npos) << r.out;
}

}  // namespace
