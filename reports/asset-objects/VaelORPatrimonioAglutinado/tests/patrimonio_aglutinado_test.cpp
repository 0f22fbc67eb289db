// The agglutinated-assets list on a small company built here, every expected line worked out by
// hand from it.
//
// Company 1, accounts 1101 "1.1", 1102 "1.2", 1103 "1.0". Agglutinated records (record, estab,
// asset, account, date, invoice, asset value) and their origins (record, estab, account, value):
//   10  1  Conjunto      1101  2024-03-01  123   350,00 (the record itself 349,00)
//          <- 1 (1, 1101, Modulo A, 100,00), 2 (1, 1102, Modulo B, 200,00), 3 (1, 1103, Modulo C, 50,00)
//   11  1  Par           1102  2024-01-15  none   45,00
//          <- 4 (1, 1101, Peca, 40,00), 5 (2, 1101, Outra, 60,00: another establishment)
//   12  1  Antigo        1101  2023-12-31  9      10,00  <- 6 (1, 1101, Velha, 10,00)
//   20  2  Sul Conjunto  1101  2024-05-05  7      70,00  <- 21 (2, 1101, Sul Peca, 70,00)
//   30  3  Vazio         1101  2024-02-02  8      30,00  <- 31 (1, 1101, Longe, 30,00: another establishment)
// Company 9 has an agglutination but no EMPRESA row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "VaelORPatrimonioAglutinado.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"
#include "tests/relacao_fixture.h"

using vael::testing::Cell;
using vael::testing::Imprimir;
using vael::testing::LabelText;
using vael::testing::PrepareReport;
using vael::testing::Row;
using vael::VaelORPatrimonioAglutinado::TVaelORPatrimonioAglutinado;

namespace {

using Lines = std::vector<std::string>;
// Name under which the report is prepared and its plugin looked up.
constexpr const char* kNome = "VaelORPatrimonioAglutinado";

// Builds the company described above into the fixture database. Company 9 gets establishments,
// accounts, records and a group but no EMPRESA row, so selecting it must be refused.
void InsertCompany(vael::testing::FixtureDb& db) {
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
    db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Sul"}},
                        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 3}, {"APELIDOESTAB", "Vazio"}},
                        {{"CODIGOEMPRESA", 9}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Nove"}}});
    std::vector<Row> contas;
    // Classification order (1.0 for 1103, 1.1 for 1101, 1.2 for 1102) differs from account number
    // order, so the listing shows which of the two it follows.
    for (auto [emp, conta, classif] : std::vector<std::tuple<int, int, const char*>>{
             {1, 1101, "1.1"}, {1, 1102, "1.2"}, {1, 1103, "1.0"}, {9, 1101, "1.1"}})
        contas.push_back({{"CODIGOEMPRESA", emp},
                          {"CONTACTB", conta},
                          {"CLASSIFCONTA", classif},
                          {"DESCRCONTA", "Conta"},
                          {"TIPOCONTA", 2},
                          {"CONTAIMOB", 1}});
    db.Insert("PLANOESPEC", contas);

    std::vector<Row> objetos, registros;
    // Each tuple makes an asset and its accounting record under the same code. valorObj goes to
    // the asset and valor to the record. Record 10 (350 against 349) and record 11 (45 against
    // 100) differ, so the printed value tells which one the report reads. Record 11 gets a null
    // invoice.
    for (auto [emp, reg, estab, descr, conta, data, nf, valorObj, valor] :
         std::vector<std::tuple<int, int, int, const char*, int, const char*, Cell, double, double>>{
             {1, 10, 1, "Conjunto", 1101, "2024-03-01", 123, 350.00, 349.00},
             {1, 1, 1, "Modulo A", 1101, "2020-01-01", 1, 100.00, 100.00},
             {1, 2, 1, "Modulo B", 1102, "2020-01-01", 2, 200.00, 200.00},
             {1, 3, 1, "Modulo C", 1103, "2020-01-01", 3, 50.00, 50.00},
             {1, 11, 1, "Par", 1102, "2024-01-15", nullptr, 45.00, 100.00},
             {1, 4, 1, "Peca", 1101, "2020-01-01", 4, 40.00, 40.00},
             {1, 5, 2, "Outra", 1101, "2020-01-01", 5, 60.00, 60.00},
             {1, 12, 1, "Antigo", 1101, "2023-12-31", 9, 10.00, 10.00},
             {1, 6, 1, "Velha", 1101, "2020-01-01", 6, 10.00, 10.00},
             {1, 20, 2, "Sul Conjunto", 1101, "2024-05-05", 7, 70.00, 70.00},
             {1, 21, 2, "Sul Peca", 1101, "2020-01-01", 21, 70.00, 70.00},
             {1, 30, 3, "Vazio", 1101, "2024-02-02", 8, 30.00, 30.00},
             {1, 31, 1, "Longe", 1101, "2020-01-01", 31, 30.00, 30.00},
             {9, 90, 1, "Nove", 1101, "2024-02-02", 1, 1.00, 1.00},
             {9, 91, 1, "Nove A", 1101, "2020-01-01", 2, 1.00, 1.00}}) {
        objetos.push_back({{"CODIGOEMPRESA", emp},
                           {"CODIGOPATRIMONIOOBJ", reg},
                           {"DESCRPATRIMONIO", descr},
                           {"DATALCTOPAT", data},
                           {"VALORPATRIMONIO", valorObj}});
        // Every record is stored with BAIXADO "0".
        registros.push_back({{"CODIGOEMPRESA", emp},
                             {"CODIGOPATRIMONIOOBJCTB", reg},
                             {"CODIGOESTAB", estab},
                             {"CODIGOPATRIMONIOOBJ", reg},
                             {"CONTACTB", conta},
                             {"NUMERONF", nf},
                             {"DATALCTOPAT", data},
                             {"VALORPATRIMONIO", valor},
                             {"BAIXADO", "0"}});
    }
    db.Insert("PATRIMONIOOBJ", objetos);
    db.Insert("PATRIMONIOOBJCTB", registros);
    std::vector<Row> grupos;
    // Each row is (company, merged record, origin record). Origin 5 lies in establishment 2 under
    // a merge of establishment 1, and origin 31 lies in establishment 1 under a merge of
    // establishment 3.
    for (auto [emp, agl, ori] : std::vector<std::tuple<int, int, int>>{{1, 10, 1},
                                                                       {1, 10, 2},
                                                                       {1, 10, 3},
                                                                       {1, 11, 4},
                                                                       {1, 11, 5},
                                                                       {1, 12, 6},
                                                                       {1, 20, 21},
                                                                       {1, 30, 31},
                                                                       {9, 90, 91}})
        grupos.push_back({{"CODIGOEMPRESA", emp}, {"CODIGOPATRIMONIOOBJCTB", agl}, {"CODIGOPATRIMONIOOBJCTBORI", ori}});
    db.Insert("PATRIMONIOOBJGRUPO", grupos);
}

// The fixture loads InsertCompany into each database before a test.
class Aglutinado : public relacao_test::EmpresaDoPrograma<InsertCompany> {};

Lines Body(const korm::TnrwReport& report) { return vael::testing::Lines(report.PageLog(), {1, 8}); }

// Prints the report and returns the checked lines. It also expects no after-section handler to be
// left set on the report.
Lines Listar(const vael::testing::Params& params) {
    auto report = PrepareReport(kNome, params);
    Imprimir<TVaelORPatrimonioAglutinado>(*report);
    EXPECT_EQ(report->OnAfterSection, nullptr);
    return Body(*report);
}

// The whole of 2024, which leaves record 12 (31/12/2023) out.
const vael::testing::Params k2024 = {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}};

// Record 11 (15/01) prints before record 10 (01/03) because the merged-record index leads with the
// date. Record 10's origins come as Modulo C, A, B, following classifications 1.0, 1.1, 1.2. Each
// printed line is followed by a blank line, and each group by one more.
TEST_F(Aglutinado, ListOfTheYearLineByLine) {
    // Matriz's last group leaves its filter (record 10) on the origins; Sul's origins belong to
    // records 11 and 20, so Sul prints only because reloading them drops that filter. Vazio's
    // agglutination has no origin in Vazio: nothing prints for it. The agglutinated record shows
    // its asset's value; record 11 has no invoice; Outra (Sul) is not listed under record 11.
    const Lines expected = {
        "10|Filial: Matriz",
        "10|",
        "9|15/01/2024|000000|1102|1.2  Par|45,00",
        "10|",
        "9|||1101|1.1  Peca|40,00",
        "10|",
        "10|",
        "9|01/03/2024|000123|1101|1.1  Conjunto|350,00",
        "10|",
        "9|||1103|1.0  Modulo C|50,00",
        "10|",
        "9|||1101|1.1  Modulo A|100,00",
        "10|",
        "9|||1102|1.2  Modulo B|200,00",
        "10|",
        "10|",
        "10|Filial: Sul",
        "10|",
        "9|05/05/2024|000007|1101|1.1  Sul Conjunto|70,00",
        "10|",
        "9|||1101|1.1  Sul Peca|70,00",
        "10|",
        "10|",
    };
    EXPECT_EQ(Listar(k2024), expected);
}

// Each case overrides some of the 2024 parameters. It checks the RData column of section 9 and
// counts section-10 texts that start with "Filial: ".
TEST_F(Aglutinado, FiltersAndPeriod) {
    struct Case {
        vael::testing::Params params;
        Lines dates;  // of the agglutinated records (the origin lines have none)
        int branchLines;
    };
    // With account 1101, merges 10 and 20 remain: 11 is on 1102, 12 is outside the period and 30
    // has no origin in its establishment. Establishment 1 alone prints no caption. Establishment 3
    // prints nothing at all. The last day of 2023 gives merge 12 with its one origin.
    const Case cases[] = {
        // The account narrows the agglutinated records only; their origins are listed whatever
        // their account.
        {{{"pContaCTB", "1101"}}, {"01/03/2024", "", "", "", "05/05/2024", ""}, 2},
        {{{"pCodigoEstab", "1"}}, {"15/01/2024", "", "01/03/2024", "", "", ""}, 0},
        {{{"pCodigoEstab", "3"}}, {}, 0},
        {{{"pDataInicial", "31/12/2023"}, {"pDataFinal", "31/12/2023"}}, {"31/12/2023", ""}, 1},
    };
    for (const Case& c : cases) {
        // The first overridden parameter names the case in a failure message.
        SCOPED_TRACE(c.params.begin()->first + "=" + c.params.begin()->second);
        vael::testing::Params params = k2024;
        for (const auto& [k, v] : c.params) params[k] = v;
        auto report = PrepareReport(kNome, params);
        Imprimir<TVaelORPatrimonioAglutinado>(*report);
        EXPECT_EQ(vael::testing::Column(report->PageLog(), 9, "RData"), c.dates);
        int filiais = 0;
        for (const std::string& t : vael::testing::Column(report->PageLog(), 10, "RTexto"))
            filiais += t.rfind("Filial: ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(filiais, c.branchLines);
        // When nothing is listed, not even the header reaches the page log.
        if (c.dates.empty()) {
            EXPECT_TRUE(report->PageLog().sections.empty());
        }
    }
}

// Book mode with sheet 2: the header shows the sheet as 0002. The book number is not given, so it
// takes its default of 1 and shows 0001.
TEST_F(Aglutinado, BookRefusalsAndAFailureHalfWay) {
    vael::testing::Params livro = k2024;
    livro["pExibirLivro"] = "1";
    livro["pNumFolha"] = "2";
    auto report = PrepareReport(kNome, livro);
    Imprimir<TVaelORPatrimonioAglutinado>(*report);
    EXPECT_EQ(LabelText(report->PageLog().sections.front(), "cabFolha"), "Folha: 0002");
    EXPECT_EQ(LabelText(report->PageLog().sections.front(), "cabLivro"), "Livro: 0001");

    // A reversed period and a text that is no interval are refused. The company list 1,9 reaches
    // company 9, which has no EMPRESA row, only after company 1.
    const std::vector<relacao_test::TRecusa> recusas = {
        {{{"pDataInicial", "02/01/2024"}, {"pDataFinal", "01/01/2024"}},
         "A data inicial deve ser inferior a data final.",
         false},
        {{{"pContaCTB", "1101 or 1=1"}}, "Intervalo inválido: '1101 or 1=1'", false},
        {{{"pCodigoEmpresa", "1,9"}}, "Empresa 9 não encontrada.", true},
    };
    relacao_test::ExpectRefusals<TVaelORPatrimonioAglutinado>(kNome, recusas, k2024);
    // Company 77 has no rows. The run must not throw and must leave the page log empty.
    auto vazia = PrepareReport(kNome, {{"pCodigoEmpresa", "77"}, {"pDataInicial", "02/01/2024"}});
    EXPECT_NO_THROW(Imprimir<TVaelORPatrimonioAglutinado>(*vazia));
    EXPECT_TRUE(vazia->PageLog().sections.empty());
}

// The report loaded as a plugin by its class name must print the same body as the class called
// directly.
TEST_F(Aglutinado, PluginPrintsTheSameAsItsClass) {
    relacao_test::ExpectPluginPrintsAsClass<TVaelORPatrimonioAglutinado>(kNome, "TVaelORPatrimonioAglutinado", k2024,
                                                                         Body);
    korm::TnrwReport report;
    EXPECT_EQ(TVaelORPatrimonioAglutinado(&report).Versao(), "[versao: 1.1.26.0]");
}

}  // namespace
