// The general register's modules on a tiny company, on SQLite and PostgreSQL: which allocations
// are listed, the typed rows, the figures of each basis, month mode and the filters. Every figure
// is worked from the rows inserted below.
//
// Company 1, period 01/04/2024 to 30/06/2024, fiscal charges (TIPODEPRECIACAO 1):
//   item 10 (number 1, addition 0) 1.000,00 in account 1101, cost centre 5: 10,00 a month Feb-Jun;
//     a corporate charge of 99,00 in March (TIPODEPRECIACAO 2)
//   item 11 (number 1, addition 1)   200,00 in account 1101, cost centre 5: 2,00 a month Mar-Jun
//   item 12 (number 2)               500,00 in account 1102, no cost centre, no charge
//   item 13 (number 3) acquired 01/07/2024, after the period: never listed
//   item 14 (number 4) written off (sold) on 31/03/2024, before the period: never listed
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dataaccess/datamodule.h"
#include "runtime/core.h"
#include "runtime/format.h"
#include "suite/registro.h"
#include "testing/fixture_db.h"

using vael::testing::FixtureDb;

namespace {

// Builds the whole fixture for one test: two asset accounts, one cost centre, five items, their
// allocations, one write-off and the monthly charges. Every expected row and figure in the tests
// below is worked from exactly these rows.
void Preencher(FixtureDb& db) {
    db.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1},
                              {"CONTACTB", 1101},
                              {"CLASSIFCONTA", "1.2.01"},
                              {"DESCRCONTA", "Máquinas"},
                              {"TIPOCONTA", 2},
                              {"CONTAIMOB", 1}},
                             {{"CODIGOEMPRESA", 1},
                              {"CONTACTB", 1102},
                              {"CLASSIFCONTA", "1.2.02"},
                              {"DESCRCONTA", "Móveis"},
                              {"TIPOCONTA", 2},
                              {"CONTAIMOB", 1}}});
    db.Insert("CENTROCUSTO", {{{"CODIGOEMPRESA", 1},
                               {"CODIGOCENTROCUSTO", 5},
                               {"CLASSIFCENTROCUSTO", "01"},
                               {"DESCRCENTROCUSTO", "Produção"},
                               {"TIPOCENTROCUSTO", 2}}});
    // Builds one PATBEM row for company 1 with quantity 1 and a fixed plate. CODIGOBEM is the key
    // that allocations and charges point at, while numero and adicao are what Executar prints as
    // "numero-adicao", e.g. 1-1 for item 11.
    auto bem = [](int codigo, int numero, int adicao, const char* descr, const char* data, double valor) {
        return vael::testing::Row{{"CODIGOBEM", codigo}, {"CODIGOEMPRESA", 1}, {"NUMEROBEM", numero},
                                  {"ADICAO", adicao},    {"DESCRISAO", descr}, {"DATAAQUISICAO", data},
                                  {"QUANTIDADE", 1},     {"VALOR", valor},     {"NUMEROCHAPEIRA", "CH"}};
    };
    db.Insert("PATBEM",
              {bem(10, 1, 0, "Torno", "2024-01-10", 1000.0), bem(11, 1, 1, "Motor do torno", "2024-02-01", 200.0),
               bem(12, 2, 0, "Mesa", "2024-03-01", 500.0), bem(13, 3, 0, "Cadeira", "2024-07-01", 80.0),
               bem(14, 4, 0, "Balcão", "2023-01-01", 300.0)});
    // centro and fim are Cells so nullptr can be passed: items 12 to 14 have no cost centre, and
    // only allocation 104 gets an end date, 31/03/2024. The others stay open through the period.
    auto alocacao = [](int id, int bemCodigo, int conta, vael::testing::Cell centro, const char* ini,
                       vael::testing::Cell fim, double valor) {
        return vael::testing::Row{{"CODIGOBEMCONTACONTABIL", id},
                                  {"CODIGOEMPRESA", 1},
                                  {"CODIGOBEM", bemCodigo},
                                  {"CODIGOESTAB", 1},
                                  {"CONTACTB", conta},
                                  {"CODIGOCENTROCUSTO", centro},
                                  {"DATAINICIAL", ini},
                                  {"DATAFINAL", fim},
                                  {"VALOR", valor},
                                  {"QUANTIDADE", 1}};
    };
    db.Insert("PATBEMCONTACONTABIL", {alocacao(100, 10, 1101, 5, "2024-01-10", nullptr, 1000.0),
                                      alocacao(101, 11, 1101, 5, "2024-02-01", nullptr, 200.0),
                                      alocacao(102, 12, 1102, nullptr, "2024-03-01", nullptr, 500.0),
                                      alocacao(103, 13, 1102, nullptr, "2024-07-01", nullptr, 80.0),
                                      alocacao(104, 14, 1102, nullptr, "2023-01-01", "2024-03-31", 300.0)});
    // The write-off hangs on allocation 104, not on the item, and is dated the day before the
    // period start of 01/04/2024. That is why item 14 must not appear in any listing.
    db.Insert("PATBAIXABEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 104},
                                            {"TIPOBAIXA", 3},
                                            {"DATABAIXA", "2024-03-31"},
                                            {"CODIGOCONTROLEBAIXA", 1},
                                            {"QUANTIDADE", 1}}});
    std::vector<vael::testing::Row> encargos;
    int id = 1;
    // Each call takes the next key, so the ten charges get keys 1 to 10 in call order. Every
    // charge is booked to account 1101, whatever allocation it belongs to.
    auto encargo = [&](int bemCodigo, int alocacaoId, int tipoDeprec, int mes, double valor) {
        // Zero-pads the month so the dates stay ISO, e.g. 3 becomes "03".
        const std::string m = (mes < 10 ? "0" : "") + std::to_string(mes);
        // Last day of each month, indexed by month number with index 0 unused; February has 29
        // because 2024 is a leap year. The table only reaches June, which matches the months the
        // loops below use (2 to 6).
        const char* ultimo[] = {"", "31", "29", "31", "30", "31", "30"};
        encargos.push_back({{"CODIGOENCCONTACONTABIL", id++},
                            {"CODIGOBEM", bemCodigo},
                            {"CODIGOESTAB", 1},
                            {"CONTACTB", 1101},
                            {"TIPODEPRECIACAO", tipoDeprec},
                            {"TIPOCONFIGURACAO", 1},
                            {"TIPOENCARGO", 1},
                            {"DATAINICIAL", "2024-" + m + "-01"},
                            {"DATAFINAL", "2024-" + m + "-" + ultimo[mes]},
                            {"VALOR", valor},
                            {"CODIGOBEMCONTACONTABIL", alocacaoId}});
    };
    // Item 10 gets 5 × 10,00 = 50,00 by 30/06, of which April to June make 30,00.
    for (int mes = 2; mes <= 6; ++mes) encargo(10, 100, 1, mes, 10.0);
    // Item 11 gets 4 × 2,00 = 8,00, of which 6,00 fall in April to June.
    for (int mes = 3; mes <= 6; ++mes) encargo(11, 101, 1, mes, 2.0);
    // Type 2 is the corporate basis, so this 99,00 only counts when pFormaDeprec is 1.
    encargo(10, 100, 2, 3, 99.0);
    db.Insert("PATENCCONTACONTABIL", encargos);
}

// Every test runs once per backend, so the figures must come out the same on SQLite and
// PostgreSQL.
class RelacGeralBem : public ::testing::TestWithParam<FixtureDb::Backend> {
protected:
    void SetUp() override {
        // The PostgreSQL run is skipped rather than failed when no server is configured.
        if (GetParam() == FixtureDb::Backend::PostgreSQL && !FixtureDb::PostgresAvailable())
            GTEST_SKIP() << "VAEL_TEST_PG is not set";
        // Registers the modules so the class names passed to Executar can be created.
        vael::suite::RegistrarModulos();
        // A fresh database for each test, so no test sees rows left by another.
        db_ = std::make_unique<FixtureDb>(GetParam());
        Preencher(*db_);
    }
    std::unique_ptr<FixtureDb> db_;
};

using Params = std::vector<std::pair<std::string, std::string>>;

// One line per row: kind|total flag|establishment|code|description|value|accumulated|period|residual.
std::vector<std::string> Executar(const std::string& classe, const Params& extra, const char* colunas = nullptr) {
    // Creates the module by class name and fills the default parameters. It then runs the query
    // and turns each dataset row into one comparable string.
    auto dm = korm::CriarDMNovo(classe);
    Params p = {{"pCodigoEmpresa", "1"},      {"pCodigoEstab", "0"}, {"pDataInicial", "01/04/2024"},
                {"pDataFinal", "30/06/2024"}, {"pModelo", "1"},      {"pFormaDeprec", "0"}};
    // Extras are appended after the defaults. A name given again, such as pFormaDeprec, is set a
    // second time, and that later value is the one that stays.
    for (const auto& e : extra) p.push_back(e);
    // Every value goes in as a string, and dates are in dd/mm/yyyy.
    for (const auto& [n, v] : p) dm->Params().ParamByName(n).SetValue(rtl::Variant(v));
    dm->ExecutarConsulta();
    auto& ds = dm->Componente("nClientDataSet");
    std::vector<std::string> out;
    // The expected strings show two decimals with a comma and no thousands grouping, e.g. 1142
    // becomes "1142,00".
    auto m = [](double v) { return rtl::FormatFloat("0.00", v); };
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // Any non-null colunas, whatever its text, switches to the short form "period|charge in
        // period|accumulated", which the month-mode test uses.
        if (colunas) {
            out.push_back(ds.FieldByName("PERIODO").AsString() + "|" + m(ds.FieldByName("ENCPERIODO").AsFloat()) + "|" +
                          m(ds.FieldByName("ENCACUMULADO").AsFloat()));
            continue;
        }
        // "T" is appended to the row kind when EHTOTALBEM is set, which gives "3T" for the
        // item-total rows.
        out.push_back(
            ds.FieldByName("TIPOREGISTRO").AsString() + (ds.FieldByName("EHTOTALBEM").AsBoolean() ? "T" : "") + "|" +
            ds.FieldByName("CODIGOCONTA").AsString() + "|" + ds.FieldByName("NUMEROBEM").AsString() + "-" +
            ds.FieldByName("ADICAO").AsString() + "|" + ds.FieldByName("DESCRICAO").AsString() + "|" +
            m(ds.FieldByName("VALAQUISICAO").AsFloat()) + "|" + m(ds.FieldByName("ENCACUMULADO").AsFloat()) + "|" +
            m(ds.FieldByName("ENCPERIODO").AsFloat()) + "|" + m(ds.FieldByName("VALRESIDUAL").AsFloat()));
    }
    return out;
}

// Residual is acquisition value minus accumulated charge, e.g. 1000 − 50 = 950. The item total
// adds both additions: 1200, 58, 36 and 1142. Item totals use addition 9999, while title and
// account rows use 0-0. Item 13 is acquired after 30/06 and allocation 104 is closed on 31/03, so
// neither is listed.
TEST_P(RelacGeralBem, AnalyticRowsOfTheLedgerAccountKind) {
    // Item 10: Feb-Jun 50,00 accumulated, Apr-Jun 30,00 in the period; item 11: 8,00 and 6,00.
    const std::vector<std::string> esperado = {
        "2|1101|0-0|Conta: 1101 - 1.2.01 - Máquinas (Filial 1)|0,00|0,00|0,00|0,00",
        "3|1101|1-0|Torno|1000,00|50,00|30,00|950,00",
        "3|1101|1-1|Motor do torno|200,00|8,00|6,00|192,00",
        "3T|1101|1-9999|Total do bem 0000000001|1200,00|58,00|36,00|1142,00",
        "4|1101|0-0|Total da conta 1101 (Filial 1)|1200,00|58,00|36,00|1142,00",
        "2|1102|0-0|Conta: 1102 - 1.2.02 - Móveis (Filial 1)|0,00|0,00|0,00|0,00",
        "3|1102|2-0|Mesa|500,00|0,00|0,00|500,00",
        "3T|1102|2-9999|Total do bem 0000000002|500,00|0,00|0,00|500,00",
        "4|1102|0-0|Total da conta 1102 (Filial 1)|500,00|0,00|0,00|500,00",
        "6|999999999|0-0|Total da filial 1|1700,00|58,00|36,00|1642,00",
        "7|999999999|0-0|Total da empresa 1|1700,00|58,00|36,00|1642,00",
    };
    EXPECT_EQ(Executar("TVaelDPRelacGeralBemContaContabil", {}), esperado);
}

TEST_P(RelacGeralBem, BasisFiltersAndKinds) {
    struct Caso {
        std::string classe;
        Params params;
        std::vector<std::string> linhas;
    };
    // Four cases, each with its class, the extra parameters and the exact rows expected.
    const Caso casos[] = {
        // Corporate basis: only the 99,00 of March, charged before the period.
        {"TVaelDPRelacGeralBemContaContabil",
         {{"pFormaDeprec", "1"}, {"pCodigoLocal", "1101"}, {"pCodigoBem", "10"}},
         {"2|1101|0-0|Conta: 1101 - 1.2.01 - Máquinas (Filial 1)|0,00|0,00|0,00|0,00",
          "3|1101|1-0|Torno|1000,00|99,00|0,00|901,00",
          "3T|1101|1-9999|Total do bem 0000000001|1000,00|99,00|0,00|901,00",
          "4|1101|0-0|Total da conta 1101 (Filial 1)|1000,00|99,00|0,00|901,00",
          "6|999999999|0-0|Total da filial 1|1000,00|99,00|0,00|901,00",
          "7|999999999|0-0|Total da empresa 1|1000,00|99,00|0,00|901,00"}},
        // pCodigoLocal limits the class's own kind; the cost-centre class skips item 12 (none).
        {"TVaelDPRelacGeralBemCentroCusto",
         {{"pCodigoLocal", "5"}, {"pContaContabil", "1101"}, {"pDataAquisicaoInicial", "01/02/2024"}},
         {"2|5|0-0|Centro de custo: 5 - 01 - Produção (Filial 1)|0,00|0,00|0,00|0,00",
          "3|5|1-1|Motor do torno|200,00|8,00|6,00|192,00",
          "3T|5|1-9999|Total do bem 0000000001|200,00|8,00|6,00|192,00",
          "4|5|0-0|Total do centro de custo 5 (Filial 1)|200,00|8,00|6,00|192,00",
          "6|999999999|0-0|Total da filial 1|200,00|8,00|6,00|192,00",
          "7|999999999|0-0|Total da empresa 1|200,00|8,00|6,00|192,00"}},
        // Synthetic: one row per allocation code with its sums.
        {"TVaelDPRelacGeralBemContaContabil",
         {{"pModelo", "2"}},
         {"3|1101|0-0|1101 - Máquinas (Filial 1)|1200,00|58,00|36,00|1142,00",
          "3|1102|0-0|1102 - Móveis (Filial 1)|500,00|0,00|0,00|500,00",
          "6|999999999|0-0|Total da filial 1|1700,00|58,00|36,00|1642,00",
          "7|999999999|0-0|Total da empresa 1|1700,00|58,00|36,00|1642,00"}},
        // An establishment that has nothing.
        {"TVaelDPRelacGeralBemLocalFisico", {{"pCodigoEstab", "2"}}, {}},
    };
    // The class name is streamed so a failure says which case broke.
    for (const auto& c : casos) EXPECT_EQ(Executar(c.classe, c.params), c.linhas) << c.classe;
}

// Month mode for item 10 alone. The title row carries the final date 30/06/2024 and zeros. Each
// month row adds its 10,00 to a running total that already holds Feb and Mar: 20 + 10 = 30 in
// April, 40 in May and 50 in June. The three total rows show 30,00 for the period and 50,00
// accumulated.
TEST_P(RelacGeralBem, MonthModeGivesTheMonthsChargeAndTheRunningTotal) {
    const auto linhas =
        Executar("TVaelDPRelacGeralBemContaContabil", {{"pListarMesAMes", "1"}, {"pCodigoBem", "10"}}, "mes");
    // Title, April to June of item 10 (Feb and Mar made 20,00), account, branch and company
    // totals; no item-total row.
    const std::vector<std::string> esperado = {
        "30/06/2024|0,00|0,00",   "30/04/2024|10,00|30,00", "31/05/2024|10,00|40,00", "30/06/2024|10,00|50,00",
        "30/06/2024|30,00|50,00", "30/06/2024|30,00|50,00", "30/06/2024|30,00|50,00"};
    EXPECT_EQ(linhas, esperado);
}

// Each filter value that is not a plain code must throw an rtl::Exception whose message quotes the
// value. If the call returns instead, the case is recorded as a failure.
TEST_P(RelacGeralBem, UserTextNeverReachesTheSql) {
    struct Caso {
        const char* param;
        const char* valor;
    };
    for (const Caso& c : {Caso{"pCodigoEstab", "1) or (1=1"}, Caso{"pCodigoLocal", "1101; drop table PATBEM"},
                          Caso{"pContaContabil", "x"}, Caso{"pCodigoBem", "10 or 1=1"}}) {
        try {
            Executar("TVaelDPRelacGeralBemContaContabil", {{c.param, c.valor}});
            ADD_FAILURE() << c.param << " accepted " << c.valor;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Intervalo inválido: '") + c.valor + "'") << c.param;
        }
    }
    // 31/02/2024 is not a real date, and 2024-04-01 is not in dd/mm/yyyy, so both must raise
    // EConvertError.
    EXPECT_THROW(Executar("TVaelDPRelacGeralBemContaContabil", {{"pDataAquisicaoFinal", "31/02/2024"}}),
                 rtl::EConvertError);
    EXPECT_THROW(Executar("TVaelDPRelacGeralBemContaContabil", {{"pDataInicial", "2024-04-01"}}), rtl::EConvertError);
}

// The name generator gives the runs readable suffixes instead of numeric indexes.
INSTANTIATE_TEST_SUITE_P(Bancos, RelacGeralBem,
                         ::testing::Values(FixtureDb::Backend::SQLite, FixtureDb::Backend::PostgreSQL),
                         [](const auto& i) { return i.param == FixtureDb::Backend::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
