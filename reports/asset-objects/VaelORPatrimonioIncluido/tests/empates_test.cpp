// Rows that share the list's index keys (account, item, addition) print by record code on every
// database: the company of PatrimonioPorConta/tests/empates_fixture.h on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include "PatrimonioPorConta/tests/empates_fixture.h"
#include "VaelORPatrimonioIncluido.h"

namespace {

class EmpatesIncluido : public empates_test::Empates {};

TEST_P(EmpatesIncluido, RowsSharingTheIndexKeysPrintByRecordCode) {
    EXPECT_EQ(Registros<vael::VaelORPatrimonioIncluido::TVaelORPatrimonioIncluido>(
                  "VaelORPatrimonioIncluido", {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}}),
              (std::vector<std::string>{"30 300,00", "31 310,00", "32 320,00"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, EmpatesIncluido, vael::testing::AllBackends(), vael::testing::BackendName);

}  // namespace
