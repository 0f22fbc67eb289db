// The finished reports printed by vael-report from the demo company: each parameter set gives a
// text listing on SQLite, the very same text on PostgreSQL, and a PDF on both. Every deliverable of
// the build runs at least with its layout's defaults.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/strings.h"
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

// ---- one company per page ------------------------------------------------------------------

// A text listing cut into pages (form feeds), each page into its lines without trailing blanks.
using Page = std::vector<std::string>;

std::vector<Page> Pages(const std::string& text) {
    std::vector<Page> pages;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\f', start);
        if (end == std::string::npos) end = text.size();
        Page page;
        std::istringstream in(text.substr(start, end - start));
        for (std::string line; std::getline(in, line);) {
            line.erase(line.find_last_not_of(" \r") + 1);
            page.push_back(line);
        }
        if (end < text.size() || !page.empty()) pages.push_back(std::move(page));
        start = end + 1;
    }
    return pages;
}

// The lines that tell which company printed them: every non-blank line but the emission date
// (its time may turn between two runs).
std::set<std::string> SignificantLines(const std::string& text) {
    std::set<std::string> lines;
    for (const Page& page : Pages(text))
        for (const std::string& line : page)
            if (!rtl::Trim(line).empty() && line.find("Emissão:") == std::string::npos) lines.insert(line);
    return lines;
}

// The number after caption ("Página: 12" -> 12) in the first lines of a page, -1 without one.
int NumberAfter(const Page& page, const std::string& caption, std::size_t lines = 3) {
    const std::regex re(caption + ": *([0-9]+)");
    std::smatch m;
    for (std::size_t i = 0; i < std::min(lines, page.size()); ++i)
        if (std::regex_search(page[i], m, re)) return std::stoi(m[1].str());
    return -1;
}

// The demo companies 1 and 2 by code, with their names as the headers print them.
std::map<int, std::string> CompanyNames(const std::string& sqlitePath) {
    std::map<int, std::string> names;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(sqlitePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "select CODIGOEMPRESA, NOMEEMPRESA from EMPRESA where CODIGOEMPRESA in (1, 2)", -1,
                                 &st, nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
        names[sqlite3_column_int(st, 0)] = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return names;
}

// The company a page's header names (its first four lines name exactly one), 0 when none does.
int PageCompany(const Page& page, const std::map<int, std::string>& names) {
    int found = 0;
    for (const auto& [code, name] : names)
        for (std::size_t i = 0; i < std::min<std::size_t>(4, page.size()); ++i)
            if (page[i].find(name) != std::string::npos) {
                if (found != 0 && found != code) return -1;
                found = code;
            }
    return found;
}

// Every deliverable whose main query takes a company interval, run over companies 1-2: each page
// is headed by one company and holds no line that only the other company prints (a line's company
// is known from the runs of each company alone: a line that the run of company 2 prints and the run
// of company 1 does not is company 2's); each company's pages carry lines of its own, and its page
// numbers rise by one from page to page; a report with a date parameter prints its date on every
// page. The text is the same on SQLite and PostgreSQL.
// Parameters beside the company interval where the layout's defaults find nothing of the demo's
// second company.
const std::map<std::string, vael::testing::Params> kBothCompanies = {
    {"VaelORPatrimonioTransferido", {{"pDataInicial", "01/01/2022"}}},
    {"VaelORPatrimonioTransferidoCusto", {{"pDataInicial", "01/01/2022"}}},
};

TEST_F(DemoReports, EachPageHoldsOneCompanyUnderItsOwnHeader) {
    const std::map<int, std::string> names = CompanyNames(demo_->Sqlite());
    ASSERT_EQ(names.size(), 2u);
    int deliverables = 0;
    for (const vael::TDeliverable& d : vael::kDeliverables) {
        const auto def = vael::testing::Layout(d.name);
        if (std::none_of(def->intervals.begin(), def->intervals.end(),
                         [](const korm::TIntervalDef& iv) { return rtl::SameText(iv.param, "pCodigoEmpresa"); }))
            continue;
        // The record sheet names its one company in the same parameter and reads it as one code.
        if (std::string(d.name) == "VaelORAtivoImobilizadoPorBem") continue;
        ++deliverables;
        SCOPED_TRACE(d.name);
        auto run = [&](const std::string& db, const std::string& companies) {
            vael::testing::Params params{{"pCodigoEmpresa", companies}};
            if (auto more = kBothCompanies.find(d.name); more != kBothCompanies.end())
                params.insert(more->second.begin(), more->second.end());
            const vael::testing::RunResult r = vael::testing::RunHost(d.name, db, params, demo_->Dir());
            EXPECT_EQ(r.status, 0) << r.err;
            return r.out;
        };
        const std::string both = run(demo_->Sqlite(), "1-2");
        if (!demo_->Postgres().empty()) {
            EXPECT_EQ(run(demo_->Postgres(), "1-2"), both);
        }
        const std::map<int, std::set<std::string>> alone{{1, SignificantLines(run(demo_->Sqlite(), "1"))},
                                                         {2, SignificantLines(run(demo_->Sqlite(), "2"))}};
        // Lines of one company only.
        std::map<int, std::set<std::string>> own;
        for (const auto& [code, lines] : alone)
            for (const std::string& line : lines)
                if (!alone.at(3 - code).count(line)) own[code].insert(line);

        // A report with a date parameter says on every page the date it stands at.
        const bool dated = std::any_of(def->params.begin(), def->params.end(),
                                       [](const korm::TParamDef& p) { return p.type == korm::TParamType::ptDate; });
        std::map<int, int> ownLinesPrinted, lastPage;
        const std::vector<Page> pages = Pages(both);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const Page& page = pages[p];
            const int company = PageCompany(page, names);
            if (company <= 0) {
                ADD_FAILURE() << "page " << p + 1 << " names " << (company < 0 ? "both companies" : "no company")
                              << ":\n"
                              << (page.empty() ? "" : page[0]);
                continue;
            }
            for (const std::string& line : page) {
                EXPECT_EQ(own[3 - company].count(line), 0u) << "page " << p + 1 << " is headed by " << names.at(company)
                                                            << " but holds a line of " << names.at(3 - company) << ":\n"
                                                            << line;
                ownLinesPrinted[company] += static_cast<int>(own[company].count(line));
            }
            if (dated) {
                const std::string header = page.size() > 3 ? page[3] : "";
                EXPECT_TRUE(header.find("Período: ") != std::string::npos ||
                            header.find("Posição: ") != std::string::npos || header.find("Mês: ") != std::string::npos)
                    << "page " << p + 1 << " says no date:\n"
                    << header;
            }
            int number = NumberAfter(page, "Página");
            if (number < 0) number = NumberAfter(page, "Folha");
            if (number >= 0) {
                if (lastPage.count(company)) {
                    EXPECT_EQ(number, lastPage[company] + 1) << "page " << p + 1 << " of " << names.at(company);
                }
                lastPage[company] = number;
            }
        }
        // Not vacuous: both companies print lines of their own, here as alone.
        for (int code : {1, 2}) {
            EXPECT_GT(ownLinesPrinted[code], 0) << names.at(code) << " prints none of its own lines";
        }
    }
    EXPECT_GE(deliverables, 25);
    if (demo_->Postgres().empty()) GTEST_SKIP() << "VAEL_TEST_PG not set: SQLite only";
}

// The general relation as a book: within each company's book the folios rise by one from the
// first folio asked for, and every page says book 2; over two companies each starts its book anew.
// Each establishment, where the relation sets the first folio again, begins a page of its own.
TEST_F(DemoReports, BookFoliosNeverRepeatWithinABook) {
    const std::map<int, std::string> names = CompanyNames(demo_->Sqlite());
    for (const std::string companies : {"1", "1-2"}) {
        SCOPED_TRACE(companies);
        const vael::testing::RunResult r = vael::testing::RunHost(
            "VaelORRelacaoGeral", demo_->Sqlite(),
            {{"pCodigoEmpresa", companies}, {"pExibirLivro", "1"}, {"pNumFolha", "5"}, {"pNumLivro", "2"}},
            demo_->Dir());
        ASSERT_EQ(r.status, 0) << r.err;
        std::map<int, std::vector<int>> folios;  // per company, in print order
        int establishments = 0;
        for (const Page& page : Pages(r.out)) {
            const int company = PageCompany(page, names);
            ASSERT_GT(company, 0);
            bool closed = false;  // an establishment's total printed on this page
            for (const std::string& line : page) {
                const std::string t = rtl::Trim(line);
                if (t.rfind("*** Total Filial", 0) == 0) closed = true;
                if (t.rfind("Filial ", 0) == 0) {
                    ++establishments;
                    EXPECT_FALSE(closed) << "an establishment begins below another's total:\n" << t;
                }
            }
            EXPECT_EQ(NumberAfter(page, "Livro"), 2);
            folios[company].push_back(NumberAfter(page, "Folha"));
        }
        ASSERT_GE(folios[1].size(), 3u) << "the demo's first company fills several folios";
        EXPECT_GE(establishments, 3) << "the demo's first company has several establishments";
        if (companies == "1-2") {
            ASSERT_FALSE(folios[2].empty());
        }
        for (const auto& [company, list] : folios) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                EXPECT_EQ(list[i], 5 + static_cast<int>(i)) << names.at(company) << ", folio " << i + 1;
            }
        }
    }
}

}  // namespace
