// The tests of the cost-centre and the location transfer lists. The fixture mirrors the
// cost-centre records of records 10 and 11 as location records with the same codes, so both lists
// print the very same lines; each member's test program instantiates these tests once with its
// class, its deliverable and the name of its filter parameter:
//
//     struct Custo {
//         using Classe = TVaelORPatrimonioTransferidoCusto;
//         static constexpr const char* kNome = "VaelORPatrimonioTransferidoCusto";
//         static constexpr const char* kClasse = "TVaelORPatrimonioTransferidoCusto";
//         static constexpr const char* kFiltro = "pCentroCusto";
//     };
//     INSTANTIATE_TYPED_TEST_SUITE_P(Custo, TransferenciaDestino, Custo);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/transferencia_fixture.h"

namespace transferencia_test {

template <class TMembro>
class TransferenciaDestino : public Transferencias {};

TYPED_TEST_SUITE_P(TransferenciaDestino);

TYPED_TEST_P(TransferenciaDestino, ListOfTheYearLineByLine) {
    // Record 10 moves 11 -> 12, then 13 -> 12, then 13 -> 14; the move from 99 has no record of
    // its origin. The origin is left out only where it repeats the line above: the second line
    // keeps its origin although its destination repeats. Company 1 is listed once for its two
    // establishments. Lines: origin, destination, record, branch, date, quantity, value.
    auto report = vael::testing::PrepareReport(TypeParam::kNome);
    vael::testing::Imprimir<typename TypeParam::Classe>(*report);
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

TYPED_TEST_P(TransferenciaDestino, FilterOnTheDestinationAndNoneOnTheEstablishment) {
    struct Case {
        vael::testing::Params params;
        Lines dates;
    };
    const std::string filtro = TypeParam::kFiltro;
    const Case cases[] = {
        {{{filtro, "12"}}, {"01/02/2024", "01/03/2024"}},
        {{{filtro, "14,17"}}, {"01/04/2024", "01/06/2024"}},
        // The establishment reaches only the header: Sul's record is listed under Matriz alone.
        {{{"pCodigoEstab", "1"}}, {"01/02/2024", "01/03/2024", "01/04/2024", "01/06/2024"}},
        {{{"pDataInicial", "01/03/2024"}, {"pDataFinal", "01/04/2024"}}, {"01/03/2024", "01/04/2024"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.begin()->second);
        auto report = vael::testing::PrepareReport(TypeParam::kNome, c.params);
        vael::testing::Imprimir<typename TypeParam::Classe>(*report);
        EXPECT_EQ(vael::testing::Column(report->PageLog(), 10, "RDataTransf"), c.dates);
    }
}

TYPED_TEST_P(TransferenciaDestino, FilterTextThatIsNoIntervalIsRefused) {
    auto report = vael::testing::PrepareReport(TypeParam::kNome, {{TypeParam::kFiltro, "12 or 1=1"}});
    try {
        vael::testing::Imprimir<typename TypeParam::Classe>(*report);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Intervalo inválido: '12 or 1=1'");
    }
    EXPECT_TRUE(report->PageLog().sections.empty());
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

TYPED_TEST_P(TransferenciaDestino, PluginPrintsTheSameAsItsClass) {
    asset_objects_test::ExpectPluginPrintsAsClass<typename TypeParam::Classe>(TypeParam::kNome, TypeParam::kClasse, {},
                                                                              Body);
    korm::TnrwReport report;
    EXPECT_EQ(typename TypeParam::Classe(&report).Versao(), "[versao: 1.1.28.0]");
}

REGISTER_TYPED_TEST_SUITE_P(TransferenciaDestino, ListOfTheYearLineByLine,
                            FilterOnTheDestinationAndNoneOnTheEstablishment, FilterTextThatIsNoIntervalIsRefused,
                            PluginPrintsTheSameAsItsClass);

}  // namespace transferencia_test
