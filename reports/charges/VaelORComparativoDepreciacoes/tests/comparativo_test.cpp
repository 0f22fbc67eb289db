// Comparison of depreciation bases on the tiny company of suite/tests/encargos_fixture.h at the
// end of February 2024: Prensa (1.200,00 fiscal, 1.000,00 corporate, 1.500,00 fair value;
// depreciation 20,00, 8,00 and 12,00), Mesa (300,00 fiscal, a -4,00 reversal, no other basis)
// and Carro (600,00 fiscal with 90,00 after its sale, 500,00 corporate without charges).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../suite/tests/encargos_fixture.h"
#include "VaelORComparativoDepreciacoes.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace {

using vael::testing::Column;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::testing::encargos::EncargosDb;
using vael::VaelORComparativoDepreciacoes::TVaelORComparativoDepreciacoes;
using Textos = std::vector<std::string>;

std::unique_ptr<korm::TnrwReport> Rodar(const std::string& forma, vael::testing::Params extra = {}) {
    extra.emplace("pCOdigoEmpresa", "1");
    extra.emplace("pPeriodo", "10/02/2024");
    extra.emplace("pFormaDepreciacao", forma);
    auto report = PrepareReport("VaelORComparativoDepreciacoes", extra);
    Imprimir<TVaelORComparativoDepreciacoes>(*report);
    EXPECT_EQ(report->OnAfterSection, nullptr);
    return report;
}

TEST(Comparativo, ThreeBasesSideBySideWithTheirTotals) {
    EncargosDb db;
    auto r = Rodar("0");
    const auto& log = r->PageLog();
    EXPECT_EQ(vael::testing::Trace(log), "#1 1 13 14 14 14 15");
    EXPECT_EQ(Column(log, 14, "pDescrisao"), (Textos{"Prensa", "Mesa", "Carro"}));
    EXPECT_EQ(Column(log, 14, "pResidualFiscal"), (Textos{"1.180,00", "304,00", "510,00"}));
    EXPECT_EQ(Column(log, 14, "pResidualSocietario"), (Textos{"992,00", "0,00", "500,00"}));
    EXPECT_EQ(Column(log, 14, "pDataAquisicao"), (Textos{"15/12/2023", "15/12/2023", "15/12/2023"}));
    // Residuals of the total line come from the summed values and depreciations.
    EXPECT_EQ(Column(log, 15, "pDescrisao"), (Textos{"Total Geral"}));
    for (const auto& [coluna, total] :
         std::vector<std::pair<std::string, std::string>>{{"pValorFiscal", "2.100,00"},
                                                          {"pDepreciacaoFiscal", "106,00"},
                                                          {"pResidualFiscal", "1.994,00"},
                                                          {"pValorSocietario", "1.500,00"},
                                                          {"pDepreciacaoSocietaria", "8,00"},
                                                          {"pResidualSocietario", "1.492,00"},
                                                          {"pValorJusto", "1.500,00"},
                                                          {"pDepreciacaoJusta", "12,00"},
                                                          {"pResidualJusto", "1.488,00"}})
        EXPECT_EQ(Column(log, 15, coluna), Textos{total}) << coluna;
}

// One basis: a posting whose value under it is not positive is neither printed nor totalled.
TEST(Comparativo, OneBasisTheThreeValuesAndAnUnknownForm) {
    EncargosDb db;
    struct Caso {
        const char* forma;
        Textos descricoes, titulo;
        Textos total;  // value, depreciation (or second value), residual (or third value)
    } casos[] = {
        {"1", {"Prensa", "Mesa", "Carro"}, {"Valor Fiscal"}, {"2.100,00", "106,00", "1.994,00"}},
        {"2", {"Prensa", "Carro"}, {"Valor Societário"}, {"1.500,00", "8,00", "1.492,00"}},
        {"3", {"Prensa"}, {"Valor Justo"}, {"1.500,00", "12,00", "1.488,00"}},
        {"4", {"Prensa", "Mesa", "Carro"}, {"Valor Fiscal"}, {"2.100,00", "1.500,00", "1.500,00"}},
        {"7", {"Prensa", "Mesa", "Carro"}, {""}, {"2.100,00", "106,00", "1.994,00"}},
    };
    for (const Caso& c : casos) {
        auto r = Rodar(c.forma);
        const auto& log = r->PageLog();
        EXPECT_EQ(Column(log, 11, "pDescrisao"), c.descricoes) << c.forma;
        EXPECT_EQ(Column(log, 10, "pTituloValor"), c.titulo) << c.forma;
        EXPECT_EQ((Textos{Column(log, 16, "pValorFiscal").at(0), Column(log, 16, "pDepreciacaoFiscal").at(0),
                          Column(log, 16, "pResidualFiscal").at(0)}),
                  c.total)
            << c.forma;
    }
}

TEST(Comparativo, NoPostingNoLines) {
    EncargosDb db;
    auto r = Rodar("0", {{"pCodigoEstab", "9"}});
    EXPECT_TRUE(Column(r->PageLog(), 14, "pDescrisao").empty());
    EXPECT_TRUE(Column(r->PageLog(), 15, "pDescrisao").empty());
    // The account and establishment items are filters: a text that is no interval is refused.
    auto p = PrepareReport("VaelORComparativoDepreciacoes", {{"pCOdigoEmpresa", "1"}, {"pContaContabil", "1201--"}});
    EXPECT_THROW(Imprimir<TVaelORComparativoDepreciacoes>(*p), rtl::Exception);
    EXPECT_EQ(p->OnAfterSection, nullptr);
}

}  // namespace
