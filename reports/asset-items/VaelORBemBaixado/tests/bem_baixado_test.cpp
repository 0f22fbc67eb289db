// The written-off items list on a small company worked by hand (period 2024, fiscal basis unless
// said):
//
//  item estab account cc lf  value  write-off  type      date        qty  accumulated period  residual
//   10    1   1201     5  8  1000   1          2 loss    15/03/2024   1   100+10+10    10+10   880
//   11    1   1201     6     500    2          3 sale    30/06/2024   2   50           50      450
//   12    1   1202     5     300    3          7 return  01/02/2024   1   0            0       300
//   13    1   1202     6     200    4          2 loss    10/04/2024   1   0            0       200
//   13    2   1201     5     200    5          3 sale    20/04/2024   1   0            0       200
//   14    1   1201     5     999    6          2 loss    31/12/2023   (before the period)
//   20  co.2  1201     5     400    7          2 loss    05/05/2024   1   0            0       400
//
// Item 13 is written off in both establishments: the last item of Matriz and the first of Filial.
// Item 10 also has a corporate basis (60 months, 15 charged in February); item 12 has two
// documents. Matriz's write-off charges of the loss and sale (types 2, 3) carry the accumulated
// amount out and count in nothing. Vazia (3) has no write-off.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "VaelORBemBaixado.h"
#include "suite/TVaelDPConsultaBaixasPeriodo.h"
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
using vael::VaelORBemBaixado::TVaelORBemBaixado;

namespace {

using Linhas = std::vector<std::string>;

// The list printed with the parameters `p`, each of `extra` replacing its own.
std::unique_ptr<korm::TnrwReport> ImprimirLista(vael::testing::Params p, const vael::testing::Params& extra) {
    for (const auto& [k, v] : extra) p[k] = v;
    auto report = PrepareReport("VaelORBemBaixado", p);
    Imprimir<TVaelORBemBaixado>(*report);
    return report;
}

class BemBaixado : public ::testing::Test {
protected:
    void SetUp() override {
        asset_items_test::InserirEmpresasEFiliais(db_);
        db_.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"DESCRCONTA", "Máquinas"}},
                                  {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1202}, {"DESCRCONTA", "Móveis"}},
                                  {{"CODIGOEMPRESA", 2}, {"CONTACTB", 1201}, {"DESCRCONTA", "Máquinas"}}});
        db_.Insert("CENTROCUSTO", {{{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 5}, {"DESCRCENTROCUSTO", "Produção"}},
                                   {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 6}, {"DESCRCENTROCUSTO", "Vendas"}},
                                   {{"CODIGOEMPRESA", 2}, {"CODIGOCENTROCUSTO", 5}, {"DESCRCENTROCUSTO", "Dois"}}});
        db_.Insert("LOCALFISICO", {{{"CODIGOEMPRESA", 1}, {"CODIGOLOCALFISICO", 8}, {"DESCRLOCALFISICO", "Galpão"}}});
        struct Baixa {
            int bem, empresa, estab, conta, cc, lf, alocacao;
            double valor;
            int controle, tipo;
            const char* data;
            int qtde;
            const char* sumaria;
        };
        const Baixa baixas[] = {{10, 1, 1, 1201, 5, 8, 100, 1000, 1, 2, "2024-03-15", 1, "Perda A"},
                                {11, 1, 1, 1201, 6, 0, 110, 500, 2, 3, "2024-06-30", 2, ""},
                                {12, 1, 1, 1202, 5, 0, 120, 300, 3, 7, "2024-02-01", 1, "Dev"},
                                {13, 1, 1, 1202, 6, 0, 130, 200, 4, 2, "2024-04-10", 1, "Perda B"},
                                {13, 1, 2, 1201, 5, 0, 131, 200, 5, 3, "2024-04-20", 1, "Venda B"},
                                {14, 1, 1, 1201, 5, 0, 140, 999, 6, 2, "2023-12-31", 1, "Antes"},
                                {20, 2, 1, 1201, 5, 0, 200, 400, 7, 2, "2024-05-05", 1, "Perda C"}};
        std::vector<Row> bens, alocacoes, registros, cfg;
        int nCfg = 0;
        for (const Baixa& b : baixas) {
            if (b.alocacao != 131) {
                bens.push_back({{"CODIGOBEM", b.bem},
                                {"CODIGOEMPRESA", b.empresa},
                                {"NUMEROBEM", b.bem},
                                {"DESCRISAO", "Item " + std::to_string(b.bem)},
                                {"DATAAQUISICAO", "2023-01-10"},
                                {"QUANTIDADE", 2},
                                {"VALOR", b.valor * (b.bem == 13 ? 2 : 1)}});
                cfg.push_back({{"CODIGOCFGBEM", ++nCfg},
                               {"CODIGOBEM", b.bem},
                               {"TIPODEPRECIACAO", 1},
                               {"TIPOCONFIGURACAO", 1},
                               {"PERCENTUALENCARGO", b.bem == 11 ? 20 : 10}});
            }
            Row a = {{"CODIGOBEMCONTACONTABIL", b.alocacao},
                     {"CODIGOEMPRESA", b.empresa},
                     {"CODIGOBEM", b.bem},
                     {"CODIGOESTAB", b.estab},
                     {"CONTACTB", b.conta},
                     {"CODIGOCENTROCUSTO", b.cc},
                     {"DATAINICIAL", "2023-01-10"},
                     {"QUANTIDADE", b.qtde},
                     {"VALOR", b.valor}};
            if (b.lf) a.push_back({"CODIGOLOCALFISICO", b.lf});
            alocacoes.push_back(a);
            Row r = {{"CODIGOBEMCONTACONTABIL", b.alocacao},
                     {"TIPOBAIXA", b.tipo},
                     {"DATABAIXA", b.data},
                     {"CODIGOCONTROLEBAIXA", b.controle},
                     {"QUANTIDADE", b.qtde}};
            if (*b.sumaria) r.push_back({"SUMARIABAIXA", b.sumaria});
            registros.push_back(r);
        }
        cfg.push_back({{"CODIGOCFGBEM", ++nCfg},
                       {"CODIGOBEM", 10},
                       {"TIPODEPRECIACAO", 2},
                       {"TIPOCONFIGURACAO", 1},
                       {"VIDAUTIL", 60}});
        db_.Insert("PATBEM", bens);
        db_.Insert("PATBEMCONTACONTABIL", alocacoes);
        db_.Insert("PATBAIXABEMCONTACONTABIL", registros);
        db_.Insert("PATCFGBEM", cfg);
        int n = 0;
        auto encargo = [&](int alocacao, int dep, int tipo, const char* data, double valor) {
            return asset_items_test::Encargo(++n, alocacao / 10, dep, 1, tipo, data, valor, alocacao);
        };
        db_.Insert("PATENCCONTACONTABIL", {encargo(100, 1, 6, "2023-12-31", 100), encargo(100, 1, 1, "2024-01-31", 10),
                                           encargo(100, 1, 1, "2024-02-29", 10), encargo(100, 1, 2, "2024-03-15", 120),
                                           encargo(100, 2, 1, "2024-02-29", 15), encargo(110, 1, 1, "2024-05-31", 50),
                                           encargo(110, 1, 3, "2024-06-30", 50)});
        asset_items_test::InserirFornecedor(db_);
        auto doc = asset_items_test::Documento;
        db_.Insert("LCTODOCUMENTOFISCAL", {doc(1, 70, "2024-02-01"), doc(2, 60, "2023-01-10")});
        db_.Insert("PATBEMDOCUMENTOFISCAL", {{{"CODIGOBEM", 12}, {"CODIGODOCUMENTOFISCAL", 1}, {"TIPODOCUMENTO", 4}},
                                             {{"CODIGOBEM", 12}, {"CODIGODOCUMENTOFISCAL", 2}, {"TIPODOCUMENTO", 0}}});
    }

    std::unique_ptr<korm::TnrwReport> Lista(const vael::testing::Params& extra) {
        return ImprimirLista({{"pCodigoEmpresa", "1-2"},
                              {"pDataInicial", "01/01/2024"},
                              {"pDataFinal", "31/12/2024"},
                              {"pTipoRelatorio", "1"},
                              {"pFormaDepreciacao", "1"}},
                             extra);
    }

    FixtureDb db_;
};

Linhas Totais(const korm::TnrwReport& r) {
    const auto& log = r.PageLog();
    const Linhas t = Column(log, 12, "pTexto"), b = Column(log, 12, "pTotalBaixa"),
                 e = Column(log, 12, "pTotalEncargo"), p = Column(log, 12, "pTotalEncargoPeriodo"),
                 s = Column(log, 12, "pTotalResidual");
    Linhas v;
    for (std::size_t i = 0; i < t.size(); ++i) v.push_back(t[i] + "|" + b[i] + "|" + e[i] + "|" + p[i] + "|" + s[i]);
    return v;
}

TEST_F(BemBaixado, GroupsEstablishmentsAndCompaniesWithTheirTotals) {
    auto report = Lista({});
    const auto& log = report->PageLog();
    // Captions before every item; item 13 closes Matriz and opens Filial, and is listed in both.
    EXPECT_EQ(Column(log, 9, "pTexto"), (Linhas{"Filial: Matriz",
                                                "",
                                                "Conta Contábil: 1201 - Máquinas",
                                                "",
                                                "Conta Contábil: 1201 - Máquinas",
                                                "",
                                                "",
                                                "Conta Contábil: 1202 - Móveis",
                                                "",
                                                "Conta Contábil: 1202 - Móveis",
                                                "",
                                                "",
                                                "Filial: Filial",
                                                "",
                                                "Conta Contábil: 1201 - Máquinas",
                                                "",
                                                "",
                                                "Filial: Dois",
                                                "",
                                                "Conta Contábil: 1201 - Máquinas",
                                                "",
                                                ""}));
    EXPECT_EQ(Column(log, 11, "pNroLcto"), (Linhas{"10", "11", "12", "13", "13", "20"}));
    EXPECT_EQ(Column(log, 11, "RTipoBaixa"), (Linhas{"Perda", "Venda", "Devolução", "Perda", "Venda", "Perda"}));
    EXPECT_EQ(Column(log, 11, "pQtde"), (Linhas{"1", "2", "1", "1", "1", "1"}));
    EXPECT_EQ(Column(log, 11, "pEncargo"), (Linhas{"120,00", "50,00", "0,00", "0,00", "0,00", "0,00"}));
    EXPECT_EQ(Column(log, 11, "pEncargoPeriodo"), (Linhas{"20,00", "50,00", "0,00", "0,00", "0,00", "0,00"}));
    EXPECT_EQ(Column(log, 11, "pValorResidual"), (Linhas{"880,00", "450,00", "300,00", "200,00", "200,00", "400,00"}));
    // 20 x 100 / 1000 and 50 x 100 / 500; a zero charge gives zero.
    EXPECT_EQ(Column(log, 11, "pPorcentEncargo"), (Linhas{"2,00", "10,00", "0,00", "0,00", "0,00", "0,00"}));
    EXPECT_EQ(Column(log, 11, "pTaxaBem"), (Linhas{"10%", "20%", "10%", "10%", "10%", "10%"}));
    EXPECT_EQ(Column(log, 11, "pQuotaEncargo"), (Linhas{"10", "50", "0", "0", "0", "0"}));
    EXPECT_EQ(Column(log, 11, "pItem"),
              (Linhas{"0000000010", "0000000011", "0000000012", "0000000013", "0000000013", "0000000020"}));
    // An empty summary prints nothing.
    EXPECT_EQ(Column(log, 14, "pSumaria"), (Linhas{"Perda A", "Dev", "Perda B", "Venda B", "Perda C"}));
    EXPECT_EQ(
        Totais(*report),
        (Linhas{"Conta Contábil 1201|1.500,00|170,00|70,00|1.330,00", "Conta Contábil 1202|500,00|0,00|0,00|500,00",
                "Filial Matriz|2.000,00|170,00|70,00|1.830,00", "Conta Contábil 1201|200,00|0,00|0,00|200,00",
                "Filial Filial|200,00|0,00|0,00|200,00", "Período até 31/12/2024|2.200,00|170,00|70,00|2.030,00",
                "Conta Contábil 1201|400,00|0,00|0,00|400,00", "Filial Dois|400,00|0,00|0,00|400,00",
                "Período até 31/12/2024|400,00|0,00|0,00|400,00"}));
    // Vazia prints no page; every page ends with its closing line once.
    EXPECT_EQ(vael::testing::Trace(log).find("1 15"), std::string::npos) << vael::testing::Trace(log);
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

// With the cost centre every item names its own write-off's cost centre and quantity; the groups
// stay by account and their totals name the group's first write-off.
TEST_F(BemBaixado, CostCentreCaptionsAndQuantitiesAreEachItemsOwn) {
    auto report = Lista({{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pTipoRelatorio", "2"}});
    const auto& log = report->PageLog();
    EXPECT_EQ(Column(log, 9, "pTexto"),
              (Linhas{"Filial: Matriz", "", "Centro Custo: 5 - Produção", "", "Centro Custo: 6 - Vendas", "", "",
                      "Centro Custo: 5 - Produção", "", "Centro Custo: 6 - Vendas", "", ""}));
    EXPECT_EQ(Column(log, 11, "pQtde"), (Linhas{"1", "2", "1", "1"}));
    EXPECT_EQ(Column(log, 12, "pTexto"),
              (Linhas{"Centro Custo 5", "Centro Custo 5", "Filial Matriz", "Período até 31/12/2024"}));
    // The cost-centre interval reaches the module: only the items of cost centre 6.
    report = Lista({{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pTipoRelatorio", "2"}, {"pCentroCusto", "6"}});
    EXPECT_EQ(Column(report->PageLog(), 11, "pNroLcto"), (Linhas{"11", "13"}));
}

// The filters: type of write-off and basis.
TEST_F(BemBaixado, TypeAndBasisFilters) {
    struct Caso {
        vael::testing::Params params;
        Linhas itens;
    };
    const Caso casos[] = {
        {{{"pTipoBaixa", "1"}}, {"10", "13", "20"}},
        {{{"pTipoBaixa", "2"}}, {"11", "13"}},
        {{{"pTipoBaixa", "3"}}, {"10", "11", "12", "13", "13", "20"}},
        // Not the fiscal basis: only item 10 has another; "2", "x" and "" all mean the other bases.
        {{{"pFormaDepreciacao", "0"}}, {"10"}},
        {{{"pFormaDepreciacao", "x"}}, {"10"}},
        {{{"pFormaDepreciacao", ""}}, {"10"}},
        {{{"pDataInicial", "01/01/2023"}, {"pDataFinal", "31/12/2023"}}, {"14"}},
    };
    for (const Caso& c : casos) {
        auto report = Lista(c.params);
        EXPECT_EQ(Column(report->PageLog(), 11, "pNroLcto"), c.itens) << c.params.begin()->second;
    }
    auto report = Lista({{"pFormaDepreciacao", "0"}});
    EXPECT_EQ(Column(report->PageLog(), 11, "pTaxaBem"), (Linhas{"60 Meses"}));
    EXPECT_EQ(Column(report->PageLog(), 11, "pValorResidual"), (Linhas{"985,00"}));
    // Loss filter: Filial has only a sale, so it prints no page at all.
    report = Lista({{"pTipoBaixa", "1"}});
    EXPECT_EQ(Column(report->PageLog(), 9, "pTexto")[0], "Filial: Matriz");
    for (const std::string& t : Column(report->PageLog(), 9, "pTexto")) EXPECT_NE(t, "Filial: Filial");
}

// With the additional data each row of an item prints its document line under the one item line.
TEST_F(BemBaixado, AdditionalDataPrintsEachDocumentOnce) {
    auto report = Lista({{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pListarDadosAdicionais", "1"}});
    const auto& log = report->PageLog();
    EXPECT_EQ(Column(log, 16, "pNroLcto"), (Linhas{"10", "11", "12", "13"}));
    EXPECT_EQ(Column(log, 10, "pNumeroNF"), (Linhas{"", "", "60", "70", ""}));
    EXPECT_EQ(Column(log, 10, "pDadosPessoa"), (Linhas{"", "", "4 - Fornecedor A", "4 - Fornecedor A", ""}));
    EXPECT_EQ(Totais(*report)[1], "Conta Contábil 1202|500,00|0,00|0,00|500,00");
}

TEST_F(BemBaixado, ValidationsAndHooksAfterAFailure) {
    const std::pair<vael::testing::Params, std::string> casos[] = {
        {{{"pDataInicial", "02/01/2024"}, {"pDataFinal", "01/01/2024"}},
         "A data inicial deve ser inferior a data final."},
        {{{"pTipoRelatorio", "3"}, {"pLocalFisico", "8;x"}}, "Intervalo inválido: '8;x'"},
    };
    for (const auto& [params, mensagem] : casos) {
        vael::testing::Params p = {
            {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}};
        for (const auto& [k, v] : params) p[k] = v;
        auto report = PrepareReport("VaelORBemBaixado", p);
        try {
            Imprimir<TVaelORBemBaixado>(*report);
            ADD_FAILURE() << mensagem;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), mensagem);
        }
        EXPECT_EQ(vael::testing::Trace(report->PageLog()), "");
        EXPECT_EQ(report->OnAfterSection, nullptr);
        EXPECT_EQ(report->OnBeforeSection, nullptr);
    }
    // A module that fails on the second establishment, after the first has printed.
    struct TFalha : vael::suite::TVaelDPConsultaBaixasPeriodo {
        void ExecutarConsulta() override {
            if (++vezes > 1) throw rtl::Exception("falha do módulo");
            TVaelDPConsultaBaixasPeriodo::ExecutarConsulta();
        }
        int vezes = 0;
    };
    korm::RegisterDataModule("TVaelDPConsultaBaixasPeriodo", [] { return std::make_unique<TFalha>(); });
    auto report = PrepareReport("VaelORBemBaixado", {{"pCodigoEmpresa", "1"},
                                                     {"pDataInicial", "01/01/2024"},
                                                     {"pDataFinal", "31/12/2024"},
                                                     {"pFormaDepreciacao", "1"}});
    EXPECT_THROW(Imprimir<TVaelORBemBaixado>(*report), rtl::Exception);
    vael::suite::RegistrarTVaelDPConsultaBaixasPeriodo();
    EXPECT_FALSE(Column(report->PageLog(), 11, "pNroLcto").empty());
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

// The report lists its sections and does not stripe them itself: the engine stripes them on a
// print the host set the lists for, the item lines alternating.
TEST_F(BemBaixado, ListedSectionsAreStripedByTheEngine) {
    auto report = PrepareReport("VaelORBemBaixado", {{"pCodigoEmpresa", "1"},
                                                     {"pCodigoEstab", "1"},
                                                     {"pDataInicial", "01/01/2024"},
                                                     {"pDataFinal", "31/12/2024"},
                                                     {"pTipoRelatorio", "1"},
                                                     {"pFormaDepreciacao", "1"}});
    {
        TVaelORBemBaixado listas(report.get());
        report->SetStripeLists(listas.CriarListaSectionsParaZebrar(), listas.CriarListaSectionsTrocaCor());
    }
    Imprimir<TVaelORBemBaixado>(*report);
    std::vector<std::uint32_t> fundos;
    for (const auto& s : report->PageLog().sections)
        if (s.section == 11) fundos.push_back(s.background);
    EXPECT_EQ(fundos, (std::vector<std::uint32_t>{0xFFFFFF, 0xDDDDDD, 0xDDDDDD, 0xFFFFFF}));
}

}  // namespace

namespace {

// Items that leave more than once, or keep several bases (period 2024, establishment 1, account
// 1201, cost centre 5):
//
//  item 30 (2 units, 2.100,00) in two allocations of one unit each:
//    allocation 300: 900,00, charge 30,00 on 29/02; lost 10/03/2024 (write-off 31)
//    allocation 301: 1.200,00, charge 40,00 on 29/02; sold 20/03/2024 (write-off 32)
//  item 40 (1.000,00, two purchase documents) lost 15/06/2024 (write-off 41), configurations:
//    fiscal 10%; corporate (method 3, 60 months, VALORSOCIETARIO 1.200,00) with 100,00 opening
//    and 20,00 in May; fair value (method 2, VALORSOCIETARIO 1.500,00) with 50,00 in May
//  item 50 (1.000,00) lost 15/06/2024 (write-off 51), configurations: corporate (method 2,
//    VALORSOCIETARIO 800,00) with 40,00 in May; fair value (method 2, 900,00) with 30,00 in May
class BaixasRepetidasEBases : public vael::testing::BackendTest {
protected:
    // Rows go in through `db`, made fresh for the backend before this is called.
    void Fill(FixtureDb&) override {
        FixtureDb& db_ = *db;
        asset_items_test::InserirEmpresasEFiliais(db_);
        db_.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"DESCRCONTA", "Máquinas"}}});
        db_.Insert("CENTROCUSTO", {{{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 5}, {"DESCRCENTROCUSTO", "Produção"}}});
        auto bem = [](int codigo, int qtde, double valor) -> Row {
            return {{"CODIGOBEM", codigo},   {"CODIGOEMPRESA", 1},  {"NUMEROBEM", codigo},
                    {"DESCRISAO", "Item " + std::to_string(codigo)}, {"DATAAQUISICAO", "2023-01-10"},
                    {"QUANTIDADE", qtde},    {"VALOR", valor}};
        };
        db_.Insert("PATBEM", {bem(30, 2, 2100), bem(40, 1, 1000), bem(50, 1, 1000)});
        auto alocacao = [](int codigo, int item, double valor) -> Row {
            return {{"CODIGOBEMCONTACONTABIL", codigo}, {"CODIGOEMPRESA", 1},        {"CODIGOBEM", item},
                    {"CODIGOESTAB", 1},                 {"CONTACTB", 1201},          {"CODIGOCENTROCUSTO", 5},
                    {"DATAINICIAL", "2023-01-10"},      {"QUANTIDADE", 1},           {"VALOR", valor}};
        };
        db_.Insert("PATBEMCONTACONTABIL",
                   {alocacao(300, 30, 900), alocacao(301, 30, 1200), alocacao(400, 40, 1000), alocacao(500, 50, 1000)});
        auto baixa = [](int alocacao, int tipo, const char* data, int controle, const char* sumaria) -> Row {
            return {{"CODIGOBEMCONTACONTABIL", alocacao}, {"TIPOBAIXA", tipo},     {"DATABAIXA", data},
                    {"CODIGOCONTROLEBAIXA", controle},    {"QUANTIDADE", 1},       {"SUMARIABAIXA", sumaria}};
        };
        db_.Insert("PATBAIXABEMCONTACONTABIL",
                   {baixa(300, 2, "2024-03-10", 31, "Perda do item 30"), baixa(301, 3, "2024-03-20", 32, "Venda do item 30"),
                    baixa(400, 2, "2024-06-15", 41, "Perda do item 40"), baixa(500, 2, "2024-06-15", 51, "Perda do item 50")});
        int nCfg = 0;
        auto cfg = [&](int item, int dep, int tipoCfg, double valor, int vida) -> Row {
            Row r = {{"CODIGOCFGBEM", ++nCfg}, {"CODIGOBEM", item}, {"TIPODEPRECIACAO", dep},
                     {"TIPOCONFIGURACAO", tipoCfg}, {"VIDAUTIL", vida}, {"PERCENTUALENCARGO", 10}};
            if (valor > 0) r.push_back({"VALORSOCIETARIO", valor});
            return r;
        };
        // The fair-value configurations come first in code and method order, so that a line that
        // takes the first configuration it meets shows them.
        db_.Insert("PATCFGBEM", {cfg(40, 2, 2, 1500, 48), cfg(50, 2, 2, 900, 48), cfg(30, 1, 1, 0, 0),
                                 cfg(40, 1, 1, 0, 0), cfg(40, 3, 1, 1200, 60), cfg(50, 2, 1, 800, 60)});
        int n = 0;
        auto encargo = [&](int alocacao, int dep, int tipoCfg, int tipo, const char* data, double valor) {
            return asset_items_test::Encargo(++n, alocacao / 10, dep, tipoCfg, tipo, data, valor, alocacao);
        };
        db_.Insert("PATENCCONTACONTABIL",
                   {encargo(300, 1, 1, 1, "2024-02-29", 30), encargo(301, 1, 1, 1, "2024-02-29", 40),
                    encargo(400, 3, 1, 6, "2023-12-31", 100), encargo(400, 3, 1, 1, "2024-05-31", 20),
                    encargo(400, 2, 2, 1, "2024-05-31", 50), encargo(500, 2, 1, 1, "2024-05-31", 40),
                    encargo(500, 2, 2, 1, "2024-05-31", 30)});
        asset_items_test::InserirFornecedor(db_);
        auto doc = asset_items_test::Documento;
        db_.Insert("LCTODOCUMENTOFISCAL", {doc(1, 81, "2023-01-10"), doc(2, 82, "2023-01-11")});
        db_.Insert("PATBEMDOCUMENTOFISCAL", {{{"CODIGOBEM", 40}, {"CODIGODOCUMENTOFISCAL", 1}, {"TIPODOCUMENTO", 0}},
                                             {{"CODIGOBEM", 40}, {"CODIGODOCUMENTOFISCAL", 2}, {"TIPODOCUMENTO", 0}}});
    }

    std::unique_ptr<korm::TnrwReport> Lista(const vael::testing::Params& extra) {
        return ImprimirLista({{"pCodigoEmpresa", "1"},
                              {"pCodigoEstab", "1"},
                              {"pDataInicial", "01/01/2024"},
                              {"pDataFinal", "31/12/2024"},
                              {"pTipoRelatorio", "1"},
                              {"pFormaDepreciacao", "1"}},
                             extra);
    }

};

// Item 30 lost one unit and sold the other within a month: each write-off is a line with its own
// summary, and the account adds both, as the loss-only and sale-only runs add up (item 50 has no
// fiscal configuration, so the fiscal list leaves it out).
TEST_P(BaixasRepetidasEBases, EachWriteOffOfAnItemIsALineOfItsOwn) {
    struct Caso {
        const char* tipoBaixa;
        Linhas linhas, sumarias;
        std::string totalConta;
    };
    const Caso casos[] = {
        {"1", {"30|Perda|900,00|870,00", "40|Perda|1.000,00|1.000,00"}, {"Perda do item 30", "Perda do item 40"},
         "Conta Contábil 1201|1.900,00|30,00|30,00|1.870,00"},
        {"2", {"30|Venda|1.200,00|1.160,00"}, {"Venda do item 30"}, "Conta Contábil 1201|1.200,00|40,00|40,00|1.160,00"},
        {"0",
         {"30|Perda|900,00|870,00", "30|Venda|1.200,00|1.160,00", "40|Perda|1.000,00|1.000,00"},
         {"Perda do item 30", "Venda do item 30", "Perda do item 40"},
         "Conta Contábil 1201|3.100,00|70,00|70,00|3.030,00"},
    };
    for (const Caso& c : casos) {
        auto report = Lista({{"pTipoBaixa", c.tipoBaixa}});
        const auto& log = report->PageLog();
        const Linhas bens = Column(log, 11, "pNroLcto"), tipos = Column(log, 11, "RTipoBaixa"),
                     valores = Column(log, 11, "pValorBaixa"), residuais = Column(log, 11, "pValorResidual");
        Linhas linhas;
        for (std::size_t i = 0; i < bens.size(); ++i)
            linhas.push_back(bens[i] + "|" + tipos[i] + "|" + valores[i] + "|" + residuais[i]);
        EXPECT_EQ(linhas, c.linhas) << c.tipoBaixa;
        EXPECT_EQ(Column(log, 14, "pSumaria"), c.sumarias) << c.tipoBaixa;
        EXPECT_EQ(Totais(*report).at(0), c.totalConta) << c.tipoBaixa;
    }
}

// Off the fiscal basis every line shows the item's corporate configuration (the fair-value one only
// for an item without a corporate one): the written-off value stays the book value, the residual is
// the configuration's own value (VALORSOCIETARIO) less the charges of the same basis, and a
// document prints once.
TEST_P(BaixasRepetidasEBases, OtherBasisShowsTheCorporateConfigurationAgainstItsOwnValue) {
    auto report = Lista({{"pFormaDepreciacao", "2"}, {"pListarDadosAdicionais", "1"}, {"pTipoBaixa", "1"}});
    const auto& log = report->PageLog();
    EXPECT_EQ(Column(log, 16, "pNroLcto"), (Linhas{"40", "50"}));
    EXPECT_EQ(Column(log, 16, "pTaxaBem"), (Linhas{"60 Meses", "60 Meses"}));
    EXPECT_EQ(Column(log, 16, "pValorBaixa"), (Linhas{"1.000,00", "1.000,00"}));
    EXPECT_EQ(Column(log, 16, "pEncargo"), (Linhas{"120,00", "40,00"}));
    EXPECT_EQ(Column(log, 16, "pEncargoPeriodo"), (Linhas{"20,00", "40,00"}));
    EXPECT_EQ(Column(log, 16, "pValorResidual"), (Linhas{"1.080,00", "760,00"}));
    // Item 40's two purchase documents, each once; item 50 has none and prints its empty line.
    EXPECT_EQ(Column(log, 10, "pNumeroNF"), (Linhas{"81", "82", ""}));
    EXPECT_EQ(Totais(*report).at(0), "Conta Contábil 1201|2.000,00|160,00|60,00|1.840,00");
}

// A partial sale: item 60 (4 units, 8.000,00), allocation 600 charged 400,00 by May 2024, splits
// on 12/06/2024 into 601 (3 units, 6.000,00, kept) and 602 (1 unit, 2.000,00), sold that day. The
// part sold has no charge of its own: the sale's carry-out (type 3) takes its share of what 600
// accumulated, 400,00 x 2.000 / 8.000 = 100,00, and that is its accumulated charge at the sale
// (residual 1.900,00), as the ledger books it out.
TEST_P(BaixasRepetidasEBases, APartSoldCarriesOutItsShareOfTheAccumulatedCharge) {
    db->Insert("PATBEM", {{{"CODIGOBEM", 60},
                           {"CODIGOEMPRESA", 1},
                           {"NUMEROBEM", 60},
                           {"DESCRISAO", "Item 60"},
                           {"DATAAQUISICAO", "2023-01-10"},
                           {"QUANTIDADE", 4},
                           {"VALOR", 8000}}});
    auto alocacao = [](int codigo, const char* inicio, vael::testing::Cell fim, int qtde, double valor,
                       vael::testing::Cell origem) -> Row {
        return {{"CODIGOBEMCONTACONTABIL", codigo},
                {"CODIGOEMPRESA", 1},
                {"CODIGOBEM", 60},
                {"CODIGOESTAB", 1},
                {"CONTACTB", 1201},
                {"CODIGOCENTROCUSTO", 5},
                {"DATAINICIAL", inicio},
                {"DATAFINAL", fim},
                {"QUANTIDADE", qtde},
                {"VALOR", valor},
                {"CODIGOORIGEM", origem}};
    };
    db->Insert("PATBEMCONTACONTABIL", {alocacao(600, "2023-01-10", "2024-06-12", 4, 8000, nullptr),
                                       alocacao(601, "2024-06-12", nullptr, 3, 6000, 600),
                                       alocacao(602, "2024-06-12", "2024-06-12", 1, 2000, 600)});
    db->Insert("PATBAIXABEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 602},
                                             {"TIPOBAIXA", 3},
                                             {"DATABAIXA", "2024-06-12"},
                                             {"CODIGOCONTROLEBAIXA", 61},
                                             {"QUANTIDADE", 1},
                                             {"SUMARIABAIXA", "Venda de parte do item 60"}}});
    db->Insert("PATCFGBEM", {{{"CODIGOCFGBEM", 90},
                              {"CODIGOBEM", 60},
                              {"TIPODEPRECIACAO", 1},
                              {"TIPOCONFIGURACAO", 1},
                              {"PERCENTUALENCARGO", 10}}});
    db->Insert("PATENCCONTACONTABIL", {asset_items_test::Encargo(900, 60, 1, 1, 6, "2023-12-31", 300, 600),
                                       asset_items_test::Encargo(901, 60, 1, 1, 1, "2024-05-31", 100, 600),
                                       asset_items_test::Encargo(902, 60, 1, 1, 3, "2024-06-12", 100, 602)});
    auto report = Lista({{"pTipoBaixa", "2"}});
    const auto& log = report->PageLog();
    const Linhas bens = Column(log, 11, "pNroLcto"), valores = Column(log, 11, "pValorBaixa"),
                 encargos = Column(log, 11, "pEncargo"), residuais = Column(log, 11, "pValorResidual");
    Linhas linhas;
    for (std::size_t i = 0; i < bens.size(); ++i)
        linhas.push_back(bens[i] + "|" + valores[i] + "|" + encargos[i] + "|" + residuais[i]);
    // Item 30's sale has no carry-out row: its own charges (40,00) stand for it.
    EXPECT_EQ(linhas, (Linhas{"30|1.200,00|40,00|1.160,00", "60|2.000,00|100,00|1.900,00"}));
    EXPECT_EQ(Totais(*report).at(0), "Conta Contábil 1201|3.200,00|140,00|40,00|3.060,00");
}

INSTANTIATE_TEST_SUITE_P(Backends, BaixasRepetidasEBases,
                         ::testing::Values(FixtureDb::Backend::SQLite, FixtureDb::Backend::PostgreSQL),
                         [](const auto& info) {
                             return info.param == FixtureDb::Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
