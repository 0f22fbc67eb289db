// Balances of the chart of accounts on the tiny company of suite/tests/encargos_fixture.h: three
// money columns, each with its own closing label (R0, R1, R2).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../suite/tests/encargos_fixture.h"
#include "VaelORSaldoPlanoCtb.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace {

using vael::testing::Imprimir;
using vael::testing::Lines;
using vael::testing::PrepareReport;
using vael::testing::encargos::EncargosDb;
using vael::VaelORSaldoPlanoCtb::TVaelORSaldoPlanoCtb;
using Linhas = std::vector<std::string>;

TEST(SaldoPlanoCtb, BalanceAcquisitionAndMovement) {
    EncargosDb db;
    auto report = PrepareReport(
        "VaelORSaldoPlanoCtb", {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/02/2024"}, {"pDataFinal", "29/02/2024"}});
    Imprimir<TVaelORSaldoPlanoCtb>(*report);
    // Balance at the end of 29/02, acquisition value of the allocations open then (fiscal:
    // their own value), movement since the end of 31/01. The Matriz share of 1202 is negative
    // (-4) but the account's balance is not.
    EXPECT_EQ(Lines(report->PageLog(), {1, 8}), (Linhas{"9|S|10|1  ATIVO|106,00||2.100,00||(-4,00|)", "10|",
                                                        "9|S|12|1.2  IMOBILIZADO|106,00||2.100,00||(-4,00|)",
                                                        "9||1201|1.2.01  Máquinas|20,00||1.200,00||10,00|",
                                                        "9||1202|1.2.02  Veículos|86,00||900,00||(-14,00|)"}));
}

}  // namespace
