// Chart of accounts without balances: the pruning of synthetic accounts, the separator before
// synthetic accounts and the run through the engine.
#include <gtest/gtest.h>
#include "VaelORPlanoContasSemSaldo.h"

#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace {

using vael::testing::PrepareReport;

constexpr int S = 1;  // synthetic
constexpr int A = 2;  // analytic

struct Conta {
    int empresa;
    const char* classif;
    int tipo;  // 1 synthetic, 2 analytic
    int imob;  // 1 asset account
};

// Two companies and the given accounts, numbered from 1 in list order, described "Conta <classif>".
class ChartDb : public vael::testing::FixtureDb {
public:
    explicit ChartDb(const std::vector<Conta>& contas) {
        Insert("EMPRESA",
               {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}, {"INSCRFEDERAL", "11.111.111/0001-11"}},
                {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}, {"INSCRFEDERAL", "22.222.222/0001-22"}}});
        std::vector<vael::testing::Row> rows;
        for (std::size_t i = 0; i < contas.size(); ++i) {
            const Conta& c = contas[i];
            rows.push_back({{"CODIGOEMPRESA", c.empresa},
                            {"CONTACTB", static_cast<int>(i) + 1},
                            {"CLASSIFCONTA", c.classif},
                            {"DESCRCONTA", "Conta " + std::string(c.classif)},
                            {"TIPOCONTA", c.tipo},
                            {"CONTAIMOB", c.imob}});
        }
        Insert("PLANOESPEC", rows);
    }
};

TEST(ContaAbaixoDe, OnlyAtLevelBoundaries) {
    struct Case {
        const char* conta;
        const char* sintetica;
        bool abaixo;
    } cases[] = {
        {"1.1.01", "1.1", true}, {"1.1.01", "1", true},      {"1.1", "1.1", true},     {"1.10.01", "1.1", false},
        {"11.01", "1", false},   {"2.1.1.01", "1.1", false}, {"2.1.1.01", "1", false}, {"1.1", "1.1.01", false},
        {"", "1", false},        {"1.01", "", false},        {"1.01", "1.", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vael::VaelORPlanoContasSemSaldo::ContaAbaixoDe(c.conta, c.sintetica), c.abaixo)
            << c.conta << " / " << c.sintetica;
}

// Each case: the chart, and what is left of it, as "company:classification" in index order.
// The listing prints exactly the classifications left.
struct PruneCase {
    const char* name;
    std::vector<Conta> contas;
    std::vector<std::string> restantes;
};
void PrintTo(const PruneCase& c, std::ostream* os) { *os << c.name; }

class Poda : public ::testing::TestWithParam<PruneCase> {};

TEST_P(Poda, LeavesAssetAccountsAndTheSyntheticsAboveThem) {
    const PruneCase& c = GetParam();
    ChartDb db(c.contas);
    // Every company at once (an empty interval): the report must not mix companies when the
    // main query holds several.
    auto report = PrepareReport("VaelORPlanoContasSemSaldo", {{"pCodigoEmpresa", ""}});
    vael::VaelORPlanoContasSemSaldo::TVaelORPlanoContasSemSaldo r(report.get());
    r.ImprimirInterno();
    EXPECT_EQ(report->OnAfterSection, nullptr);

    // The index, the filter and the deletions stay on the main query.
    korm::TnClientDataSet* q = report->Query();
    std::vector<std::string> restantes, classifs;
    for (q->First(); !q->Eof(); q->Next()) {
        restantes.push_back(q->FieldByName("CODIGOEMPRESA").AsString() + ":" +
                            q->FieldByName("CLASSIFCONTA").AsString());
        classifs.push_back(q->FieldByName("CLASSIFCONTA").AsString());
    }
    EXPECT_EQ(restantes, c.restantes);
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 8, "CLASSIFCONTA"), classifs);
    if (c.restantes.empty()) {
        EXPECT_EQ(report->PageLog().pageCount, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Poda,
    ::testing::Values(
        // 1.2.01 is no asset account and is filtered out; 1.2 then has nothing beneath it.
        PruneCase{"ExemploDoPlano",
                  {{1, "1", S, 0},
                   {1, "1.1", S, 0},
                   {1, "1.1.01", A, 1},
                   {1, "1.2", S, 0},
                   {1, "1.2.01", A, 0},
                   {1, "2", S, 0},
                   {1, "2.1", S, 0},
                   {1, "2.1.01", A, 1}},
                  {"1:1", "1:1.1", "1:1.1.01", "1:2", "1:2.1", "1:2.1.01"}},
        // "1.1" and "1" occur inside "2.1.1.01" but nothing of group 1 lies beneath them.
        PruneCase{"TextoContidoNaoBasta",
                  {{1, "1", S, 0},
                   {1, "1.1", S, 0},
                   {1, "1.1.01", A, 0},
                   {1, "2", S, 0},
                   {1, "2.1", S, 0},
                   {1, "2.1.1", S, 0},
                   {1, "2.1.1.01", A, 1}},
                  {"1:2", "1:2.1", "1:2.1.1", "1:2.1.1.01"}},
        // "11.01" begins with "1" but belongs to group 11.
        PruneCase{"PrefixoSoNoSeparador", {{1, "1", S, 0}, {1, "11", S, 0}, {1, "11.01", A, 1}}, {"1:11", "1:11.01"}},
        // An empty sibling before a group with assets goes; the parent stays.
        PruneCase{"IrmaoVazio",
                  {{1, "1", S, 0}, {1, "1.1", S, 0}, {1, "1.2", S, 0}, {1, "1.2.01", A, 1}},
                  {"1:1", "1:1.2", "1:1.2.01"}},
        // Synthetic asset accounts stay, also with nothing beneath and after the last asset.
        PruneCase{"SinteticaImobilizadaFica",
                  {{1, "1", S, 1}, {1, "2", S, 0}, {1, "2.01", A, 1}, {1, "3", S, 1}},
                  {"1:1", "1:2", "1:2.01", "1:3"}},
        PruneCase{"SinteticaFinalSai",
                  {{1, "1", S, 0}, {1, "1.01", A, 1}, {1, "2", S, 0}, {1, "2.1", S, 0}},
                  {"1:1", "1:1.01"}},
        // Company 1 has no asset account; company 2's accounts do not keep its groups.
        PruneCase{"OutraEmpresaNaoConta",
                  {{1, "1", S, 0},
                   {1, "1.1", S, 0},
                   {1, "1.1.01", A, 0},
                   {2, "1", S, 0},
                   {2, "1.1", S, 0},
                   {2, "1.1.01", A, 1}},
                  {"2:1", "2:1.1", "2:1.1.01"}},
        // The last row of company 1 is deleted; company 2's first row, looked at again, stays.
        PruneCase{"ExclusaoNaTrocaDeEmpresa",
                  {{1, "1", S, 0}, {1, "1.01", A, 1}, {1, "2", S, 0}, {2, "1", S, 0}, {2, "1.01", A, 1}},
                  {"1:1", "1:1.01", "2:1", "2:1.01"}},
        PruneCase{"VazioAposFiltro", {{1, "1", S, 0}, {1, "1.01", A, 0}, {1, "1.02", A, 0}}, {}},
        PruneCase{"SemContas", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The separator (9) goes before each synthetic account, but never at the top of a page: not
// before the very first row, nor before a synthetic account that opens a page. The page header
// (1) opens each page.
TEST(PlanoContas, SeparatorBeforeSyntheticAccounts) {
    struct Case {
        const char* name;
        std::vector<Conta> contas;
        std::string trace;
    } cases[] = {
        {"AnaliticaPrimeiro",
         {{1, "0.01", A, 1}, {1, "1", S, 0}, {1, "1.1", S, 1}, {1, "1.1.01", A, 1}, {1, "1.2", A, 1}},
         "#1 1 8:0.01 9 8:1 9 8:1.1 8:1.1.01 8:1.2"},
        {"SinteticaPrimeiro", {{1, "1", S, 0}, {1, "1.01", A, 1}, {1, "2", S, 1}}, "#1 1 8:1 8:1.01 9 8:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartDb db(c.contas);
        auto report = PrepareReport("VaelORPlanoContasSemSaldo", {{"pCodigoEmpresa", "1"}});
        vael::VaelORPlanoContasSemSaldo::TVaelORPlanoContasSemSaldo r(report.get());
        r.ImprimirInterno();
        EXPECT_EQ(vael::testing::Trace(report->PageLog(), {{8, "CLASSIFCONTA"}}), c.trace);
        const auto& header = report->PageLog().sections.front();
        EXPECT_EQ(vael::testing::LabelText(header, "cabNomeEmpresa"), "Empresa Um");
        if (c.contas.front().tipo == A) {
            const auto& row = report->PageLog().sections[1];
            EXPECT_EQ(vael::testing::LabelText(row, "CONTACTB"), "1");
            EXPECT_EQ(vael::testing::LabelText(row, "DESCRCONTA"), "Conta 0.01");
            EXPECT_EQ(vael::testing::LabelText(row, "DESCRTIPOCONTA"), "Analítica");
            EXPECT_EQ(vael::testing::LabelText(row, "DESCRCONTAIMOB"), "Sim");
        }
    }
}

// A separator that no longer fits is left out; the account opens the next page without it.
// Body room per page: 842 - 28 - 28 - 44 (header) = 742 pt, 74 account lines of 10 pt, 2 pt
// left: too little for the 6 pt separator.
TEST(PlanoContas, SeparatorThatDoesNotFitIsLeftOut) {
    std::vector<std::string> classifs;
    std::vector<Conta> contas;
    for (int i = 1; i <= 74; ++i) classifs.push_back("0." + std::string(i < 10 ? "0" : "") + std::to_string(i));
    for (const auto& c : classifs) contas.push_back({1, c.c_str(), A, 1});
    contas.push_back({1, "1", S, 0});
    contas.push_back({1, "1.01", A, 1});
    ChartDb db(contas);
    auto report = PrepareReport("VaelORPlanoContasSemSaldo", {{"pCodigoEmpresa", "1"}});
    int calls = 0, lastN = 0, lastTotal = 0;
    report->SetProgressCallback([&](int n, int total) {
        ++calls;
        lastN = n;
        lastTotal = total;
        return true;  // this listing never stops
    });
    vael::VaelORPlanoContasSemSaldo::TVaelORPlanoContasSemSaldo r(report.get());
    r.ImprimirInterno();
    const auto& log = report->PageLog();
    ASSERT_EQ(log.pageCount, 2);
    std::string pagina2;
    for (const auto& s : log.sections)
        if (s.page == 2)
            pagina2 += " " + std::to_string(s.section) +
                       (s.section == 8 ? ":" + vael::testing::LabelText(s, "CLASSIFCONTA") : "");
    EXPECT_EQ(pagina2, " 1 8:1 8:1.01");
    EXPECT_EQ(calls, 76);
    EXPECT_EQ(lastN, 76);
    EXPECT_EQ(lastTotal, 76);
}

}  // namespace

namespace {

// The plug-in: the registered class, its version text and a print through the Imprimir export
// (the chart example of the pruning rule).
TEST(PlanoContas, PrintsThroughThePlugin) {
    ChartDb db({{1, "0.01", A, 1},
                {1, "1", S, 0},
                {1, "1.1", S, 0},
                {1, "1.1.01", A, 1},
                {1, "1.2", S, 0},
                {1, "1.2.01", A, 0}});
    vael::testing::Plugin plugin("VaelORPlanoContasSemSaldo");
    ASSERT_NE(plugin.Class(), nullptr);
    EXPECT_STREQ(plugin.Class()->name, "TVaelORPlanoContasSemSaldo");

    auto report = PrepareReport("VaelORPlanoContasSemSaldo", {{"pCodigoEmpresa", "1"}});
    korm::TnrwBaseDll* instance = plugin.Class()->create(report.get());
    EXPECT_EQ(instance->Versao(), "[versao: 1.1.26.0]");
    korm::FreeReportInstance(instance);

    plugin.Imprimir(*report);
    EXPECT_EQ(vael::testing::Trace(report->PageLog(), {{8, "CLASSIFCONTA"}}), "#1 1 8:0.01 9 8:1 9 8:1.1 8:1.1.01");
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

}  // namespace
