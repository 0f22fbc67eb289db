// The written-off assets list on a small company built here, every expected line worked out by
// hand from it.
//
// Company 1, accounts 1101 "1.1 Maquinas" (rate 10) and 1102 "1.2 Veiculos" (rate 20).
//  record estab asset        account item date        value    acc.  write-off  type value   residual summary
//    1     1    Torno T-1    1101    1    2020-01-01  1000.00  200   10/03/2024  1   1000.00  650.00  "Venda NF 1"
//    2     1    Mesa (none)  1101    2    2021-01-01   500.00    0   05/05/2024  2    500.00  400.00  (none), qty 2
//    3     1    Carro C-3    1102    3    2023-01-01  2400.00    0   01/06/2024  3   2400.00 2400.00  "Transferência"
//    4     1    Prensa P-4   1102    4    2023-01-01   300.00    0   01/07/2024  4    300.00  300.00  "Aglutinação no
//    bem X" 5     1    Velho V-5    1101    5    2019-01-01   100.00    0   31/12/2023  1    100.00  100.00  before the
//    period 6     1    Estranho E-6 1101    6    2022-01-01    60.00    0   08/08/2024  7     60.00   60.00  unknown
//    type 7     2    Sul S-7      1101    7    2022-01-01    80.00    0   09/09/2024  1     80.00   80.00
// Charges: record 1 01/2024 50, 02/2024 50 (charges 200 + 100, period 100); record 2 01/2024 100.
// Company 2 writes off 0,00 (charges 7, residual 5), company 3 50,00 (residual 20); company 9
// has a write-off but no EMPRESA row.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "VaelORPatrimonioBaixado.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

using vael::testing::Cell;
using vael::testing::Column;
using vael::testing::Imprimir;
using vael::testing::LabelText;
using vael::testing::PrepareReport;
using vael::testing::Row;
using vael::VaelORPatrimonioBaixado::TVaelORPatrimonioBaixado;

namespace {

using Lines = std::vector<std::string>;
// The same name drives PrepareReport and the plugin lookup, so both runs in
// PluginPrintsTheSameAsItsClass use one report definition.
constexpr const char* kNome = "VaelORPatrimonioBaixado";

// Inserted once for the whole suite. Each asset gets the same number as its object key, its record
// key and its item number, so "10|1|0000000001" reads as record 1, item 1.
void InsertCompany(vael::testing::FixtureDb& db) {
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                          {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}},
                          {{"CODIGOEMPRESA", 3}, {"NOMEEMPRESA", "Empresa Tres"}}});
    // Company 9 has an establishment but no EMPRESA row. That is what makes the "3,9" case fail
    // after company 3 has printed.
    db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Sul"}},
                        {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Dois"}},
                        {{"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Tres"}},
                        {{"CODIGOEMPRESA", 9}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Nove"}}});
    // Every company's account uses number 1101, so the account filter and the "2-3" company run
    // look at the same account in each company.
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
    // All accounts are inserted with TIPOCONTA 2 and CONTAIMOB 1.
    db.Insert("PLANOESPEC", contas);

    std::vector<Row> objetos, registros, baixas;
    // Pre-incremented, so the write-off keys run 1 to 10 in the order of the rows below.
    int codigoBaixa = 0;
    // Cell allows nullptr. Record 2 has no plate number, so its description prints as plain
    // "Mesa". A null summary prints no section-14 line.
    for (auto [emp, reg, estab, descr, chapa, conta, data, valor, acum, dataBaixa, tipo, valorBaixa, qtde, residual,
               sumaria] : std::vector<std::tuple<int, int, int, const char*, Cell, int, const char*, double, double,
                                                 const char*, int, double, int, double, Cell>>{
             {1, 1, 1, "Torno", "T-1", 1101, "2020-01-01", 1000.00, 200, "2024-03-10", 1, 1000.00, 1, 650.00,
              "Venda NF 1"},
             {1, 2, 1, "Mesa", nullptr, 1101, "2021-01-01", 500.00, 0, "2024-05-05", 2, 500.00, 2, 400.00, nullptr},
             {1, 3, 1, "Carro", "C-3", 1102, "2023-01-01", 2400.00, 0, "2024-06-01", 3, 2400.00, 1, 2400.00,
              "Transferência"},
             {1, 4, 1, "Prensa", "P-4", 1102, "2023-01-01", 300.00, 0, "2024-07-01", 4, 300.00, 1, 300.00,
              "Aglutinação no bem X"},
             {1, 5, 1, "Velho", "V-5", 1101, "2019-01-01", 100.00, 0, "2023-12-31", 1, 100.00, 1, 100.00, nullptr},
             {1, 6, 1, "Estranho", "E-6", 1101, "2022-01-01", 60.00, 0, "2024-08-08", 7, 60.00, 1, 60.00, nullptr},
             {1, 7, 2, "Sul", "S-7", 1101, "2022-01-01", 80.00, 0, "2024-09-09", 1, 80.00, 1, 80.00, nullptr},
             {2, 20, 1, "Zero", "Z-1", 1101, "2022-01-01", 10.00, 7, "2024-02-02", 1, 0.00, 1, 5.00, nullptr},
             {3, 30, 1, "Banco", "B-1", 1101, "2022-01-01", 50.00, 0, "2024-02-02", 1, 50.00, 1, 20.00, nullptr},
             {9, 90, 1, "Nove", "N-1", 1101, "2022-01-01", 1.00, 0, "2024-02-02", 1, 1.00, 1, 1.00, nullptr}}) {
        objetos.push_back({{"CODIGOEMPRESA", emp},
                           {"CODIGOPATRIMONIOOBJ", reg},
                           {"DESCRPATRIMONIO", descr},
                           {"NUMEROCHAP", chapa},
                           {"DATALCTOPAT", data}});
        // Every record is marked BAIXADO "1" and QUANTIDADE equals the quantity written off.
        registros.push_back({{"CODIGOEMPRESA", emp},
                             {"CODIGOPATRIMONIOOBJCTB", reg},
                             {"CODIGOESTAB", estab},
                             {"CODIGOPATRIMONIOOBJ", reg},
                             {"CONTACTB", conta},
                             {"NUMEROITEM", reg},
                             {"DATALCTOPAT", data},
                             {"QUANTIDADE", qtde},
                             {"VALORPATRIMONIO", valor},
                             {"VALORENCARGOACUM", acum},
                             {"BAIXADO", "1"}});
        // Every write-off is inserted with BAIXAPARCIAL "0".
        baixas.push_back({{"CODIGOPATRIMONIOOBJBAIXA", ++codigoBaixa},
                          {"CODIGOEMPRESA", emp},
                          {"CODIGOPATRIMONIOOBJCTB", reg},
                          {"DATABAIXA", dataBaixa},
                          {"VALORBAIXA", valorBaixa},
                          {"TIPOBAIXA", tipo},
                          {"QUANTIDADEBAIXA", qtde},
                          {"BAIXAPARCIAL", "0"},
                          {"SUMARIABAIXA", sumaria},
                          {"VALORRESIDUAL", residual}});
    }
    db.Insert("PATRIMONIOOBJ", objetos);
    db.Insert("PATRIMONIOOBJCTB", registros);
    db.Insert("PATRIMONIOOBJBAIXA", baixas);
    std::vector<Row> encargos;
    // The monthly rows run from day 01 to day 28. Record 1 gets 50 + 50 = 100 in the period, on
    // top of its accumulated 200, for charges of 300. Record 2 gets 100, with 0 accumulated.
    for (auto [reg, mes, valor] : std::vector<std::tuple<int, const char*, double>>{
             {1, "2024-01", 50.00}, {1, "2024-02", 50.00}, {2, "2024-01", 100.00}})
        encargos.push_back({{"CODIGOEMPRESA", 1},
                            {"CODIGOPATRIMONIOOBJCTB", reg},
                            {"CONTACTB", 1101},
                            {"DATAINICIAL", std::string(mes) + "-01"},
                            {"DATAFINAL", std::string(mes) + "-28"},
                            {"VALORENCARGO", valor}});
    db.Insert("PATRIMONIOENCCTB", encargos);
}

// The database is built in SetUpTestSuite and released in TearDownTestSuite, so one database
// serves every test below.
class Baixado : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db_ = std::make_unique<vael::testing::FixtureDb>();
        InsertCompany(*db_);
    }
    static void TearDownTestSuite() { db_.reset(); }
    static inline std::unique_ptr<vael::testing::FixtureDb> db_;
};

// Turns the page log into "section|fields" lines, as in "9|Filial: Matriz".
Lines Body(const korm::TnrwReport& report) { return vael::testing::Lines(report.PageLog(), {1}); }

// Worked figures: record 1's share is 300 / 1000 = 30,00 and its quota is 1000 / 120 = 8,33.
// Account 1101 sums 1000 + 500 + 60 = 1.560,00, charges 300 + 100 + 0 = 400,00, period charges
// 200,00 and residual 650 + 400 + 60 = 1.110,00. Type 7 leaves the type column empty.
TEST_F(Baixado, ListOfTheYearLineByLine) {
    // Record 5's write-off lies before the period. Lines 11: acquisition, write-off, quantity,
    // value, charges, period charges, residual, rate, share charged, quota (value / 120 at 10 %,
    // / 60 at 20 %, not rounded before formatting).
    auto report = PrepareReport(kNome);
    Imprimir<TVaelORPatrimonioBaixado>(*report);
    const Lines expected = {
        "9|Filial: Matriz",
        "9|",
        "9|Conta Contábil: 1101 - 1.1  Maquinas",
        "9|",
        "10|1|0000000001|0|Chap.:T-1 - Descr.:Torno|Vendido",
        "9|",
        "11|01/01/2020|10/03/2024|1|1.000,00|300,00|100,00|650,00|10,00|30,00|8,33",
        "14|Venda NF 1",
        "9|",
        "10|2|0000000002|0|Mesa|Perdido",
        "9|",
        "11|01/01/2021|05/05/2024|2|500,00|100,00|100,00|400,00|10,00|20,00|4,17",
        "9|",
        "10|6|0000000006|0|Chap.:E-6 - Descr.:Estranho|",
        "9|",
        "11|01/01/2022|08/08/2024|1|60,00|0,00|0,00|60,00|10,00|0,00|0,50",
        "9|",
        "12|Conta Contábil 1101|1.560,00|400,00|200,00|1.110,00",
        "9|",
        "9|Conta Contábil: 1102 - 1.2  Veiculos",
        "9|",
        "10|3|0000000003|0|Chap.:C-3 - Descr.:Carro|Transferência",
        "9|",
        "11|01/01/2023|01/06/2024|1|2.400,00|0,00|0,00|2.400,00|20,00|0,00|40,00",
        "14|Transferência",
        "9|",
        "10|4|0000000004|0|Chap.:P-4 - Descr.:Prensa|Aglutinação",
        "9|",
        "11|01/01/2023|01/07/2024|1|300,00|0,00|0,00|300,00|20,00|0,00|5,00",
        "14|Aglutinação no bem X",
        "9|",
        "12|Conta Contábil 1102|2.700,00|0,00|0,00|2.700,00",
        "9|",
        "12|Filial Matriz|4.260,00|400,00|200,00|3.810,00",
        "9|",
        "9|Filial: Sul",
        "9|",
        "9|Conta Contábil: 1101 - 1.1  Maquinas",
        "9|",
        "10|7|0000000007|0|Chap.:S-7 - Descr.:Sul|Vendido",
        "9|",
        "11|01/01/2022|09/09/2024|1|80,00|0,00|0,00|80,00|10,00|0,00|0,67",
        "9|",
        "12|Conta Contábil 1101|80,00|0,00|0,00|80,00",
        "9|",
        "12|Filial Sul|80,00|0,00|0,00|80,00",
        // The page (46 body lines under the 74 pt header) is full: the blank line is left out
        // and the period total opens page 2.
        "12|Período até 31/12/2024|4.340,00|400,00|200,00|3.890,00",
    };
    // Besides the lines, the run must leave no OnAfterSection handler behind, number the first
    // page "Página: 1" when no book is asked for, and end on page 2.
    EXPECT_EQ(Body(*report), expected);
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(LabelText(report->PageLog().sections.front(), "cabFolha"), "Página: 1");
    EXPECT_EQ(report->PageLog().pageCount, 2);
}

// Each case lists the records expected in print order: account 1101 of Matriz, then 1102, then
// Sul. Types 3 and 4 select only their own write-off, while 2 and an empty text list every
// write-off in the period.
TEST_F(Baixado, WriteOffTypesAndAccounts) {
    struct Case {
        vael::testing::Params params;
        Lines records;
    };
    const Case cases[] = {
        {{{"pTipoBaixa", "1"}}, {"1", "2", "7"}},  // sales and losses together
        {{{"pTipoBaixa", "2"}}, {"1", "2", "6", "3", "4", "7"}},
        {{{"pTipoBaixa", ""}}, {"1", "2", "6", "3", "4", "7"}},
        {{{"pTipoBaixa", "3"}}, {"3"}},
        {{{"pTipoBaixa", "4"}}, {"4"}},
        {{{"pContaCtb", "1102"}}, {"3", "4"}},  // Sul has none: not even its caption
        {{{"pCodigoEstab", "2"}}, {"7"}},
        {{{"pDataInicial", "10/03/2024"}, {"pDataFinal", "10/03/2024"}}, {"1"}},
    };
    for (const Case& c : cases) {
        // The trace names only the first parameter of a case.
        SCOPED_TRACE(c.params.begin()->first + "=" + c.params.begin()->second);
        auto report = PrepareReport(kNome, c.params);
        Imprimir<TVaelORPatrimonioBaixado>(*report);
        // Collects RNroLcto from the section-10 lines, in the order they were printed.
        EXPECT_EQ(Column(report->PageLog(), 10, "RNroLcto"), c.records);
        const Lines captions = Column(report->PageLog(), 9, "RTexto");
        // "Filial: Sul" must appear exactly once when record 7 is listed and never otherwise. The
        // caption still prints when establishment 2 is the only one selected.
        EXPECT_EQ(std::count(captions.begin(), captions.end(), "Filial: Sul"),
                  std::count(c.records.begin(), c.records.end(), "7"));
    }
}

// Company 3's line is 50,00 written off with a residual of 20,00. Any of company 2's 7 of charges
// or 5 of residual leaking in would change it.
TEST_F(Baixado, PeriodTotalBelongsToItsCompanyAlone) {
    // Company 2 writes off 0,00: no period line, and its charges and residual do not reach
    // company 3's period total.
    auto report = PrepareReport(kNome, {{"pCodigoEmpresa", "2-3"}});
    Imprimir<TVaelORPatrimonioBaixado>(*report);
    Lines periodos;
    for (const std::string& l : Body(*report))
        if (l.rfind("12|Período", 0) == 0) periodos.push_back(l);
    EXPECT_EQ(periodos, (Lines{"12|Período até 31/12/2024|50,00|0,00|0,00|20,00"}));
}

// In book mode the sheet and book numbers come from the parameters, padded to four digits: 4
// becomes "0004" and 6 becomes "0006".
TEST_F(Baixado, BookRefusalsAndAFailureHalfWay) {
    auto livro = PrepareReport(kNome, {{"pExibirLivro", "1"}, {"pNumFolha", "4"}, {"pNumLivro", "6"}});
    Imprimir<TVaelORPatrimonioBaixado>(*livro);
    EXPECT_EQ(LabelText(livro->PageLog().sections.front(), "cabFolha"), "Folha: 0004");
    EXPECT_EQ(LabelText(livro->PageLog().sections.front(), "cabLivro"), "Livro: 0006");

    struct Case {
        vael::testing::Params params;
        std::string message;
        bool printed;
    };
    // The date and account cases must throw before any section is printed. Company 9 must throw
    // only after company 3's sections are in the log.
    const Case cases[] = {
        {{{"pDataInicial", "02/01/2024"}, {"pDataFinal", "01/01/2024"}},
         "A data inicial deve ser inferior a data final.",
         false},
        {{{"pContaCtb", "1102 or 1=1"}}, "Intervalo inválido: '1102 or 1=1'", false},
        {{{"pCodigoEmpresa", "3,9"}}, "Empresa 9 não encontrada.", true},  // company 3 printed first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto report = PrepareReport(kNome, c.params);
        try {
            Imprimir<TVaelORPatrimonioBaixado>(*report);
            // Reached only when Imprimir returns normally; every case here must throw.
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(report->PageLog().sections.empty(), !c.printed);
        // Even after an exception, no OnAfterSection handler may be left installed.
        EXPECT_EQ(report->OnAfterSection, nullptr);
    }
}

// The plugin must expose the class by name and print a body identical to a direct run. Versao is
// checked on an instance built on a bare report.
TEST_F(Baixado, PluginPrintsTheSameAsItsClass) {
    vael::testing::Plugin plugin(kNome);
    EXPECT_STREQ(plugin.Class()->name, "TVaelORPatrimonioBaixado");
    auto viaPlugin = PrepareReport(kNome);
    plugin.Imprimir(*viaPlugin);
    auto direct = PrepareReport(kNome);
    Imprimir<TVaelORPatrimonioBaixado>(*direct);
    EXPECT_EQ(Body(*viaPlugin), Body(*direct));
    korm::TnrwReport report;
    EXPECT_EQ(TVaelORPatrimonioBaixado(&report).Versao(), "[versao: 1.1.41.0]");
}

}  // namespace
