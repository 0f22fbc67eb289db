// The residual-value list on a small company worked by hand, at 29/02/2024 on the fiscal basis:
//
//  item  value  charges (fiscal)                         write-off              situation  residual
//   10   1000   10 on 31/01 and 10 on 29/02/2024         none                   Ativo        980
//   11    500   50 on 31/01/2024 (carried out 01/02)     sold 15/02/2024 (400)  Vendido      450
//   12    300   none                                     lost 20/01/2024        Perdido      300
//
// All three in Matriz (1), account 1201 "1.2.01 Máquinas"; Vazia (2) has no item.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "VaelORValorResidualBem.h"
#include "runtime/datetime.h"
#include "testing/backends.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"
#include "tests/bens_fixture.h"

using vael::testing::Column;
using vael::testing::FixtureDb;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::testing::Row;
using vael::VaelORValorResidualBem::TVaelORValorResidualBem;

namespace {

using Linhas = std::vector<std::string>;

// Each test gets the three items of the table above fresh from SetUp; Lista then runs the report
// over them at the table's position date, with any extra parameters laid over the defaults.
class ValorResidual : public ::testing::Test {
protected:
    // Each item gets one asset row, one allocation in Matriz account 1201 and one configuration
    // with a charge percentage of 10; Vazia (2) gets no allocation, so no section should come from
    // it.
    void SetUp() override {
        db_.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
        db_.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                             {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Vazia"}}});
        db_.Insert(
            "PLANOESPEC",
            {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"CLASSIFCONTA", "1.2.01"}, {"DESCRCONTA", "Máquinas"}}});
        std::vector<Row> bens, alocacoes, cfg;
        // The third value is the allocation's end date: null keeps item 10 allocated, while items
        // 11 and 12 end on the dates of their write-offs below.
        for (auto [bem, valor, fim] : std::vector<std::tuple<int, double, const char*>>{
                 {10, 1000, nullptr}, {11, 500, "2024-02-15"}, {12, 300, "2024-01-20"}}) {
            bens.push_back({{"CODIGOBEM", bem},
                            {"CODIGOEMPRESA", 1},
                            {"NUMEROBEM", bem},
                            {"DESCRISAO", "Item " + std::to_string(bem)},
                            {"DATAAQUISICAO", "2023-01-10"},
                            {"QUANTIDADE", 1},
                            {"VALOR", valor}});
            // The allocation code is the item code times ten (100, 110, 120). The write-off and
            // charge rows below refer to these codes, not to the item codes.
            Row a = {{"CODIGOBEMCONTACONTABIL", bem * 10},
                     {"CODIGOEMPRESA", 1},
                     {"CODIGOBEM", bem},
                     {"CODIGOESTAB", 1},
                     {"CONTACTB", 1201},
                     {"DATAINICIAL", "2023-01-10"},
                     {"QUANTIDADE", 1},
                     {"VALOR", valor}};
            // The end column is only pushed when there is an end date, so item 10's allocation row
            // has no DATAFINAL column at all.
            if (fim) a.push_back({"DATAFINAL", fim});
            alocacoes.push_back(a);
            cfg.push_back({{"CODIGOCFGBEM", bem},
                           {"CODIGOBEM", bem},
                           {"TIPODEPRECIACAO", 1},
                           {"TIPOCONFIGURACAO", 1},
                           {"PERCENTUALENCARGO", 10}});
        }
        db_.Insert("PATBEM", bens);
        db_.Insert("PATBEMCONTACONTABIL", alocacoes);
        db_.Insert("PATCFGBEM", cfg);
        // Allocation 110 (item 11) is written off with type 3 on 15/02 and 120 (item 12) with type
        // 2 on 20/01; the tests expect item 11 shown as Vendido and item 12 as Perdido.
        db_.Insert("PATBAIXABEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 110},
                                                 {"TIPOBAIXA", 3},
                                                 {"DATABAIXA", "2024-02-15"},
                                                 {"CODIGOCONTROLEBAIXA", 1},
                                                 {"QUANTIDADE", 1}},
                                                {{"CODIGOBEMCONTACONTABIL", 120},
                                                 {"TIPOBAIXA", 2},
                                                 {"DATABAIXA", "2024-01-20"},
                                                 {"CODIGOCONTROLEBAIXA", 2},
                                                 {"QUANTIDADE", 1}}});
        int n = 0;
        // n numbers the charge rows 1, 2, 3, 4 in insertion order. alocacao / 10 gives back the
        // item code, e.g. 110 / 10 = 11. The two 1s are the depreciation and configuration types,
        // matching the PATCFGBEM rows.
        auto encargo = [&](int alocacao, int tipo, const char* data, double valor) {
            return asset_items_test::Encargo(++n, alocacao / 10, 1, 1, tipo, data, valor, alocacao);
        };
        // Type 1 charges are summed: item 10 gets 10 + 10 = 20. Item 11 has 50 of type 1 and a
        // type 3 row of 50 on 01/02, which is its carry-out; the test expects 50 rather than 100
        // for it.
        db_.Insert("PATENCCONTACONTABIL", {encargo(100, 1, "2024-01-31", 10), encargo(100, 1, "2024-02-29", 10),
                                           encargo(110, 1, "2024-01-31", 50), encargo(110, 3, "2024-02-01", 50)});
        db_.Insert("PESSOA", {{{"CODIGOPESSOA", 4}, {"NOMEPESSOA", "Comprador"}}});
        db_.Insert("MODELODOCUMENTOSPED", {{{"CODIGOMODELO", "55"}, {"DESCRICAO", "NF-e"}}});
        // The sale document for item 11: an NF-e of 400 from person 4, dated on the write-off day.
        // It is tied to the item through PATBEMDOCUMENTOFISCAL below and supplies the sale date
        // and value that the test expects.
        db_.Insert("LCTODOCUMENTOFISCAL", {{{"CODIGODOCUMENTOFISCAL", 1},
                                            {"CODIGOPESSOA", 4},
                                            {"NUMERONF", 9},
                                            {"DATALCTO", "2024-02-15"},
                                            {"CDMODELO", "55"},
                                            {"VALORCONTABIL", 400}}});
        db_.Insert("PATBEMDOCUMENTOFISCAL", {{{"CODIGOBEM", 11}, {"CODIGODOCUMENTOFISCAL", 1}, {"TIPODOCUMENTO", 1}}});
    }

    // Starts from company 1 at 29/02/2024. Each key in `extra` replaces a default or adds a
    // parameter, e.g. {pDataPosicao, 31/01/2024} moves the date. The report is prepared and
    // printed, then returned so its page log can be read.
    std::unique_ptr<korm::TnrwReport> Lista(const vael::testing::Params& extra = {}) {
        vael::testing::Params p = {{"pCodigoEmpresa", "1"}, {"pDataPosicao", "29/02/2024"}};
        for (const auto& [k, v] : extra) p[k] = v;
        auto report = PrepareReport("VaelORValorResidualBem", p);
        Imprimir<TVaelORValorResidualBem>(*report);
        return report;
    }

    // SetUp fills this fixture database again for every test.
    FixtureDb db_;
};

// The page log is read by section number. Section 9 carries the description texts, section 10 the
// account totals and section 11 one line per item.
TEST_F(ValorResidual, ItemsAtThePositionDateWithTheirSituationAndTheSale) {
    auto report = Lista();
    const auto& log = report->PageLog();
    // The branch header is there because no establishment is chosen. The account line names code,
    // classification, description and branch.
    EXPECT_EQ(Column(log, 9, "pTexto"),
              (Linhas{"Filial: Matriz", "", "Conta: 1201 - 1.2.01 - Máquinas (Filial 1)", "", ""}));
    EXPECT_EQ(Column(log, 11, "pNroLcto"), (Linhas{"10", "11", "12"}));
    EXPECT_EQ(Column(log, 11, "RTipoBaixa"), (Linhas{"Ativo", "Vendido", "Perdido"}));
    EXPECT_EQ(Column(log, 11, "pValorBem"), (Linhas{"1.000,00", "500,00", "300,00"}));
    // The sold item's charges up to its sale; its carry-out charge is not summed.
    EXPECT_EQ(Column(log, 11, "pEncargo"), (Linhas{"20,00", "50,00", "0,00"}));
    // Only item 10 has a period charge (its 10 of 29/02). The sold and the lost item show none.
    EXPECT_EQ(Column(log, 11, "pEncargoPeriodo"), (Linhas{"10,00", "0,00", "0,00"}));
    // Each residual is value less summed charges: 1000 - 20 = 980, 500 - 50 = 450, 300 - 0 = 300.
    EXPECT_EQ(Column(log, 11, "pValorResidual"), (Linhas{"980,00", "450,00", "300,00"}));
    EXPECT_EQ(Column(log, 11, "pPorcentEncargo"), (Linhas{"1,00", "0,00", "0,00"}));
    // Only the sold item shows the sale: 400 against a residual of 450, a loss of 50.
    EXPECT_EQ(Column(log, 11, "EtqDataBaixa"), (Linhas{"?", "15/02/2024", "?"}));
    EXPECT_EQ(Column(log, 11, "EtqValorBaixa"), (Linhas{"?", "400,00", "?"}));
    EXPECT_EQ(Column(log, 11, "EtqLabelGanhoPerda"), (Linhas{"?", "Perda", "?"}));
    EXPECT_EQ(Column(log, 11, "EtqGanhoPerda"), (Linhas{"?", "50,00", "?"}));
    EXPECT_EQ(Column(log, 10, "pTexto"), (Linhas{"Total da conta 1201 (Filial 1)"}));
    // The account total is what Matriz holds on 29/02/2024: item 10 alone (1.000,00 less 20,00).
    // The sold and the lost item are listed with their situation but hold nothing.
    EXPECT_EQ(Column(log, 10, "pValorBem"), (Linhas{"1.000,00"}));
    EXPECT_EQ(Column(log, 10, "pEncargo"), (Linhas{"20,00"}));
    EXPECT_EQ(Column(log, 10, "pValorResidual"), (Linhas{"980,00"}));
    // Vazia leaves no page: one page, closed once.
    EXPECT_EQ(log.pageCount, 1);
    EXPECT_EQ(vael::testing::Trace(log).substr(vael::testing::Trace(log).size() - 2), "12");
    // Both section events are expected to be unset again once printing ends.
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

// At 31/01/2024 the sale of 15/02 has not happened yet, so item 11 is still Ativo. Item 12's loss
// of 20/01 has happened. Item 10 carries only its 31/01 charge of 10, and item 11 its 50 of 31/01.
TEST_F(ValorResidual, BeforeTheWriteOffsEveryItemIsActive) {
    auto report = Lista({{"pDataPosicao", "31/01/2024"}});
    EXPECT_EQ(Column(report->PageLog(), 11, "RTipoBaixa"), (Linhas{"Ativo", "Ativo", "Perdido"}));
    EXPECT_EQ(Column(report->PageLog(), 11, "pEncargo"), (Linhas{"10,00", "50,00", "0,00"}));
    // An item interval and an account interval reach the module.
    report = Lista({{"pCodigoBem", "11-12"}});
    // Interval 11-12 keeps only items 11 and 12, in item order.
    EXPECT_EQ(Column(report->PageLog(), 11, "pNroLcto"), (Linhas{"11", "12"}));
    report = Lista({{"pContaContabil", "1202"}});
    // No allocation uses account 1202, so nothing at all is traced.
    EXPECT_EQ(vael::testing::Trace(report->PageLog()), "");
}

// "1 or 1=1" is not a valid item interval. Printing must throw rtl::Exception before any section
// is traced, and must still leave both section events unset.
TEST_F(ValorResidual, ABadIntervalRaisesBeforeAnythingPrints) {
    auto report = PrepareReport("VaelORValorResidualBem",
                                {{"pCodigoEmpresa", "1"}, {"pDataPosicao", "29/02/2024"}, {"pCodigoBem", "1 or 1=1"}});
    EXPECT_THROW(Imprimir<TVaelORValorResidualBem>(*report), rtl::Exception);
    EXPECT_EQ(vael::testing::Trace(report->PageLog()), "");
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

TEST(ValorResidualSituacao, SituationTexts) {
    const std::pair<int, const char*> casos[] = {{0, "Ativo"},
                                                 {1, "Perdido"},
                                                 {2, "Vendido"},
                                                 {3, "Aglutinado"},
                                                 {4, "Depreciado Fiscalmente"},
                                                 {5, "Depreciado Societariamente"},
                                                 {6, "Totalmente Depreciado"},
                                                 {7, "Devolvido"},
                                                 {8, ""},
                                                 {-1, ""}};
    // Codes 0 to 7 each have a text. Any other code, here 8 and -1, gives an empty string.
    for (auto [codigo, texto] : casos)
        EXPECT_EQ(TVaelORValorResidualBem::ObterDescricaoSituacao(codigo), texto) << codigo;
}

// The dialog rule of the book fields.
TEST_F(ValorResidual, BookFieldsFollowTheBookSwitch) {
    auto report = PrepareReport("VaelORValorResidualBem", {{"pCodigoEmpresa", "1"}});
    TVaelORValorResidualBem r(report.get());
    korm::TnpqPowerParam& p = report->GetParams();
    // The switch set to 1 must enable the sheet and book fields and make them required. Both are
    // then given the value 3.
    p.EdFindFieldControl("pExibirLivro")->SetText("1");
    r.DoParamChange(nullptr, p.Param("pExibirLivro"));
    for (const char* n : {"pNumFolha", "pNumLivro"}) {
        EXPECT_TRUE(p.Param(n)->Enabled()) << n;
        EXPECT_TRUE(p.Param(n)->Required()) << n;
        p.EdFindFieldControl(n)->SetText("3");
    }
    // Setting the switch back to 0 must disable both fields, drop the requirement and clear the 3
    // typed in earlier.
    p.EdFindFieldControl("pExibirLivro")->SetText("0");
    r.DoParamChange(nullptr, p.Param("pExibirLivro"));
    for (const char* n : {"pNumFolha", "pNumLivro"}) {
        EXPECT_FALSE(p.Param(n)->Enabled()) << n;
        EXPECT_FALSE(p.Param(n)->Required()) << n;
        EXPECT_EQ(p.GetValues(n), "") << n;
    }
}

// Items that left long ago or moved, at several position dates. Company 1, account 1201:
//
//  item  value  allocation (establishment, dates)                 charges (fiscal)
//   20    600   200: Matriz from 10/01/2022                        100 opening on 31/12/2023
//   21   5000   210: Matriz 01/01/2020 to 13/07/2022, sold then     1000 on 31/12/2021, carried out
//   22   1200   220: Matriz 10/01/2022 to 01/04/2024, transferred   300 opening on 31/12/2023,
//               221: Filial from 01/04/2024                         carried out (4) and in (5)
//
// A position date means the end of that day; the totals are what each branch holds then.
class ValorResidualMovimentos : public vael::testing::BackendTest {
protected:
    // Rows go in through `db`, made fresh for the backend before this is called.
    void Fill(FixtureDb&) override {
        // Both Matriz and Filial hold items at some dates here, so the branch headers show which
        // one holds item 22 on each date.
        db->Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
        db->Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                             {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}}});
        db->Insert(
            "PLANOESPEC",
            {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"CLASSIFCONTA", "1.2.01"}, {"DESCRCONTA", "Máquinas"}}});
        std::vector<Row> bens, cfg;
        for (auto [bem, valor] : std::vector<std::pair<int, double>>{{20, 600}, {21, 5000}, {22, 1200}}) {
            bens.push_back({{"CODIGOBEM", bem},
                            {"CODIGOEMPRESA", 1},
                            {"NUMEROBEM", bem},
                            {"DESCRISAO", "Item " + std::to_string(bem)},
                            {"DATAAQUISICAO", bem == 21 ? "2020-01-01" : "2022-01-10"},
                            {"QUANTIDADE", 1},
                            {"VALOR", valor}});
            cfg.push_back({{"CODIGOCFGBEM", bem},
                           {"CODIGOBEM", bem},
                           {"TIPODEPRECIACAO", 1},
                           {"TIPOCONFIGURACAO", 1},
                           {"PERCENTUALENCARGO", 10}});
        }
        db->Insert("PATBEM", bens);
        db->Insert("PATCFGBEM", cfg);
        // fim and origem are cells, so nullptr leaves them null. origem names the allocation a row
        // came from, as 221 comes from 220 on the transfer.
        auto aloc = [](int id, int bem, int estab, const char* inicio, vael::testing::Cell fim,
                       vael::testing::Cell origem, double valor) -> Row {
            return {{"CODIGOBEMCONTACONTABIL", id}, {"CODIGOEMPRESA", 1},  {"CODIGOBEM", bem},
                    {"CODIGOESTAB", estab},         {"CONTACTB", 1201},    {"DATAINICIAL", inicio},
                    {"DATAFINAL", fim},             {"CODIGOORIGEM", origem}, {"QUANTIDADE", 1},
                    {"VALOR", valor}};
        };
        // Allocation 220 ends and 221 starts on the same day, 01/04/2024. The cases expect item 22
        // in Filial alone on that date.
        db->Insert("PATBEMCONTACONTABIL", {aloc(200, 20, 1, "2022-01-10", nullptr, nullptr, 600),
                                           aloc(210, 21, 1, "2020-01-01", "2022-07-13", nullptr, 5000),
                                           aloc(220, 22, 1, "2022-01-10", "2024-04-01", nullptr, 1200),
                                           aloc(221, 22, 2, "2024-04-01", nullptr, 220, 1200)});
        db->Insert("PATTRANSFBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 220}, {"DATATRANSF", "2024-04-01"}}});
        db->Insert("PATBAIXABEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 210},
                                                 {"TIPOBAIXA", 3},
                                                 {"DATABAIXA", "2022-07-13"},
                                                 {"CODIGOCONTROLEBAIXA", 1},
                                                 {"QUANTIDADE", 1}}});
        int n = 0;
        auto encargo = [&](int alocacao, int tipo, const char* data, double valor) {
            // Encargo always puts establishment 1 in the third pair (index 2). Allocation 221 lies
            // in Filial, so its row gets 2 there.
            Row r = asset_items_test::Encargo(++n, alocacao / 10, 1, 1, tipo, data, valor, alocacao);
            if (alocacao == 221) r[2].second = 2;  // CODIGOESTAB
            return r;
        };
        // Type 6 is the opening balance, 1 a charge and 3 a carry-out; 4 and 5 move item 22's 300
        // out of Matriz and into Filial. That gives residuals of 600 - 100 = 500 for item 20 and
        // 1200 - 300 = 900 for item 22.
        db->Insert("PATENCCONTACONTABIL",
                   {encargo(200, 6, "2023-12-31", 100), encargo(210, 1, "2021-12-31", 1000),
                    encargo(210, 3, "2022-07-13", 1000), encargo(220, 6, "2023-12-31", 300),
                    encargo(220, 4, "2024-04-01", 300), encargo(221, 5, "2024-04-01", 300)});
    }
};

TEST_P(ValorResidualMovimentos, TotalsAreWhatEachBranchHoldsAtTheEndOfThePositionDate) {
    struct Caso {
        const char* data;
        Linhas filiais, itens, situacoes, totalValor, totalResidual;
    };
    const Caso casos[] = {
        // The building sold in 2022 is neither listed nor counted in 2024.
        {"31/12/2024", {"Filial: Matriz", "Filial: Filial"}, {"20", "22"}, {"Ativo", "Ativo"},
         {"600,00", "1.200,00"}, {"500,00", "900,00"}},
        // On the transfer date item 22 is where it is at the end of the day: in Filial only.
        {"01/04/2024", {"Filial: Matriz", "Filial: Filial"}, {"20", "22"}, {"Ativo", "Ativo"},
         {"600,00", "1.200,00"}, {"500,00", "900,00"}},
        {"31/03/2024", {"Filial: Matriz"}, {"20", "22"}, {"Ativo", "Ativo"}, {"1.800,00"}, {"1.400,00"}},
        // In the year of its sale the building is listed as sold, and holds nothing.
        {"31/12/2022", {"Filial: Matriz"}, {"20", "21", "22"}, {"Ativo", "Vendido", "Ativo"}, {"1.800,00"},
         {"1.800,00"}},
    };
    for (const Caso& c : casos) {
        auto report = PrepareReport("VaelORValorResidualBem", {{"pCodigoEmpresa", "1"}, {"pDataPosicao", c.data}});
        Imprimir<TVaelORValorResidualBem>(*report);
        const auto& log = report->PageLog();
        Linhas filiais;
        // Section 9 also carries account and blank lines; rfind at position 0 keeps only the texts
        // that start with the branch prefix.
        for (const std::string& t : Column(log, 9, "pTexto"))
            if (t.rfind("Filial: ", 0) == 0) filiais.push_back(t);
        EXPECT_EQ(filiais, c.filiais) << c.data;
        EXPECT_EQ(Column(log, 11, "pNroLcto"), c.itens) << c.data;
        EXPECT_EQ(Column(log, 11, "RTipoBaixa"), c.situacoes) << c.data;
        EXPECT_EQ(Column(log, 10, "pValorBem"), c.totalValor) << c.data;
        EXPECT_EQ(Column(log, 10, "pValorResidual"), c.totalResidual) << c.data;
    }
}

// A partial sale besides the fixture's items: item 23 (4 units, 800,00, Matriz) with 80,00 of
// opening charges on its allocation 230, split on 12/06/2024 into 231 (3 units, 600,00, kept) and
// 232 (1 unit, 200,00) sold that day, the sale carrying out 232's share, 20,00. What stays is held
// and counted: 600,00 with its share of the charges, 80 x 600 / 800 = 60,00 (residual 540,00),
// while the part sold is listed apart as sold in the sale's year and left out after it.
// Matriz holds 20 (600,00, residual 500,00) and 23's kept part; Filial holds 22 (1.200,00, 900,00).
TEST_P(ValorResidualMovimentos, WhatStaysAfterAPartialSaleIsHeldAndCounted) {
    // These rows are added on top of what Fill inserted for the same backend.
    db->Insert("PATBEM", {{{"CODIGOBEM", 23},
                           {"CODIGOEMPRESA", 1},
                           {"NUMEROBEM", 23},
                           {"DESCRISAO", "Item 23"},
                           {"DATAAQUISICAO", "2022-01-10"},
                           {"QUANTIDADE", 4},
                           {"VALOR", 800}}});
    db->Insert("PATCFGBEM", {{{"CODIGOCFGBEM", 23},
                              {"CODIGOBEM", 23},
                              {"TIPODEPRECIACAO", 1},
                              {"TIPOCONFIGURACAO", 1},
                              {"PERCENTUALENCARGO", 10}}});
    auto aloc = [](int id, const char* inicio, vael::testing::Cell fim, vael::testing::Cell origem, int qtde,
                   double valor) -> Row {
        return {{"CODIGOBEMCONTACONTABIL", id},
                {"CODIGOEMPRESA", 1},
                {"CODIGOBEM", 23},
                {"CODIGOESTAB", 1},
                {"CONTACTB", 1201},
                {"DATAINICIAL", inicio},
                {"DATAFINAL", fim},
                {"CODIGOORIGEM", origem},
                {"QUANTIDADE", qtde},
                {"VALOR", valor}};
    };
    // Allocations 231 and 232 both start on the split day with origin 230. Allocation 232 also
    // ends that day, being the part sold.
    db->Insert("PATBEMCONTACONTABIL",
               {aloc(230, "2022-01-10", "2024-06-12", nullptr, 4, 800), aloc(231, "2024-06-12", nullptr, 230, 3, 600),
                aloc(232, "2024-06-12", "2024-06-12", 230, 1, 200)});
    db->Insert("PATBAIXABEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 232},
                                             {"TIPOBAIXA", 3},
                                             {"DATABAIXA", "2024-06-12"},
                                             {"CODIGOCONTROLEBAIXA", 2},
                                             {"QUANTIDADE", 1}}});
    // Codes 90 and 91 stay clear of the 1 to 6 that Fill numbered. The type 3 carry-out is 232's
    // share: 80 x 200 / 800 = 20.
    db->Insert("PATENCCONTACONTABIL", {asset_items_test::Encargo(90, 23, 1, 1, 6, "2023-12-31", 80, 230),
                                       asset_items_test::Encargo(91, 23, 1, 1, 3, "2024-06-12", 20, 232)});
    struct Caso {
        const char* data;
        Linhas itens, situacoes, valores, totalValor, totalResidual;
    };
    const Caso casos[] = {
        {"30/06/2024",
         {"20", "23", "23", "22"},
         {"Ativo", "Ativo", "Vendido", "Ativo"},
         {"600,00", "600,00", "200,00", "1.200,00"},
         {"1.200,00", "1.200,00"},
         {"1.040,00", "900,00"}},
        {"31/12/2025",
         {"20", "23", "22"},
         {"Ativo", "Ativo", "Ativo"},
         {"600,00", "600,00", "1.200,00"},
         {"1.200,00", "1.200,00"},
         {"1.040,00", "900,00"}},
    };
    for (const Caso& c : casos) {
        auto report = PrepareReport("VaelORValorResidualBem", {{"pCodigoEmpresa", "1"}, {"pDataPosicao", c.data}});
        Imprimir<TVaelORValorResidualBem>(*report);
        const auto& log = report->PageLog();
        EXPECT_EQ(Column(log, 11, "pNroLcto"), c.itens) << c.data;
        EXPECT_EQ(Column(log, 11, "RTipoBaixa"), c.situacoes) << c.data;
        EXPECT_EQ(Column(log, 11, "pValorBem"), c.valores) << c.data;
        EXPECT_EQ(Column(log, 10, "pValorBem"), c.totalValor) << c.data;
        EXPECT_EQ(Column(log, 10, "pValorResidual"), c.totalResidual) << c.data;
    }
}

// Each TEST_P of ValorResidualMovimentos runs once per backend, and the test names end in SQLite
// or PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, ValorResidualMovimentos,
                         ::testing::Values(FixtureDb::Backend::SQLite, FixtureDb::Backend::PostgreSQL),
                         [](const auto& info) {
                             return info.param == FixtureDb::Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

// The rule of a row at the position date 31/12/2024.
TEST(ValorResidualDestino, LeftThisYearIsListedHeldIsCountedTheRestIsLeftOut) {
    using D = TVaelORValorResidualBem::TDestino;
    const rtl::TDateTime posicao = rtl::EncodeDate(2024, 12, 31);
    struct Caso {
        int situacao;
        rtl::TDateTime data;
        bool emVigor;
        D destino;
    };
    // Somar lists and counts, Listar lists without counting, and Omitir leaves the row out. A row
    // still in force is counted whatever its situation, except an agglutinated one.
    const Caso casos[] = {
        {0, {}, true, D::Somar},                                  // held
        {6, {}, true, D::Somar},                                  // fully depreciated, still held
        {0, {}, false, D::Omitir},                                // moved away by the date
        {2, rtl::EncodeDate(2024, 1, 1), false, D::Listar},       // sold on the year's first day
        {1, rtl::EncodeDate(2024, 12, 31), false, D::Listar},     // lost on the position date
        {7, rtl::EncodeDate(2023, 12, 31), false, D::Omitir},     // returned the year before
        {3, rtl::EncodeDate(2024, 6, 1), true, D::Listar},        // agglutinated: left, never counted
    };
    // Rows that left from 01/01 to 31/12/2024 inclusive are listed. Rows that left in 2023, or
    // that were not in force without a leaving date, are left out.
    for (const Caso& c : casos)
        EXPECT_EQ(TVaelORValorResidualBem::DestinoDaLinha(c.situacao, c.data, c.emVigor, posicao), c.destino)
            << c.situacao << " " << c.emVigor;
}

}  // namespace
