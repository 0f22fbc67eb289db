// The cost-centre transfer list on the company of transferencia_fixture.h (the cost-centre records of
// records 10 and 11), with every expected line worked out by hand from that fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VaelORPatrimonioTransferidoCusto.h"
#include "tests/transferencia_fixture.h"

using vael::VaelORPatrimonioTransferidoCusto::TVaelORPatrimonioTransferidoCusto;
using namespace transferencia_test;
using vael::testing::Column;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;

namespace {

constexpr const char* kNome = "VaelORPatrimonioTransferidoCusto";

class TransferidoCusto : public Transferencias {};

TEST_F(TransferidoCusto, ListOfTheYearLineByLine) {
    // Record 10 moves 11 -> 12, then 13 -> 12, then 13 -> 14; the move from 99 has no record of
    // its origin. The origin is left out only where it repeats the line above: the second line
    // keeps its origin although its destination repeats. Company 1 is listed once for its two
    // establishments. Lines: origin, destination, record, branch, date, quantity, value.
    auto report = PrepareReport(kNome);
    Imprimir<TVaelORPatrimonioTransferidoCusto>(*report);
    const Lines expected = {
        "9|10 Chap.:CH-1 - Descr.:Torno|Aquisição:|10/01/2023|Valor de aquisição:|1.000,00",
        "12|",
        "10|11|12|0000000010|Matriz|01/02/2024|1|500,00",
        "10|13|12|0000000010|Matriz|01/03/2024|1|500,00",
        "10||14|0000000010|Matriz|01/04/2024|1|250,00",
        "11|*** Total transferido|3|1.250,00",
        "12|",
        "9|11 Chap.:CH-1 - Descr.:Torno|Aquisição:|10/01/2023|Valor de aquisição:|1.000,00",
        "12|",
        "10|16|17|0000000011|Sul|01/06/2024|1|400,00",
        "11|*** Total transferido|1|400,00",
        "12|",
        "12|",
    };
    EXPECT_EQ(Body(*report), expected);
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

TEST_F(TransferidoCusto, FilterOnTheDestinationAndNoneOnTheEstablishment) {
    struct Case {
        vael::testing::Params params;
        Lines dates;
    };
    const Case cases[] = {
        {{{"pCentroCusto", "12"}}, {"01/02/2024", "01/03/2024"}},
        {{{"pCentroCusto", "14,17"}}, {"01/04/2024", "01/06/2024"}},
        // The establishment reaches only the header: Sul's record is listed under Matriz alone.
        {{{"pCodigoEstab", "1"}}, {"01/02/2024", "01/03/2024", "01/04/2024", "01/06/2024"}},
        {{{"pDataInicial", "01/03/2024"}, {"pDataFinal", "01/04/2024"}}, {"01/03/2024", "01/04/2024"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.begin()->second);
        auto report = PrepareReport(kNome, c.params);
        Imprimir<TVaelORPatrimonioTransferidoCusto>(*report);
        EXPECT_EQ(Column(report->PageLog(), 10, "RDataTransf"), c.dates);
    }
}

TEST_F(TransferidoCusto, FilterTextThatIsNoIntervalIsRefused) {
    auto report = PrepareReport(kNome, {{"pCentroCusto", "12 or 1=1"}});
    try {
        Imprimir<TVaelORPatrimonioTransferidoCusto>(*report);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Intervalo inválido: '12 or 1=1'");
    }
    EXPECT_TRUE(report->PageLog().sections.empty());
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

TEST_F(TransferidoCusto, PluginPrintsTheSameAsItsClass) {
    vael::testing::Plugin plugin(kNome);
    EXPECT_STREQ(plugin.Class()->name, "TVaelORPatrimonioTransferidoCusto");
    auto viaPlugin = PrepareReport(kNome);
    plugin.Imprimir(*viaPlugin);
    auto direct = PrepareReport(kNome);
    Imprimir<TVaelORPatrimonioTransferidoCusto>(*direct);
    EXPECT_EQ(Body(*viaPlugin), Body(*direct));
    korm::TnrwReport report;
    EXPECT_EQ(TVaelORPatrimonioTransferidoCusto(&report).Versao(), "[versao: 1.1.28.0]");
}

}  // namespace
