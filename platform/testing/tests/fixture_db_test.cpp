// The fixture database of the report test kit: the schema's tables, NOT NULL columns a row leaves
// out filled with their neutral values, bound values kept exactly, and clear errors for names the
// schema does not have, on SQLite and (with VAEL_TEST_PG) on PostgreSQL.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "dataaccess/connection.h"
#include "dataset/dataset.h"
#include "testing/fixture_db.h"

namespace {

using vael::testing::FixtureDb;

class Fixture : public ::testing::TestWithParam<FixtureDb::Backend> {};

int CountWhere(const std::string& sql) {
    auto q = korm::DefaultConnection()->Query("select count(*) as N from PATRIMONIOOBJCTB where " + sql);
    return q->FieldByName("N").AsInteger();
}

TEST_P(Fixture, RowsByNameWithNeutralValuesForWhatTheyLeaveOut) {
    if (GetParam() == FixtureDb::Backend::PostgreSQL && !FixtureDb::PostgresAvailable())
        GTEST_SKIP() << "VAEL_TEST_PG not set";
    FixtureDb db(GetParam());
    // Mixed case, a quote inside a text, a money value that is not exact in binary, a NULL.
    db.Insert("patrimonioobjctb",
              {{{"CodigoEmpresa", 1}, {"CODIGOPATRIMONIOOBJCTB", 7}, {"VALORPATRIMONIO", 0.10}, {"NUMERONF", nullptr}},
               {{"CODIGOEMPRESA", 1},
                {"CODIGOPATRIMONIOOBJCTB", 8},
                {"BAIXADO", "'"},
                {"DATALCTOPAT", "2024-01-31"},
                {"NUMERONF", 12}}});
    struct Case {
        const char* where;
        int rows;
    } cases[] = {
        {"CODIGOESTAB = 0 and QUANTIDADE = 0 and VALORENCARGOACUM = 0 and PERCENTENCARGO = 0 and TIPOENTRADA = 0", 2},
        {"CODIGOPATRIMONIOOBJCTB = 7 and BAIXADO = '' and DATALCTOPAT = '2000-01-01' and VALORPATRIMONIO = 0.10", 1},
        {"NUMERONF is null and DACONBASECALCULO is null and DATAINICIALCRED is null", 1},
        {"CODIGOPATRIMONIOOBJCTB = 8 and BAIXADO = '''' and DATALCTOPAT = '2024-01-31' and NUMERONF = 12", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CountWhere(c.where), c.rows) << c.where;
}

TEST_P(Fixture, NamesTheSchemaDoesNotHaveRaise) {
    if (GetParam() == FixtureDb::Backend::PostgreSQL && !FixtureDb::PostgresAvailable())
        GTEST_SKIP() << "VAEL_TEST_PG not set";
    FixtureDb db(GetParam());
    struct Case {
        const char* table;
        const char* column;
        const char* message;
    } cases[] = {
        {"EMPRESAS", "CODIGOEMPRESA", "tabela desconhecida: EMPRESAS"},
        {"EMPRESA", "NOME", "coluna desconhecida: EMPRESA.NOME"},
    };
    for (const Case& c : cases) {
        try {
            db.Insert(c.table, {{{c.column, 1}}});
            ADD_FAILURE() << "no exception for " << c.table << "." << c.column;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A primary key given twice is the database's error, raised with its message.
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}}});
    EXPECT_THROW(db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}}}), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Backends, Fixture,
                         ::testing::Values(FixtureDb::Backend::SQLite, FixtureDb::Backend::PostgreSQL),
                         [](const auto& info) {
                             return info.param == FixtureDb::Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
