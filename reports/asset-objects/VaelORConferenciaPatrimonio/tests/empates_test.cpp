// Rows that share the list's index keys (account, item, addition) print by record code on every
// database: the company of PatrimonioPorConta/tests/empates_fixture.h on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include "PatrimonioPorConta/tests/empates_fixture.h"
#include "VaelORConferenciaPatrimonio.h"

namespace {

class EmpatesConferencia : public empates_test::Empates {};

TEST_P(EmpatesConferencia, RowsSharingTheIndexKeysPrintByRecordCode) {
    EXPECT_EQ(Registros<vael::VaelORConferenciaPatrimonio::TVaelORConferenciaPatrimonio>("VaelORConferenciaPatrimonio"),
              (std::vector<std::string>{"30 300,00", "31 310,00", "32 320,00"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, EmpatesConferencia, vael::testing::AllBackends(), vael::testing::BackendName);

}  // namespace
