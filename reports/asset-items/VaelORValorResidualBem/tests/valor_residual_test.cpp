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

class ValorResidual : public ::testing::Test {
protected:
    void SetUp() override {
        db_.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
        db_.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                             {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Vazia"}}});
        db_.Insert(
            "PLANOESPEC",
            {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"CLASSIFCONTA", "1.2.01"}, {"DESCRCONTA", "Máquinas"}}});
        std::vector<Row> bens, alocacoes, cfg;
        for (auto [bem, valor, fim] : std::vector<std::tuple<int, double, const char*>>{
                 {10, 1000, nullptr}, {11, 500, "2024-02-15"}, {12, 300, "2024-01-20"}}) {
            bens.push_back({{"CODIGOBEM", bem},
                            {"CODIGOEMPRESA", 1},
                            {"NUMEROBEM", bem},
                            {"DESCRISAO", "Item " + std::to_string(bem)},
                            {"DATAAQUISICAO", "2023-01-10"},
                            {"QUANTIDADE", 1},
                            {"VALOR", valor}});
            Row a = {{"CODIGOBEMCONTACONTABIL", bem * 10},
                     {"CODIGOEMPRESA", 1},
                     {"CODIGOBEM", bem},
                     {"CODIGOESTAB", 1},
                     {"CONTACTB", 1201},
                     {"DATAINICIAL", "2023-01-10"},
                     {"QUANTIDADE", 1},
                     {"VALOR", valor}};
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
        auto encargo = [&](int alocacao, int tipo, const char* data, double valor) {
            return asset_items_test::Encargo(++n, alocacao / 10, 1, 1, tipo, data, valor, alocacao);
        };
        db_.Insert("PATENCCONTACONTABIL", {encargo(100, 1, "2024-01-31", 10), encargo(100, 1, "2024-02-29", 10),
                                           encargo(110, 1, "2024-01-31", 50), encargo(110, 3, "2024-02-01", 50)});
        db_.Insert("PESSOA", {{{"CODIGOPESSOA", 4}, {"NOMEPESSOA", "Comprador"}}});
        db_.Insert("MODELODOCUMENTOSPED", {{{"CODIGOMODELO", "55"}, {"DESCRICAO", "NF-e"}}});
        db_.Insert("LCTODOCUMENTOFISCAL", {{{"CODIGODOCUMENTOFISCAL", 1},
                                            {"CODIGOPESSOA", 4},
                                            {"NUMERONF", 9},
                                            {"DATALCTO", "2024-02-15"},
                                            {"CDMODELO", "55"},
                                            {"VALORCONTABIL", 400}}});
        db_.Insert("PATBEMDOCUMENTOFISCAL", {{{"CODIGOBEM", 11}, {"CODIGODOCUMENTOFISCAL", 1}, {"TIPODOCUMENTO", 1}}});
    }

    std::unique_ptr<korm::TnrwReport> Lista(const vael::testing::Params& extra = {}) {
        vael::testing::Params p = {{"pCodigoEmpresa", "1"}, {"pDataPosicao", "29/02/2024"}};
        for (const auto& [k, v] : extra) p[k] = v;
        auto report = PrepareReport("VaelORValorResidualBem", p);
        Imprimir<TVaelORValorResidualBem>(*report);
        return report;
    }

    FixtureDb db_;
};

TEST_F(ValorResidual, ItemsAtThePositionDateWithTheirSituationAndTheSale) {
    auto report = Lista();
    const auto& log = report->PageLog();
    EXPECT_EQ(Column(log, 9, "pTexto"),
              (Linhas{"Filial: Matriz", "", "Conta: 1201 - 1.2.01 - Máquinas (Filial 1)", "", ""}));
    EXPECT_EQ(Column(log, 11, "pNroLcto"), (Linhas{"10", "11", "12"}));
    EXPECT_EQ(Column(log, 11, "RTipoBaixa"), (Linhas{"Ativo", "Vendido", "Perdido"}));
    EXPECT_EQ(Column(log, 11, "pValorBem"), (Linhas{"1.000,00", "500,00", "300,00"}));
    // The sold item's charges up to its sale; its carry-out charge is not summed.
    EXPECT_EQ(Column(log, 11, "pEncargo"), (Linhas{"20,00", "50,00", "0,00"}));
    EXPECT_EQ(Column(log, 11, "pEncargoPeriodo"), (Linhas{"10,00", "0,00", "0,00"}));
    EXPECT_EQ(Column(log, 11, "pValorResidual"), (Linhas{"980,00", "450,00", "300,00"}));
    EXPECT_EQ(Column(log, 11, "pPorcentEncargo"), (Linhas{"1,00", "0,00", "0,00"}));
    // Only the sold item shows the sale: 400 against a residual of 450, a loss of 50.
    EXPECT_EQ(Column(log, 11, "EtqDataBaixa"), (Linhas{"?", "15/02/2024", "?"}));
    EXPECT_EQ(Column(log, 11, "EtqValorBaixa"), (Linhas{"?", "400,00", "?"}));
    EXPECT_EQ(Column(log, 11, "EtqLabelGanhoPerda"), (Linhas{"?", "Perda", "?"}));
    EXPECT_EQ(Column(log, 11, "EtqGanhoPerda"), (Linhas{"?", "50,00", "?"}));
    EXPECT_EQ(Column(log, 10, "pTexto"), (Linhas{"Total da conta 1201 (Filial 1)"}));
    EXPECT_EQ(Column(log, 10, "pValorResidual"), (Linhas{"1.730,00"}));
    // Vazia leaves no page: one page, closed once.
    EXPECT_EQ(log.pageCount, 1);
    EXPECT_EQ(vael::testing::Trace(log).substr(vael::testing::Trace(log).size() - 2), "12");
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

TEST_F(ValorResidual, BeforeTheWriteOffsEveryItemIsActive) {
    auto report = Lista({{"pDataPosicao", "31/01/2024"}});
    EXPECT_EQ(Column(report->PageLog(), 11, "RTipoBaixa"), (Linhas{"Ativo", "Ativo", "Perdido"}));
    EXPECT_EQ(Column(report->PageLog(), 11, "pEncargo"), (Linhas{"10,00", "50,00", "0,00"}));
    // An item interval and an account interval reach the module.
    report = Lista({{"pCodigoBem", "11-12"}});
    EXPECT_EQ(Column(report->PageLog(), 11, "pNroLcto"), (Linhas{"11", "12"}));
    report = Lista({{"pContaContabil", "1202"}});
    EXPECT_EQ(vael::testing::Trace(report->PageLog()), "");
}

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
    for (auto [codigo, texto] : casos)
        EXPECT_EQ(TVaelORValorResidualBem::ObterDescricaoSituacao(codigo), texto) << codigo;
}

// The dialog rule of the book fields.
TEST_F(ValorResidual, BookFieldsFollowTheBookSwitch) {
    auto report = PrepareReport("VaelORValorResidualBem", {{"pCodigoEmpresa", "1"}});
    TVaelORValorResidualBem r(report.get());
    korm::TnpqPowerParam& p = report->GetParams();
    p.EdFindFieldControl("pExibirLivro")->SetText("1");
    r.DoParamChange(nullptr, p.Param("pExibirLivro"));
    for (const char* n : {"pNumFolha", "pNumLivro"}) {
        EXPECT_TRUE(p.Param(n)->Enabled()) << n;
        EXPECT_TRUE(p.Param(n)->Required()) << n;
        p.EdFindFieldControl(n)->SetText("3");
    }
    p.EdFindFieldControl("pExibirLivro")->SetText("0");
    r.DoParamChange(nullptr, p.Param("pExibirLivro"));
    for (const char* n : {"pNumFolha", "pNumLivro"}) {
        EXPECT_FALSE(p.Param(n)->Enabled()) << n;
        EXPECT_FALSE(p.Param(n)->Required()) << n;
        EXPECT_EQ(p.GetValues(n), "") << n;
    }
}

}  // namespace
