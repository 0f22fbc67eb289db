// The item ledger on a small company built here, every expected line worked out by hand from the
// rows below; the operation texts and record kinds through a stand-in module.
//
// Company 1: Matriz (1), Filial (2). Accounts 1201 Maquinas, 1202 Veiculos; cost centres 10
// Producao, 20 Adm. Allocations (code, item, estab, account, centre, first day, last day, value):
//   101  1  1  1201  10  2023-05-10  -           1200.00
//   102  2  1  1201  10  2024-01-20  2024-03-15   500.00  sold on 2024-03-15
//   103  3  1  1202  20  2023-01-01  2024-02-10   800.00  transferred to 104
//   104  3  2  1202  20  2024-02-10  -            800.00  (origin 103)
// Fiscal charges (allocation, kind, last day, value): 101 1 2023-12-31 10, 101 1 2024-01-31 10,
// 101 1 2024-02-29 10, 102 1 2024-02-29 5, 102 3 2024-03-15 5, 103 6 2021-12-31 90,
// 103 1 2024-01-31 10, 103 4 2024-02-10 100, 104 5 2024-02-10 100; and one corporate charge of
// 101 (7,00 on 2024-01-31) that the fiscal ledger leaves out. Period 01/01/2024 to 31/03/2024.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VaelORRazaoBem.h"
#include "dataaccess/datamodule.h"
#include "dataaccess/fielddefinition.h"
#include "runtime/convert.h"
#include "suite/TVaelDPRazaoContaCtb.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::testing::Row;
using vael::VaelORRazaoBem::TVaelORRazaoBem;
using Lines = std::vector<std::string>;

namespace {

// SetUp writes the company described above into db for every test. Rodar runs the report against
// it and returns it so the page log can be inspected.
class RazaoBem : public ::testing::Test {
protected:
    void SetUp() override {
        db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
        db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}}});
        db.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"DESCRCONTA", "Maquinas"}},
                                 {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1202}, {"DESCRCONTA", "Veiculos"}}});
        db.Insert("CENTROCUSTO", {{{"CODIGOEMPRESA", 1},
                                   {"CODIGOCENTROCUSTO", 10},
                                   {"CLASSIFCENTROCUSTO", "1"},
                                   {"DESCRCENTROCUSTO", "Producao"}},
                                  {{"CODIGOEMPRESA", 1},
                                   {"CODIGOCENTROCUSTO", 20},
                                   {"CLASSIFCENTROCUSTO", "2"},
                                   {"DESCRCENTROCUSTO", "Adm"}}});
        db.Insert("PATBEM", {{{"CODIGOBEM", 1}, {"CODIGOEMPRESA", 1}, {"NUMEROBEM", 1}},
                             {{"CODIGOBEM", 2}, {"CODIGOEMPRESA", 1}, {"NUMEROBEM", 2}},
                             {{"CODIGOBEM", 3}, {"CODIGOEMPRESA", 1}, {"NUMEROBEM", 3}}});
        // Tuple order: code, item, establishment, account, centre, first day, last day, value,
        // origin allocation. nullptr leaves the last day or the origin empty.
        std::vector<Row> alocs;
        for (auto [cod, bem, estab, conta, cc, ini, fim, valor, ori] : std::vector<
                 std::tuple<int, int, int, int, int, const char*, vael::testing::Cell, double, vael::testing::Cell>>{
                 {101, 1, 1, 1201, 10, "2023-05-10", nullptr, 1200.00, nullptr},
                 {102, 2, 1, 1201, 10, "2024-01-20", "2024-03-15", 500.00, nullptr},
                 {103, 3, 1, 1202, 20, "2023-01-01", "2024-02-10", 800.00, nullptr},
                 {104, 3, 2, 1202, 20, "2024-02-10", nullptr, 800.00, 103}})
            alocs.push_back({{"CODIGOBEMCONTACONTABIL", cod},
                             {"CODIGOEMPRESA", 1},
                             {"CODIGOBEM", bem},
                             {"CODIGOESTAB", estab},
                             {"CONTACTB", conta},
                             {"CODIGOCENTROCUSTO", cc},
                             {"DATAINICIAL", ini},
                             {"DATAFINAL", fim},
                             {"VALOR", valor},
                             {"CODIGOORIGEM", ori}});
        db.Insert("PATBEMCONTACONTABIL", alocs);
        // Each item has its fiscal configuration: without one it would add no value.
        db.Insert("PATCFGBEM",
                  {{{"CODIGOCFGBEM", 1}, {"CODIGOBEM", 1}, {"TIPODEPRECIACAO", 1}, {"TIPOCONFIGURACAO", 1}},
                   {{"CODIGOCFGBEM", 2}, {"CODIGOBEM", 2}, {"TIPODEPRECIACAO", 1}, {"TIPOCONFIGURACAO", 1}},
                   {{"CODIGOCFGBEM", 3}, {"CODIGOBEM", 3}, {"TIPODEPRECIACAO", 1}, {"TIPOCONFIGURACAO", 1}}});
        // Allocation 102 is written off on its last day with TIPOBAIXA 3, and 103 is transferred
        // on its last day, matching the table above.
        db.Insert("PATBAIXABEMCONTACONTABIL",
                  {{{"CODIGOBEMCONTACONTABIL", 102}, {"TIPOBAIXA", 3}, {"DATABAIXA", "2024-03-15"}}});
        db.Insert("PATTRANSFBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 103}, {"DATATRANSF", "2024-02-10"}}});
        std::vector<Row> encs;
        // Gives the charges sequential codes from 1.
        int n = 0;
        // Tuple order: allocation, item, establishment, account, charge kind, TIPODEPRECIACAO,
        // last day, value. Every charge gets configuration 1 and the same first day.
        for (auto [aloc, bem, estab, conta, tipo, dep, fim, valor] :
             std::vector<std::tuple<int, int, int, int, int, int, const char*, double>>{
                 {101, 1, 1, 1201, 1, 1, "2023-12-31", 10},
                 {101, 1, 1, 1201, 1, 1, "2024-01-31", 10},
                 {101, 1, 1, 1201, 1, 1, "2024-02-29", 10},
                 {101, 1, 1, 1201, 1, 2, "2024-01-31", 7},
                 {102, 2, 1, 1201, 1, 1, "2024-02-29", 5},
                 {102, 2, 1, 1201, 3, 1, "2024-03-15", 5},
                 {103, 3, 1, 1202, 6, 1, "2021-12-31", 90},
                 {103, 3, 1, 1202, 1, 1, "2024-01-31", 10},
                 {103, 3, 1, 1202, 4, 1, "2024-02-10", 100},
                 {104, 3, 2, 1202, 5, 1, "2024-02-10", 100}})
            encs.push_back({{"CODIGOENCCONTACONTABIL", ++n},
                            {"CODIGOBEM", bem},
                            {"CODIGOESTAB", estab},
                            {"CONTACTB", conta},
                            {"TIPODEPRECIACAO", dep},
                            {"TIPOCONFIGURACAO", 1},
                            {"TIPOENCARGO", tipo},
                            {"DATAINICIAL", "2000-01-01"},
                            {"DATAFINAL", fim},
                            {"VALOR", valor},
                            {"CODIGOBEMCONTACONTABIL", aloc}});
        db.Insert("PATENCCONTACONTABIL", encs);
    }

    // emplace keeps any value the caller already put in p, so the company and period set here are
    // only defaults.
    std::unique_ptr<korm::TnrwReport> Rodar(vael::testing::Params p) {
        p.emplace("pCodigoEmpresa", "1");
        p.emplace("pDataInicial", "01/01/2024");
        p.emplace("pDataFinal", "31/03/2024");
        auto report = PrepareReport("VaelORRazaoBem", p);
        Imprimir<TVaelORRazaoBem>(*report);
        // No section handler may be left set after the run.
        EXPECT_EQ(report->OnAfterSection, nullptr);
        return report;
    }

    vael::testing::FixtureDb db;
};

// Each page-log line reads as the section number followed by its values separated by "|".
Lines Body(const korm::TnrwReport& r) { return vael::testing::Lines(r.PageLog(), {1, 8}); }

// Worked: the opening holds only allocation 101 (1.200,00). 102 adds 500,00 to make 1.700,00, and
// its write-off takes the balance back to 1.200,00. Charges open at the 10,00 of 2023; January
// adds 10,00 and February adds 10,00 plus 5,00. The 5,00 write-off leaves 30,00, and the 7,00 of
// the other basis never appears.
const Lines k1201 = {
    "10|01/01/2024|Saldo Anterior|Matriz||1.200,00",
    "10|20/01/2024|Aquisições no Período|Matriz|500,00|1.700,00",
    "10|15/03/2024|Baixas no Período|Matriz|500,00 D|1.200,00",
    "10|31/03/2024|Saldo Atual|Matriz||1.200,00",
    "12|Encargos",
    "10|01/01/2024|Saldo Anterior|Matriz||10,00",
    "10|31/01/2024|Encargos no Período|Matriz|10,00|20,00",
    "10|29/02/2024|Encargos no Período|Matriz|15,00|35,00",
    "10|15/03/2024|Baixa de Encargos no Período|Matriz|5,00 D|30,00",
    "10|31/03/2024|Saldo Atual|Matriz||30,00",
};
// Worked: 800,00 opens and the transfer out leaves 0,00. Charges open at the 90,00 of 2021,
// January brings them to 100,00, and the transferred 100,00 leaves 0,00.
const Lines k1202Matriz = {
    "10|01/01/2024|Saldo Anterior|Matriz||800,00",
    "10|10/02/2024|Saídas por Transferência|Matriz|800,00 D|0,00",
    "10|31/03/2024|Saldo Atual|Matriz||0,00",
    "12|Encargos",
    "10|01/01/2024|Saldo Anterior|Matriz||90,00",
    "10|31/01/2024|Encargos no Período|Matriz|10,00|100,00",
    "10|10/02/2024|Encargos Transferidos|Matriz|100,00 D|0,00",
    "10|31/03/2024|Saldo Atual|Matriz||0,00",
};

TEST_F(RazaoBem, AccountLedgerPerBranchThroughEveryOperation) {
    // "0" selects every establishment, as an empty text does.
    EXPECT_EQ(Body(*Rodar({{"pCodigoEstab", "0"}})), Body(*Rodar({{"pCodigoEstab", ""}})));
    // An empty establishment text makes one driving row per establishment, each with its own
    // module run. Matriz prints 1201 and 1202, then Filial prints 1202 again under a fresh
    // heading.
    auto report = Rodar({{"pCodigoEstab", ""}});
    Lines esperado = {"9|1201 - Maquinas"};
    esperado.insert(esperado.end(), k1201.begin(), k1201.end());
    esperado.push_back("9|1202 - Veiculos");
    esperado.insert(esperado.end(), k1202Matriz.begin(), k1202Matriz.end());
    // Filial opens at 0,00 and holds only what allocation 104 received by transfer.
    for (const auto& l :
         Lines{"9|1202 - Veiculos", "10|01/01/2024|Saldo Anterior|Filial||0,00",
               "10|10/02/2024|Entradas por Transferência|Filial|800,00|800,00",
               "10|31/03/2024|Saldo Atual|Filial||800,00", "12|Encargos", "10|01/01/2024|Saldo Anterior|Filial||0,00",
               "10|10/02/2024|Encargos Recebidos por Transferência|Filial|100,00|100,00",
               "10|31/03/2024|Saldo Atual|Filial||100,00"})
        esperado.push_back(l);
    EXPECT_EQ(Body(*report), esperado);
}

TEST_F(RazaoBem, CostCentreLedgerWithTheAccountsBehindEachLine) {
    // Only allocations 101 and 102 sit in centre 10, both on account 1201. So once the account
    // lines are removed, what remains equals the 1201 ledger under the centre's heading.
    auto report = Rodar({{"pCodigoEstab", "1"}, {"pTipo", "2"}, {"pRelacionarConta", "1"}, {"pCodigo", "10"}});
    Lines semContas;
    // rfind at position 0 tests whether the line starts with "13|".
    for (const auto& l : Body(*report))
        if (l.rfind("13|", 0) != 0) semContas.push_back(l);
    Lines esperado = {"9|10 - Producao"};
    esperado.insert(esperado.end(), k1201.begin(), k1201.end());
    EXPECT_EQ(semContas, esperado);
    // Every opening and movement line of centre 10 has account 1201 behind it with its amount;
    // the current balance lines have none.
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 13, "RHistoricoConta"), Lines(7, "1201 - Maquinas"));
    // Seven account lines: three in the value block and four in the charges block, each with its
    // ledger line's amount. The February 15,00 is summed over both allocations.
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 13, "RValorConta"),
              (Lines{"1.200,00", "500,00", "500,00", "10,00", "10,00", "15,00", "5,00"}));
}

TEST_F(RazaoBem, TheBasisSelectsTheCharges) {
    // The corporate basis has only the 7,00 of allocation 101 (its value under that basis comes
    // from the item's configuration, which this company has none of: 0,00).
    auto report = Rodar({{"pCodigoEstab", "1"}, {"pTipoEncargo", "1"}, {"pCodigo", "1201"}});
    // Balance-setting lines show no amount. Allocation 102's acquisition and write-off come to
    // 0,00 under this basis, and the only charge is the 7,00.
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 10, "RValor"),
              (Lines{"", "0,00", "0,00 D", "", "", "7,00", ""}));
}

TEST_F(RazaoBem, AnItemWithoutAFiscalConfigurationAddsNoValue) {
    // Item 4 (allocation 105, 1201 in Matriz, 300,00 from 2024-02-01) has only a corporate
    // configuration: the balances of asset accounts leave it out of the fiscal acquisition value,
    // and so does the ledger (an acquisition of 0,00); its corporate value still counts there.
    db.Insert("PATBEM", {{{"CODIGOBEM", 4}, {"CODIGOEMPRESA", 1}, {"NUMEROBEM", 4}}});
    db.Insert("PATBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 105},
                                       {"CODIGOEMPRESA", 1},
                                       {"CODIGOBEM", 4},
                                       {"CODIGOESTAB", 1},
                                       {"CONTACTB", 1201},
                                       {"CODIGOCENTROCUSTO", 10},
                                       {"DATAINICIAL", "2024-02-01"},
                                       {"VALOR", 300.00}}});
    // Only a basis-2 configuration, carrying its own corporate value.
    db.Insert("PATCFGBEM", {{{"CODIGOCFGBEM", 4},
                             {"CODIGOBEM", 4},
                             {"TIPODEPRECIACAO", 2},
                             {"TIPOCONFIGURACAO", 1},
                             {"VALORSOCIETARIO", 250.00}}});
    struct Caso {
        const char* base;
        Lines valores;  // the value block of 1201 in Matriz
    };
    // Under basis "0", item 2 brings 500,00 and item 4 brings 0,00; under basis "1", item 2 brings
    // 0,00 and item 4 brings 250,00.
    const Caso casos[] = {
        {"0", {"", "500,00", "0,00", "500,00 D", ""}},
        // Corporate: items 1 and 2 have no corporate configuration, item 4 has 250,00.
        {"1", {"", "0,00", "250,00", "0,00 D", ""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base);
        auto report = Rodar({{"pCodigoEstab", "1"}, {"pTipoEncargo", c.base}, {"pCodigo", "1201"}});
        Lines valores = vael::testing::Column(report->PageLog(), 10, "RValor");
        // Keeps only the value block: opening, two acquisitions, write-off and current balance.
        valores.resize(5);
        EXPECT_EQ(valores, c.valores);
    }
    auto fiscal = Rodar({{"pCodigoEstab", "1"}, {"pCodigo", "1201"}});
    // Index 4 is the value block's current balance: 1.200,00 + 500,00 + 0,00 - 500,00. Item 4
    // therefore leaves it unchanged.
    EXPECT_EQ(vael::testing::Column(fiscal->PageLog(), 10, "RSaldo")[4], "1.200,00");
}

TEST_F(RazaoBem, PeriodCheckAndEmptyQuery) {
    // No company is given here, yet the inverted period throws before any section prints.
    auto report = PrepareReport("VaelORRazaoBem", {{"pDataInicial", "01/04/2024"}, {"pDataFinal", "31/03/2024"}});
    EXPECT_THROW(Imprimir<TVaelORRazaoBem>(*report), rtl::Exception);
    EXPECT_TRUE(report->PageLog().sections.empty());
    // Company 77 has no driving rows, so the run ends without output or error.
    auto vazio = PrepareReport("VaelORRazaoBem", {{"pCodigoEmpresa", "77"}});
    EXPECT_NO_THROW(Imprimir<TVaelORRazaoBem>(*vazio));
    EXPECT_TRUE(vazio->PageLog().sections.empty());
}

TEST(RazaoBemTextos, OperationSetsAndMarks) {
    // Covers every code of both sets and their neighbours, down to -1.
    for (int op = -1; op <= 16; ++op) {
        EXPECT_EQ(TVaelORRazaoBem::OperacaoSaldo(op), op == 0 || op == 13) << op;
        EXPECT_EQ(TVaelORRazaoBem::OperacaoRedutora(op), op == 3 || op == 4 || op == 6 || op == 9 || op == 11) << op;
    }
    EXPECT_EQ(TVaelORRazaoBem::FormatarValor(1234.5, 5, 1), "1.234,50");
    EXPECT_EQ(TVaelORRazaoBem::FormatarValor(1234.5, 11, 2), "1.234,50 D");
    EXPECT_EQ(TVaelORRazaoBem::FormatarValor(-3, 1, 2), "3,00 D");
    // -1e-12 is zero in cents, so it prints neither "-" nor " D".
    EXPECT_EQ(TVaelORRazaoBem::FormatarValor(-1e-12, 1, 2), "0,00");
}

// ---- a stand-in module: value list and record kinds ----------------------------------------

struct TLinhaFalsa {
    // One cdsRazao row: local code, origin, operation, record kind and value.
    int codigo, origem, operacao, registro;
    double valor;
};
// Read by the module registered below: gValores when the module is built, gLinhas on every query.
// Each test sets them before running.
std::vector<TLinhaFalsa> gLinhas;
std::vector<std::string> gValores;
// Each query sets this to whether pRelacionarConta reached the module non-null.
bool gRecebeuRelacionar = false;

// Registered as TVaelDPRazaoContaCtb for the RazaoBemFalso tests. It declares the parameters that
// ImprimirInterno sets and the cdsRazao columns that TMapRazao binds, with gValores as the
// Operacao value list.
class TModuloFalso : public korm::TnDMPowerParam {
public:
    TModuloFalso() : r_(AddComponent("cdsRazao")) {
        for (const char* p : {"pDataInicial", "pDataFinal", "pParamTabela", "pTipoEncargo", "pCodigoEmpresa",
                              "pCodigoEstab", "pRelacionarConta"})
            Params().Add(p);
        auto& d = r_.FieldDefs();
        for (const char* c : {"Origem", "Operacao", "TipoRegistro", "CodigoLocal", "CodigoEstab", "ContaCtb"})
            d.Add(c, korm::TFieldType::ftInteger);
        for (const char* c : {"DescrLocal", "ApelidoEstab", "DescrConta"}) d.Add(c, korm::TFieldType::ftString, 50);
        d.Add("Data", korm::TFieldType::ftDate);
        d.Add("Valor", korm::TFieldType::ftFloat);
        r_.CreateDataSet();
        for (const auto& v : gValores) korm::PegarDefinicao(r_.FieldByName("Operacao")).Valores.Add(v);
    }
    // All parameters except pRelacionarConta are ignored, so every establishment run gets the same
    // rows. Emptying first keeps the rows from piling up across runs.
    void ExecutarConsulta() override {
        gRecebeuRelacionar = !Params().ParamByName("pRelacionarConta").IsNull();
        r_.EmptyDataSet();
        for (const auto& l : gLinhas) {
            r_.Append();
            r_.FieldByName("CodigoLocal").SetAsInteger(l.codigo);
            r_.FieldByName("DescrLocal").SetAsString("L" + std::to_string(l.codigo));
            r_.FieldByName("Origem").SetAsInteger(l.origem);
            r_.FieldByName("Operacao").SetAsInteger(l.operacao);
            r_.FieldByName("TipoRegistro").SetAsInteger(l.registro);
            // Every row carries the same date, account 1201 "Maquinas" and the description "L"
            // plus its code.
            r_.FieldByName("Data").SetAsDateTime(rtl::StrToDate("05/01/2024"));
            r_.FieldByName("Valor").SetAsFloat(l.valor);
            r_.FieldByName("ContaCtb").SetAsInteger(1201);
            r_.FieldByName("DescrConta").SetAsString("Maquinas");
            r_.Post();
        }
    }

private:
    korm::TnClientDataSet& r_;
};

class RazaoBemFalso : public RazaoBem {
protected:
    void SetUp() override {
        RazaoBem::SetUp();
        // Registered after the base SetUp, so every run in these tests builds this module.
        korm::RegisterDataModule("TVaelDPRazaoContaCtb", [] { return std::make_unique<TModuloFalso>(); });
    }
    // Restores the suite's registration so later tests get the real module.
    void TearDown() override { vael::suite::RegistrarTVaelDPRazaoContaCtb(); }
};

TEST_F(RazaoBemFalso, OperationTextsComeFromTheValueListAndKindsZeroAndOneAreSkipped) {
    // Two lines for code 1: the first wins. Group 7 has only kinds 0 and 1: nothing of it prints.
    gValores = {"Abertura=0", "Compra=1", "Outra compra=1", "Venda=4", "Fim=13"};
    // Worked: group 7 has only kinds 0 and 1 and prints nothing. In group 8 the opening is 50,00
    // and the purchase brings it to 60,00, then kind 3 prints an account line. Origin 1 then opens
    // the charges block at 0: the 70,00 sale reduces the balance to -70,00 and code 13 sets it to
    // -10,00.
    gLinhas = {{7, 0, 1, 0, 1.0},  {7, 0, 1, 1, 1.0},  {8, 0, 0, 4, 50.0},  {8, 0, 1, 2, 10.0},
               {8, 0, 1, 3, 10.0}, {8, 1, 4, 2, 70.0}, {8, 1, 13, 4, -10.0}};
    // Establishment 1 alone gives one driving row, so one module run.
    auto report = Rodar({{"pCodigoEstab", "1"}});
    EXPECT_EQ(Body(*report),
              (Lines{"9|8 - L8", "10|05/01/2024|Abertura|Matriz||50,00", "10|05/01/2024|Compra|Matriz|10,00|60,00",
                     "13|1201 - Maquinas|10,00|", "12|Encargos", "10|05/01/2024|Venda|Matriz|70,00 D|70,00 D",
                     "10|05/01/2024|Fim|Matriz||10,00 D"}));
    EXPECT_FALSE(gRecebeuRelacionar);  // the account kind gives the module no pRelacionarConta
}

TEST_F(RazaoBemFalso, AnOperationWithoutALineEndsTheRunNamingIt) {
    gValores = {"Abertura=0"};
    // Code 42 is not in the value list, and its line comes after the group heading and the opening
    // line have printed.
    gLinhas = {{8, 0, 0, 4, 50.0}, {8, 0, 42, 2, 1.0}};
    auto report = PrepareReport("VaelORRazaoBem", {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}});
    try {
        Imprimir<TVaelORRazaoBem>(*report);
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("42"), std::string::npos) << e.what();
    }
    // Sections printed before the exception stay in the log.
    EXPECT_FALSE(report->PageLog().sections.empty());  // the run raised half-way
    // No section handler is left set, even though the run ended with an exception.
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

}  // namespace
