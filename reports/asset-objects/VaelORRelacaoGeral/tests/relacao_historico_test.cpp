// The general relation on the company of tests/historico_fixture.h, whose records change cost
// centre and location: at the period's start (a run ending 31/03/2024) and end (30/06/2024) each
// live record is counted once, in the codes that held it then, with all of its charges, so the
// lists by cost centre and by location add up to the list by account. Expected figures worked by
// hand from the fixture; the same text on SQLite and PostgreSQL.
//
// R3 has a write-off (10/02/2024) and is left out of every list, as by account.
// At 31/03: R1 1.200,00, charges 120 + 3 months = 150 (30 in the period); R2 900,00, charges 2
// months = 18 (18); R2's 300,00 moved to location 22 on 20/03, so its charges go 2:1 there.
// At 30/06: R1 charges 180 (30 in the period), now in cost centre 12; R2 charges 45 (27), 2:1
// over locations 21 and 22.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VaelORRelacaoGeral.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"
#include "tests/historico_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using vael::testing::FixtureDb;
using vael::VaelORRelacaoGeral::TVaelORRelacaoGeral;

class RelacaoHistorico : public historico_test::Backends {
protected:
    Lines Listar(int tipo, int modelo, const std::string& inicio, const std::string& fim) {
        auto report = vael::testing::PrepareReport("VaelORRelacaoGeral", {{"pCodigoEmpresa", "1"},
                                                                          {"pCodigoEstab", "1"},
                                                                          {"pTipo", std::to_string(tipo)},
                                                                          {"pModelo", std::to_string(modelo)},
                                                                          {"pDataInicial", inicio},
                                                                          {"pDataFinal", fim}});
        vael::testing::Imprimir<TVaelORRelacaoGeral>(*report);
        return vael::testing::Lines(report->PageLog(), {1, 8, 13});
    }
};

const std::string kInicio = "*** Total Período 01/01/2024 a 31/03/2024";
const std::string kFim = "*** Total Período 01/04/2024 a 30/06/2024";

TEST_P(RelacaoHistorico, SyntheticListsByEveryGroupingAddUpToTheAccounts) {
    struct Caso {
        int tipo;
        const char* inicio;
        const char* fim;
        Lines esperado;
    };
    const Caso casos[] = {
        {1,
         "01/01/2024",
         "31/03/2024",
         {"14|1.1 - Maquinas|2.100,00|168,00|1.932,00|48,00", "12|",
          "14|" + kInicio + "|2.100,00|168,00|1.932,00|48,00"}},
        // R1 moves to centre 12 only on 15/05: at 31/03 it is listed under 11 alone.
        {2,
         "01/01/2024",
         "31/03/2024",
         {"14|01 - Fabrica|2.100,00|168,00|1.932,00|48,00", "12|",
          "14|" + kInicio + "|2.100,00|168,00|1.932,00|48,00"}},
        {3,
         "01/01/2024",
         "31/03/2024",
         {"14|A - Galpao|1.800,00|162,00|1.638,00|42,00", "12|", "14|B - Sala|300,00|6,00|294,00|6,00", "12|",
          "14|" + kInicio + "|2.100,00|168,00|1.932,00|48,00"}},
        {1,
         "01/04/2024",
         "30/06/2024",
         {"14|1.1 - Maquinas|2.100,00|225,00|1.875,00|57,00", "12|", "14|" + kFim + "|2.100,00|225,00|1.875,00|57,00"}},
        // R1 moved whole: once, in centre 12, with the charges it had in 11 and brought in.
        {2,
         "01/04/2024",
         "30/06/2024",
         {"14|01 - Fabrica|900,00|45,00|855,00|27,00", "12|", "14|02 - Escritorio|1.200,00|180,00|1.020,00|30,00",
          "12|", "14|" + kFim + "|2.100,00|225,00|1.875,00|57,00"}},
        {3,
         "01/04/2024",
         "30/06/2024",
         {"14|A - Galpao|1.800,00|210,00|1.590,00|48,00", "12|", "14|B - Sala|300,00|15,00|285,00|9,00", "12|",
          "14|" + kFim + "|2.100,00|225,00|1.875,00|57,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("tipo " + std::to_string(c.tipo) + " até " + c.fim);
        EXPECT_EQ(Listar(c.tipo, 0, c.inicio, c.fim), c.esperado);
    }
}

TEST_P(RelacaoHistorico, AnalyticListsEachLiveRecordOnceWithItsShares) {
    // Percentages are charges / value; quotas value / (100 / 10 × 12).
    const Lines porCentro = {
        "12|",
        "12|Centro de Custo: 01 - Fabrica",
        "12|",
        "9|2|0000000002|0|01/02/2024|Bem 2",
        "10|3|10,00 %|900,00|45,00|855,00|27,00|5,00|7,50",
        "12|",
        "11|*** Total Centro de Custo 0000000011|900,00|45,00|855,00|27,00",
        "12|",
        "12|Centro de Custo: 02 - Escritorio",
        "12|",
        "9|1|0000000001|0|10/01/2024|Bem 1",
        "10|2|10,00 %|1.200,00|180,00|1.020,00|30,00|15,00|10,00",
        "12|",
        "11|*** Total Centro de Custo 0000000012|1.200,00|180,00|1.020,00|30,00",
        "12|",
        "11|" + kFim + "|2.100,00|225,00|1.875,00|57,00",
    };
    EXPECT_EQ(Listar(2, 1, "01/04/2024", "30/06/2024"), porCentro);

    // R2 moved one of its three units: two lines, its value, quantity and charges split 2:1.
    const Lines porLocal = {
        "12|",
        "12|Local Físico: A - Galpao",
        "12|",
        "9|1|0000000001|0|10/01/2024|Bem 1",
        "10|2|10,00 %|1.200,00|180,00|1.020,00|30,00|15,00|10,00",
        "12|",
        "9|2|0000000002|0|01/02/2024|Bem 2",
        "10|2|10,00 %|600,00|30,00|570,00|18,00|5,00|5,00",
        "12|",
        "11|*** Total Local Físico 0000000021|1.800,00|210,00|1.590,00|48,00",
        "12|",
        "12|Local Físico: B - Sala",
        "12|",
        "9|2|0000000002|0|01/02/2024|Bem 2",
        "10|1|10,00 %|300,00|15,00|285,00|9,00|5,00|2,50",
        "12|",
        "11|*** Total Local Físico 0000000022|300,00|15,00|285,00|9,00",
        "12|",
        "11|" + kFim + "|2.100,00|225,00|1.875,00|57,00",
    };
    EXPECT_EQ(Listar(3, 1, "01/04/2024", "30/06/2024"), porLocal);

    // At the start R1 is still in centre 11: centre 12, whose row begins after, lists nothing.
    const Lines inicio = Listar(2, 1, "01/01/2024", "31/03/2024");
    EXPECT_EQ(inicio.back(), "11|" + kInicio + "|2.100,00|168,00|1.932,00|48,00");
    for (const auto& l : inicio) EXPECT_EQ(l.find("Escritorio"), std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(Backends, RelacaoHistorico, vael::testing::AllBackends(), vael::testing::BackendName);

}  // namespace
