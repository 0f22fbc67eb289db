// The finished reports printed by vael-report from the demo company: each parameter set gives a
// text listing on SQLite, the very same text on PostgreSQL, and a PDF on both. Every deliverable of
// the build runs at least with its layout's defaults.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/demo_company.h"
#include "testing/files.h"
#include "testing/report_run.h"
#include "vael/deliverables.h"

namespace fs = std::filesystem;

namespace {

class DemoReports : public testing::Test {
protected:
    // The demo company once per program: a SQLite file and, with a server, a fresh database.
    static void SetUpTestSuite() { demo_ = std::make_unique<vael::testing::DemoCompany>("vael_demo_reports_"); }
    static void TearDownTestSuite() { demo_.reset(); }

    static inline std::unique_ptr<vael::testing::DemoCompany> demo_;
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
    // Charges and balances.
    {"VaelOREncargosBem",
     {{{"pCodigoEmpresa", "1-2"}, {"pTipoAlocacao", "2"}, {"pRelacionarEstab", "1"}, {"pRelacionarConta", "1"}},
      {{"pTipoAlocacao", "3"}, {"pTipoDepreciacao", "2"}, {"pListarMovimentoZero", "1"}, {"pRelacionarConta", "1"}},
      {{"pDataInicial", "15/02/2024"}, {"pTipoDepreciacao", "1"}, {"pRelacionarEstab", "1"}}}},
    {"VaelORSaldoCtb",
     {{{"pCodigoEmpresa", "1-2"}, {"pRelacionarEstab", "1"}, {"pListarMovimentoZero", "1"}},
      {{"pDataFinal", "10/03/2024"}, {"pTipoDepreciacao", "2"}, {"pCodigoEstab", "1-2"}, {"pContaCtb", "1201-1204"}}}},
    {"VaelOREncargosContaContabil",
     {{{"pCodigoEmpresa", "1-2"}, {"pRelacionarEstab", "1"}, {"pListarMovimentoZero", "1"}},
      {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/03/2024"}, {"pClassif", "1.2.03"}}}},
    {"VaelORSaldoPlanoCtb",
     {{{"pDataInicial", "01/02/2024"}, {"pDataFinal", "29/02/2024"}, {"pRelacionarEstab", "1"}}}},
    {"VaelOREncargosCentroCusto",
     {{{"pRelacionarEstab", "1"}, {"pRelacConta", "1"}, {"pCodigoEstab", " 1-3 "}},
      {{"pCodigoEmpresa", "1-2"}, {"pRelacConta", "0"}, {"pListarMovimentoZero", "1"}}}},
    {"VaelOREncargosLocalFisico", {{{"pRelacionarEstab", "1"}, {"pCodigoLocalFisico", "11-23"}}}},
    {"VaelORComparativoDepreciacoes",
     {{{"pFormaDepreciacao", "1"}},
      {{"pFormaDepreciacao", "3"}, {"pCodigoEstab", "2-3"}},
      {{"pFormaDepreciacao", "4"}, {"pContaContabil", "1201"}},
      {{"pFormaDepreciacao", "7"}, {"pNumero", "1"}},
      {{"pCOdigoEmpresa", "2"}}}},
    // Ledgers, accounting table and posting rules.
    {"VaelORTabelaCtbPat", {{{"pCodigoEmpresa", "1-2"}, {"pCodigoEstab", "1"}, {"pCodigoTabCtb", "1201-1205"}}}},
    {"VaelORRazao",
     {{{"pImpRelCadaFilial", "0"}, {"pCodigo", "1201-1205"}},
      {{"pTipo", "2"}, {"pRelacConta", "1"}, {"pCodigoEstab", "2"}, {"pDataInicial", "01/07/2023"}},
      {{"pTipo", "3"}, {"pImpRelCadaFilial", "0"}, {"pDataInicial", "01/10/2024"}}}},
    {"VaelORRazaoBem",
     {{{"pTipo", "2"}, {"pRelacionarConta", "1"}, {"pCodigoEstab", "1"}, {"pDataInicial", "01/07/2024"}},
      {{"pTipo", "3"}, {"pTipoEncargo", "1"}, {"pCodigo", "1-99"}},
      {{"pCodigoEmpresa", "1-2"}, {"pTipoEncargo", "2"}, {"pDataInicial", "01/01/2023"}}}},
    {"VaelORRelacaoRegrasContabeis",
     {{{"pCodigoEmpresa", "2"}, {"pOrdenacao", "2"}},
      {{"pCodigoEstab", "1-2"}, {"pContaCTB", "3101-3201"}, {"pDescricao", "venda do bem"}}}},
    // General relation: every kind in both models, account sub-groups, an account interval, book.
    {"VaelORRelacaoGeral",
     {{{"pCodigoEmpresa", "1-2"}, {"pModelo", "0"}},
      {{"pTipo", "2"}, {"pModelo", "0"}, {"pContaCtb", "1201-1203"}},
      {{"pTipo", "2"}, {"pModelo", "1"}, {"pCodigoEstab", "1"}, {"pExibirLivro", "1"}, {"pNumFolha", "9"}},
      {{"pTipo", "3"}, {"pModelo", "1"}, {"pRelacionarContaCtb", "1"}},
      {{"pTipo", "3"}, {"pModelo", "0"}, {"pCodigoEmpresa", "2"}}}},
    // Written-off assets: sales and losses, transfers, agglutinations; both companies; book.
    {"VaelORPatrimonioBaixado",
     {{{"pTipoBaixa", "1"}, {"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2022"}},
      {{"pTipoBaixa", "3"}, {"pExibirLivro", "1"}, {"pNumFolha", "3"}},
      {{"pTipoBaixa", "4"}, {"pContaCtb", "1201-1210"}, {"pDataInicial", "01/01/2020"}}}},
    // Agglutinations: one establishment, an account interval, book numbering, both companies.
    {"VaelORPatrimonioAglutinado",
     {{{"pCodigoEstab", "1"}, {"pExibirLivro", "1"}, {"pNumFolha", "4"}},
      {{"pCodigoEmpresa", "1-2"}, {"pContaCTB", "1201-1203"}, {"pDataInicial", "01/01/2015"}}}},
    // Fully depreciated assets: synthetic, both companies, one establishment with an account interval.
    {"VaelORPatrimonioDepreciado",
     {{{"pModelo", "0"}, {"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2000"}},
      {{"pCodigoEstab", "1"}, {"pContaCTB", "1202-1204"}, {"pDataInicial", "01/01/2000"}}}},
    // Transfers: both companies, an account interval, book numbering, a longer period.
    {"VaelORPatrimonioTransferido",
     {{{"pCodigoEmpresa", "1-2"}, {"pContaCtb", "1201-1204"}},
      {{"pExibirLivro", "1"}, {"pNumFolha", "5"}, {"pNumLivro", "2"}, {"pDataInicial", "01/01/2022"}}}},
    {"VaelORPatrimonioTransferidoCusto", {{{"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2022"}}}},
    {"VaelORPatrimonioTransferidoFisico", {{{"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2022"}}}},
    // Asset-item registers in book form: company 2 has nothing in 2016 (its no-movement page).
    {"VaelORRelacGeralBem",
     {{{"pCodigoEmpresa", "1-2"},
       {"pDataInicial", "01/01/2016"},
       {"pDataFinal", "31/12/2016"},
       {"pExibirLivro", "1"},
       {"pNumFolha", "10"},
       {"pNumLivro", "2"}},
      {{"pAlocacao", "CentroCusto"}, {"pOrdem", "6"}, {"pListarDadosAdicionais", "1"}},
      {{"pAlocacao", "LocalFisico"}, {"pListarMesAMes", "1"}, {"pDataInicial", "01/10/2024"}},
      {{"pModelo", "2"}, {"pRelacionarContaCtb", "1"}, {"pFormaDeprec", "1"}}}},
    {"VaelORBemAglutinado",
     {{{"pCodigoEmpresa", "1-2"}, {"pListarDadosAdicionais", "1"}, {"pOrdem", "4"}},
      {{"pCodigoEstab", "2"}, {"pModelo", "1"}, {"pExibirLivro", "1"}, {"pNumFolha", "7"}}}},
    {"VaelORBemTransferido",
     {{{"pCodigoEmpresa", "1-2"}, {"pAlocacao", "CentroCusto"}, {"pListarDadosAdicionais", "1"}},
      {{"pAlocacao", "LocalFisico"}, {"pOrdem", "3"}, {"pDataInicial", "01/01/2020"}},
      {{"pCodigoEmpresa", "2"}, {"pDataInicial", "01/01/2023"}, {"pDataFinal", "31/12/2023"}}}},
    // Asset-item lists and the record sheet.
    {"VaelORAtivoImobilizadoPorBem",
     {{{"pNumeroBem", "1-12"}, {"pPeriodo", "15/03/2024"}},
      {{"pCodigoEmpresa", "2"}, {"pNumeroBem", ""}, {"pPeriodo", "30/06/2023"}}}},
    {"VaelORBemIncluido",
     {{{"pCodigoEmpresa", "1-2"}, {"pListarDadosAdicionais", "1"}, {"pDataInicial", "01/01/2020"}},
      {{"pCodigoEstab", "1"}, {"pOrdem", "4"}, {"pFormaDeprec", "1"}, {"pContaCTB", "1201-1203"}}}},
    {"VaelORBemBaixado",
     {{{"pCodigoEmpresa", "1-2"}, {"pTipoRelatorio", "2"}, {"pListarDadosAdicionais", "1"}},
      {{"pTipoRelatorio", "3"}, {"pFormaDepreciacao", "0"}, {"pTipoBaixa", "2"}, {"pOrdem", "3"}},
      {{"pTipoBaixa", "1"}, {"pExibirLivro", "1"}, {"pNumFolha", "7"}, {"pContaCtb", "1201-1203"}}}},
    {"VaelORValorResidualBem",
     {{{"pCodigoEmpresa", "1-2"}, {"pDataPosicao", "30/06/2024"}, {"pOrdem", "3"}},
      {{"pFormaDepreciacao", "2"}, {"pContaContabil", "1201-1203"}, {"pCodigoEstab", "1"}}}},
};

TEST_F(DemoReports, SameTextOnBothBackendsAndAPdf) {
    struct Case {
        std::string report;
        vael::testing::Params params;
    };
    std::vector<Case> cases;
    for (const auto& run : kMoreRuns) {
        const std::string& name = run.first;
        EXPECT_TRUE(std::any_of(std::begin(vael::kDeliverables), std::end(vael::kDeliverables),
                                [&](const vael::TDeliverable& d) { return name == d.name; }))
            << name << " is no deliverable of this build";
    }
    for (const vael::TDeliverable& d : vael::kDeliverables) {
        cases.push_back({d.name, {}});
        if (auto more = kMoreRuns.find(d.name); more != kMoreRuns.end())
            for (const auto& params : more->second) cases.push_back({d.name, params});
    }
    std::vector<std::string> dbs{demo_->Sqlite()};
    if (!demo_->Postgres().empty()) dbs.push_back(demo_->Postgres());
    int n = 0;
    for (const Case& c : cases) {
        std::string label = c.report;
        for (const auto& [name, value] : c.params) label += " " + name + "=" + value;
        SCOPED_TRACE(label);
        // The title the standard header prints on every page.
        const std::string title = vael::testing::Layout(c.report)->title;
        std::vector<std::string> texts;
        for (const std::string& db : dbs) {
            const vael::testing::RunResult text = vael::testing::RunHost(c.report, db, c.params, demo_->Dir());
            ASSERT_EQ(text.status, 0) << text.err;
            EXPECT_NE(text.out.find(title), std::string::npos);
            texts.push_back(text.out);

            const fs::path pdf = demo_->Dir() / ("report-" + std::to_string(++n) + ".pdf");
            const vael::testing::RunResult printed =
                vael::testing::RunHost(c.report, db, c.params, demo_->Dir(), {"--format", "pdf", "-o", pdf.string()});
            ASSERT_EQ(printed.status, 0) << printed.err;
            EXPECT_EQ(vael::testing::ReadFile(pdf).substr(0, 5), "%PDF-");
        }
        if (texts.size() == 2) {
            EXPECT_EQ(texts[1], texts[0]);
        }
    }
    if (demo_->Postgres().empty()) GTEST_SKIP() << "VAEL_TEST_PG not set: SQLite only";
}

}  // namespace
