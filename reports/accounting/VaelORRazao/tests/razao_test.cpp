// The asset-object ledger on a small company built here, every expected line worked out by hand
// from the rows below, and the consolidation and sign rules on rows a stand-in module gives.
//
// Company 1: Matriz (1), Filial (2). Accounts 1201 "1.2.01" Maquinas, 1202 "1.2.02" with a
// 44-character description. Cost centres 10 "1.01" Producao, 20 "1.02" Adm.
//   record estab account date        value   acc.chg entry  off  cost centre
//   R1     1     1201    2023-06-10  1000.00 100.00  0      0    10
//   R2     1     1201    2024-03-05   500.00   0.00  0      1    10   transferred 2024-05-20 (residual 480)
//   R3     2     1201    2024-05-20   500.00  20.00  1      0    20   (the transfer's new record)
//   R4     1     1201    2024-02-01   300.00   0.00  0      1    10   sold 2024-06-30 (residual 290)
//   R5     2     1202    2024-01-15   200.00   0.00  0      0    20
// Charges (month's last day, value): R1 2023-12 10, 2024-01 10, 2024-06 10; R2 2024-04 20;
// R4 2024-03 10; R3 2024-06 5. The period is 01/01/2024 to 30/06/2024.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VaelORRazao.h"
#include "dataaccess/datamodule.h"
#include "runtime/convert.h"
#include "suite/TVaelDPGerarRazaoContaCtb.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::testing::Row;
using vael::VaelORRazao::TVaelORRazao;
using Lines = std::vector<std::string>;

namespace {

// Fixture holding company 1's accounts, cost centres, records, allocations, write-offs and charges
// in a FixtureDb built afresh by SetUp, so each test reads the same hand-worked rows unless it
// inserts more.
class Razao : public ::testing::Test {
protected:
    void SetUp() override {
        // Company 2 gets an establishment below but no accounts, records or charges, so
        // consolidating it yields a driving row with nothing to print.
        db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                              {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}}});
        db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}},
                            {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Dois"}}});
        // The long description of 1202 appears whole in the per-branch heading and cut in the
        // consolidated one, so both lengths are checked.
        db.Insert("PLANOESPEC",
                  {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"CLASSIFCONTA", "1.2.01"}, {"DESCRCONTA", "Maquinas"}},
                   {{"CODIGOEMPRESA", 1},
                    {"CONTACTB", 1202},
                    {"CLASSIFCONTA", "1.2.02"},
                    {"DESCRCONTA", "Veiculos e equipamentos de transporte pesado"}}});
        db.Insert("CENTROCUSTO", {{{"CODIGOEMPRESA", 1},
                                   {"CODIGOCENTROCUSTO", 10},
                                   {"CLASSIFCENTROCUSTO", "1.01"},
                                   {"DESCRCENTROCUSTO", "Producao"}},
                                  {{"CODIGOEMPRESA", 1},
                                   {"CODIGOCENTROCUSTO", 20},
                                   {"CLASSIFCENTROCUSTO", "1.02"},
                                   {"DESCRCENTROCUSTO", "Adm"}}});
        // Records and their cost-centre allocations are built in step from one table: each record
        // gets one allocation with its own date and value, so centre 10 holds exactly R1, R2 and
        // R4 and its ledger equals Matriz's 1201 ledger.
        std::vector<Row> regs, ccs;
        // BAIXADO goes in as the text "0" or "1" while TIPOENTRADA is an integer; only R3 has
        // entry 1 and is the row printed as "Entradas por Transferência".
        for (auto [reg, estab, conta, data, valor, acum, entrada, baixado, cc] :
             std::vector<std::tuple<int, int, int, const char*, double, double, int, const char*, int>>{
                 {1, 1, 1201, "2023-06-10", 1000.00, 100.00, 0, "0", 10},
                 {2, 1, 1201, "2024-03-05", 500.00, 0, 0, "1", 10},
                 {3, 2, 1201, "2024-05-20", 500.00, 20.00, 1, "0", 20},
                 {4, 1, 1201, "2024-02-01", 300.00, 0, 0, "1", 10},
                 {5, 2, 1202, "2024-01-15", 200.00, 0, 0, "0", 20}}) {
            regs.push_back({{"CODIGOEMPRESA", 1},
                            {"CODIGOPATRIMONIOOBJCTB", reg},
                            {"CODIGOESTAB", estab},
                            {"CONTACTB", conta},
                            {"DATALCTOPAT", data},
                            {"VALORPATRIMONIO", valor},
                            {"VALORENCARGOACUM", acum},
                            {"TIPOENTRADA", entrada},
                            {"BAIXADO", baixado}});
            ccs.push_back({{"CODIGOEMPRESA", 1},
                           {"CODIGOPATRIMONIOOBJCTB", reg},
                           {"CODIGOCENTROCUSTO", cc},
                           {"DATALCTOPAT", data},
                           {"VALORPATRIMONIO", valor}});
        }
        db.Insert("PATRIMONIOOBJCTB", regs);
        db.Insert("PATRIMONIOOBJCCUSTO", ccs);
        // Record 2's write-off, type 3 on 20/05, prints as a transfer out of 500,00; record 4's,
        // type 1 on 30/06, prints as a sale. Each carries out 20,00 of charges (500 - 480) and
        // 10,00 (300 - 290).
        db.Insert("PATRIMONIOOBJBAIXA", {{{"CODIGOPATRIMONIOOBJBAIXA", 1},
                                          {"CODIGOEMPRESA", 1},
                                          {"CODIGOPATRIMONIOOBJCTB", 2},
                                          {"DATABAIXA", "2024-05-20"},
                                          {"VALORBAIXA", 500.00},
                                          {"VALORRESIDUAL", 480.00},
                                          {"TIPOBAIXA", 3},
                                          {"BAIXAPARCIAL", "0"}},
                                         {{"CODIGOPATRIMONIOOBJBAIXA", 2},
                                          {"CODIGOEMPRESA", 1},
                                          {"CODIGOPATRIMONIOOBJCTB", 4},
                                          {"DATABAIXA", "2024-06-30"},
                                          {"VALORBAIXA", 300.00},
                                          {"VALORRESIDUAL", 290.00},
                                          {"TIPOBAIXA", 1},
                                          {"BAIXAPARCIAL", "0"}}});
        // Each charge goes both to the account table and to the cost-centre table with the same
        // month and value. The December 2023 charge lies before the period and so lands in the
        // opening balance: 100,00 + 10,00 = 110,00.
        std::vector<Row> encs, enccs;
        for (auto [reg, cc, ini, fim, valor] : std::vector<std::tuple<int, int, const char*, const char*, double>>{
                 {1, 10, "2023-12-01", "2023-12-31", 10.00},
                 {1, 10, "2024-01-01", "2024-01-31", 10.00},
                 {1, 10, "2024-06-01", "2024-06-30", 10.00},
                 {2, 10, "2024-04-01", "2024-04-30", 20.00},
                 {4, 10, "2024-03-01", "2024-03-31", 10.00},
                 {3, 20, "2024-06-01", "2024-06-30", 5.00}}) {
            encs.push_back({{"CODIGOEMPRESA", 1},
                            {"CODIGOPATRIMONIOOBJCTB", reg},
                            {"CONTACTB", 1201},
                            {"DATAINICIAL", ini},
                            {"DATAFINAL", fim},
                            {"VALORENCARGO", valor}});
            enccs.push_back({{"CODIGOEMPRESA", 1},
                             {"CODIGOPATRIMONIOOBJCTB", reg},
                             {"CODIGOCENTROCUSTO", cc},
                             {"DATAINICIAL", ini},
                             {"DATAFINAL", fim},
                             {"VALORENCARGO", valor}});
        }
        db.Insert("PATRIMONIOENCCTB", encs);
        db.Insert("PATRIMONIOENCCCUSTO", enccs);
    }

    // emplace leaves keys the caller already set, so a test overrides the company or either date
    // by passing it; the defaults fill only what is absent.
    std::unique_ptr<korm::TnrwReport> Rodar(vael::testing::Params p) {
        p.emplace("pCodigoEmpresa", "1");
        p.emplace("pDataInicial", "01/01/2024");
        p.emplace("pDataFinal", "30/06/2024");
        auto report = PrepareReport("VaelORRazao", p);
        Imprimir<TVaelORRazao>(*report);
        // The report must have cleared its section hook once printing ends, or later runs on the
        // same report would call it.
        EXPECT_EQ(report->OnAfterSection, nullptr);
        return report;
    }

    // Rows inserted by SetUp and by individual tests live here and feed every report a test
    // prepares.
    vael::testing::FixtureDb db;
};

// The page log as "section|fields" lines, the form every expected list below is written in.
Lines Body(const korm::TnrwReport& r) { return vael::testing::Lines(r.PageLog(), {1, 8}); }

// Estab 1, account 1201 (and cost centre 10, whose allocations are the same records).
Lines Matriz1201(const std::string& filial) {
    // The branch name sits between pipes, so a per-branch line shows the branch and a consolidated
    // line leaves that field empty. Lines are grouped by type, not date: the 30/06 sale comes
    // before the 20/05 transfer out. Value: 1.000 + 300 = 1.300, + 500 = 1.800, - 300 = 1.500, -
    // 500 = 1.000. Charges: 110 + 10 (R1 Jan) + 10 (R4 Mar) + 20 (R2 Apr) + 10 (R1 Jun) = 160,
    // then - 20 and - 10 leave 130.
    const std::string f = "|" + filial + "|";
    return {
        "10|01/01/2024|Saldo Anterior" + f + "|1.000,00",
        "10|01/02/2024|Acrescimos no Período" + f + "300,00|1.300,00",
        "10|05/03/2024|Acrescimos no Período" + f + "500,00|1.800,00",
        "10|30/06/2024|Baixas no Período" + f + "300,00 D|1.500,00",
        "10|20/05/2024|Saidas por Trasferência" + f + "500,00 D|1.000,00",
        "12|Encargos",
        // 100,00 brought in 2023 and the December 2023 charge.
        "10|01/01/2024|Saldo Anterior" + f + "|110,00",
        "10|31/01/2024|Encargos no Período" + f + "10,00|120,00",
        "10|31/03/2024|Encargos no Período" + f + "10,00|130,00",
        "10|30/04/2024|Encargos no Período" + f + "20,00|150,00",
        "10|30/06/2024|Encargos no Período" + f + "10,00|160,00",
        // Whole write-offs carry out value less residual value.
        "10|20/05/2024|Baixa Encargos no Período" + f + "20,00 D|140,00",
        "10|30/06/2024|Baixa Encargos no Período" + f + "10,00 D|130,00",
    };
}

// Per-branch run by account: Matriz's 1201 block, then Filial's 1201 and 1202 blocks, each group
// heading repeated for its branch. Filial's 1202 has R5 but no charges, so its charges block is
// only its zero opening.
TEST_F(Razao, PerBranchLedgerByAccountRunsTheBalanceThroughEveryType) {
    // "0" selects every establishment, as an empty text does.
    EXPECT_EQ(Body(*Rodar({{"pImpRelCadaFilial", "1"}, {"pCodigoEstab", "0"}})),
              Body(*Rodar({{"pImpRelCadaFilial", "1"}})));
    auto report = Rodar({{"pImpRelCadaFilial", "1"}});
    // The heading starts the list because Matriz1201 returns only the lines under it.
    Lines esperado = {"9|1201 - 1.2.01  Maquinas"};
    for (const auto& l : Matriz1201("Matriz")) esperado.push_back(l);
    for (const auto& l : Lines{
             "9|1201 - 1.2.01  Maquinas",
             "10|01/01/2024|Saldo Anterior|Filial||0,00",
             "10|20/05/2024|Entradas por Transferência|Filial|500,00|500,00",
             "12|Encargos",
             "10|01/01/2024|Saldo Anterior|Filial||0,00",
             // The transferred record brings its accumulated charges.
             "10|20/05/2024|Encargos no Período|Filial|20,00|20,00",
             "10|30/06/2024|Encargos no Período|Filial|5,00|25,00",
             "9|1202 - 1.2.02  Veiculos e equipamentos de transporte pesado",
             "10|01/01/2024|Saldo Anterior|Filial||0,00",
             "10|15/01/2024|Acrescimos no Período|Filial|200,00|200,00",
             "12|Encargos",
             "10|01/01/2024|Saldo Anterior|Filial||0,00",
         })
        esperado.push_back(l);
    EXPECT_EQ(Body(*report), esperado);
}

// Though pCodigoEstab is 2, the expected lines hold Matriz's rows as well, so this consolidated
// run adds both branches. Value: 1.800 + 500 (R3 in) = 2.300, - 300 = 2.000, - 500 = 1.500; the
// transfer shows both in and out and nets to zero. Charges: 150 + 20 (R3 brought in) = 170, + 15 =
// 185, - 20 - 10 = 155.
TEST_F(Razao, ConsolidatedLedgerSumsEqualRowsOfAllBranches) {
    auto report = Rodar({{"pImpRelCadaFilial", "0"}, {"pCodigoEstab", "2"}});
    const Lines esperado = {
        "9|1201 - 1.2.01  Maquinas",
        "10|01/01/2024|Saldo Anterior|||1.000,00",
        "10|01/02/2024|Acrescimos no Período||300,00|1.300,00",
        "10|05/03/2024|Acrescimos no Período||500,00|1.800,00",
        "10|20/05/2024|Entradas por Transferência||500,00|2.300,00",
        "10|30/06/2024|Baixas no Período||300,00 D|2.000,00",
        "10|20/05/2024|Saidas por Trasferência||500,00 D|1.500,00",
        "12|Encargos",
        "10|01/01/2024|Saldo Anterior|||110,00",
        "10|31/01/2024|Encargos no Período||10,00|120,00",
        "10|31/03/2024|Encargos no Período||10,00|130,00",
        "10|30/04/2024|Encargos no Período||20,00|150,00",
        "10|20/05/2024|Encargos no Período||20,00|170,00",
        "10|30/06/2024|Encargos no Período||15,00|185,00",  // 10,00 in Matriz and 5,00 in Filial
        "10|20/05/2024|Baixa Encargos no Período||20,00 D|165,00",
        "10|30/06/2024|Baixa Encargos no Período||10,00 D|155,00",
        // The consolidated description is held cut to 30 characters.
        "9|1202 - 1.2.02  Veiculos e equipamentos de tra",
        "10|01/01/2024|Saldo Anterior|||0,00",
        "10|15/01/2024|Acrescimos no Período||200,00|200,00",
        "12|Encargos",
        "10|01/01/2024|Saldo Anterior|||0,00",
    };
    // Company 2 has a branch but no movement: one driving row, nothing printed for it.
    EXPECT_EQ(Body(*report), esperado);
}

// Cost-centre ledger for centre 10 alone, with related accounts asked for, so each movement line
// is followed by section 13 lines naming the accounts behind it.
TEST_F(Razao, CostCentreLedgerListsTheAccountsBehindEachLine) {
    auto report = Rodar(
        {{"pImpRelCadaFilial", "1"}, {"pCodigoEstab", "1"}, {"pTipo", "2"}, {"pRelacConta", "1"}, {"pCodigo", "10"}});
    Lines esperado = {"9|10 - 1.01  Producao"};
    for (const auto& l : Matriz1201("Matriz")) esperado.push_back(l);
    // One account behind every line: its related line repeats the line's value, marked by the
    // line's type.
    const Lines relacoes = vael::testing::Column(report->PageLog(), 13, "RHistoricoConta");
    // Twelve is one per line of Matriz1201 under the heading: the value opening and 4 moves, plus
    // the charges opening, 4 charges and 2 write-offs. ASSERT stops the test before the loops
    // compare a list of the wrong size.
    ASSERT_EQ(relacoes.size(), 12u);
    for (const auto& r : relacoes) EXPECT_EQ(r, "1201  -  Maquinas");
    // The related value repeats each line's own amount, openings' balances included, and carries
    // the debit mark of the line's type.
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 13, "RValorConta"),
              (Lines{"1.000,00", "300,00", "500,00", "300,00 D", "500,00 D", "110,00", "10,00", "10,00", "20,00",
                     "10,00", "20,00 D", "10,00 D"}));
    // With the section 13 lines dropped, the cost-centre body must match the account ledger line
    // for line.
    Lines semRelacao;
    for (const auto& l : Body(*report))
        if (l.rfind("13|", 0) != 0) semRelacao.push_back(l);
    EXPECT_EQ(semRelacao, esperado);
}

// With the end in 2030 every write-off and transfer falls in range, so each group's last value
// balance must equal its live records: Matriz 1201 holds only R1, Filial 1201 holds R3 and Filial
// 1202 holds R5.
TEST_F(Razao, AtTheDataEndTheValueBalanceIsTheValueOfTheLiveRecords) {
    // The conference list's totals of the same company: Matriz 1201 R1 1.000,00; Filial 1201 R3
    // 500,00 and 1202 R5 200,00. The ledger's last value balance of each group agrees.
    auto report = Rodar({{"pImpRelCadaFilial", "1"}, {"pDataFinal", "31/12/2030"}});
    Lines saldos;
    std::string ultimo;
    bool valor = true;
    // A value block ends at its "12|Encargos" line, where its last balance is taken. Clearing it
    // there leaves the heading check to add a balance only for a group that had no charges block.
    for (const auto& l : Body(*report)) {
        if (l.rfind("9|", 0) == 0) {
            if (!ultimo.empty()) saldos.push_back(ultimo);
            valor = true;
        } else if (l == "12|Encargos") {
            saldos.push_back(ultimo);
            ultimo.clear();
            valor = false;
        } else if (valor && l.rfind("10|", 0) == 0) {
            ultimo = l.substr(l.rfind('|') + 1);
        }
    }
    EXPECT_EQ(saldos, (Lines{"1.000,00", "500,00", "200,00"}));
}

// Checks that a whole write-off in mid-month carries out only the charges booked by the report's
// end date; the rest of the residual gap goes out on the date of the later charge.
TEST_F(Razao, AWholeWriteOffMidMonthCarriesOutOnlyTheChargesBookedByThen) {
    // R6: 300,00 of 1202 in Matriz, charged 10,00 a month from February, sold whole on 15/05 with
    // a residual that already counts May's charge (40,00 of charges), which is booked on 31/05.
    db.Insert("PATRIMONIOOBJCTB", {{{"CODIGOEMPRESA", 1},
                                    {"CODIGOPATRIMONIOOBJCTB", 6},
                                    {"CODIGOESTAB", 1},
                                    {"CONTACTB", 1202},
                                    {"DATALCTOPAT", "2024-01-15"},
                                    {"VALORPATRIMONIO", 300.00},
                                    {"VALORENCARGOACUM", 0},
                                    {"TIPOENTRADA", 0},
                                    {"BAIXADO", "1"}}});
    // The value less the residual, 300 - 260, is 40,00, which equals the four monthly charges from
    // February to May.
    db.Insert("PATRIMONIOOBJBAIXA", {{{"CODIGOPATRIMONIOOBJBAIXA", 3},
                                      {"CODIGOEMPRESA", 1},
                                      {"CODIGOPATRIMONIOOBJCTB", 6},
                                      {"DATABAIXA", "2024-05-15"},
                                      {"VALORBAIXA", 300.00},
                                      {"VALORRESIDUAL", 260.00},
                                      {"TIPOBAIXA", 1},
                                      {"BAIXAPARCIAL", "0"}}});
    // R6's charges are inserted only at account level, which is enough because this test reads the
    // account ledger, not a cost-centre one.
    std::vector<Row> encs;
    for (auto [ini, fim] : std::vector<std::pair<const char*, const char*>>{{"2024-02-01", "2024-02-29"},
                                                                            {"2024-03-01", "2024-03-31"},
                                                                            {"2024-04-01", "2024-04-30"},
                                                                            {"2024-05-01", "2024-05-31"}})
        encs.push_back({{"CODIGOEMPRESA", 1},
                        {"CODIGOPATRIMONIOOBJCTB", 6},
                        {"CONTACTB", 1202},
                        {"DATAINICIAL", ini},
                        {"DATAFINAL", fim},
                        {"VALORENCARGO", 10.00}});
    db.Insert("PATRIMONIOENCCTB", encs);
    // pDataInicial here outranks Rodar's default, since emplace does not overwrite; each case sets
    // pDataFinal on its own copy before the run.
    const vael::testing::Params base = {
        {"pImpRelCadaFilial", "1"}, {"pCodigoEstab", "1"}, {"pCodigo", "1202"}, {"pDataInicial", "01/05/2024"}};
    const std::string cabeca = "9|1202 - 1.2.02  Veiculos e equipamentos de transporte pesado";
    struct Caso {
        const char* fim;
        Lines esperado;
    };
    const Caso casos[] = {
        // Ending mid-month: May's charge is not booked yet, so it is not carried out either.
        {"20/05/2024",
         {cabeca, "10|01/05/2024|Saldo Anterior|Matriz||300,00", "10|15/05/2024|Baixas no Período|Matriz|300,00 D|0,00",
          "12|Encargos", "10|01/05/2024|Saldo Anterior|Matriz||30,00",
          "10|15/05/2024|Baixa Encargos no Período|Matriz|30,00 D|0,00"}},
        // At the month's end it is booked and goes out the same day.
        {"31/05/2024",
         {cabeca, "10|01/05/2024|Saldo Anterior|Matriz||300,00", "10|15/05/2024|Baixas no Período|Matriz|300,00 D|0,00",
          "12|Encargos", "10|01/05/2024|Saldo Anterior|Matriz||30,00",
          "10|31/05/2024|Encargos no Período|Matriz|10,00|40,00",
          "10|15/05/2024|Baixa Encargos no Período|Matriz|30,00 D|10,00",
          "10|31/05/2024|Baixa Encargos no Período|Matriz|10,00 D|0,00"}},
    };
    // Ending on 20/05: 30,00 at the opening (Feb to Apr), all 30,00 carried out on 15/05, giving
    // 0. Ending on 31/05: 30 + 10 = 40, then 30 out on 15/05 and the remaining 10 out on 31/05,
    // again 0.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fim);
        vael::testing::Params p = base;
        p["pDataFinal"] = c.fim;
        EXPECT_EQ(Body(*Rodar(p)), c.esperado);
    }
}

TEST_F(Razao, DateCheckEmptyQueryAndBadIntervals) {
    // Only pDataInicial is passed, so the end keeps the default 30/06/2024 and both dates are the
    // same day.
    auto ok = Rodar({{"pDataInicial", "30/06/2024"}});  // equal dates pass
    EXPECT_FALSE(ok->PageLog().sections.empty());
    {
        // PrepareReport is called directly, without Rodar's defaults, so only the given dates
        // apply: a start after the end raises this message before any section is printed.
        auto report = PrepareReport("VaelORRazao", {{"pDataInicial", "01/07/2024"}, {"pDataFinal", "30/06/2024"}});
        try {
            Imprimir<TVaelORRazao>(*report);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            EXPECT_STREQ(e.what(), "A data inicial deve ser inferior a data final.");
        }
        EXPECT_TRUE(report->PageLog().sections.empty());
    }
    {
        // A company with no rows and an unreadable start date neither throws nor prints anything.
        auto report = PrepareReport("VaelORRazao", {{"pCodigoEmpresa", "77"}, {"pDataInicial", "x"}});
        EXPECT_NO_THROW(Imprimir<TVaelORRazao>(*report));
        EXPECT_TRUE(report->PageLog().sections.empty());
    }
    // Code lists that are not numbers joined by ";", "," or "-" must raise rtl::Exception, and the
    // section hook must still be cleared afterwards.
    for (const char* bad : {"1) or (1=1", "1;x"}) {
        SCOPED_TRACE(bad);
        auto report = PrepareReport("VaelORRazao", {{"pDataInicial", "01/01/2024"}, {"pCodigo", bad}});
        EXPECT_THROW(Imprimir<TVaelORRazao>(*report), rtl::Exception);
        EXPECT_EQ(report->OnAfterSection, nullptr);
    }
}

// Types 1 to 5, 7 and 8 each have their own text; 6 and any value outside them, negatives and 0
// included, fall to "Saldo Atual".
TEST(RazaoTextos, LineTextsAndMoneyMarks) {
    struct Caso {
        int tipo;
        const char* texto;
    };
    for (const Caso& c :
         {Caso{1, "Saldo Anterior"}, Caso{2, "Acrescimos no Período"}, Caso{3, "Entradas por Transferência"},
          Caso{4, "Baixas no Período"}, Caso{5, "Saidas por Trasferência"}, Caso{7, "Encargos no Período"},
          Caso{8, "Baixa Encargos no Período"}, Caso{6, "Saldo Atual"}, Caso{0, "Saldo Atual"}, Caso{9, "Saldo Atual"},
          Caso{-1, "Saldo Atual"}})
        EXPECT_EQ(TVaelORRazao::GetHistorico(c.tipo), c.texto) << c.tipo;

    struct Valor {
        double valor;
        int tipo;
        const char* texto;
    };
    // Types 4, 5 and 8 always get the debit mark, so 0 with type 4 prints "0,00 D". A negative
    // value gets the mark under any type. The sign is taken after rounding to cents: -0,004 gives
    // 0,00 without a mark, while -0,006 gives "0,01 D".
    for (const Valor& v :
         {Valor{1234.5, 2, "1.234,50"}, Valor{1234.5, 4, "1.234,50 D"}, Valor{1234.5, 5, "1.234,50 D"},
          Valor{1234.5, 8, "1.234,50 D"}, Valor{-10, 2, "10,00 D"}, Valor{-1234567.891, 1, "1.234.567,89 D"},
          Valor{-1e-12, 1, "0,00"}, Valor{-0.004, 1, "0,00"}, Valor{-0.006, 1, "0,01 D"}, Valor{0, 4, "0,00 D"}})
        EXPECT_EQ(TVaelORRazao::FormatarValor(v.valor, v.tipo), v.texto) << v.valor << " " << v.tipo;
}

// ---- rows given by a stand-in module -------------------------------------------------------

struct TLinha {
    // Fields of one row the test module returns; the module sets establishment, date and
    // description itself.
    const char* classificacao;
    int codigo;
    int origem;
    int tipo;
    double valor;
};
// Each test sets this before running the report, and every query of the module appends one row per
// entry, read afresh on each call.
std::vector<TLinha> gLinhas;

// Data module registered in the real module's place, so the report reads the rows set in gLinhas
// instead of querying the database.
class TModuloFalso : public korm::TnDMPowerParam {
public:
    // Declares the parameters the report fills in and the field layout of the result dataset;
    // relac_ is created but gets no fields here.
    TModuloFalso() : razao_(AddComponent("nClientDataSet")), relac_(AddComponent("cdsRelacConta")) {
        for (const char* p : {"pDataInicial", "pDataFinal", "pContaCtb", "pCodigoEmpresa", "pCodigoEstab"})
            Params().Add(p);
        auto& d = razao_.FieldDefs();
        d.Add("Classificacao", korm::TFieldType::ftString, 30);
        d.Add("Codigo", korm::TFieldType::ftInteger);
        d.Add("Descricao", korm::TFieldType::ftString, 50);
        d.Add("CodigoEstab", korm::TFieldType::ftInteger);
        d.Add("Origem", korm::TFieldType::ftInteger);
        d.Add("Tipo", korm::TFieldType::ftInteger);
        d.Add("Data", korm::TFieldType::ftDate);
        d.Add("Valor", korm::TFieldType::ftFloat);
        razao_.CreateDataSet();
    }
    void ExecutarConsulta() override {
        // Company 2 fails on purpose, so a run over several companies can fail after printing
        // earlier ones.
        if (Params().ParamByName("pCodigoEmpresa").GetAsInteger() == 2) throw rtl::Exception("falha do módulo");
        // Emptied first so a second query in the same run does not see the previous company's rows
        // again.
        razao_.EmptyDataSet();
        for (const TLinha& l : gLinhas) {
            razao_.Append();
            razao_.FieldByName("Classificacao").SetAsString(l.classificacao);
            razao_.FieldByName("Codigo").SetAsInteger(l.codigo);
            razao_.FieldByName("Descricao").SetAsString("D" + std::to_string(l.codigo));
            razao_.FieldByName("CodigoEstab").SetAsInteger(1);
            razao_.FieldByName("Origem").SetAsInteger(l.origem);
            razao_.FieldByName("Tipo").SetAsInteger(l.tipo);
            // Every row shares establishment 1 and the date 10/02/2024, so only code,
            // classification, origin, type and value tell rows apart.
            razao_.FieldByName("Data").SetAsDateTime(rtl::StrToDate("10/02/2024"));
            razao_.FieldByName("Valor").SetAsFloat(l.valor);
            razao_.Post();
        }
    }

private:
    korm::TnClientDataSet& razao_;
    korm::TnClientDataSet& relac_;
};

class RazaoComModuloFalso : public Razao {
protected:
    // The registration is replaced after the base SetUp, so the fixture rows still exist but the
    // report's data module is the one above.
    void SetUp() override {
        Razao::SetUp();
        korm::RegisterDataModule("TVaelDPGerarRazaoContaCtb", [] { return std::make_unique<TModuloFalso>(); });
    }
    // Calls the suite's registration for this module name again, so later tests get the suite's
    // module instead of this one.
    void TearDown() override { vael::suite::RegistrarTVaelDPGerarRazaoContaCtb(); }
};

// Both rows have classification "X" and type 2; "X" 1 12 and "X" 11 2 would run together as the
// same text, yet the expected output has two group headings with their own balances.
TEST_F(RazaoComModuloFalso, ConsolidationComparesTheKeyFieldByField) {
    // Joined without a separator, "X" 1 12 and "X" 11 2 are one key; they are two lines.
    gLinhas = {{"X", 1, 12, 2, 5.0}, {"X", 11, 2, 2, 7.0}};
    auto report = Rodar({{"pImpRelCadaFilial", "0"}, {"pCodigoEmpresa", "1"}});
    EXPECT_EQ(Body(*report), (Lines{"9|1 - X  D1", "10|10/02/2024|Acrescimos no Período||5,00|5,00", "9|11 - X  D11",
                                    "12|Encargos", "10|10/02/2024|Acrescimos no Período||7,00|7,00"}));
}

TEST_F(RazaoComModuloFalso, BalanceSignIsJudgedInCents) {
    // 0,30 - 0,10 - 0,20 is -2,8e-17 in floating point: a zero balance, without the debit mark.
    gLinhas = {{"Y", 3, 1, 2, 0.3}, {"Y", 3, 1, 4, 0.1}, {"Y", 3, 1, 4, 0.2}};
    auto report = Rodar({{"pImpRelCadaFilial", "1"}, {"pCodigoEstab", "1"}});
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 10, "RSaldo"), (Lines{"0,30", "0,20", "0,00"}));
}

TEST_F(RazaoComModuloFalso, HookIsClearedAfterARunThatRaisedHalfWay) {
    gLinhas = {{"Y", 3, 1, 2, 1.0}};
    // The range "1-2" runs company 1 and then company 2, whose query throws partway through the
    // printing.
    auto report = PrepareReport("VaelORRazao", {{"pCodigoEmpresa", "1-2"},
                                                {"pDataInicial", "01/01/2024"},
                                                {"pDataFinal", "30/06/2024"},
                                                {"pImpRelCadaFilial", "0"}});
    EXPECT_THROW(Imprimir<TVaelORRazao>(*report), rtl::Exception);
    // Both hooks are null again even though the run ended in an exception.
    EXPECT_FALSE(report->PageLog().sections.empty());  // company 1 printed before company 2 failed
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

}  // namespace
