// The inclusion list on the asset-object company of tests/patrimonio_fixture.h, with every
// expected line worked out by hand from that fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VaelORPatrimonioIncluido.h"
#include "tests/patrimonio_fixture.h"

using vael::VaelORPatrimonioIncluido::TVaelORPatrimonioIncluido;
using namespace patrimonio_test;
using vael::testing::Imprimir;
using vael::testing::Layout;
using vael::testing::PrepareReport;

namespace {

class Inclusao : public AssetObjectLists {};

// ---- the whole list of company 1 -----------------------------------------------------------------

TEST_F(Inclusao, ListOfTheYearLineByLine) {
    auto report =
        PrepareReport("VaelORPatrimonioIncluido", {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
    Imprimir<TVaelORPatrimonioIncluido>(*report);
    // Record 10 (asset of 2023, record of 2024) and 14 (2022) fall outside the period, 15 is
    // written off, and Vazia has no record at all. Text section 12, totals 11. The record line
    // shows the record's own rate, the heading its account's (13: 25 and 20).
    const Lines expected = {
        "12|Filial: Matriz",
        "12|",
        "12|" + kHead1101,
        "12|",
        "9|11|000002|0|10/03/2024|CH-002|000124|10,00|2|2.500,50",
        "10|Fresa",
        "9|12|000002|1|10/03/2024|CH-002|000125|10,00|1|499,50",
        "10|Fresa",
        "11|*** Total da Conta 1101|3.000,00",
        "12|",
        "12|" + kHead1102,
        "12|",
        "9|13|000003|0|01/01/2024|CH-003|000200|25,00|1|80.000,00",
        "10|Caminhao",
        "11|*** Total da Conta 1102|80.000,00",
        "12|",
        "11|*** Total da Filial Matriz|83.000,00",
        "12|",
        "12|Filial: Filial Sul",
        "12|",
        "12|" + kHead1101,
        "12|",
        "9|16|000006|0|07/07/2024|CH-006|000400|10,00|3|1.200,00",
        "10|Furadeira",
        "11|*** Total da Conta 1101|1.200,00",
        "12|",
        "11|*** Total da Filial Filial Sul|1.200,00",
        "12|",
        "11|*** Total:|84.200,00",
    };
    EXPECT_EQ(Body(*report), expected);
    EXPECT_EQ(report->OnAfterSection, nullptr);

    // The standard header of the one page: company, registration, title, period, and the page
    // number captioned "Página" (this list's fifth header flag is false).
    const auto& log = report->PageLog();
    ASSERT_EQ(log.pageCount, 1);
    const auto& header = log.sections.front();
    ASSERT_EQ(header.section, 1);
    EXPECT_EQ(vael::testing::LabelText(header, "cabEmpresa"), "Empresa Um");
    EXPECT_EQ(vael::testing::LabelText(header, "cabInscricao"), "CNPJ: 11.111.111/0001-11");
    EXPECT_EQ(vael::testing::LabelText(header, "cabFolha"), "Página: 1");
    EXPECT_EQ(vael::testing::LabelText(header, "cabTitulo"), "Relação de Patrimônios Incluídos");
    EXPECT_EQ(vael::testing::LabelText(header, "cabPeriodo"), "Período: 01/01/2024 a 31/12/2024");
}

// ---- empty main query, period ------------------------------------------------------------------

TEST_F(Inclusao, EmptyMainQueryPrintsNothingWhateverTheParameters) {
    auto inclusion =
        PrepareReport("VaelORPatrimonioIncluido",
                      {{"pCodigoEmpresa", "77"}, {"pDataInicial", "31/12/2024"}, {"pDataFinal", "01/01/2024"}});
    EXPECT_NO_THROW(Imprimir<TVaelORPatrimonioIncluido>(*inclusion));
    EXPECT_TRUE(inclusion->PageLog().sections.empty());
}

TEST_F(Inclusao, PeriodIsOnTheAssetDate) {
    struct Case {
        const char* inicial;
        const char* final_;
        Lines records;
        const char* companyTotal;  // "" when no "*** Total:" line
    };
    const Case cases[] = {
        {"01/01/2024", "31/12/2024", {"11", "12", "13", "16"}, "84.200,00"},
        {"10/03/2024", "10/03/2024", {"11", "12"}, "3.000,00"},  // equal dates pass
        {"01/06/2023", "30/06/2023", {"10"}, "1.000,00"},        // record dated 2024
        {"01/02/2024", "29/02/2024", {}, ""},                    // 10's own date, 15 off
        {"xx", "31/12/2022", {"14"}, "30.000,00"},               // no date: zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inicial) + " a " + c.final_);
        auto report =
            PrepareReport("VaelORPatrimonioIncluido", {{"pDataInicial", c.inicial}, {"pDataFinal", c.final_}});
        Imprimir<TVaelORPatrimonioIncluido>(*report);
        EXPECT_EQ(Records(*report), c.records);
        const Lines body = Body(*report);
        EXPECT_EQ(Count(body, "11|*** Total:|"), *c.companyTotal ? 1 : 0);
        if (*c.companyTotal) {
            EXPECT_EQ(body.back(), std::string("11|*** Total:|") + c.companyTotal);
        }
        if (c.records.empty()) {
            EXPECT_TRUE(report->PageLog().sections.empty());
        }
    }
}

TEST_F(Inclusao, InvertedPeriodRaisesBeforeAnythingPrints) {
    auto report =
        PrepareReport("VaelORPatrimonioIncluido", {{"pDataInicial", "02/01/2024"}, {"pDataFinal", "01/01/2024"}});
    try {
        Imprimir<TVaelORPatrimonioIncluido>(*report);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "A data inicial deve ser inferior a data final.");
    }
    EXPECT_TRUE(report->PageLog().sections.empty());
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

// ---- blank lines near the page end ---------------------------------------------------------------

TEST_F(Inclusao, BlankLineOnlyWhenItFits) {
    // Establishment 2 alone: heading, record 16, account, branch and company totals. With one
    // body line per page every blank line meets a full page and is left out.
    struct Case {
        int rows;
        Lines body;
    };
    const std::string h = kHead1101;
    const Case cases[] = {
        {30,
         {"12|" + h, "12|", "9|16", "10|Furadeira", "11|*** Total da Conta 1101", "12|",
          "11|*** Total da Filial Filial Sul", "12|", "11|*** Total:"}},
        {1,
         {"12|" + h, "9|16", "10|Furadeira", "11|*** Total da Conta 1101", "11|*** Total da Filial Filial Sul",
          "11|*** Total:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("linhas " + std::to_string(c.rows));
        auto report = std::make_unique<korm::TnrwReport>(TinyPage("VaelORPatrimonioIncluido", c.rows, false));
        report->GetParams().Param("pCodigoEstab")->SetAsString("2");
        SetRows(*report, {{1, 2, "Filial Sul"}});
        Imprimir<TVaelORPatrimonioIncluido>(*report);
        EXPECT_EQ(Body(*report), c.body);
        if (c.rows == 1) {
            EXPECT_EQ(report->PageLog().pageCount, static_cast<int>(c.body.size()));
        }
    }
}

// ---- progress ----------------------------------------------------------------------------------

TEST_F(Inclusao, StopAskedByTheProgressIndicatorIsIgnored) {
    // Company 1's three establishments (Matriz, Filial Sul, Vazia); the indicator asks to stop at
    // every row and is told 1 of 3, 2 of 3, 3 of 3 all the same, with every record listed.
    auto report = PrepareReport("VaelORPatrimonioIncluido");
    std::vector<std::pair<int, int>> calls;
    report->SetProgressCallback([&](int n, int total) {
        calls.emplace_back(n, total);
        return true;
    });
    Imprimir<TVaelORPatrimonioIncluido>(*report);
    EXPECT_EQ(Records(*report), (Lines{"11", "12", "13", "16"}));
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

// ---- the plug-in ---------------------------------------------------------------------------------

TEST_F(Inclusao, PluginPrintsTheSameAsItsClass) {
    EXPECT_FALSE(asset_objects_test::ExpectPluginPrintsAsClass<TVaelORPatrimonioIncluido>(
                     "VaelORPatrimonioIncluido", "TVaelORPatrimonioIncluido", {}, Body)
                     .empty());
}

TEST_F(Inclusao, VersionText) {
    korm::TnrwReport report;
    TVaelORPatrimonioIncluido inclusion(&report);
    EXPECT_EQ(inclusion.Versao(), "[versao: 1.1.25.0]");
}

}  // namespace
