// Charges per cost centre on the tiny company of suite/tests/encargos_fixture.h (February 2024):
// the ledger-account lines under each analytic and branch line, only when asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../suite/tests/encargos_fixture.h"
#include "VaelOREncargosCentroCusto.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace {

using vael::testing::Imprimir;
using vael::testing::Lines;
using vael::testing::PrepareReport;
using vael::testing::encargos::EncargosDb;
using vael::VaelOREncargosCentroCusto::TVaelOREncargosCentroCusto;
using Linhas = std::vector<std::string>;

TEST(EncargosCentroCusto, AccountLinesUnderNodeAndBranchLines) {
    EncargosDb db;
    struct Caso {
        const char* relacConta;
        Linhas linhas;
    } casos[] = {
        // Diretoria (11): item 1 in 1201 and item 4 in 1202 at Matriz, item 2 in 1202 at Filial.
        // The account lines of the node line add up to it; those of a branch line to the branch.
        {"1",
         {"9|S|1|01  ADMINISTRAÇÃO|110,00||(-4,00|)", "9||11|01.001  Diretoria|110,00||(-4,00|)",
          "11|1201|01.001.001  Máquinas|10,00||10,00|", "11|1202|01.001.001  Veículos|100,00||(-14,00|)",
          "9||11|01.001  Diretoria  Matriz|10,00||6,00|", "11|1201|01.001.001  Máquinas|10,00||10,00|",
          "11|1202|01.001.001  Veículos|0,00||(-4,00|)", "9||11|01.001  Diretoria  Filial|100,00||(-10,00|)",
          "11|1202|01.001.001  Veículos|100,00||(-10,00|)"}},
        {"0",
         {"9|S|1|01  ADMINISTRAÇÃO|110,00||(-4,00|)", "9||11|01.001  Diretoria|110,00||(-4,00|)",
          "9||11|01.001  Diretoria  Matriz|10,00||6,00|", "9||11|01.001  Diretoria  Filial|100,00||(-10,00|)"}},
    };
    for (const Caso& c : casos) {
        auto report = PrepareReport("VaelOREncargosCentroCusto", {{"pCodigoEmpresa", "1"},
                                                                  {"pDataInicial", "01/02/2024"},
                                                                  {"pDataFinal", "29/02/2024"},
                                                                  {"pRelacionarEstab", "1"},
                                                                  {"pCodigoEstab", " 1-2 "},
                                                                  {"pRelacConta", c.relacConta}});
        Imprimir<TVaelOREncargosCentroCusto>(*report);
        EXPECT_EQ(Lines(report->PageLog(), {1, 8}), c.linhas) << c.relacConta;
    }
}

TEST(EncargosCentroCusto, CostCentreFilterIsAnInterval) {
    EncargosDb db;
    auto report = PrepareReport("VaelOREncargosCentroCusto", {{"pCodigoEmpresa", "1"}, {"pCodigoCentroCusto", "11'"}});
    EXPECT_THROW(Imprimir<TVaelOREncargosCentroCusto>(*report), rtl::Exception);
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

}  // namespace
