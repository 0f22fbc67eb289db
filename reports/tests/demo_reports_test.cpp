// The finished reports printed by vael-report from the demo company: each parameter set gives a
// text listing on SQLite, the very same text on PostgreSQL, and a PDF on both.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "demo.h"
#include "testing/files.h"
#include "testing/pg.h"
#include "testing/process.h"

namespace fs = std::filesystem;

namespace {

class DemoReports : public testing::Test {
protected:
    // The demo company once per program: a SQLite file and, with a server, a fresh database.
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("vael_demo_reports_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        sqlite_ = (dir_ / "demo.db").string();
        demodb::CreateDemoDatabase(sqlite_, demodb::Options{}, false);
        if (const std::string server = vael::testing::TestServer(); !server.empty()) {
            pgDb_ = std::make_unique<vael::testing::TempPgDatabase>(server, "vael_demo_reports_");
            pg_ = pgDb_->ConnInfo();
            demodb::CreateDemoDatabase(pg_, demodb::Options{}, false);
        }
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        pgDb_.reset();
    }

    static vael::testing::RunResult Run(const std::string& db, std::vector<std::string> args) {
        std::vector<std::string> full{VAEL_REPORT_BIN, "run"};
        full.insert(full.end(), args.begin(), args.end());
        for (const char* a : {"--db", db.c_str(), "--plugins", VAEL_PLUGIN_DIR, "--layouts", VAEL_LAYOUT_DIR})
            full.emplace_back(a);
        return vael::testing::RunProgram(std::move(full), dir_);
    }

    static inline fs::path dir_;
    static inline std::string sqlite_, pg_;
    static inline std::unique_ptr<vael::testing::TempPgDatabase> pgDb_;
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
            const vael::testing::RunResult text = Run(db, args);
            ASSERT_EQ(text.status, 0) << text.err;
            EXPECT_NE(text.out.find(c.title), std::string::npos);
            texts.push_back(text.out);

            const fs::path pdf = dir_ / ("report-" + std::to_string(++n) + ".pdf");
            std::vector<std::string> pdfArgs = args;
            pdfArgs.insert(pdfArgs.end(), {"--format", "pdf", "-o", pdf.string()});
            const vael::testing::RunResult printed = Run(db, pdfArgs);
            ASSERT_EQ(printed.status, 0) << printed.err;
            EXPECT_EQ(vael::testing::ReadFile(pdf).substr(0, 5), "%PDF-");
        }
        if (texts.size() == 2) {
            EXPECT_EQ(texts[1], texts[0]);
        }
    }
    if (pg_.empty()) GTEST_SKIP() << "VAEL_TEST_PG not set: SQLite only";
}

}  // namespace
