// Charges per physical location on the tiny company of suite/tests/encargos_fixture.h (February
// 2024), with the ledger-account lines under each location.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../suite/tests/encargos_fixture.h"
#include "VaelOREncargosLocalFisico.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace {

using vael::testing::Imprimir;
using vael::testing::Lines;
using vael::testing::PrepareReport;
using vael::testing::encargos::EncargosDb;
using vael::VaelOREncargosLocalFisico::TVaelOREncargosLocalFisico;
using Linhas = std::vector<std::string>;

TEST(EncargosLocalFisico, AccountLinesUnderEachLocation) {
    EncargosDb db;
    auto report = PrepareReport("VaelOREncargosLocalFisico", {{"pCodigoEmpresa", "1-2"},
                                                              {"pDataInicial", "01/02/2024"},
                                                              {"pDataFinal", "29/02/2024"},
                                                              {"pRelacConta", "1"}});
    Imprimir<TVaelOREncargosLocalFisico>(*report);
    // Sala A: item 1 (1201); Sala B: item 2 at Filial and item 4 at Matriz, both 1202. Company 2
    // has no location: nothing for it.
    EXPECT_EQ(Lines(report->PageLog(), {1, 8}),
              (Linhas{"9|S|1|1  SEDE|110,00||(-4,00|)", "9||11|1.1  Sala A|10,00||10,00|",
                      "11|1201|1.1.001  Máquinas|10,00||10,00|", "9||12|1.2  Sala B|100,00||(-14,00|)",
                      "11|1202|1.2.001  Veículos|100,00||(-14,00|)"}));
    EXPECT_EQ(report->PageLog().pageCount, 1);
}

}  // namespace
