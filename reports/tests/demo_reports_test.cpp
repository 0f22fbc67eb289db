// The finished reports printed by vael-report from the demo company: each parameter set gives a
// text listing on SQLite, the very same text on PostgreSQL, and a PDF on both. Every deliverable of
// the build runs at least with its layout's defaults.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "demo.h"
#include "testing/files.h"
#include "testing/pg.h"
#include "testing/report_run.h"
#include "vael/deliverables.h"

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

    static inline fs::path dir_;
    static inline std::string sqlite_, pg_;
    static inline std::unique_ptr<vael::testing::TempPgDatabase> pgDb_;
};

// Further parameter sets per deliverable, beside the run with the layout's defaults that every
// deliverable gets.
const std::map<std::string, std::vector<vael::testing::Params>> kMoreRuns = {
    {"VaelORConferenciaPatrimonio",
     {{{"pValidaAnteriores", "1"}, {"pCodigoEstab", "1-2"}, {"pContaCTB", "1201-1204"}}}},
    {"VaelORPatrimonioIncluido",
     {{{"pDataInicial", "01/01/2020"}, {"pDataFinal", "31/12/2024"}},
      {{"pCodigoEmpresa", "2"}, {"pCodigoEstab", "1"}, {"pDataInicial", "01/01/2010"}, {"pDataFinal", "31/12/2030"}}}},
    {"VaelORPlanoContasSemSaldo", {{{"pCodigoEmpresa", "2"}}}},
    {"VaelORLocalFisico",
     {{{"pCodigoEmpresa", "1-2"}, {"pQuebraGrupo", "1"}, {"pClassif", "0"}, {"pImpSintetica", "0"}}}},
    // PIS/COFINS credits: the synthetic listings, a month with an integral credit and a sale, filters.
    {"VaelORCreditosDACON",
     {{{"pListar", "1"}},
      {{"pPeriodo", "01/03/2024"}, {"pCodigoEmpresa", "1"}, {"pTipoDaconCredito", "2-5"}},
      {{"pPeriodo", "30/09/2024"}, {"pCodigoEstab", "2"}}}},
    {"VaelORRelacaoCredPISCOFINS",
     {{{"pCodigoEmpresa", "1-2"}, {"pListar", "0"}, {"pCompetBase", "01/06/2024"}},
      {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pListar", "1"}, {"pCompetBase", "30/11/2023"}},
      {{"pCodigoEmpresa", "2"},
       {"pImprimirBens", "0"},
       {"pCalculoCreditos", "0"},
       {"pQuebrar", "0"},
       {"pContaCtb", "1201-1204"}}}},
    {"VaelORCreditosDACONCST",
     {{{"pListar", "1"}},
      {{"pCredPisCofins", "1"}, {"pPeriodo", "01/05/2024"}},
      {{"pListar", "1"}, {"pCSTPISCOFINS", "0,50-56"}, {"pCredPisCofins", "0"}}}},
    // Asset-item lists and the record sheet.
    {"VaelORAtivoImobilizadoPorBem",
     {{{"pNumeroBem", "1-12"}, {"pPeriodo", "15/03/2024"}},
      {{"pCodigoEmpresa", "2"}, {"pNumeroBem", ""}, {"pPeriodo", "30/06/2023"}}}},
};

TEST_F(DemoReports, SameTextOnBothBackendsAndAPdf) {
    struct Case {
        std::string report;
        vael::testing::Params params;
    };
    std::vector<Case> cases;
    for (const auto& [name, runs] : kMoreRuns)
        EXPECT_TRUE(std::any_of(std::begin(vael::kDeliverables), std::end(vael::kDeliverables),
                                [&](const vael::TDeliverable& d) { return name == d.name; }))
            << name << " is no deliverable of this build";
    for (const vael::TDeliverable& d : vael::kDeliverables) {
        cases.push_back({d.name, {}});
        if (auto more = kMoreRuns.find(d.name); more != kMoreRuns.end())
            for (const auto& params : more->second) cases.push_back({d.name, params});
    }
    std::vector<std::string> dbs{sqlite_};
    if (!pg_.empty()) dbs.push_back(pg_);
    int n = 0;
    for (const Case& c : cases) {
        std::string label = c.report;
        for (const auto& [name, value] : c.params) label += " " + name + "=" + value;
        SCOPED_TRACE(label);
        // The title the standard header prints on every page.
        const std::string title = vael::testing::Layout(c.report)->title;
        std::vector<std::string> texts;
        for (const std::string& db : dbs) {
            const vael::testing::RunResult text = vael::testing::RunHost(c.report, db, c.params, dir_);
            ASSERT_EQ(text.status, 0) << text.err;
            EXPECT_NE(text.out.find(title), std::string::npos);
            texts.push_back(text.out);

            const fs::path pdf = dir_ / ("report-" + std::to_string(++n) + ".pdf");
            const vael::testing::RunResult printed =
                vael::testing::RunHost(c.report, db, c.params, dir_, {"--format", "pdf", "-o", pdf.string()});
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
