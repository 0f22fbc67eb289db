// vael-report as a user runs it: a child process over the test plug-in and its definition, a
// SQLite file made here (and a PostgreSQL table when VAEL_TEST_PG names a server).
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/child.h"
#include "testing/files.h"
#include "testing/pg.h"
#include "testing/process.h"

namespace fs = std::filesystem;

namespace {

struct Result : vael::testing::RunResult {
    std::string LastErrLine() const {
        std::string e = err;
        while (!e.empty() && e.back() == '\n') e.pop_back();
        std::size_t nl = e.rfind('\n');
        return nl == std::string::npos ? e : e.substr(nl + 1);
    }
};

class HostTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("vael_host_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        db_ = (dir_ / "empresa.db").string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // vael-report's command line: `args`, then the plug-in and definition folders (the test
    // plug-in's when "").
    static std::vector<std::string> HostArgv(const std::vector<std::string>& args, const std::string& plugins = "",
                                             const std::string& layouts = "") {
        std::vector<std::string> full{VAEL_REPORT_BIN};
        full.insert(full.end(), args.begin(), args.end());
        full.push_back("--plugins");
        full.push_back(plugins.empty() ? std::string(VAEL_TEST_PLUGIN_DIR) : plugins);
        full.push_back("--layouts");
        full.push_back(layouts.empty() ? std::string(VAEL_TEST_PLUGIN_DIR) + "/layouts" : layouts);
        return full;
    }

    // Runs vael-report with the test folders; stdout and stderr captured.
    static Result Run(std::vector<std::string> args) { return {vael::testing::RunProgram(HostArgv(args), dir_)}; }

    // Like Run, with standard output going to `stdoutPath` and, when `maxFileBytes` is not 0,
    // files limited to that size with SIGXFSZ at its default disposition (a full disk as the
    // program sees it once it ignores the signal: writes beyond the limit fail with EFBIG).
    // Standard output goes to stdoutPath, emptied first or, with append, opened for appending.
    static Result RunLimited(std::vector<std::string> args, const std::string& stdoutPath, rlim_t maxFileBytes,
                             bool append = false) {
        const std::vector<std::string> full = HostArgv(args);
        const fs::path err = dir_ / "stderr-limited";
        const pid_t pid = fork();
        if (pid == 0) {
            vael::testing::RedirectToFiles(stdoutPath, err, append);
            vael::testing::ExecLimited(full, maxFileBytes);
        }
        int ws = 0;
        waitpid(pid, &ws, 0);
        Result r;
        r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -WTERMSIG(ws);
        if (fs::is_regular_file(stdoutPath)) r.out = vael::testing::ReadFile(stdoutPath);  // not /dev/full
        r.err = vael::testing::ReadFile(err);
        return r;
    }

    // How RunPiped treats the child: its environment additions, a file size limit (0: none),
    // whether it ignores SIGPIPE, and whether the reading end is closed before it writes.
    struct PipeOptions {
        std::vector<std::string> env;
        rlim_t maxFileBytes = 0;
        bool ignoreSigpipe = false;
        bool closeReader = false;
    };

    // Like Run, with standard output a pipe that this process reads to its end.
    static Result RunPiped(std::vector<std::string> args, const PipeOptions& o) {
        const std::vector<std::string> full = HostArgv(args);
        const fs::path err = dir_ / "stderr-piped";
        int fds[2];
        if (pipe(fds) != 0) return {};
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fds[1], 1);
            dup2(e, 2);
            for (const std::string& kv : o.env) putenv(strdup(kv.c_str()));
            if (o.ignoreSigpipe) signal(SIGPIPE, SIG_IGN);
            vael::testing::ExecLimited(full, o.maxFileBytes);
        }
        close(fds[1]);
        Result r;
        if (o.closeReader) {
            close(fds[0]);
        } else {
            char buf[4096];
            for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) break;
                r.out.append(buf, static_cast<std::size_t>(n));
            }
            close(fds[0]);
        }
        int ws = 0;
        waitpid(pid, &ws, 0);
        r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -WTERMSIG(ws);
        r.err = vael::testing::ReadFile(err);
        return r;
    }

    // How RunChild starts the program.
    struct ChildOptions {
        std::string stdoutPath;         // "": a file of the scratch folder, emptied first
        bool append = false;            // standard output opened for appending (">>")
        std::vector<int> closed;        // descriptors closed before the program starts
        bool unprivileged = false;      // run as nobody (65534) when the test runs as root
        std::string plugins, layouts;   // "": the test plug-in's folders
        std::function<void()> stopped;  // called each time the program stops itself (SIGSTOP)
    };

    // Runs vael-report as ChildOptions say; standard output and error read back from their files.
    static Result RunChild(std::vector<std::string> args, const ChildOptions& o) {
        const std::vector<std::string> full = HostArgv(args, o.plugins, o.layouts);
        const std::string out = o.stdoutPath.empty() ? (dir_ / "stdout-child").string() : o.stdoutPath;
        const fs::path err = dir_ / "stderr-child";
        const pid_t pid = fork();
        if (pid == 0) {
            vael::testing::RedirectToFiles(out, err, o.append);
            for (int fd : o.closed) close(fd);
            if (o.unprivileged && getuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                _exit(126);
            vael::testing::ExecLimited(full, 0);
        }
        int ws = 0;
        for (;;) {
            waitpid(pid, &ws, WUNTRACED);
            if (!WIFSTOPPED(ws)) break;
            if (o.stopped) o.stopped();
            kill(pid, SIGCONT);
        }
        Result r;
        r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -WTERMSIG(ws);
        if (fs::is_regular_file(out)) r.out = vael::testing::ReadFile(out);
        r.err = vael::testing::ReadFile(err);
        return r;
    }

    static std::vector<std::string> RunArgs(std::vector<std::string> extra) {
        std::vector<std::string> a{"run", "TTestePlugin", "--db", db_};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }

    // Files left in the scratch folder whose name starts with `prefix`.
    static int FilesStartingWith(const std::string& prefix) {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
        return n;
    }

    static constexpr const char* kSchema =
        "create table HOST_ESTAB (CODIGOEMPRESA integer, CODIGOESTAB integer, APELIDOESTAB varchar(40));"
        "insert into HOST_ESTAB values (1, 1, 'Matriz São Paulo'), (1, 2, 'Filial Curitiba'),"
        " (1, 3, 'Filial Recife'), (2, 1, 'Outra Empresa');";

    static fs::path dir_;
    static std::string db_;
};

fs::path HostTest::dir_;
std::string HostTest::db_;

std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The page header of the test layout, worked out on the 4.8 pt grid: "Relatório de Teste" at
// x 28 → column 6 (ends at column 24); "Depreciação" right-aligned in 316 + 240 pt starts at
// 556 − 11 × 4.8 = 503.2 → column 105.
const std::string kHeader = Spaces(6) + "Relatório de Teste" + Spaces(105 - 24) + "Depreciação\n";
// A row: CODIGOESTAB right-aligned in 28 + 48 pt, one digit at 71.2 → column 15; APELIDOESTAB
// at 86.4 → column 18.
std::string Row(const char* code, const char* name) { return Spaces(15) + code + Spaces(2) + name + "\n"; }
std::string Line(const std::string& text) { return Spaces(6) + text + "\n"; }

}  // namespace

TEST_F(HostTest, PrintsRowsAndLinesAsText) {
    struct Case {
        const char* what;
        std::vector<std::string> params;
        std::string expected;
    } cases[] = {
        {"defaults: company 1, every branch",
         {},
         kHeader + Row("1", "Matriz São Paulo") + Row("2", "Filial Curitiba") + Row("3", "Filial Recife")},
        {"interval of branches and two lines",
         {"--param", "pCodigoEstab=2-3", "--param", "tSecoes=2"},
         kHeader + Row("2", "Filial Curitiba") + Row("3", "Filial Recife") + Line("Linha 1") + Line("Linha 2")},
        {"other company", {"--param", "pCodigoEmpresa=2"}, kHeader + Row("1", "Outra Empresa")},
        {"company without branches: header only when a line prints",
         {"--param", "pCodigoEmpresa=9", "--param", "tSecoes=1"},
         kHeader + Line("Linha 1")},
        {"stripe lists announced by the report class are recorded",
         {"--param", "tAcao=listas"},
         kHeader + Line("Listas 2,3 / 3")},
        {"book fields given after the book option",
         {"--param", "pExibirLivro=1", "--param", "pNumFolha=3", "--param", "pNumLivro=1", "--param",
          "pCodigoEmpresa=2"},
         kHeader + Row("1", "Outra Empresa")},
    };
    for (const auto& c : cases) {
        Result r = Run(RunArgs(c.params));
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(r.out, c.expected) << c.what;
    }
}

// An empty main query and no lines: success with an empty text (a PDF of one blank page), and a
// notice on standard error.
TEST_F(HostTest, NothingPrintedGivesEmptyOutput) {
    Result r = Run(RunArgs({"--param", "pCodigoEmpresa=9"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Nada a imprimir: nenhuma página foi gerada.\n");
    fs::path pdf = dir_ / "vazio.pdf";
    Result p = Run(RunArgs({"--param", "pCodigoEmpresa=9", "--format", "pdf", "-o", pdf.string()}));
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.err, "Nada a imprimir: nenhuma página foi gerada.\n");
    EXPECT_EQ(vael::testing::ReadFile(pdf).rfind("%PDF-", 0), 0u);
}

TEST_F(HostTest, ManyLinesBreakPages) {
    // Usable height 842 − 2 × 28 = 786 pt; the 24 pt header leaves 762 pt = 63 lines of 12 pt.
    Result r = Run(RunArgs({"--param", "pCodigoEmpresa=9", "--param", "tSecoes=64"}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t ff = r.out.find('\f');
    ASSERT_NE(ff, std::string::npos);
    EXPECT_EQ(r.out.find('\f', ff + 1), std::string::npos);
    EXPECT_EQ(r.out.substr(ff + 1), kHeader + Line("Linha 64"));
    EXPECT_NE(r.out.find(Line("Linha 63") + "\f"), std::string::npos);
}

TEST_F(HostTest, OutputFileAndParamsFile) {
    fs::path params = dir_ / "params.txt";
    std::ofstream(params) << "# branches 2 and 3\n\npCodigoEstab=2-3\r\ntSecoes = 1\n";
    fs::path out = dir_ / "saida.txt";
    // --param comes after the file, so it wins.
    Result r = Run(RunArgs({"--params", params.string(), "--param", "tSecoes=2", "-o", out.string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(vael::testing::ReadFile(out),
              kHeader + Row("2", "Filial Curitiba") + Row("3", "Filial Recife") + Line("Linha 1") + Line("Linha 2"));
    EXPECT_EQ(FilesStartingWith(".saida.txt"), 0);
}

// Failures: the message alone as the last line of standard error, and no output file at all.
TEST_F(HostTest, FailuresLeaveNoOutput) {
    struct Case {
        const char* what;
        std::vector<std::string> params;
        int status;
        std::string lastLine;
    } cases[] = {
        {"report raises",
         {"--param", "tAcao=erro", "--param", "tMensagem=Falha proposital: ação não concluída"},
         1,
         "Falha proposital: ação não concluída"},
        {"report constructor raises", {"--param", "tAcao=erro-criacao"}, 1, "Falha ao criar o relatório de teste."},
        {"memory runs out", {"--param", "tAcao=memoria"}, 1, "memória insuficiente"},
        {"book option makes the page number required",
         {"--param", "pExibirLivro=1"},
         1,
         "O parâmetro 'Folha inicial' é obrigatório."},
        {"required field emptied", {"--param", "pCodigoEmpresa="}, 1, "O parâmetro 'Empresa' é obrigatório."},
        {"strict integer parameter", {"--param", "pCodigoEmpresa=abc", "--param", "tSecoes=1"}, 1, ""},
        {"unknown parameter", {"--param", "pNada=1"}, 2, "vael-report: parâmetro desconhecido: pNada"},
        {"report variable is no parameter", {"--param", "tLinha=x"}, 2, "vael-report: parâmetro desconhecido: tLinha"},
        {"malformed parameter",
         {"--param", "pCodigoEmpresa"},
         2,
         "vael-report: parâmetro sem NOME=VALOR: pCodigoEmpresa"},
        {"unknown format", {"--format", "html"}, 2, ""},
    };
    for (const auto& c : cases) {
        fs::path out = dir_ / "falha.txt";
        Result r = Run(RunArgs([&] {
            auto a = c.params;
            a.push_back("-o");
            a.push_back(out.string());
            return a;
        }()));
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        if (!c.lastLine.empty()) {
            EXPECT_EQ(r.LastErrLine(), c.lastLine) << c.what;
        }
        EXPECT_FALSE(fs::exists(out)) << c.what;
        EXPECT_EQ(FilesStartingWith(".falha.txt"), 0) << c.what;
    }
}

TEST_F(HostTest, UnknownReportIsAUsageError) {
    Result r = Run({"run", "NaoExiste", "--db", db_});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.LastErrLine(), "vael-report: relatório desconhecido: NaoExiste");
    EXPECT_EQ(Run({"run", "TTestePlugin"}).status, 2);  // --db missing
    // A name too long for a file name is a bad name like any other, cut in the message.
    Result tooLong = Run({"run", std::string(300, 'R'), "--db", db_});
    EXPECT_EQ(tooLong.status, 2) << tooLong.err;
    EXPECT_EQ(tooLong.LastErrLine(), "vael-report: nome de relatório inválido: " + std::string(80, 'R') + "…");
    EXPECT_EQ(Run({"describe", "../x"}).status, 2);
}

TEST_F(HostTest, MissingDatabaseFails) {
    Result r = Run({"run", "TTestePlugin", "--db", (dir_ / "nao-existe.db").string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "nao-existe.db"));
}

// First Ctrl-C: the report is told to stop and finishes cleanly, exit status 130. Second: the
// program dies of the signal and leaves nothing behind.
TEST_F(HostTest, CtrlC) {
    fs::path out = dir_ / "parado.txt";
    Result first = Run(RunArgs({"--param", "tAcao=interromper", "-o", out.string()}));
    // The partial report is kept, and the status (128 + SIGINT) tells it from a whole one.
    EXPECT_EQ(first.status, 130) << first.err;
    EXPECT_EQ(vael::testing::ReadFile(out), kHeader + Row("1", "Matriz São Paulo") + Line("Interrompido na linha 2"));
    EXPECT_EQ(first.LastErrLine(), "Interrompido: o relatório parou a pedido do usuário.");

    fs::path out2 = dir_ / "abortado.txt";
    Result second = Run(RunArgs({"--param", "tAcao=abortar", "-o", out2.string()}));
    EXPECT_EQ(second.status, -SIGINT);
    EXPECT_FALSE(fs::exists(out2));
    EXPECT_EQ(FilesStartingWith(".abortado.txt"), 0);
}

TEST_F(HostTest, PdfOutput) {
    fs::path out = dir_ / "saida.pdf";
    Result r = Run(RunArgs({"--format", "pdf", "-o", out.string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string cmd = "pdftotext -layout -fixed 4.8 '" + out.string() + "' -";
    std::string text;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        pclose(p);
    }
    EXPECT_NE(text.find("Relatório de Teste"), std::string::npos) << text;
    EXPECT_NE(text.find("Depreciação"), std::string::npos) << text;
    EXPECT_NE(text.find("2  Filial Curitiba"), std::string::npos) << text;
}

// libpq is loaded only for a PostgreSQL connection and cairo only for a PDF, as the dynamic
// loader itself reports it (LD_DEBUG=files): a text run on a SQLite file loads neither.
TEST_F(HostTest, LoadsLibpqAndCairoOnlyWhenNeeded) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool libpq, cairo;
    } cases[] = {
        {"text on SQLite", RunArgs({}), false, false},
        {"text on SQLite to a file", RunArgs({"-o", (dir_ / "carga.txt").string()}), false, false},
        {"PDF on SQLite", RunArgs({"--format", "pdf", "-o", (dir_ / "carga.pdf").string()}), false, true},
        {"text on PostgreSQL (no server there)",
         {"run", "TTestePlugin", "--db", "host=127.0.0.1 port=1 dbname=nada connect_timeout=5"},
         true,
         false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> full{"/usr/bin/env", "LD_DEBUG=files", VAEL_REPORT_BIN};
        full.insert(full.end(), c.args.begin(), c.args.end());
        for (const char* a : {"--plugins", VAEL_TEST_PLUGIN_DIR}) full.push_back(a);
        full.push_back("--layouts");
        full.push_back(std::string(VAEL_TEST_PLUGIN_DIR) + "/layouts");
        Result r{vael::testing::RunProgram(std::move(full), dir_)};
        EXPECT_EQ(r.err.find("file=libpq.so") != std::string::npos, c.libpq) << c.what;
        EXPECT_EQ(r.err.find("file=libcairo.so") != std::string::npos, c.cairo) << c.what;
        EXPECT_EQ(r.status, c.libpq ? 1 : 0) << c.what;
    }
}

TEST_F(HostTest, ListAndDescribe) {
    Result list = Run({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    // The two plug-ins whose classes share a name each answer with their own class.
    EXPECT_EQ(list.out,
              "TSemRegistro\t-\t\t\nTTestePlugin\tTTestePlugin\t[versao: 1.2.3.4]\tRelatório de Teste\n"
              "TestePar1\tTTestePar\t[versao: 1.0.0.0]\t\nTestePar2\tTTestePar\t[versao: 2.0.0.0]\t\n");
    Result d = Run({"describe", "TTestePlugin"});
    EXPECT_EQ(d.status, 0) << d.err;
    EXPECT_NE(d.out.find("classe: TTestePlugin  [versao: 1.2.3.4]\n"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("  pCodigoEmpresa\tEmpresa\tinteger\t1\tobrigatório\n"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("  1\t24 pt\tcabeçalho de página\t\"Relatório de Teste\", \"Depreciação\"\n"),
              std::string::npos)
        << d.out;
}

// The same definition from PostgreSQL prints the same text.
TEST_F(HostTest, PostgreSqlGivesTheSameText) {
    const char* uri = std::getenv("VAEL_TEST_PG");
    if (!uri || !*uri) GTEST_SKIP() << "VAEL_TEST_PG not set";
    PGconn* c = PQconnectdb(uri);
    ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
    std::string setup = std::string("set client_min_messages = warning; drop table if exists HOST_ESTAB;") + kSchema;
    PGresult* res = PQexec(c, setup.c_str());
    ASSERT_EQ(PQresultStatus(res), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(res);

    for (std::vector<std::string> params :
         {std::vector<std::string>{}, {"--param", "pCodigoEstab=2-3", "--param", "tSecoes=2"}}) {
        Result lite = Run(RunArgs(params));
        auto pgArgs = RunArgs(params);
        pgArgs[3] = uri;
        Result pg = Run(pgArgs);
        EXPECT_EQ(pg.status, 0) << pg.err;
        EXPECT_EQ(pg.out, lite.out);
        EXPECT_FALSE(pg.out.empty());
    }
    PQclear(PQexec(c, "drop table if exists HOST_ESTAB"));
    PQfinish(c);
}

// A full disk: every write beyond 4 KiB fails. Whatever the format and wherever the output
// goes, the run fails naming the reason and leaves nothing: no file, no temporary file, and
// standard output cut back to empty.
TEST_F(HostTest, FullDiskFailsAndLeavesNothing) {
    // 300 lines: about 6 KiB of text over five pages; the PDF is larger still.
    const std::vector<std::string> big{"--param", "tSecoes=300"};
    for (const std::string format : {"text", "pdf"}) {
        fs::path out = dir_ / ("cheio." + format);
        auto args = RunArgs(big);
        for (const std::string& a : {std::string("--format"), format, std::string("-o"), out.string()})
            args.push_back(a);
        Result toFile = RunLimited(args, (dir_ / "stdout-limited").string(), 4096);
        EXPECT_EQ(toFile.status, 1) << format << "\n" << toFile.err;
        EXPECT_EQ(toFile.LastErrLine(), "Não foi possível gravar " + out.string() + ": File too large") << format;
        EXPECT_FALSE(fs::exists(out)) << format;
        EXPECT_EQ(FilesStartingWith(".cheio." + format), 0) << format;

        args = RunArgs(big);
        args.push_back("--format");
        args.push_back(format);
        const fs::path stdoutFile = dir_ / ("stdout-cheio." + format);
        Result toStdout = RunLimited(args, stdoutFile.string(), 4096);
        EXPECT_EQ(toStdout.status, 1) << format << "\n" << toStdout.err;
        // A PDF for standard output is made in a temporary file first, which is what fills up.
        EXPECT_EQ(toStdout.LastErrLine(), format == "text"
                                              ? "Não foi possível gravar na saída padrão: File too large"
                                              : "Não foi possível gravar o arquivo temporário do PDF em " +
                                                    fs::temp_directory_path().string() + ": File too large")
            << format;
        EXPECT_EQ(fs::file_size(stdoutFile), 0u) << format;

        // Without the limit the same runs succeed (the output really is larger than 4 KiB).
        Result unlimited = RunLimited(args, stdoutFile.string(), 0);
        EXPECT_EQ(unlimited.status, 0) << format << "\n" << unlimited.err;
        EXPECT_GT(fs::file_size(stdoutFile), 4096u) << format;
    }
    // Standard output on a device that is always full. (Not as the -o target: run as root, a
    // program that renamed over it would turn the machine's /dev/full into a file; the FIFO
    // test covers targets that are no regular file.)
    Result devFull = RunLimited(RunArgs({}), "/dev/full", 0);
    EXPECT_EQ(devFull.status, 1);
    EXPECT_EQ(devFull.LastErrLine(), "Não foi possível gravar na saída padrão: No space left on device");
    Result list = RunLimited({"list"}, "/dev/full", 0);
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.LastErrLine(), "Não foi possível gravar na saída padrão: No space left on device");
}

// Standard output opened for appending (">>"): a run that fails leaves what was there before,
// and one that succeeds adds its text after it.
TEST_F(HostTest, AppendedStandardOutputKeepsWhatWasThere) {
    const fs::path log = dir_ / "acrescimo.txt";
    for (const std::string format : {"text", "pdf"}) {
        std::ofstream(log) << "antes\n";
        Result full = RunLimited(RunArgs({"--param", "tSecoes=300", "--format", format}), log.string(), 4096, true);
        EXPECT_EQ(full.status, 1) << format << "\n" << full.err;
        EXPECT_EQ(vael::testing::ReadFile(log), "antes\n") << format;
    }
    Result ok = RunLimited(RunArgs({"--param", "pCodigoEstab=2"}), log.string(), 0, true);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(vael::testing::ReadFile(log), "antes\n" + kHeader + Row("2", "Filial Curitiba"));
}

// A FIFO as the target receives the report and is still a FIFO afterwards.
TEST_F(HostTest, FifoTargetIsWrittenInPlace) {
    const fs::path fifo = dir_ / "saida.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = vael::testing::ReadFile(fifo); });
    Result r = Run(RunArgs({"--param", "pCodigoEstab=2-3", "-o", fifo.string()}));
    // A program that never opened the FIFO would leave the reader waiting: let it go.
    if (int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(received, kHeader + Row("2", "Filial Curitiba") + Row("3", "Filial Recife"));
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(FilesStartingWith(".saida.fifo"), 0);
    fs::remove(fifo);

    // A symbolic link to a file stays a link; the file it points to gets the report.
    const fs::path real = dir_ / "real.txt", link = dir_ / "atalho.txt";
    std::ofstream(real) << "antigo";
    fs::create_symlink(real, link);
    Result viaLink = Run(RunArgs({"--param", "pCodigoEstab=2", "-o", link.string()}));
    EXPECT_EQ(viaLink.status, 0) << viaLink.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(vael::testing::ReadFile(real), kHeader + Row("2", "Filial Curitiba"));
    fs::remove(link);
    fs::remove(real);
}

// A run ended by a signal dies of it and leaves no temporary file.
TEST_F(HostTest, TerminationSignalsRemoveTheTemporaryFile) {
    // TERM and HUP through the handler; ABRT, USR1, ALRM and XCPU kill at once, and the
    // unfinished file had no name to leave behind.
    for (int sig : {SIGTERM, SIGHUP, SIGABRT, SIGUSR1, SIGALRM, SIGXCPU}) {
        for (const char* format : {"text", "pdf"}) {
            fs::path out = dir_ / "terminado.out";
            Result r = Run(RunArgs({"--param", "tAcao=sinal", "--param", "tMensagem=" + std::to_string(sig), "--format",
                                    format, "-o", out.string()}));
            EXPECT_EQ(r.status, -sig) << format << "\n" << r.err;
            EXPECT_FALSE(fs::exists(out));
            EXPECT_EQ(FilesStartingWith(".terminado.out"), 0) << "signal " << sig << " " << format;
        }
    }
}

// "Interrompido" only when the report really stopped before its last row: a report that
// ignores Ctrl-C prints everything and is no interrupted run.
TEST_F(HostTest, InterruptedOnlyWhenTheReportStopped) {
    Result r = Run(RunArgs({"--param", "tAcao=ignorar"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kHeader + Row("1", "Matriz São Paulo") + Row("2", "Filial Curitiba") + Row("3", "Filial Recife"));
    EXPECT_EQ(r.err.find("Interrompido"), std::string::npos) << r.err;
}

// --params takes a regular file of sane size; anything else is a wrong call. Values quoted
// back in messages are cut and kept on one line.
TEST_F(HostTest, ParamsFileAndValuesInMessages) {
    const fs::path big = dir_ / "grande.txt";
    std::ofstream(big) << "pCodigoEstab=" << std::string(2 * 1024 * 1024, '1') << "\n";
    const fs::path longValue = dir_ / "longo.txt";
    std::ofstream(longValue) << "pCodigoEstab=1,2,x" << std::string(500 * 1000, '9') << "\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string lastLine;
    } cases[] = {
        {"folder",
         {"--params", dir_.string()},
         2,
         "vael-report: o arquivo de parâmetros não é um arquivo comum: " + dir_.string()},
        {"endless device",
         {"--params", "/dev/zero"},
         2,
         "vael-report: o arquivo de parâmetros não é um arquivo comum: /dev/zero"},
        {"missing",
         {"--params", (dir_ / "nada.txt").string()},
         2,
         "vael-report: arquivo de parâmetros não encontrado: " + (dir_ / "nada.txt").string()},
        {"too big",
         {"--params", big.string()},
         2,
         "vael-report: arquivo de parâmetros grande demais (mais de 1024 KiB): " + big.string()},
        {"long value cut after 80 characters",
         {"--params", longValue.string()},
         1,
         "Intervalo inválido: '1,2,x" + std::string(75, '9') + "…'"},
        {"line break shown escaped", {"--param", "pCodigoEstab=1\n2"}, 1, "Intervalo inválido: '1\\n2'"},
        {"malformed parameter cut",
         {"--param", std::string(200, 'p')},
         2,
         "vael-report: parâmetro sem NOME=VALOR: " + std::string(80, 'p') + "…"},
    };
    for (const auto& c : cases) {
        Result r = Run(RunArgs(c.args));
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err.substr(0, 500);
        EXPECT_EQ(r.LastErrLine(), c.lastLine) << c.what;
    }
    fs::remove(big);
    fs::remove(longValue);
}

TEST_F(HostTest, ListWithoutThePluginFolderFails) {
    Result r{vael::testing::RunProgram({VAEL_REPORT_BIN, "list", "--plugins", (dir_ / "nao-existe").string()}, dir_)};
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.LastErrLine(), "Pasta de plug-ins não encontrada: " + (dir_ / "nao-existe").string());
}

// Standard output a pipe: the report waits in an unnamed temporary file and reaches the pipe
// only when the run succeeded, byte for byte what -o writes. A run that fails or is killed
// puts nothing into the pipe, and no run leaves a file in the temporary folder.
TEST_F(HostTest, PipeGetsTheWholeReportOrNothing) {
    const fs::path tmp = dir_ / "tmp";
    fs::create_directories(tmp);
    const std::string tmpdir = "TMPDIR=" + tmp.string();
    // SOURCE_DATE_EPOCH: the two PDFs carry the same creation date.
    const std::vector<std::string> env{tmpdir, "SOURCE_DATE_EPOCH=1700000000"};
    for (const std::string format : {"text", "pdf"}) {
        // 300 lines: five pages, well past the writers' 64 KiB buffers for the PDF.
        const auto args = RunArgs({"--param", "tSecoes=300", "--format", format});
        const fs::path file = dir_ / ("inteiro." + format);
        auto withFile = args;
        withFile.push_back("-o");
        withFile.push_back(file.string());
        Result viaFile = RunPiped(withFile, {env});
        Result viaPipe = RunPiped(args, {env});
        EXPECT_EQ(viaFile.status, 0) << format << "\n" << viaFile.err;
        EXPECT_EQ(viaPipe.status, 0) << format << "\n" << viaPipe.err;
        EXPECT_EQ(viaFile.out, "") << format;
        EXPECT_GT(viaPipe.out.size(), 4096u) << format;
        EXPECT_TRUE(viaPipe.out == vael::testing::ReadFile(file)) << format;
    }

    struct Case {
        const char* what;
        std::vector<std::string> params;
        PipeOptions options;
        int status;
        std::string lastLine;
    } cases[] = {
        {"the report raises", {"--param", "tAcao=erro", "--param", "tMensagem=Falhou"}, {{tmpdir}}, 1, "Falhou"},
        {"killed by SIGTERM",
         {"--param", "tAcao=sinal", "--param", "tMensagem=" + std::to_string(SIGTERM), "--param", "tSecoes=300"},
         {{tmpdir}},
         -SIGTERM,
         ""},
        {"temporary folder full after the first pages",
         {"--param", "tSecoes=300"},
         {{tmpdir}, 4096},
         1,
         "Não foi possível gravar o arquivo temporário do texto em " + tmp.string() + ": File too large"},
        {"no temporary folder",
         {},
         {{"TMPDIR=" + (dir_ / "nao-existe").string()}},
         1,
         "Não foi possível criar o arquivo temporário em " + (dir_ / "nao-existe").string() +
             ": No such file or directory"},
    };
    for (const auto& c : cases) {
        Result r = RunPiped(RunArgs(c.params), c.options);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        if (!c.lastLine.empty()) {
            EXPECT_EQ(r.LastErrLine(), c.lastLine) << c.what;
        }
    }
    EXPECT_TRUE(fs::is_empty(tmp));
}

// A reader that went away: the program dies of SIGPIPE as pipeline programs do, or, when the
// caller ignores that signal, fails naming the reason.
TEST_F(HostTest, ClosedPipeFails) {
    PipeOptions closed;
    closed.closeReader = true;
    Result killed = RunPiped(RunArgs({}), closed);
    EXPECT_EQ(killed.status, -SIGPIPE) << killed.err;
    closed.ignoreSigpipe = true;
    Result failed = RunPiped(RunArgs({}), closed);
    EXPECT_EQ(failed.status, 1) << failed.err;
    EXPECT_EQ(failed.LastErrLine(), "Não foi possível gravar na saída padrão: Broken pipe");
}

// The output is never a file the run reads or the program is made of: -o naming it (also
// through a link, also a journal name SQLite would take for its own) or standard output
// appended to it is a wrong call, refused before anything is written, and the file stays as it
// was.
TEST_F(HostTest, OutputIsNeverTheDatabaseOrAnInput) {
    // Copies of the plug-in and its layout, so that a run that wrongly wrote over them harms
    // nothing but the copies.
    const fs::path plugins = dir_ / "plugins", layouts = dir_ / "plugins" / "layouts";
    fs::create_directories(layouts);
    fs::copy_file(std::string(VAEL_TEST_PLUGIN_DIR) + "/TTestePlugin.so", plugins / "TTestePlugin.so",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(std::string(VAEL_TEST_PLUGIN_DIR) + "/layouts/TTestePlugin.toml", layouts / "TTestePlugin.toml",
                  fs::copy_options::overwrite_existing);
    const fs::path params = dir_ / "protegido.txt", link = dir_ / "atalho.db";
    std::ofstream(params) << "tSecoes=1\n";
    const fs::path dangling = dir_ / "atalho-wal";
    fs::remove(link);
    fs::remove(dangling);
    fs::create_symlink(db_, link);
    fs::create_symlink(db_ + "-wal", dangling);
    const std::string so = (plugins / "TTestePlugin.so").string(), toml = (layouts / "TTestePlugin.toml").string();
    struct Case {
        const char* what;
        std::string output;  // -o; "": standard output appended to `appendTo`
        std::string appendTo;
        std::string lastLine;
    } cases[] = {
        {"the database", db_, "", "vael-report: a saída " + db_ + " é o banco de dados: " + db_},
        {"a link to it", link.string(), "", "vael-report: a saída " + link.string() + " é o banco de dados: " + db_},
        {"its WAL file", db_ + "-wal", "", "vael-report: a saída " + db_ + "-wal é o banco de dados: " + db_ + "-wal"},
        {"a link to its WAL file, which does not exist yet", dangling.string(), "",
         "vael-report: a saída " + dangling.string() + " é o banco de dados: " + db_ + "-wal"},
        {"its journal", db_ + "-journal", "",
         "vael-report: a saída " + db_ + "-journal é o banco de dados: " + db_ + "-journal"},
        {"the parameter file", params.string(), "",
         "vael-report: a saída " + params.string() + " é o arquivo de parâmetros: " + params.string()},
        {"the plug-in", so, "", "vael-report: a saída " + so + " é um plug-in: " + so},
        {"the layout", toml, "", "vael-report: a saída " + toml + " é uma definição de relatório: " + toml},
        {"standard output appended to the database", "", db_, "vael-report: a saída padrão é o banco de dados: " + db_},
        {"standard output appended to the parameter file", "", params.string(),
         "vael-report: a saída padrão é o arquivo de parâmetros: " + params.string()},
    };
    for (const auto& c : cases) {
        const std::string protectedFile = c.output.empty() ? c.appendTo : c.output;
        const bool existed = fs::exists(protectedFile);
        const std::string before = existed ? vael::testing::ReadFile(protectedFile) : "";
        auto args = RunArgs({"--params", params.string()});
        if (!c.output.empty()) {
            args.push_back("-o");
            args.push_back(c.output);
        }
        ChildOptions o;
        o.stdoutPath = c.appendTo;
        o.append = !c.appendTo.empty();
        o.plugins = plugins.string();
        o.layouts = layouts.string();
        Result r = RunChild(args, o);
        EXPECT_EQ(r.status, 2) << c.what << "\n" << r.err;
        EXPECT_EQ(r.LastErrLine(), c.lastLine) << c.what;
        EXPECT_EQ(fs::exists(protectedFile), existed) << c.what;
        if (existed) {
            EXPECT_TRUE(vael::testing::ReadFile(protectedFile) == before) << c.what;
        }
    }
    EXPECT_FALSE(fs::exists(db_ + "-wal"));
    fs::remove(link);
    fs::remove(dangling);
}

// An existing -o target keeps its permissions and, where the system allows, its owner; one the
// user may not write is refused and stays as it was. Its other hard links keep the old text.
TEST_F(HostTest, OutputKeepsPermissionsAndRefusesReadOnlyFiles) {
    // A folder everyone may write, so that the run as nobody can make its file there.
    const fs::path folder = dir_ / "permissoes";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::all);
    const std::string report = kHeader + Row("2", "Filial Curitiba");
    const bool root = getuid() == 0;
    struct Case {
        const char* what;
        mode_t mode;  // of the existing file; 0: no file
        bool nobody;  // the file belongs to nobody (65534), root only
        int status;
        mode_t after;  // mode afterwards
    } cases[] = {
        {"private", 0600, false, 0, 0600},
        {"group readable", 0640, false, 0, 0640},
        {"read-only", 0444, false, 1, 0444},
        {"someone else's, replaced by root", 0604, true, 0, 0604},
    };
    for (const auto& c : cases) {
        if (c.nobody && !root) continue;
        const fs::path target = folder / "alvo.txt";
        fs::remove(target);
        std::ofstream(target) << "antigo";
        ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
        if (c.nobody) {
            ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
        }
        ChildOptions o;
        // Root may write any file: the read-only case runs as nobody, to whom it is read-only.
        o.unprivileged = c.status != 0;
        if (o.unprivileged && root) {
            ASSERT_EQ(chown(target.c_str(), 0, 0), 0);
        }
        Result r = RunChild(RunArgs({"--param", "pCodigoEstab=2", "-o", target.string()}), o);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        struct stat st {};
        ASSERT_EQ(stat(target.c_str(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 07777, c.after) << c.what;
        if (c.status == 0) {
            EXPECT_EQ(vael::testing::ReadFile(target), report) << c.what;
        } else {
            EXPECT_EQ(r.LastErrLine(), "Não foi possível gravar " + target.string() + ": Permission denied") << c.what;
            EXPECT_EQ(vael::testing::ReadFile(target), "antigo") << c.what;
        }
        if (c.nobody) {
            EXPECT_EQ(st.st_uid, 65534u) << c.what;
            EXPECT_EQ(st.st_gid, 65534u) << c.what;
        }
        EXPECT_EQ(FilesStartingWith(".alvo.txt"), 0) << c.what;
    }
    // A hard link: the name given gets the report, the other name keeps the old file.
    const fs::path target = folder / "alvo.txt", other = folder / "outro-nome.txt";
    fs::remove(target);
    fs::remove(other);
    std::ofstream(target) << "antigo";
    fs::create_hard_link(target, other);
    Result r = RunChild(RunArgs({"--param", "pCodigoEstab=2", "-o", target.string()}), {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(vael::testing::ReadFile(target), report);
    EXPECT_EQ(vael::testing::ReadFile(other), "antigo");
}

// Descriptors 0-2 closed by the caller: the program opens /dev/null (read-only) onto them
// before anything else, so nothing it opens later (the SQLite file, libpq's socket) becomes
// its standard output, and the report's write fails as on any output it cannot write.
TEST_F(HostTest, ClosedStandardDescriptorsAreNeverTheDatabase) {
    const std::string pg = vael::testing::TestServer();
    std::unique_ptr<vael::testing::TempPgDatabase> pgDb;
    if (!pg.empty()) {
        pgDb = std::make_unique<vael::testing::TempPgDatabase>(pg, "vael_host_fd_");
        vael::testing::ExecSql(pgDb->ConnInfo(), kSchema);
    }
    const std::string before = vael::testing::ReadFile(db_);
    for (const std::string& database : {db_, pg.empty() ? std::string() : pgDb->ConnInfo()}) {
        if (database.empty()) continue;
        for (const std::vector<int>& closed : {std::vector<int>{1}, std::vector<int>{0, 1}}) {
            ChildOptions o;
            o.closed = closed;
            auto args = RunArgs({});
            args[3] = database;
            Result r = RunChild(args, o);
            const std::string what = (database == db_ ? "SQLite, " : "PostgreSQL, ") + std::to_string(closed.size());
            EXPECT_EQ(r.status, 1) << what << "\n" << r.err;
            EXPECT_EQ(r.LastErrLine(), "Não foi possível gravar na saída padrão: Bad file descriptor") << what;
        }
    }
    EXPECT_TRUE(vael::testing::ReadFile(db_) == before);
}

// One run reads one snapshot: the report counts the establishments, stops while another
// program adds one and commits, and counts again: the same count, on both databases.
TEST_F(HostTest, OneRunReadsOneSnapshot) {
    // WAL, so that the writer goes on while the run holds its read transaction.
    const fs::path wal = dir_ / "wal.db";
    fs::remove(wal);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(wal.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "pragma journal_mode=wal;", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string pg = vael::testing::TestServer();
    std::unique_ptr<vael::testing::TempPgDatabase> pgDb;
    if (!pg.empty()) {
        pgDb = std::make_unique<vael::testing::TempPgDatabase>(pg, "vael_host_snap_");
        vael::testing::ExecSql(pgDb->ConnInfo(), kSchema);
    }
    const std::string insert = "insert into HOST_ESTAB values (1, 9, 'Nova');";
    struct Case {
        const char* what;
        std::string database;
        std::function<void()> write;
    } cases[] = {
        {"SQLite", wal.string(),
         [&] { EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK); }},
        {"PostgreSQL", pg.empty() ? "" : pgDb->ConnInfo(), [&] { vael::testing::ExecSql(pgDb->ConnInfo(), insert); }},
    };
    for (const auto& c : cases) {
        if (c.database.empty()) continue;
        ChildOptions o;
        int stops = 0;
        o.stopped = [&] {
            ++stops;
            c.write();
        };
        auto args = RunArgs({"--param", "tAcao=pausa"});
        args[3] = c.database;
        Result r = RunChild(args, o);
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
        EXPECT_EQ(stops, 1) << c.what;
        // Four rows in the schema; the fifth was committed while the run was stopped.
        EXPECT_EQ(r.out, kHeader + Line("Contagens 4 / 4")) << c.what;
    }
    sqlite3_close(db);
}

// No form of a password typed in --db reaches a message, whatever libpq makes of the text.
TEST_F(HostTest, PasswordsNeverReachAMessage) {
    for (const std::string database : {
             "postgresql://owner:S3CRETpw@[bad/empresa",
             "postgresql://owner:S3CRET%zzpw@127.0.0.1:1/empresa",
             "postgresql://owner:S3CRET%41pw@127.0.0.1:1/empresa",
             "host=127.0.0.1 port=1 password='S3CRET pw",
             "host=127.0.0.1 port=1 password=S3CRETpw bogus",
             "dbname='postgresql://o:S3CRETpw@[x/y'",
         }) {
        auto args = RunArgs({});
        args[3] = database;
        Result r = Run(args);
        EXPECT_EQ(r.status, 1) << database << "\n" << r.err;
        EXPECT_EQ(r.err.find("S3CRET"), std::string::npos) << r.err;
    }
}

// A SQLite file whose name holds '=' is read as the SQLite file it is.
TEST_F(HostTest, AnExistingFileIsSQLiteWhateverItsName) {
    const fs::path copy = dir_ / "dados=2024.db";
    fs::copy_file(db_, copy, fs::copy_options::overwrite_existing);
    auto args = RunArgs({"--param", "pCodigoEstab=3"});
    args[3] = copy.string();
    Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kHeader + Row("3", "Filial Recife"));
}
