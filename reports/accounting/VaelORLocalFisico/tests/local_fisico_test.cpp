// List of physical locations: filters, spacer, page breaks per company and group, the stop
// asked by the progress indicator, conversion errors and the release of header and hook.
#include <gtest/gtest.h>
#include "VaelORLocalFisico.h"

#include "runtime/core.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace {

using vael::testing::PrepareReport;
using vael::testing::Trace;

constexpr int S = 1;  // synthetic
constexpr int A = 2;  // analytic

// One location to insert. Its code comes from its position in the list.
struct Local {
    int empresa;
    const char* classif;
    int tipo;  // 1 synthetic, 2 analytic
};

// Two companies and the given locations, numbered from 1 in list order, described "Local <classif>".
class LocationDb : public vael::testing::FixtureDb {
public:
    // Both companies are always inserted so the header can find their names. A location whose
    // company has no EMPRESA row makes the header raise.
    explicit LocationDb(const std::vector<Local>& locais) {
        Insert("EMPRESA",
               {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}, {"INSCRFEDERAL", "11.111.111/0001-11"}},
                {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}, {"INSCRFEDERAL", "22.222.222/0001-22"}}});
        std::vector<vael::testing::Row> rows;
        for (std::size_t i = 0; i < locais.size(); ++i) {
            const Local& l = locais[i];
            // CODIGOLOCALFISICO is the 1-based list index.
            rows.push_back({{"CODIGOEMPRESA", l.empresa},
                            {"CODIGOLOCALFISICO", static_cast<int>(i) + 1},
                            {"CLASSIFLOCALFISICO", l.classif},
                            {"DESCRLOCALFISICO", "Local " + std::string(l.classif)},
                            {"TIPOLOCALFISICO", l.tipo}});
        }
        Insert("LOCALFISICO", rows);
    }
};

using Params = std::map<std::string, std::string>;

// Runs the list on the current database; the main query carries a stale filter first, which
// the run must drop.
std::unique_ptr<korm::TnrwReport> RunList(Params params) {
    // emplace keeps a pCodigoEmpresa the caller already gave. Otherwise companies 1 to 2 are
    // selected.
    params.emplace("pCodigoEmpresa", "1-2");
    auto report = PrepareReport("VaelORLocalFisico", params);
    // No location has type 99, so this filter would hide every row. Any row that prints shows the
    // run dropped it.
    report->Query()->SetFilter("TipoLocalFisico = 99");
    report->Query()->SetFiltered(true);
    vael::VaelORLocalFisico::TVaelORLocalFisico r(report.get());
    r.ImprimirInterno();
    return report;
}

// Traces the log, showing the classification on each location section, 9.
std::string Body(const korm::TPageLog& log) { return Trace(log, {{9, "ClassifLocalFisico"}}); }

TEST(LocalFisico, GrupoClassificacao) {
    korm::TnrwReport report;
    vael::VaelORLocalFisico::TVaelORLocalFisico r(&report);
    struct {
        const char* classif;
        const char* grupo;
    } cases[] = {{"01.001", "01"}, {"01.002.03", "01"}, {"02", "02"}, {"", ""}, {".5", ""}, {" 03 .1", " 03 "}};
    for (const auto& c : cases) EXPECT_EQ(r.GrupoClassificacao(c.classif), c.grupo) << c.classif;
}

// The prefix is matched literally; the synthetic filter combines with it.
struct FilterCase {
    const char* name;
    const char* classif;
    const char* sintetica;
    std::vector<std::string> listados;
};
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class Filtros : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filtros, PrefixAndSyntheticOnly) {
    const FilterCase& c = GetParam();
    // "01'%_9" holds a quote and both like wildcards. "0X1" would match "0_" if the underscore
    // acted as a wildcard.
    LocationDb db({{1, "01", S},
                   {1, "01'%_9", A},
                   {1, "01.001", A},
                   {1, "01.002", S},
                   {1, "01.002.01", A},
                   {1, "02", S},
                   {1, "02.001", A},
                   {1, "0X1", A}});
    auto report =
        RunList({{"pClassif", c.classif}, {"pImpSintetica", c.sintetica}, {"pPularLinha", "0"}, {"pQuebraGrupo", "0"}});
    // Column keeps print order, so the order is checked as well as which rows appear.
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 9, "ClassifLocalFisico"), c.listados);
    if (c.listados.empty()) {
        // The run returns before creating the header when nothing matches.
        EXPECT_EQ(report->PageLog().pageCount, 0);  // no header either
    }
    // The after-section hook must be clear once the run ends.
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

// PrefixoAparado shows that pClassif is trimmed, and SinteticaSoComUmExato shows that " 1" leaves
// the synthetic filter off. The last four match nothing because a quote, "%", "_" and a backslash
// each match only themselves.
INSTANTIATE_TEST_SUITE_P(
    Casos, Filtros,
    ::testing::Values(
        FilterCase{"SemFiltro", "", "0", {"01", "01'%_9", "01.001", "01.002", "01.002.01", "02", "02.001", "0X1"}},
        FilterCase{"Prefixo", "01", "0", {"01", "01'%_9", "01.001", "01.002", "01.002.01"}},
        FilterCase{"PrefixoAparado", " 02 ", "0", {"02", "02.001"}},
        FilterCase{"PrefixoESinteticas", "01", "1", {"01", "01.002"}},
        FilterCase{"SoSinteticas", "", "1", {"01", "01.002", "02"}},
        FilterCase{"SinteticaSoComUmExato",
                   "",
                   " 1",
                   {"01", "01'%_9", "01.001", "01.002", "01.002.01", "02", "02.001", "0X1"}},
        FilterCase{"AspasEcuringasLiterais", "01'%_", "0", {"01'%_9"}},
        FilterCase{"SublinhadoNaoECuringa", "0_", "0", {}}, FilterCase{"PorcentoNaoECuringa", "%", "0", {}},
        FilterCase{"AspaSozinha", "'", "0", {}}, FilterCase{"BarraInvertida", "01\\", "0", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Company 1: 01 (S), 01.001, 01.002, 02 (S), 02.001, 03; company 2: 01 (S), 01.001.
// Groups: 01 | 02 | 03 in company 1; the change to company 2 always ends the page.
struct WalkCase {
    const char* name;
    const char* pularLinha;
    const char* quebraGrupo;
    const char* sintetica;
    std::string trace;
    std::vector<std::string> cabecalhos;  // company and page of each page header
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class Percurso : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Percurso, SpacerAndPageBreaks) {
    const WalkCase& c = GetParam();
    LocationDb db({{1, "01", S},
                   {1, "01.001", A},
                   {1, "01.002", A},
                   {1, "02", S},
                   {1, "02.001", A},
                   {1, "03", A},
                   {2, "01", S},
                   {2, "01.001", A}});
    // These cases give each option explicitly; pClassif is left out so every location is listed.
    auto report =
        RunList({{"pPularLinha", c.pularLinha}, {"pQuebraGrupo", c.quebraGrupo}, {"pImpSintetica", c.sintetica}});
    const auto& log = report->PageLog();
    // In the trace, 1 is the page header, 8 the column captions, 9 a location and 10 a spacer.
    EXPECT_EQ(Body(log), c.trace);
    std::vector<std::string> cabecalhos;
    // Each section 1 is a page header. Its company and sheet labels show whether page numbering
    // restarts for each company.
    for (const auto& s : log.sections)
        if (s.section == 1)
            cabecalhos.push_back(vael::testing::LabelText(s, "cabEmpresa") + " / " +
                                 vael::testing::LabelText(s, "cabFolha"));
    EXPECT_EQ(cabecalhos, c.cabecalhos);
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

// In Grupo, pages end between 01 and 02 and between 02 and 03. The move to company 2 ends page 3
// through the company check, and company 2's sheet count starts again at 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, Percurso,
    ::testing::Values(WalkCase{"SoEmpresa",
                               "0",
                               "0",
                               "0",
                               "#1 1 8 9:01 9:01.001 9:01.002 9:02 9:02.001 9:03 #2 1 8 9:01 9:01.001",
                               {"Empresa Um / Folha: 1", "Empresa Dois / Folha: 1"}},
                      // Never a spacer on the first row; the one before company 2's first row opens its page.
                      WalkCase{"Espaco",
                               "1",
                               "0",
                               "0",
                               "#1 1 8 9:01 9:01.001 9:01.002 10 9:02 9:02.001 9:03 #2 1 8 10 9:01 9:01.001",
                               {"Empresa Um / Folha: 1", "Empresa Dois / Folha: 1"}},
                      WalkCase{"Grupo",
                               "0",
                               "1",
                               "0",
                               "#1 1 8 9:01 9:01.001 9:01.002 #2 1 8 9:02 9:02.001 #3 1 8 9:03 #4 1 8 9:01 9:01.001",
                               {"Empresa Um / Folha: 1", "Empresa Um / Folha: 2", "Empresa Um / Folha: 3",
                                "Empresa Dois / Folha: 1"}},
                      WalkCase{
                          "EspacoEGrupo",
                          "1",
                          "1",
                          "0",
                          "#1 1 8 9:01 9:01.001 9:01.002 #2 1 8 10 9:02 9:02.001 #3 1 8 9:03 #4 1 8 10 9:01 9:01.001",
                          {"Empresa Um / Folha: 1", "Empresa Um / Folha: 2", "Empresa Um / Folha: 3",
                           "Empresa Dois / Folha: 1"}},
                      WalkCase{"SoSinteticasComGrupo",
                               "1",
                               "1",
                               "1",
                               "#1 1 8 9:01 #2 1 8 10 9:02 #3 1 8 10 9:01",
                               {"Empresa Um / Folha: 1", "Empresa Um / Folha: 2", "Empresa Dois / Folha: 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// 01.001 and 01.002 share group 01, 02.001 opens a page, a classification without a point is
// its own group, and the last row compared with itself ends no page.
TEST(LocalFisico, GroupOfClassificationsWithoutPoint) {
    // 01.001 and 01.002 share group 01, and 03 and 03.001 share group 03, so the breaks fall only
    // before 02.001, 03 and 04.
    LocationDb db({{1, "01.001", A}, {1, "01.002", A}, {1, "02.001", A}, {1, "03", A}, {1, "03.001", A}, {1, "04", A}});
    auto report = RunList({{"pPularLinha", "0"}, {"pQuebraGrupo", "1"}});
    EXPECT_EQ(Body(report->PageLog()), "#1 1 8 9:01.001 9:01.002 #2 1 8 9:02.001 #3 1 8 9:03 9:03.001 #4 1 8 9:04");
}

// The callback asks to stop on its second call, so only two of the four rows print.
TEST(LocalFisico, StopAskedByProgressEndsAfterTheRowJustPrinted) {
    LocationDb db({{1, "01", S}, {1, "01.001", A}, {1, "01.002", A}, {2, "01", S}});
    auto report =
        PrepareReport("VaelORLocalFisico", {{"pCodigoEmpresa", "1-2"}, {"pPularLinha", "0"}, {"pQuebraGrupo", "0"}});
    std::vector<std::pair<int, int>> calls;
    report->SetProgressCallback([&](int n, int total) {
        calls.emplace_back(n, total);
        // Returning true asks the run to stop.
        return n == 2;
    });
    vael::VaelORLocalFisico::TVaelORLocalFisico r(report.get());
    r.ImprimirInterno();
    EXPECT_EQ(Body(report->PageLog()), "#1 1 8 9:01 9:01.001");
    // total is the filtered record count, 4, passed on every call. No third call happens.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}}));
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

// The option texts must be integers, read only when there is something to list.
TEST(LocalFisico, OptionThatIsNoIntegerRaisesTheConversionError) {
    LocationDb db({{1, "01", S}, {1, "01.001", A}});
    struct {
        const char* pularLinha;
        const char* quebraGrupo;
        const char* classif;
        bool raises;
    } cases[] = {{"x", "0", "", true},
                 {"", "0", "", true},
                 {"0", "1,5", "", true},
                 {"1", "0", "", false},
                 {"x", "x", "9", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pularLinha) + " / " + c.quebraGrupo + " / " + c.classif);
        auto report = PrepareReport("VaelORLocalFisico", {{"pCodigoEmpresa", "1"},
                                                          {"pPularLinha", c.pularLinha},
                                                          {"pQuebraGrupo", c.quebraGrupo},
                                                          {"pClassif", c.classif}});
        vael::VaelORLocalFisico::TVaelORLocalFisico r(report.get());
        if (c.raises) {
            EXPECT_THROW(r.ImprimirInterno(), rtl::EConvertError);
            // The conversion fails before the header is created, so no page exists.
            EXPECT_EQ(report->PageLog().pageCount, 0);
        } else {
            EXPECT_NO_THROW(r.ImprimirInterno());
        }
        EXPECT_EQ(report->OnAfterSection, nullptr);
    }
}

// Company 3 has no company record: the header raises at its first row, after company 1 printed.
TEST(LocalFisico, RunThatRaisesHalfWayClearsTheHook) {
    LocationDb db({{1, "01", S}, {1, "01.001", A}, {3, "01", S}});
    auto report = PrepareReport("VaelORLocalFisico", {{"pCodigoEmpresa", "1-3"}, {"pPularLinha", "0"}});
    vael::VaelORLocalFisico::TVaelORLocalFisico r(report.get());
    try {
        r.ImprimirInterno();
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Empresa 3 não encontrada.");
    }
    EXPECT_EQ(report->OnAfterSection, nullptr);
    // Rows printed before the error stay in the log.
    EXPECT_EQ(Body(report->PageLog()), "#1 1 8 9:01 9:01.001");
}

TEST(LocalFisico, MissingColumnRaisesBeforeAnythingIsMade) {
    LocationDb db({{1, "01", S}});
    auto def = vael::testing::Layout("VaelORLocalFisico");
    auto report = std::make_unique<korm::TnrwReport>(def);
    // The query has no TipoLocalFisico column, so its FieldByName lookup raises EDatabaseError.
    report->AdoptQuery(korm::DefaultConnection()->Query(
        "select CODIGOEMPRESA as CodigoEmpresa, CLASSIFLOCALFISICO as ClassifLocalFisico from LOCALFISICO"));
    vael::VaelORLocalFisico::TVaelORLocalFisico r(report.get());
    EXPECT_THROW(r.ImprimirInterno(), rtl::EDatabaseError);
    EXPECT_EQ(report->PageLog().pageCount, 0);
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

}  // namespace

namespace {

// The plug-in: the registered class, its version text and a print through the Imprimir export
// (a short location tree).
TEST(LocalFisico, PrintsThroughThePlugin) {
    // Only pCodigoEmpresa is given, yet the expected trace shows a spacer before 02. That spacer
    // needs pPularLinha to read as 1, so it comes from the report's parameter defaults.
    LocationDb db({{1, "01", S}, {1, "01.001", A}, {1, "02", S}});
    vael::testing::Plugin plugin("VaelORLocalFisico");
    ASSERT_NE(plugin.Class(), nullptr);
    EXPECT_STREQ(plugin.Class()->name, "TVaelORLocalFisico");

    auto report = PrepareReport("VaelORLocalFisico", {{"pCodigoEmpresa", "1"}});
    // create builds an instance from the library's registered class, and FreeReportInstance
    // releases it.
    korm::TnrwBaseDll* instance = plugin.Class()->create(report.get());
    EXPECT_EQ(instance->Versao(), "[versao: 1.1.25.0]");
    korm::FreeReportInstance(instance);

    // The Imprimir export prints the prepared report, whose main query has already run.
    plugin.Imprimir(*report);
    EXPECT_EQ(Trace(report->PageLog(), {{9, "ClassifLocalFisico"}}), "#1 1 8 9:01 9:01.001 10 9:02");
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

}  // namespace
