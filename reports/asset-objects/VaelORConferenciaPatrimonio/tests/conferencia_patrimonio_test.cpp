// The conference list on the asset-object company of tests/patrimonio_fixture.h, with every
// expected line worked out by hand from that fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VaelORConferenciaPatrimonio.h"
#include "tests/patrimonio_fixture.h"

using vael::VaelORConferenciaPatrimonio::TVaelORConferenciaPatrimonio;
using namespace patrimonio_test;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;

namespace {

class Conferencia : public AssetObjectLists {};

// ---- one record with its blank lines ---------------------------------------------------------------

TEST_F(Conferencia, PrintsBlankLinesAroundEachRecordDescription) {
    auto report = PrepareReport("VaelORConferenciaPatrimonio", {{"pCodigoEstab", "2"}});
    Imprimir<TVaelORConferenciaPatrimonio>(*report);
    // Text section 11, totals 12; a single establishment: no branch line.
    const Lines expected = {
        "11|" + kHead1101,
        "11|",
        "9|16|000006|0|07/07/2024|CH-006|000400|10,00|3|1.200,00|0,00",
        "11|",
        "10|Furadeira",
        "11|",
        "12|*** Total da Conta 1101|1.200,00",
        "11|",
        "12|*** Total da Filial Filial Sul|1.200,00",
        "11|",
        "12|*** Total:|1.200,00",
    };
    EXPECT_EQ(Body(*report), expected);

    // The standard header: company, the page number captioned "Folha" (this list's fifth header
    // flag is true), the title and the establishment filter as the user gave it.
    const auto& header = report->PageLog().sections.front();
    ASSERT_EQ(header.section, 1);
    EXPECT_EQ(vael::testing::LabelText(header, "cabEmpresa"), "Empresa Um");
    EXPECT_EQ(vael::testing::LabelText(header, "cabFolha"), "Folha: 1");
    EXPECT_EQ(vael::testing::LabelText(header, "cabTitulo"), "Conferência de Patrimônio");
    EXPECT_EQ(vael::testing::LabelText(header, "cabEstab"), "Estabelecimento: 2");
}

TEST_F(Conferencia, UnknownChargeTypeAfterAKnownOneShowsNothingAfterItsCaption) {
    auto report = PrepareReport("VaelORConferenciaPatrimonio", {{"pCodigoEstab", "1"}});
    Imprimir<TVaelORConferenciaPatrimonio>(*report);
    const Lines body = Body(*report);
    const Lines headings = {"11|" + kHead1101, "11|" + kHead1102, "11|" + kHead1103};
    Lines got;
    for (const auto& l : body)
        if (l.rfind("11|Conta: ", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, headings);
    // 1000 + 2500.50 + 499.50, 80000, 30000 (accumulated charges print per record only).
    EXPECT_EQ(Count(body, "12|*** Total da Conta 1101|4.000,00"), 1);
    EXPECT_EQ(Count(body, "12|*** Total da Conta 1103|30.000,00"), 1);
    EXPECT_EQ(Count(body, "12|*** Total da Filial Matriz|114.000,00"), 1);
    EXPECT_EQ(Count(body, "12|*** Total:|114.000,00"), 1);
    EXPECT_EQ(Records(*report), (Lines{"10", "11", "12", "13", "14"}));
    // Each record's own accumulated charge and rate (13: 25 against its account's 20).
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 9, "REncargoAcum"),
              (Lines{"100,00", "0,00", "0,00", "5.000,00", "0,00"}));
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 9, "RTaxaItem"),
              (Lines{"10,00", "10,00", "10,00", "25,00", "0,00"}));
}

// ---- empty main query ------------------------------------------------------------------------------

TEST_F(Conferencia, EmptyMainQueryPrintsNothingWhateverTheParameters) {
    auto conference =
        PrepareReport("VaelORConferenciaPatrimonio", {{"pCodigoEmpresa", "77"}, {"pContaCTB", "1) or (1=1"}});
    EXPECT_NO_THROW(Imprimir<TVaelORConferenciaPatrimonio>(*conference));
    EXPECT_TRUE(conference->PageLog().sections.empty());
}

// ---- establishments and companies ---------------------------------------------------------------

TEST_F(Conferencia, BranchLineOnlyWhenSeveralEstablishmentsAreSelected) {
    struct Case {
        const char* estab;
        Lines branchLines;
        Lines branchTotals;
    };
    const Case cases[] = {
        {"1", {}, {"*** Total da Filial Matriz"}},
        {"2", {}, {"*** Total da Filial Filial Sul"}},
        {"1,2",
         {"Filial: Matriz", "Filial: Filial Sul"},
         {"*** Total da Filial Matriz", "*** Total da Filial Filial Sul"}},
        {"",
         {"Filial: Matriz", "Filial: Filial Sul"},
         {"*** Total da Filial Matriz", "*** Total da Filial Filial Sul"}},
        {"3", {}, {}},  // an establishment without records prints nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pCodigoEstab='") + c.estab + "'");
        auto report = PrepareReport("VaelORConferenciaPatrimonio", {{"pCodigoEstab", c.estab}});
        Imprimir<TVaelORConferenciaPatrimonio>(*report);
        Lines branches, totals;
        for (const auto& s : report->PageLog().sections) {
            const std::string t = s.labels.empty() ? "" : s.labels[0].text;
            if (t.rfind("Filial: ", 0) == 0) branches.push_back(t);
            if (t.rfind("*** Total da Filial ", 0) == 0) totals.push_back(t);
        }
        EXPECT_EQ(branches, c.branchLines);
        EXPECT_EQ(totals, c.branchTotals);
        if (c.branchTotals.empty()) {
            EXPECT_TRUE(report->PageLog().sections.empty());
        }
    }
}

TEST_F(Conferencia, CompanyTotalsFollowTheRowsOfTheMainQuery) {
    using Rows = std::vector<std::tuple<int, int, std::string>>;
    struct Case {
        const char* name;
        Rows rows;
        Lines companyTotals;
    };
    const Case cases[] = {
        // Both establishments of company 1 together: one total after the second.
        {"together", {{1, 1, "Matriz"}, {1, 2, "Filial Sul"}, {2, 1, "Dois"}}, {"115.200,00", "900,00"}},
        // Company 2 in between splits company 1's total.
        {"split", {{1, 1, "Matriz"}, {2, 1, "Dois"}, {1, 2, "Filial Sul"}}, {"114.000,00", "900,00", "1.200,00"}},
        // Zero (100 - 100 + 0,10 + 0,20 - 0,30, a few 1e-17 above zero in floating point) and
        // negative (-50) totals print no line and are reset all the same.
        {"non-positive", {{3, 1, "Tres"}, {4, 1, "Quatro"}, {2, 1, "Dois"}}, {"900,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto report = PrepareReport("VaelORConferenciaPatrimonio");
        SetRows(*report, c.rows);
        Imprimir<TVaelORConferenciaPatrimonio>(*report);
        Lines totals;
        for (const auto& l : Body(*report))
            if (l.rfind("12|*** Total:|", 0) == 0) totals.push_back(l.substr(14));
        EXPECT_EQ(totals, c.companyTotals);
        if (std::string(c.name) == "non-positive") {
            const Lines body = Body(*report);
            EXPECT_EQ(Count(body, "12|*** Total da Filial Tres|0,00"), 1);
            EXPECT_EQ(Count(body, "12|*** Total da Filial Quatro|-50,00"), 1);
            // Account 1101 has charge type 1 in company 3 and 4 in company 4.
            EXPECT_EQ(Count(body,
                            "11|Conta: 1101 - 1.2.01.001 - Maquinas - Taxa de Encargo: 10,00 - Tipo de Encargo: "
                            "Não tem."),
                      1);
            EXPECT_EQ(Count(body,
                            "11|Conta: 1101 - 1.2.01.001 - Maquinas - Taxa de Encargo: 10,00 - Tipo de Encargo: "
                            "Exaustão."),
                      1);
        }
    }
}

// ---- options and the account filter ------------------------------------------------------------------

TEST_F(Conferencia, OnlyBeforeTheFiscalYearWithExactlyOne) {
    // With the condition only the assets launched before 2024-01-01 remain: records 10 and 14;
    // 13, whose asset was launched on 2024-01-01 itself, is not before the fiscal year.
    const Lines all = {"10", "11", "12", "13", "14", "16"};
    const Lines before = {"10", "14"};
    struct Case {
        const char* value;
        Lines records;
    };
    const Case cases[] = {{" 1 ", before}, {"1", before}, {"0", all}, {"", all}, {"sim", all}, {"11", all}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pValidaAnteriores='") + c.value + "'");
        auto report = PrepareReport("VaelORConferenciaPatrimonio", {{"pValidaAnteriores", c.value}});
        Imprimir<TVaelORConferenciaPatrimonio>(*report);
        EXPECT_EQ(Records(*report), c.records);
    }
}

TEST_F(Conferencia, AccountFilterIsAStrictInterval) {
    struct Case {
        const char* text;
        Lines records;
        bool raises;
    };
    const Case cases[] = {
        {"1101", {"10", "11", "12", "16"}, false},
        {" 1102 - 1103 ", {"13", "14"}, false},
        {"1103;1101", {"10", "11", "12", "14", "16"}, false},
        {"1) or (1=1", {}, true},
        {"1101' --", {}, true},
        {"1101 or 1=1", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pContaCTB='") + c.text + "'");
        auto report = PrepareReport("VaelORConferenciaPatrimonio", {{"pContaCTB", c.text}});
        if (c.raises) {
            try {
                Imprimir<TVaelORConferenciaPatrimonio>(*report);
                ADD_FAILURE() << "no exception";
            } catch (const rtl::Exception& e) {
                EXPECT_EQ(std::string(e.what()), std::string("Intervalo inválido: '") + c.text + "'");
            }
            EXPECT_TRUE(report->PageLog().sections.empty());
            EXPECT_EQ(report->OnAfterSection, nullptr);
        } else {
            Imprimir<TVaelORConferenciaPatrimonio>(*report);
            EXPECT_EQ(Records(*report), c.records);
        }
    }
}

// ---- blank lines near the page end ---------------------------------------------------------------

TEST_F(Conferencia, BlankLinesAlwaysPrint) {
    // Establishment 2 alone on pages with room for one body line: the blank lines print on
    // pages of their own.
    auto report = std::make_unique<korm::TnrwReport>(TinyPage("VaelORConferenciaPatrimonio", 1, true));
    report->GetParams().Param("pCodigoEstab")->SetAsString("2");
    SetRows(*report, {{1, 2, "Filial Sul"}});
    Imprimir<TVaelORConferenciaPatrimonio>(*report);
    const Lines body = {"11|" + kHead1101,
                        "11|",
                        "9|16",
                        "11|",
                        "10|Furadeira",
                        "11|",
                        "12|*** Total da Conta 1101",
                        "11|",
                        "12|*** Total da Filial Filial Sul",
                        "11|",
                        "12|*** Total:"};
    EXPECT_EQ(Body(*report), body);
    EXPECT_EQ(report->PageLog().pageCount, static_cast<int>(body.size()));
}

// ---- progress ----------------------------------------------------------------------------------

TEST_F(Conferencia, StopAskedByTheProgressIndicatorIsIgnored) {
    // Company 1's three establishments (Matriz, Filial Sul, Vazia); the indicator asks to stop at
    // every row and is told 1 of 3, 2 of 3, 3 of 3 all the same, with every record listed.
    auto report = PrepareReport("VaelORConferenciaPatrimonio");
    std::vector<std::pair<int, int>> calls;
    report->SetProgressCallback([&](int n, int total) {
        calls.emplace_back(n, total);
        return true;
    });
    Imprimir<TVaelORConferenciaPatrimonio>(*report);
    EXPECT_EQ(Records(*report), (Lines{"10", "11", "12", "13", "14", "16"}));
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

// ---- failure half-way, and the plug-in ----------------------------------------------------------------

TEST_F(Conferencia, FailureHalfWayLeavesNoHookAndNoDataset) {
    // Company 1 prints, then company 9's header cannot find its company and raises.
    auto report = PrepareReport("VaelORConferenciaPatrimonio");
    SetRows(*report, {{1, 2, "Filial Sul"}, {9, 1, "Nove"}});
    try {
        Imprimir<TVaelORConferenciaPatrimonio>(*report);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Empresa 9 não encontrada.");
    }
    EXPECT_EQ(Count(Body(*report), "12|*** Total:|1.200,00"), 1);
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

TEST_F(Conferencia, PluginPrintsTheSameAsItsClass) {
    EXPECT_FALSE(asset_objects_test::ExpectPluginPrintsAsClass<TVaelORConferenciaPatrimonio>(
                     "VaelORConferenciaPatrimonio", "TVaelORConferenciaPatrimonio", {}, Body)
                     .empty());
}

TEST_F(Conferencia, VersionText) {
    korm::TnrwReport report;
    TVaelORConferenciaPatrimonio conference(&report);
    EXPECT_EQ(conference.Versao(), "[versao: 1.1.25.0]");
}

}  // namespace
