// The general relation of assets on a small company built here, every expected line worked out by
// hand from it.
//
// Company 1, accounts 1101 "1.1 Maquinas" (rate 10) and 1102 "1.2 Veiculos" (rate 20), cost
// centres 11 "01 Fabrica", 12 "02 Escritorio", locations 21 "A Galpao", 22 "B Sala".
//  record estab asset          account item add date        qty value    acc.   rate  cc  loc
//    1     1    1 Torno T-1    1101    1    0   2023-01-01  1   1200.00  100.00  10  11  21
//    2     1    1 Torno T-1    1101    1    1   2024-02-01  1    600.00    0.00  10  12  21
//    3     1    2 Carro (none) 1102    2    0   2022-06-01  2   2400.00    0.00  20  11  22
//    4     1    3 Mesa         1101    3    0   2023-05-05  1    300.00    0.00  10  11  21  written off 10/03/2024
//    5     1    4 Futuro       1101    4    0   2025-01-01  1    100.00    0.00  10  11  21  after the period
//    6     2    5 Prensa P-5   1101    5    0   2024-06-01  1   1000.00    0.00  10  12  21
// Monthly charges (the same split on the record's one cost centre and location):
//    1: 12/2023 10, 01/2024 10, 02/2024 10, 01/2025 10  -> charges 100 + 30 = 130, period 20
//    2: 03/2024 5, 04/2024 5                            -> 10, period 10
//    3: 01/2024 40                                      -> 40, period 40
//    6: 07/2024 8                                       -> 8, period 8
// Company 2 (estab 1) has one record of -500,00, company 3 (estab 1) one of 300,00; company 9
// has a record but no EMPRESA row.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "VaelORRelacaoGeral.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

using vael::testing::Cell;
using vael::testing::Imprimir;
using vael::testing::LabelText;
using vael::testing::PrepareReport;
using vael::testing::Row;
using vael::VaelORRelacaoGeral::TVaelORRelacaoGeral;

namespace {

using Lines = std::vector<std::string>;
// Report name given to PrepareReport and to the plugin loader; PluginPrintsTheSameAsItsClass
// checks that the class registered under it is TVaelORRelacaoGeral.
constexpr const char* kNome = "VaelORRelacaoGeral";

// Writes the whole fixture once per suite (from SetUpTestSuite), so every test reads the same rows
// and none may change them, or later tests' hand-worked lines would no longer hold.
void InsertCompany(vael::testing::FixtureDb& db) {
    // Company 9 has no EMPRESA row while it has an establishment, an account, an asset and a
    // record; that is what makes the run over "3,9" raise "Empresa 9 não encontrada." after
    // company 3 prints.
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                          {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}},
                          {{"CODIGOEMPRESA", 3}, {"NOMEEMPRESA", "Empresa Tres"}}});
    // Company 1 has two establishments, which gives the two establishment captions and totals of
    // the by-account tests. Companies 2, 3 and 9 have one each.
    db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Sul"}},
                        {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Dois"}},
                        {{"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Tres"}},
                        {{"CODIGOEMPRESA", 9}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Nove"}}});
    // Every company gets account 1101 so its single record has an account row to join. All
    // accounts are TIPOCONTA 2 and CONTAIMOB 1. The rate printed on a record line is the record's
    // PERCENTENCARGO, not this TAXAENCARGO.
    std::vector<Row> contas;
    for (auto [emp, conta, classif, descr, taxa] :
         std::vector<std::tuple<int, int, const char*, const char*, int>>{{1, 1101, "1.1", "Maquinas", 10},
                                                                          {1, 1102, "1.2", "Veiculos", 20},
                                                                          {2, 1101, "1.1", "Maquinas", 10},
                                                                          {3, 1101, "1.1", "Maquinas", 10},
                                                                          {9, 1101, "1.1", "Maquinas", 10}})
        contas.push_back({{"CODIGOEMPRESA", emp},
                          {"CONTACTB", conta},
                          {"CLASSIFCONTA", classif},
                          {"DESCRCONTA", descr},
                          {"TIPOCONTA", 2},
                          {"CONTAIMOB", 1},
                          {"TAXAENCARGO", taxa}});
    db.Insert("PLANOESPEC", contas);
    // Cost centres and locations exist only for company 1, so only its records can appear in lists
    // of kind 2 or 3.
    db.Insert("CENTROCUSTO", {{{"CODIGOEMPRESA", 1},
                               {"CODIGOCENTROCUSTO", 11},
                               {"CLASSIFCENTROCUSTO", "01"},
                               {"DESCRCENTROCUSTO", "Fabrica"},
                               {"TIPOCENTROCUSTO", 2}},
                              {{"CODIGOEMPRESA", 1},
                               {"CODIGOCENTROCUSTO", 12},
                               {"CLASSIFCENTROCUSTO", "02"},
                               {"DESCRCENTROCUSTO", "Escritorio"},
                               {"TIPOCENTROCUSTO", 2}}});
    db.Insert("LOCALFISICO", {{{"CODIGOEMPRESA", 1},
                               {"CODIGOLOCALFISICO", 21},
                               {"CLASSIFLOCALFISICO", "A"},
                               {"DESCRLOCALFISICO", "Galpao"},
                               {"TIPOLOCALFISICO", 2}},
                              {{"CODIGOEMPRESA", 1},
                               {"CODIGOLOCALFISICO", 22},
                               {"CLASSIFLOCALFISICO", "B"},
                               {"DESCRLOCALFISICO", "Sala"},
                               {"TIPOLOCALFISICO", 2}}});

    // Cell lets NUMEROCHAP be nullptr. Asset 2 has no plate and prints as just "Carro", while the
    // others print "Chap.:<plate> - Descr.:<description>". The dates here are the assets' own, and
    // they are the dates the cost-centre and location lists print.
    std::vector<Row> objetos;
    for (auto [emp, obj, descr, chapa, data] :
         std::vector<std::tuple<int, int, const char*, Cell, const char*>>{{1, 1, "Torno", "T-1", "2023-01-01"},
                                                                           {1, 2, "Carro", nullptr, "2022-06-01"},
                                                                           {1, 3, "Mesa", "M-3", "2023-05-05"},
                                                                           {1, 4, "Futuro", "F-4", "2025-01-01"},
                                                                           {1, 5, "Prensa", "P-5", "2024-06-01"},
                                                                           {2, 1, "Estorno", "E-1", "2024-01-01"},
                                                                           {3, 1, "Banco", "B-1", "2024-01-01"},
                                                                           {9, 1, "Nove", "N-1", "2024-01-01"}})
        objetos.push_back({{"CODIGOEMPRESA", emp},
                           {"CODIGOPATRIMONIOOBJ", obj},
                           {"DESCRPATRIMONIO", descr},
                           {"NUMEROCHAP", chapa},
                           {"DATALCTOPAT", data}});
    db.Insert("PATRIMONIOOBJ", objetos);

    std::vector<Row> registros, centros, locais;
    // The tuples are not in record order (record 3 comes first), so the order of the expected
    // lines must come from the report's own sorting, not from insertion order.
    for (auto [emp, reg, estab, obj, conta, item, adicao, data, qtde, valor, acum, taxa, cc, lf] :
         std::vector<std::tuple<int, int, int, int, int, int, int, const char*, int, double, double, int, int, int>>{
             {1, 3, 1, 2, 1102, 2, 0, "2022-06-01", 2, 2400.00, 0, 20, 11, 22},
             {1, 1, 1, 1, 1101, 1, 0, "2023-01-01", 1, 1200.00, 100.00, 10, 11, 21},
             {1, 2, 1, 1, 1101, 1, 1, "2024-02-01", 1, 600.00, 0, 10, 12, 21},
             {1, 4, 1, 3, 1101, 3, 0, "2023-05-05", 1, 300.00, 0, 10, 11, 21},
             {1, 5, 1, 4, 1101, 4, 0, "2025-01-01", 1, 100.00, 0, 10, 11, 21},
             {1, 6, 2, 5, 1101, 5, 0, "2024-06-01", 1, 1000.00, 0, 10, 12, 21},
             {2, 20, 1, 1, 1101, 1, 0, "2024-01-01", 1, -500.00, 0, 10, 0, 0},
             {3, 30, 1, 1, 1101, 1, 0, "2024-01-01", 1, 300.00, 0, 10, 0, 0},
             {9, 90, 1, 1, 1101, 1, 0, "2024-01-01", 1, 1.00, 0, 10, 0, 0}}) {
        // Only record 4 is flagged BAIXADO, and it also has the write-off row below. Record 4
        // shows in no list.
        registros.push_back({{"CODIGOEMPRESA", emp},
                             {"CODIGOPATRIMONIOOBJCTB", reg},
                             {"CODIGOESTAB", estab},
                             {"CODIGOPATRIMONIOOBJ", obj},
                             {"CONTACTB", conta},
                             {"NUMEROITEM", item},
                             {"NUMEROADICAO", adicao},
                             {"DATALCTOPAT", data},
                             {"QUANTIDADE", qtde},
                             {"VALORPATRIMONIO", valor},
                             {"VALORENCARGOACUM", acum},
                             {"PERCENTENCARGO", taxa},
                             {"BAIXADO", reg == 4 ? "1" : "0"}});
        // Companies 2, 3 and 9 are the rows with no cost centre (cc 0). They get no allocation
        // rows, so the lists by cost centre or location have nothing of them.
        if (cc == 0) continue;
        // Each record gets one cost-centre row and one location row carrying its full value and
        // quantity. Summed over centres or over locations, company 1 establishment 1 therefore
        // gives the same 4.200,00 as its list by account.
        const Row comum = {{"CODIGOEMPRESA", emp},
                           {"CODIGOPATRIMONIOOBJCTB", reg},
                           {"DATALCTOPAT", data},
                           {"QUANTIDADE", qtde},
                           {"VALORPATRIMONIO", valor}};
        // Separate copies, so each allocation row adds only its own key to the shared columns.
        Row c = comum, l = comum;
        c.push_back({"CODIGOCENTROCUSTO", cc});
        l.push_back({"CODIGOLOCALFISICO", lf});
        centros.push_back(c);
        locais.push_back(l);
    }
    db.Insert("PATRIMONIOOBJCTB", registros);
    db.Insert("PATRIMONIOOBJCCUSTO", centros);
    db.Insert("PATRIMONIOOBJLFISICO", locais);
    // A full write-off (BAIXAPARCIAL "0", quantity 1, value 300,00 equal to the record's value)
    // dated inside the default period.
    db.Insert("PATRIMONIOOBJBAIXA", {{{"CODIGOPATRIMONIOOBJBAIXA", 1},
                                      {"CODIGOEMPRESA", 1},
                                      {"CODIGOPATRIMONIOOBJCTB", 4},
                                      {"DATABAIXA", "2024-03-10"},
                                      {"VALORBAIXA", 300.00},
                                      {"TIPOBAIXA", 1},
                                      {"QUANTIDADEBAIXA", 1},
                                      {"BAIXAPARCIAL", "0"}}});

    // Each monthly charge is written three times with the same value: by account, by cost centre
    // and by location. This keeps the three kinds of list summing to the same charges.
    std::vector<Row> enc, encCc, encLf;
    for (auto [reg, mes, valor, cc, lf] :
         std::vector<std::tuple<int, const char*, double, int, int>>{{1, "2023-12", 10.00, 11, 21},
                                                                     {1, "2024-01", 10.00, 11, 21},
                                                                     {1, "2024-02", 10.00, 11, 21},
                                                                     {1, "2025-01", 10.00, 11, 21},
                                                                     {2, "2024-03", 5.00, 12, 21},
                                                                     {2, "2024-04", 5.00, 12, 21},
                                                                     {3, "2024-01", 40.00, 11, 22},
                                                                     {6, "2024-07", 8.00, 12, 21}}) {
        // Each charge covers days 1 to 28 of its month, so no row depends on the month's length.
        // Every row falls wholly inside one month.
        const std::string ini = std::string(mes) + "-01", fim = std::string(mes) + "-28";
        const Row comum = {{"CODIGOEMPRESA", 1},
                           {"CODIGOPATRIMONIOOBJCTB", reg},
                           {"DATAINICIAL", ini},
                           {"DATAFINAL", fim},
                           {"VALORENCARGO", valor}};
        Row e = comum, c = comum, l = comum;
        // Record 3 is the only one on account 1102, so its charges go there and all others go to
        // 1101.
        e.push_back({"CONTACTB", reg == 3 ? 1102 : 1101});
        c.push_back({"CODIGOCENTROCUSTO", cc});
        l.push_back({"CODIGOLOCALFISICO", lf});
        enc.push_back(e);
        encCc.push_back(c);
        encLf.push_back(l);
    }
    db.Insert("PATRIMONIOENCCTB", enc);
    db.Insert("PATRIMONIOENCCCUSTO", encCc);
    db.Insert("PATRIMONIOENCLFISICO", encLf);
}

// The fixture database is static and shared by every test of the suite.
class RelacaoGeral : public ::testing::Test {
protected:
    // Built before the first test of the suite runs.
    static void SetUpTestSuite() {
        db_ = std::make_unique<vael::testing::FixtureDb>();
        InsertCompany(*db_);
    }
    // Released after the last test, once.
    static void TearDownTestSuite() { db_.reset(); }
    static inline std::unique_ptr<vael::testing::FixtureDb> db_;
};

// Everything printed but the page header and the column captions.
Lines Body(const korm::TnrwReport& report) { return vael::testing::Lines(report.PageLog(), {1, 8, 13}); }

// Prints the report with the given parameters and returns the body lines as "section|cell|…". The
// section numbers follow the report's constants: 9 for record numbers, 10 for figures, 11 for
// analytic totals, 12 for text, 14 for synthetic totals.
Lines Listar(const vael::testing::Params& params) {
    auto report = PrepareReport(kNome, params);
    Imprimir<TVaelORRelacaoGeral>(*report);
    // After a run that ends normally, the report must hold no OnAfterSection handler.
    EXPECT_EQ(report->OnAfterSection, nullptr);
    return Body(*report);
}

// No test but RefusalsBeforeAnythingPrints passes dates, so this caption is the period that the
// default parameters give.
const std::string kPeriodo = "*** Total Período 01/01/2024 a 31/12/2024";

// ---- by ledger account ---------------------------------------------------------------------------

TEST_F(RelacaoGeral, AnalyticByAccountTwoEstablishments) {
    // Record 4 is written off within the period and 5 is dated after it. Percentages: 130 / 1200,
    // 10 / 600, 40 / 2400, 8 / 1000; quotas value / (100 / rate × 12), rounded.
    const Lines expected = {
        "12|Filial  0001  Matriz",
        "12|",
        "12|Conta Contábil: 1.1 - Maquinas",
        "12|",
        "9|1|0000000001|0|01/01/2023|Chap.:T-1 - Descr.:Torno",
        "10|1|10,00 %|1.200,00|130,00|1.070,00|20,00|10,83|10,00",
        "12|",
        "9|2|0000000001|1|01/02/2024|Chap.:T-1 - Descr.:Torno",
        "10|1|10,00 %|600,00|10,00|590,00|10,00|1,67|5,00",
        "12|",
        "11|*** Total Item 0000000001|1.800,00|140,00|1.660,00|30,00",
        "12|",
        "11|*** Total Conta Contábil  Maquinas|1.800,00|140,00|1.660,00|30,00",
        "12|",
        "12|Conta Contábil: 1.2 - Veiculos",
        "12|",
        "9|3|0000000002|0|01/06/2022|Carro",
        "10|2|20,00 %|2.400,00|40,00|2.360,00|40,00|1,67|40,00",
        "12|",
        "11|*** Total Conta Contábil  Veiculos|2.400,00|40,00|2.360,00|40,00",
        "12|",
        "11|*** Total Filial  0001  Matriz|4.200,00|180,00|4.020,00|70,00",
        "12|",
        "12|Filial  0002  Sul",
        "12|",
        "12|Conta Contábil: 1.1 - Maquinas",
        "12|",
        "9|6|0000000005|0|01/06/2024|Chap.:P-5 - Descr.:Prensa",
        "10|1|10,00 %|1.000,00|8,00|992,00|8,00|0,80|8,33",
        "12|",
        "11|*** Total Conta Contábil  Maquinas|1.000,00|8,00|992,00|8,00",
        "12|",
        "11|*** Total Filial  0002  Sul|1.000,00|8,00|992,00|8,00",
        "12|",
        "11|" + kPeriodo + "|5.200,00|188,00|5.012,00|78,00",
    };
    // With no company or establishment given, company 1 lists both establishments. Matriz:
    // 1.800,00 + 2.400,00 = 4.200,00. Period: 4.200,00 + 1.000,00 = 5.200,00, charges 180,00 +
    // 8,00 = 188,00 and period charges 70,00 + 8,00 = 78,00.
    EXPECT_EQ(Listar({{"pTipo", "1"}, {"pModelo", "1"}}), expected);
}

// The synthetic model prints one section-14 line per account with the same sums as the analytic
// account totals. The establishment and period totals are section 14 here too.
TEST_F(RelacaoGeral, SyntheticByAccountTwoEstablishments) {
    const Lines expected = {
        "12|Filial  0001  Matriz",
        "14|1.1 - Maquinas|1.800,00|140,00|1.660,00|30,00",
        "12|",
        "14|1.2 - Veiculos|2.400,00|40,00|2.360,00|40,00",
        "12|",
        "14|*** Total Filial  0001  Matriz|4.200,00|180,00|4.020,00|70,00",
        "12|",
        "12|Filial  0002  Sul",
        "14|1.1 - Maquinas|1.000,00|8,00|992,00|8,00",
        "12|",
        "14|*** Total Filial  0002  Sul|1.000,00|8,00|992,00|8,00",
        "12|",
        "14|" + kPeriodo + "|5.200,00|188,00|5.012,00|78,00",
    };
    // pModelo "0" selects the synthetic model, "1" the analytic.
    EXPECT_EQ(Listar({{"pTipo", "1"}, {"pModelo", "0"}}), expected);
}

// ---- by cost centre and location -----------------------------------------------------------------

TEST_F(RelacaoGeral, SyntheticByCostCentreOneEstablishment) {
    // Charges per allocation: centre 11 holds record 1 (30 up to the end, 100 accumulated) and
    // record 3 (40); centre 12 record 2 (10). One establishment: no caption, no branch total,
    // no blank line before the period total.
    const Lines expected = {
        "14|01 - Fabrica|3.600,00|170,00|3.430,00|60,00",     "12|",
        "14|02 - Escritorio|600,00|10,00|590,00|10,00",       "12|",
        "14|" + kPeriodo + "|4.200,00|180,00|4.020,00|70,00",
    };
    EXPECT_EQ(Listar({{"pTipo", "2"}, {"pModelo", "0"}, {"pCodigoEstab", "1"}}), expected);
}

// With pRelacionarContaCtb the records under each location are grouped by account. The account
// subtotal is labelled with the 10-digit account code (0000001101), and the location total with
// the location code, not with descriptions as in the list by account. A blank line precedes the
// first caption here.
TEST_F(RelacaoGeral, AnalyticByLocationWithAccountSubgroups) {
    // The acquisition date is the asset's (record 2 shows its asset's 01/01/2023) and the rate
    // the record's own.
    const Lines expected = {
        "12|",
        "12|Local Físico: A - Galpao",
        "12|",
        "12|Conta Contábil: 1.1 - Maquinas",
        "12|",
        "9|1|0000000001|0|01/01/2023|Chap.:T-1 - Descr.:Torno",
        "10|1|10,00 %|1.200,00|130,00|1.070,00|20,00|10,83|10,00",
        "12|",
        "9|2|0000000001|1|01/01/2023|Chap.:T-1 - Descr.:Torno",
        "10|1|10,00 %|600,00|10,00|590,00|10,00|1,67|5,00",
        "12|",
        "11|*** Total Conta Contábil 0000001101|1.800,00|140,00|1.660,00|30,00",
        "12|",
        "11|*** Total Local Físico 0000000021|1.800,00|140,00|1.660,00|30,00",
        "12|",
        "12|Local Físico: B - Sala",
        "12|",
        "12|Conta Contábil: 1.2 - Veiculos",
        "12|",
        "9|3|0000000002|0|01/06/2022|Carro",
        "10|2|20,00 %|2.400,00|40,00|2.360,00|40,00|1,67|40,00",
        "12|",
        "11|*** Total Conta Contábil 0000001102|2.400,00|40,00|2.360,00|40,00",
        "12|",
        "11|*** Total Local Físico 0000000022|2.400,00|40,00|2.360,00|40,00",
        "12|",
        "11|" + kPeriodo + "|4.200,00|180,00|4.020,00|70,00",
    };
    EXPECT_EQ(Listar({{"pTipo", "3"}, {"pModelo", "1"}, {"pCodigoEstab", "1"}, {"pRelacionarContaCtb", "1"}}),
              expected);
}

// Without pRelacionarContaCtb the records sit directly under each cost centre. Record 2 moves to
// centre 12 because its allocation row is there. Centre 11: 1.200,00 + 2.400,00 = 3.600,00 and
// period charges 20,00 + 40,00 = 60,00.
TEST_F(RelacaoGeral, AnalyticByCostCentreWithoutSubgroups) {
    const Lines expected = {
        "12|",
        "12|Centro de Custo: 01 - Fabrica",
        "12|",
        "9|1|0000000001|0|01/01/2023|Chap.:T-1 - Descr.:Torno",
        "10|1|10,00 %|1.200,00|130,00|1.070,00|20,00|10,83|10,00",
        "12|",
        "9|3|0000000002|0|01/06/2022|Carro",
        "10|2|20,00 %|2.400,00|40,00|2.360,00|40,00|1,67|40,00",
        "12|",
        "11|*** Total Centro de Custo 0000000011|3.600,00|170,00|3.430,00|60,00",
        "12|",
        "12|Centro de Custo: 02 - Escritorio",
        "12|",
        "9|2|0000000001|1|01/01/2023|Chap.:T-1 - Descr.:Torno",
        "10|1|10,00 %|600,00|10,00|590,00|10,00|1,67|5,00",
        "12|",
        "11|*** Total Centro de Custo 0000000012|600,00|10,00|590,00|10,00",
        "12|",
        "11|" + kPeriodo + "|4.200,00|180,00|4.020,00|70,00",
    };
    EXPECT_EQ(Listar({{"pTipo", "2"}, {"pModelo", "1"}, {"pCodigoEstab", "1"}}), expected);
}

// Location 21: 1.200,00 + 600,00 = 1.800,00, charges 130,00 + 10,00 = 140,00, residual 1.660,00.
TEST_F(RelacaoGeral, SyntheticByLocationOneEstablishment) {
    // Location 21 holds records 1 and 2, location 22 record 3.
    const Lines expected = {
        "14|A - Galpao|1.800,00|140,00|1.660,00|30,00",       "12|", "14|B - Sala|2.400,00|40,00|2.360,00|40,00", "12|",
        "14|" + kPeriodo + "|4.200,00|180,00|4.020,00|70,00",
    };
    EXPECT_EQ(Listar({{"pTipo", "3"}, {"pModelo", "0"}, {"pCodigoEstab", "1"}}), expected);
}

// The account filter reaches the cost-centre and location SQL as well, so record 3 is the only
// record of establishment 1 left in each list.
TEST_F(RelacaoGeral, AccountFilterNarrowsTheCostCentreAndLocationRowsToo) {
    // Only account 1102 (record 3): the lists by cost centre and location show it alone, as the
    // list by account does.
    EXPECT_EQ(Listar({{"pTipo", "2"}, {"pModelo", "0"}, {"pCodigoEstab", "1"}, {"pContaCtb", "1102"}}),
              (Lines{"14|01 - Fabrica|2.400,00|40,00|2.360,00|40,00", "12|",
                     "14|" + kPeriodo + "|2.400,00|40,00|2.360,00|40,00"}));
    const Lines locais = Listar({{"pTipo", "3"}, {"pModelo", "1"}, {"pCodigoEstab", "1"}, {"pContaCtb", "1102"}});
    EXPECT_EQ(locais.back(), "11|" + kPeriodo + "|2.400,00|40,00|2.360,00|40,00");
    EXPECT_EQ(std::count_if(locais.begin(), locais.end(), [](const std::string& l) { return l.rfind("9|", 0) == 0; }),
              1);
    EXPECT_EQ(locais[3], "9|3|0000000002|0|01/06/2022|Carro");
    // No record of the establishment in the accounts: nothing at all, not even its caption.
    EXPECT_TRUE(Listar({{"pTipo", "2"}, {"pCodigoEstab", "2"}, {"pContaCtb", "1102"}}).empty());
}

// Kind 0 matches none of 1 to 3. The establishment captions and zero totals still print, but the
// list ends with no period total line.
TEST_F(RelacaoGeral, KindOutsideOneToThreeListsNoRows) {
    const Lines expected = {
        "12|Filial  0001  Matriz", "11|*** Total Filial  0001  Matriz|0,00|0,00|0,00|0,00", "12|",
        "12|Filial  0002  Sul",    "11|*** Total Filial  0002  Sul|0,00|0,00|0,00|0,00",
    };
    EXPECT_EQ(Listar({{"pTipo", "0"}, {"pModelo", "1"}}), expected);
}

// ---- period totals across companies --------------------------------------------------------------

TEST_F(RelacaoGeral, PeriodTotalBelongsToItsCompanyAlone) {
    // Company 2 totals -500,00: no period total for it, and nothing of it carries into company
    // 3's, which is its own 300,00.
    auto report = PrepareReport(kNome, {{"pCodigoEmpresa", "1-3"}, {"pModelo", "0"}});
    Imprimir<TVaelORRelacaoGeral>(*report);
    Lines periodos;
    // Only the period total lines are kept. Three companies give two of them: company 1's sum and
    // company 3's own 300,00, with nothing for company 2's negative total.
    for (const std::string& l : Body(*report))
        if (l.find("*** Total Período") != std::string::npos) periodos.push_back(l);
    EXPECT_EQ(periodos, (Lines{"14|" + kPeriodo + "|5.200,00|188,00|5.012,00|78,00",
                               "14|" + kPeriodo + "|300,00|0,00|300,00|0,00"}));
}

// ---- parameters, book, failures ------------------------------------------------------------------

TEST_F(RelacaoGeral, BookNumbersFromTheParameters) {
    // In book form the sheet and book numbers come from the parameters, padded to four digits.
    auto report = PrepareReport(kNome, {{"pExibirLivro", "1"}, {"pNumFolha", "3"}, {"pNumLivro", "2"}});
    Imprimir<TVaelORRelacaoGeral>(*report);
    // The first logged section is the page header.
    const auto& header = report->PageLog().sections.front();
    EXPECT_EQ(LabelText(header, "cabFolha"), "Folha: 0003");
    EXPECT_EQ(LabelText(header, "cabLivro"), "Livro: 0002");

    // Without pExibirLivro the sheet label reads "Página: <n>" unpadded, and the book label keeps
    // "?".
    auto simples = PrepareReport(kNome, {{"pNumFolha", "3"}});
    Imprimir<TVaelORRelacaoGeral>(*simples);
    EXPECT_EQ(LabelText(simples->PageLog().sections.front(), "cabFolha"), "Página: 3");
    EXPECT_EQ(LabelText(simples->PageLog().sections.front(), "cabLivro"), "?");
}

// Each case must raise the given message before any section is logged, and must leave no
// OnAfterSection handler behind.
TEST_F(RelacaoGeral, RefusalsBeforeAnythingPrints) {
    struct Case {
        vael::testing::Params params;
        std::string message;
    };
    // A start date after the end date is refused. Account text that the interval grammar does not
    // accept is quoted back unchanged in "Intervalo inválido". The second account case is run with
    // kind 2.
    const Case cases[] = {
        {{{"pDataInicial", "02/01/2024"}, {"pDataFinal", "01/01/2024"}},
         "A data inicial deve ser inferior a data final."},
        {{{"pContaCtb", "1101 or 1=1"}}, "Intervalo inválido: '1101 or 1=1'"},
        {{{"pContaCtb", "%s"}, {"pTipo", "2"}}, "Intervalo inválido: '%s'"},
    };
    for (const Case& c : cases) {
        // Failures inside the loop are labelled with the case's expected message.
        SCOPED_TRACE(c.message);
        auto report = PrepareReport(kNome, c.params);
        try {
            Imprimir<TVaelORRelacaoGeral>(*report);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_TRUE(report->PageLog().sections.empty());
        EXPECT_EQ(report->OnAfterSection, nullptr);
    }
    // Company 77 has no rows at all: the run raises nothing and logs no section, unlike company 9
    // in the next test. The start date 02/01/2024 is still before the default end.
    auto vazia = PrepareReport(kNome, {{"pCodigoEmpresa", "77"}, {"pDataInicial", "02/01/2024"}});
    EXPECT_NO_THROW(Imprimir<TVaelORRelacaoGeral>(*vazia));
    EXPECT_TRUE(vazia->PageLog().sections.empty());
}

// Company 3's lines stay in the log when company 9 raises. Both section handlers are cleared even
// though the run ended by exception.
TEST_F(RelacaoGeral, HookClearedAfterARunThatRaisedHalfWay) {
    // Company 3 prints, then company 9's header fails.
    auto report = PrepareReport(kNome, {{"pCodigoEmpresa", "3,9"}});
    try {
        Imprimir<TVaelORRelacaoGeral>(*report);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Empresa 9 não encontrada.");
    }
    EXPECT_FALSE(Body(*report).empty());
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

// The plugin loaded by name must print exactly what the class prints directly, on the same default
// parameters.
TEST_F(RelacaoGeral, PluginPrintsTheSameAsItsClass) {
    vael::testing::Plugin plugin(kNome);
    EXPECT_STREQ(plugin.Class()->name, "TVaelORRelacaoGeral");
    auto viaPlugin = PrepareReport(kNome);
    plugin.Imprimir(*viaPlugin);
    auto direct = PrepareReport(kNome);
    Imprimir<TVaelORRelacaoGeral>(*direct);
    EXPECT_FALSE(Body(*direct).empty());
    EXPECT_EQ(Body(*viaPlugin), Body(*direct));
    // Versao needs only a default report object, with no parameters prepared.
    korm::TnrwReport report;
    EXPECT_EQ(TVaelORRelacaoGeral(&report).Versao(), "[versao: 1.1.29.0]");
}

}  // namespace
