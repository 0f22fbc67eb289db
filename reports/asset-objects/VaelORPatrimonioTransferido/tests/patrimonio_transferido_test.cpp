// The account-and-branch transfer list on the company of transferencia_fixture.h, with every
// expected line worked out by hand from that fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VaelORPatrimonioTransferido.h"
#include "tests/transferencia_fixture.h"

using vael::VaelORPatrimonioTransferido::TVaelORPatrimonioTransferido;
using namespace transferencia_test;
using vael::testing::Column;
using vael::testing::Imprimir;
using vael::testing::LabelText;
using vael::testing::PrepareReport;

namespace {

// Name under which PrepareReport sets up the report and the plug-in helper looks the report up.
constexpr const char* kNome = "VaelORPatrimonioTransferido";

// An empty subclass gives these tests their own suite name over the shared Transferencias data.
class Transferido : public Transferencias {};

// ---- the whole list ------------------------------------------------------------------------------

TEST_F(Transferido, ListOfTheYearLineByLine) {
    // Company 1 has two establishments, so the main query has two rows of it: the company's list
    // prints once all the same. Record 22 is an agglutination, 32 and 33 lie outside the period.
    // Lines: origin, destination, item, branch, date, quantity, value, addition.
    auto report = PrepareReport(kNome);
    Imprimir<TVaelORPatrimonioTransferido>(*report);
    // Each line is a section number followed by the printed fields joined by '|': 9 opens an
    // asset, 10 is a transfer, 11 is the asset's total and 12 is a blank line. Item 1 totals
    // quantity 1+1+1 = 3 and value 400,00+600,00+50,00 = 1.050,00, and its addition column counts
    // 0, 1, 2.
    const Lines expected = {
        "9|1 Chap.:CH-1 - Descr.:Torno|Aquisição:|10/01/2023|Valor de aquisição:|1.000,00",
        "12|",
        "10|1101|1102|0000000001|Sul|01/03/2024|1|400,00|0",
        "10||1103|0000000001|Matriz|01/04/2024|1|600,00|1",  // origin 1101 again: blank
        "10|1103|1101|0000000001|Matriz|01/05/2024|1|50,00|2",
        "11|*** Total transferido|3|1.050,00",
        "12|",
        "9|2 Mesa|Aquisição:|05/05/2020|Valor de aquisição:|500,00",  // no tag: no "Chap.:"
        "12|",
        "10|1102|1101|0000000002|Matriz|01/07/2024|3|500,00|0",
        "11|*** Total transferido|3|500,00",
        "12|",
        "9|3 Chap.: - Descr.:Cadeira|Aquisição:|02/02/2022|Valor de aquisição:|70,00",  // empty tag
        "12|",
        "10|1101|1102|0000000003|Matriz|31/12/2024|1|70,00|0",
        "11|*** Total transferido|1|70,00",
        "12|",
        "12|",
    };
    EXPECT_EQ(Body(*report), expected);
    // The section hook is gone once the run ends, so later printing on the same report runs no
    // list code.
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(LabelText(Header(*report), "cabEmpresa"), "Empresa Um");
    // Without the book option, the sheet label reads as a page and starts at 1.
    EXPECT_EQ(LabelText(Header(*report), "cabFolha"), "Página: 1");
}

TEST_F(Transferido, FiltersPeriodAndCompanies) {
    struct Case {
        vael::testing::Params params;
        Lines dates;  // of the transfer lines, in print order
    };
    // Account and branch filters act on the destination. pCodigoEstab 0 lists the same as no
    // filter, blanks around an interval are ignored, equal start and end dates keep that day, and
    // company interval 1-2 puts company 2's transfer after company 1's.
    const Case cases[] = {
        {{}, {"01/03/2024", "01/04/2024", "01/05/2024", "01/07/2024", "31/12/2024"}},
        {{{"pContaCtb", "1101"}}, {"01/05/2024", "01/07/2024"}},  // destination account
        {{{"pContaCtb", " 1102-1103 "}}, {"01/03/2024", "01/04/2024", "31/12/2024"}},
        {{{"pCodigoEstab", "2"}}, {"01/03/2024"}},  // destination branch
        {{{"pCodigoEstab", "0"}}, {"01/03/2024", "01/04/2024", "01/05/2024", "01/07/2024", "31/12/2024"}},
        {{{"pCodigoEstab", "1"}, {"pContaCtb", "1102"}}, {"31/12/2024"}},
        {{{"pDataInicial", "01/04/2024"}, {"pDataFinal", "01/04/2024"}}, {"01/04/2024"}},  // equal dates
        {{{"pDataInicial", "01/01/2026"}, {"pDataFinal", "31/12/2026"}}, {}},
        {{{"pCodigoEmpresa", "1-2"}, {"pContaCtb", "1101"}}, {"01/05/2024", "01/07/2024", "02/02/2024"}},
    };
    for (const Case& c : cases) {
        std::string label;
        // Collects the case's parameters into text, so a failing assertion names its case.
        for (const auto& [k, v] : c.params) label += k + "=" + v + " ";
        SCOPED_TRACE(label);
        auto report = PrepareReport(kNome, c.params);
        Imprimir<TVaelORPatrimonioTransferido>(*report);
        // Column gathers the RDataTransf field of every printed section 10, in print order.
        EXPECT_EQ(Column(report->PageLog(), 10, "RDataTransf"), c.dates);
        // A company without transfers prints no section at all.
        if (c.dates.empty()) {
            EXPECT_TRUE(report->PageLog().sections.empty());
        }
    }
}

TEST_F(Transferido, SecondCompanyPrintsItsOwnGroup) {
    // Company 2 lists its own item 1, and its header names that company.
    auto report = PrepareReport(kNome, {{"pCodigoEmpresa", "2"}});
    Imprimir<TVaelORPatrimonioTransferido>(*report);
    const Lines expected = {
        "9|1 Chap.:P-1 - Descr.:Prensa|Aquisição:|01/01/2021|Valor de aquisição:|800,00",
        "12|",
        "10|1109|1101|0000000001|Dois|02/02/2024|1|800,00|0",
        "11|*** Total transferido|1|800,00",
        "12|",
        "12|",
    };
    EXPECT_EQ(Body(*report), expected);
    EXPECT_EQ(LabelText(Header(*report), "cabEmpresa"), "Empresa Dois");
}

// ---- parameters --------------------------------------------------------------------------------

TEST_F(Transferido, IntervalTextsThatAreNoIntervalsAreRefused) {
    // Texts with characters no interval has (parentheses, '%s', braces, a semicolon) must each
    // raise the same message, quoting the text unchanged, for the account and the branch parameter
    // alike.
    for (const char* texto : {"1101) or (1=1", "%s", "{0}", "1101;x"}) {
        SCOPED_TRACE(texto);
        for (const char* parametro : {"pContaCtb", "pCodigoEstab"}) {
            auto report = PrepareReport(kNome);
            // Set after the main query ran, so that only the report reads it.
            report->GetParams().Param(parametro)->SetAsString(texto);
            try {
                Imprimir<TVaelORPatrimonioTransferido>(*report);
                ADD_FAILURE() << "no exception for " << parametro;
            } catch (const rtl::Exception& e) {
                EXPECT_EQ(std::string(e.what()), std::string("Intervalo inválido: '") + texto + "'");
            }
            // Nothing prints, and the hook is gone even though the run ended by an exception.
            EXPECT_TRUE(report->PageLog().sections.empty());
            EXPECT_EQ(report->OnAfterSection, nullptr);
        }
    }
}

TEST_F(Transferido, InvertedPeriodRaisesEmptyMainQueryPrintsNothing) {
    // A start date after the end date is refused before any section prints.
    auto invertida = PrepareReport(kNome, {{"pDataInicial", "02/01/2024"}, {"pDataFinal", "01/01/2024"}});
    try {
        Imprimir<TVaelORPatrimonioTransferido>(*invertida);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "A data inicial deve ser inferior a data final.");
    }
    EXPECT_TRUE(invertida->PageLog().sections.empty());

    // Company 77 yields an empty main query, so the run prints nothing and raises nothing.
    auto vazia = PrepareReport(kNome, {{"pCodigoEmpresa", "77"}, {"pDataInicial", "02/01/2024"}});
    EXPECT_NO_THROW(Imprimir<TVaelORPatrimonioTransferido>(*vazia));
    EXPECT_TRUE(vazia->PageLog().sections.empty());
}

TEST_F(Transferido, BookNumbering) {
    struct Case {
        vael::testing::Params params;
        const char* folha;
        const char* livro;  // "?" when the header has no book label
    };
    // With pExibirLivro 1 the header shows sheet and book padded to four digits (7 becomes 0007).
    // With 0 it shows a page number and no book label. "x" is not 1, so it counts as no book and
    // the page falls back to 1.
    const Case cases[] = {
        {{{"pExibirLivro", "1"}, {"pNumFolha", "7"}, {"pNumLivro", "3"}}, "Folha: 0007", "Livro: 0003"},
        {{{"pExibirLivro", "0"}, {"pNumFolha", "7"}, {"pNumLivro", "3"}}, "Página: 7", "?"},
        {{{"pExibirLivro", "x"}}, "Página: 1", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folha);
        auto report = PrepareReport(kNome, c.params);
        Imprimir<TVaelORPatrimonioTransferido>(*report);
        EXPECT_EQ(LabelText(Header(*report), "cabFolha"), c.folha);
        EXPECT_EQ(LabelText(Header(*report), "cabLivro"), c.livro);
    }
}

TEST_F(Transferido, BookFieldsFollowTheBookOption) {
    auto report = PrepareReport(kNome);
    // The class is built on the prepared report only to call DoParamChange; nothing prints.
    TVaelORPatrimonioTransferido transferido(report.get());
    auto& params = report->GetParams();
    params.Param("pNumFolha")->SetAsString("4");
    params.Param("pExibirLivro")->SetAsString("1");
    transferido.DoParamChange(nullptr, params.Param("pExibirLivro"));
    EXPECT_TRUE(params.Param("pNumFolha")->Enabled());
    EXPECT_TRUE(params.Param("pNumLivro")->Required());
    params.Param("pExibirLivro")->SetAsString("0");
    transferido.DoParamChange(nullptr, params.Param("pExibirLivro"));
    EXPECT_FALSE(params.Param("pNumFolha")->Enabled());
    EXPECT_FALSE(params.Param("pNumLivro")->Required());
    // Turning the book option off also clears the sheet number typed before.
    EXPECT_EQ(params.Param("pNumFolha")->GetAsString(), "");
}

// ---- a run that fails half-way -------------------------------------------------------------------

TEST_F(Transferido, HookClearedAfterARunThatRaisedHalfWay) {
    // Company 9 has no EMPRESA row: its header fails after company 1 has printed.
    auto report = PrepareReport(kNome);
    // Replaces the main query's rows, so company 1 prints in full before company 9's header fails.
    SetRows(*report, {{1, 1, "Matriz"}, {9, 1, "Nove"}});
    try {
        Imprimir<TVaelORPatrimonioTransferido>(*report);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Empresa 9 não encontrada.");
    }
    // All five transfer lines of company 1 remain printed.
    EXPECT_EQ(Column(report->PageLog(), 10, "RDataTransf").size(), 5u);
    // Both section hooks are removed although the run raised.
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

// ---- the plug-in ---------------------------------------------------------------------------------

TEST_F(Transferido, PluginPrintsTheSameAsItsClass) {
    // The helper runs the report through the plug-in found by kNome, expecting the class name
    // given, and reads each run with Body. Its result must not be empty.
    EXPECT_FALSE(asset_objects_test::ExpectPluginPrintsAsClass<TVaelORPatrimonioTransferido>(
                     kNome, "TVaelORPatrimonioTransferido", {}, Body)
                     .empty());
    korm::TnrwReport report;
    // A bare report is enough to ask the class for its version text.
    EXPECT_EQ(TVaelORPatrimonioTransferido(&report).Versao(), "[versao: 1.1.28.0]");
}

}  // namespace
