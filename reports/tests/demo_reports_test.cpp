// The finished reports printed by vael-report from the demo company: each parameter set gives a
// text listing on SQLite, the very same text on PostgreSQL, and a PDF on both.
#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A libpq key=value value in quotes.
std::string Quote(const std::string& v) {
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

void AdminExec(const char* conninfo, const std::string& sql) {
    PGconn* c = PQconnectdb(conninfo);
    std::string msg;
    if (PQstatus(c) == CONNECTION_OK) {
        PGresult* r = PQexec(c, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) msg = PQresultErrorMessage(r);
        PQclear(r);
    } else {
        msg = PQerrorMessage(c);
    }
    PQfinish(c);
    if (!msg.empty()) throw std::runtime_error(msg);
}

// The server's connection text with another database in it.
std::string WithDatabase(const char* conninfo, const std::string& dbname) {
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(conninfo, &err);
    if (!opts) {
        std::string msg = err ? err : "?";
        PQfreemem(err);
        throw std::runtime_error(msg);
    }
    std::string out;
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (std::string(o->keyword) != "dbname" && o->val && *o->val)
            out += std::string(o->keyword) + "=" + Quote(o->val) + " ";
    PQconninfoFree(opts);
    return out + "dbname=" + Quote(dbname);
}

class DemoReports : public testing::Test {
protected:
    // The demo company once per program: a SQLite file and, with a server, a fresh database.
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("vael_demo_reports_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        sqlite_ = (dir_ / "demo.db").string();
        demodb::CreateDemoDatabase(sqlite_, demodb::Options{}, false);
        if (const char* server = std::getenv("VAEL_TEST_PG"); server && *server) {
            pgName_ = "vael_demo_reports_" + std::to_string(getpid());
            AdminExec(server, "drop database if exists " + pgName_);
            AdminExec(server, "create database " + pgName_);
            pg_ = WithDatabase(server, pgName_);
            demodb::CreateDemoDatabase(pg_, demodb::Options{}, false);
        }
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        if (!pgName_.empty()) {
            try {
                AdminExec(std::getenv("VAEL_TEST_PG"), "drop database if exists " + pgName_ + " with (force)");
            } catch (...) {
            }
        }
    }

    static Result Run(const std::string& db, std::vector<std::string> args) {
        std::vector<std::string> full{VAEL_REPORT_BIN, "run"};
        full.insert(full.end(), args.begin(), args.end());
        for (const char* a : {"--db", db.c_str(), "--plugins", VAEL_PLUGIN_DIR, "--layouts", VAEL_LAYOUT_DIR})
            full.emplace_back(a);
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        const pid_t pid = fork();
        if (pid == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            std::vector<char*> argv;
            for (auto& a : full) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int ws = 0;
        waitpid(pid, &ws, 0);
        Result r;
        r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

    static inline fs::path dir_;
    static inline std::string sqlite_, pg_, pgName_;
};

struct Case {
    const char* report;
    std::vector<std::string> params;  // "--param" arguments
    const char* title;                // printed on every page
};

TEST_F(DemoReports, SameTextOnBothBackendsAndAPdf) {
    const Case cases[] = {
        {"VaelORConferenciaPatrimonio", {}, "Conferência de Patrimônio"},
        {"VaelORConferenciaPatrimonio",
         {"pValidaAnteriores=1", "pCodigoEstab=1-2", "pContaCTB=1201-1204"},
         "Conferência de Patrimônio"},
        {"VaelORPatrimonioIncluido", {"pDataInicial=01/01/2020", "pDataFinal=31/12/2024"},
         "Relação de Patrimônios Incluídos"},
        {"VaelORPatrimonioIncluido",
         {"pCodigoEmpresa=2", "pCodigoEstab=1", "pDataInicial=01/01/2010", "pDataFinal=31/12/2030"},
         "Relação de Patrimônios Incluídos"},
        {"VaelORPlanoContasSemSaldo", {}, "Plano de Contas sem Saldo"},
        {"VaelORPlanoContasSemSaldo", {"pCodigoEmpresa=2"}, "Plano de Contas sem Saldo"},
        {"VaelORLocalFisico", {}, "Relação de Locais Físicos"},
        {"VaelORLocalFisico", {"pCodigoEmpresa=1-2", "pQuebraGrupo=1", "pClassif=0", "pImpSintetica=0"},
         "Relação de Locais Físicos"},
    };
    std::vector<std::string> dbs{sqlite_};
    if (!pg_.empty()) dbs.push_back(pg_);
    int n = 0;
    for (const Case& c : cases) {
        std::vector<std::string> args{c.report};
        std::string label = c.report;
        for (const auto& p : c.params) {
            args.insert(args.end(), {"--param", p});
            label += " " + p;
        }
        SCOPED_TRACE(label);
        std::vector<std::string> texts;
        for (const std::string& db : dbs) {
            const Result text = Run(db, args);
            ASSERT_EQ(text.status, 0) << text.err;
            EXPECT_NE(text.out.find(c.title), std::string::npos);
            texts.push_back(text.out);

            const fs::path pdf = dir_ / ("report-" + std::to_string(++n) + ".pdf");
            std::vector<std::string> pdfArgs = args;
            pdfArgs.insert(pdfArgs.end(), {"--format", "pdf", "-o", pdf.string()});
            const Result printed = Run(db, pdfArgs);
            ASSERT_EQ(printed.status, 0) << printed.err;
            EXPECT_EQ(Slurp(pdf).substr(0, 5), "%PDF-");
        }
        if (texts.size() == 2) {
            EXPECT_EQ(texts[1], texts[0]);
        }
    }
    if (pg_.empty()) GTEST_SKIP() << "VAEL_TEST_PG not set: SQLite only";
}

}  // namespace
