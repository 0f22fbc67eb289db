// The month's charges over the plan tree on the tiny company of suite/tests/encargos_fixture.h
// (February 2024): the three kinds, the bases, the clamped plan value, the merge per item and
// establishment, the bracket convention and the release after a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../suite/tests/encargos_fixture.h"
#include "VaelOREncargosBem.h"
#include "engine/params.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace {

using vael::testing::Imprimir;
using vael::testing::Lines;
using vael::testing::PrepareReport;
using vael::testing::encargos::EncargosDb;
using vael::VaelOREncargosBem::TVaelOREncargosBem;
using Linhas = std::vector<std::string>;

struct Caso {
    const char* nome;
    vael::testing::Params params;
    Linhas linhas;
};

class EncargosBem : public ::testing::TestWithParam<Caso> {};

TEST_P(EncargosBem, LinesOfFebruary) {
    EncargosDb db;
    vael::testing::Params params = GetParam().params;
    params.emplace("pCodigoEmpresa", "1");
    params.emplace("pDataInicial", "10/02/2024");
    auto report = PrepareReport("VaelOREncargosBem", params);
    Imprimir<TVaelOREncargosBem>(*report);
    EXPECT_EQ(Lines(report->PageLog(), {1, 8}), GetParam().linhas);
    EXPECT_EQ(report->GetParams().GetValues("pDataFinal"), "29/02/2024");
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

// Month charges (first column) and month-end balance (second). 1201: 10,00 in February (the
// charge ending 01/03 is March's), balance 20,00. 1202: Filial 20,00 with a balance of 100 + 20
// - 30 (the sale ending 29/02) = 90,00; Matriz a reversal of -4,00, which the plan takes as 0.
INSTANTIATE_TEST_SUITE_P(
    Casos, EncargosBem,
    ::testing::Values(
        Caso{"Contas",
             {{"pTipoAlocacao", "1"}},
             {"10|", "9|S|10|1 - ATIVO|30,00||106,00|", "10|", "9|S|12|1.2 - IMOBILIZADO|30,00||106,00|",
              "9||1201|1.2.01 - Máquinas|10,00||20,00|", "9||1202|1.2.02 - Veículos|20,00||86,00|"}},
        Caso{"ContasPorEstabelecimento",
             {{"pTipoAlocacao", "1"}, {"pRelacionarEstab", "1"}, {"pRelacionarConta", "1"}},
             {"10|", "9|S|10|1 - ATIVO|30,00||106,00|", "10|", "9|S|12|1.2 - IMOBILIZADO|30,00||106,00|",
              "9||1201|1.2.01 - Máquinas Matriz|10,00||20,00|", "9||1202|1.2.02 - Veículos Matriz|(-4,00|)|(-4,00|)",
              "9||1202|1.2.02 - Veículos Filial|20,00||90,00|"}},
        // Each establishment line carries its own amounts and its own accounts.
        Caso{"CentrosPorEstabelecimentoEConta",
             {{"pTipoAlocacao", "2"}, {"pRelacionarEstab", "1"}, {"pRelacionarConta", "1"}},
             {"10|", "9|S|1|01 - ADMINISTRAÇÃO|26,00||106,00|", "9||11|01.001 - Diretoria Matriz|6,00||16,00|",
              "9||1201|Máquinas|10,00||20,00|", "9||1202|Veículos|(-4,00|)|(-4,00|)",
              "9||11|01.001 - Diretoria Filial|20,00||90,00|", "9||1202|Veículos|20,00||90,00|"}},
        Caso{
            "CentrosComTodasAsContas",
            {{"pTipoAlocacao", "2"}, {"pRelacionarConta", "1"}},
            {"10|", "9|S|1|01 - ADMINISTRAÇÃO|26,00||106,00|", "9||11|01.001 - Diretoria|26,00||106,00|",
             "9||1201|Máquinas|10,00||20,00|", "9||1202|Veículos|(-4,00|)|(-4,00|)", "9||1202|Veículos|20,00||90,00|"}},
        // Corporate basis: only item 1's 8,00; every location listed, Sala B with zeros.
        Caso{"LocaisSocietariaSemMovimento",
             {{"pTipoAlocacao", "3"}, {"pTipoDepreciacao", "1"}, {"pListarMovimentoZero", "1"}},
             {"10|", "9|S|1|1 - SEDE|8,00||8,00|", "9||11|1.1 - Sala A|8,00||8,00|", "9||12|1.2 - Sala B|0,00||0,00|"}},
        Caso{"ValorJusto",
             {{"pTipoAlocacao", "1"}, {"pTipoDepreciacao", "2"}},
             {"10|", "9|S|10|1 - ATIVO|12,00||12,00|", "10|", "9|S|12|1.2 - IMOBILIZADO|12,00||12,00|",
              "9||1201|1.2.01 - Máquinas|12,00||12,00|"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(EncargosBemRun, EmptyQueryLeavesTheEndDateAlone) {
    EncargosDb db;
    auto report = PrepareReport("VaelOREncargosBem", {{"pCodigoEmpresa", "9"}});
    report->GetParams().SetValues("pDataFinal", "x");
    Imprimir<TVaelOREncargosBem>(*report);
    EXPECT_EQ(report->GetParams().GetValues("pDataFinal"), "x");
    EXPECT_EQ(report->PageLog().pageCount, 0);
}

TEST(EncargosBemRun, AFailureHalfWayLeavesNoHook) {
    EncargosDb db;
    for (auto params : std::vector<vael::testing::Params>{{{"pTipoAlocacao", "x"}}, {{"pCodigoEstab", "1;'"}}}) {
        params.emplace("pCodigoEmpresa", "1");
        auto report = PrepareReport("VaelOREncargosBem", params);
        EXPECT_ANY_THROW(Imprimir<TVaelOREncargosBem>(*report));
        EXPECT_EQ(report->OnAfterSection, nullptr);
        EXPECT_EQ(report->PageLog().pageCount, 0);
    }
}

}  // namespace
