// The charge and balance services and modules on the tiny company of encargos_fixture.h, with the
// figures worked by hand from its rows (February 2024 unless a case says otherwise).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dataaccess/datamodule.h"
#include "dataaccess/sql.h"
#include "encargos_fixture.h"
#include "runtime/convert.h"
#include "runtime/core.h"
#include "runtime/datetime.h"
#include "suite/TPlanoServicos.h"
#include "suite/TVaelServicos.h"
#include "suite/TVaelServicosEncargo.h"

namespace {

using vael::suite::IItemPlano;
using vael::suite::IList;
using vael::testing::Row;
using vael::testing::encargos::Encargo;
using vael::testing::encargos::EncargosDb;

const rtl::TDateTime kFevereiro = rtl::EncodeDate(2024, 2, 10);

// "classification text|valor|saldo" of every listed item, in print order (pre-order).
void Percorrer(const IList<IItemPlano>& lista, std::vector<std::string>& out) {
    auto e = lista.GetEnumerator();
    while (e.MoveNext()) {
        auto item = e.Current();
        out.push_back(item->ClassificacaoItem() + (item->TipoItem() == 1 ? " S|" : "|") +
                      std::to_string(static_cast<long long>(item->TotalValor() * 100)) + "|" +
                      std::to_string(static_cast<long long>(item->TotalSaldo() * 100)));
        Percorrer(*item->Filhos(), out);
    }
}

TEST(PlanoServicos, TotalsAndPrintOrderOfTheListedItems) {
    EncargosDb db;
    auto plano = vael::suite::TPlanoServicos::NovoPlanoConta(1);
    std::vector<std::string> vazio;
    Percorrer(*plano->Itens(), vazio);
    EXPECT_TRUE(vazio.empty());  // nothing received a record

    // Added out of order: the list comes in classification order all the same.
    plano->AdicionarValor({1202, "", 20, 90});
    plano->AdicionarValor({1201, "", 10, 20});
    plano->AdicionarValor({1202, "", 0, -4});
    plano->AdicionarValor({3101, "", 0, 0});  // a zero record lists the item and its ancestors
    std::vector<std::string> linhas;
    Percorrer(*plano->Itens(), linhas);
    EXPECT_EQ(linhas, (std::vector<std::string>{"1 - ATIVO S|3000|10600", "1.2 - IMOBILIZADO S|3000|10600",
                                                "1.2.01 - Máquinas|1000|2000", "1.2.02 - Veículos|2000|8600",
                                                "3 - DESPESAS S|0|0", "3.1 - Depreciação|0|0"}));

    // Another company's account is no item of this plan.
    EXPECT_THROW(plano->AdicionarValor({1209, "", 1, 1}), rtl::Exception);
}

TEST(PlanoServicos, CostCentreAndLocationTrees) {
    EncargosDb db;
    auto centros = vael::suite::TPlanoServicos::NovoPlanoCentroCusto(1);
    centros->AdicionarValor({21, "", 5, 6});
    std::vector<std::string> linhas;
    Percorrer(*centros->Itens(), linhas);
    EXPECT_EQ(linhas, (std::vector<std::string>{"02 - PRODUÇÃO S|500|600", "02.001 - Usinagem|500|600"}));

    auto locais = vael::suite::TPlanoServicos::NovoPlanoLocalFisico(1);
    locais->AdicionarValor({12, "", 1, 2});
    locais->AdicionarValor({11, "", 3, 4});
    linhas.clear();
    Percorrer(*locais->Itens(), linhas);
    EXPECT_EQ(linhas, (std::vector<std::string>{"1 - SEDE S|400|600", "1.1 - Sala A|300|400", "1.2 - Sala B|100|200"}));
}

// "code/establishment[/account] VALOR saldo" of every row of a service result.
std::vector<std::string> Linhas(korm::TnClientDataSet* ds, bool conta = false) {
    std::vector<std::string> out;
    for (ds->First(); !ds->Eof(); ds->Next())
        out.push_back(ds->FieldByName("CodigoAlocacao").AsString() + "/" + ds->FieldByName("CodigoEstab").AsString() +
                      (conta ? "/" + ds->FieldByName("contactb").AsString() : std::string()) + " " +
                      rtl::FloatToStr(ds->FieldByName("VALOR").AsFloat()) + " " +
                      rtl::FloatToStr(ds->FieldByName("saldo").AsFloat()));
    korm::DestruirSQL(ds);
    return out;
}

TEST(VaelServicos, MonthChargesAndBalanceAtTheMonthsEdge) {
    EncargosDb db;
    // 1201: the charge ending 29/02 is February's; the one ending 01/03 is not. 1202 at Filial:
    // the sale ending 29/02 leaves the balance (100 + 20 - 30); at Matriz a reversal of -4.
    EXPECT_EQ(Linhas(vael::suite::TVaelServicos::ListaEncargosContabeisPeriodo(kFevereiro, "1", "", "", 1, 0)),
              (std::vector<std::string>{"1201/1 10 20", "1202/1 -4 -4", "1202/2 20 90"}));
    EXPECT_EQ(Linhas(vael::suite::TVaelServicos::ListaEncargosContabeisPeriodo(rtl::EncodeDate(2024, 3, 31), "1", "",
                                                                               "", 1, 0)),
              (std::vector<std::string>{"1201/1 5 25", "1202/1 0 -4", "1202/2 0 90"}));
    // Corporate and fair-value bases; the establishment and account filters.
    EXPECT_EQ(Linhas(vael::suite::TVaelServicos::ListaEncargosContabeisPeriodo(kFevereiro, "1", "", "", 1, 1)),
              (std::vector<std::string>{"1201/1 8 8"}));
    EXPECT_EQ(Linhas(vael::suite::TVaelServicos::ListaEncargosContabeisPeriodo(kFevereiro, "1", "", "", 2, 1)),
              (std::vector<std::string>{"1201/1 12 12"}));
    EXPECT_EQ(
        Linhas(vael::suite::TVaelServicos::ListaEncargosContabeisPeriodo(kFevereiro, "1", " 2 ", "1200-1205", 1, 0)),
        (std::vector<std::string>{"1202/2 20 90"}));
    // Cost centres with the accounts behind them; locations.
    EXPECT_EQ(
        Linhas(vael::suite::TVaelServicos::ListaEncargosCentrosPeriodo(kFevereiro, "1", "", "", 1, 0, true), true),
        (std::vector<std::string>{"11/1/1201 10 20", "11/1/1202 -4 -4", "11/2/1202 20 90"}));
    EXPECT_EQ(Linhas(vael::suite::TVaelServicos::ListaEncargosLocaisPeriodo(kFevereiro, "1", "", "12", 1, 0, false)),
              (std::vector<std::string>{"12/1 -4 -4", "12/2 20 90"}));
}

TEST(VaelServicos, TextsThatAreNoIntervalAreRefusedNamingThem) {
    EncargosDb db;
    for (const char* texto : {"1; drop table PATBEM", "1'", "a-b"}) {
        try {
            korm::TnClientDataSet* ds =
                vael::suite::TVaelServicos::ListaEncargosContabeisPeriodo(kFevereiro, "1", texto, "", 1, 0);
            korm::DestruirSQL(ds);
            ADD_FAILURE() << texto;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Intervalo inválido: '" + std::string(texto) + "'");
        }
    }
}

// "CLASSIF TIPO estab: anterior período encargo aquisição" of every row, in the listing's order.
std::vector<std::string> LinhasModulo(korm::TnClientDataSet& ds) {
    ds.SetIndexFieldNames("CLASSIF;TIPO;DESCR;CODIGOESTAB");
    std::vector<std::string> out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out.push_back(ds.FieldByName("CLASSIF").AsString() + " " + ds.FieldByName("TIPO").AsString() + " " +
                      ds.FieldByName("CODIGOESTAB").AsString() + ": " +
                      rtl::FloatToStr(ds.FieldByName("TOTALANTERIOR").AsFloat()) + " " +
                      rtl::FloatToStr(ds.FieldByName("TOTALPERIODO").AsFloat()) + " " +
                      rtl::FloatToStr(ds.FieldByName("VALORENCARGO").AsFloat()) + " " +
                      rtl::FloatToStr(ds.FieldByName("ValorAquisicao").AsFloat()));
    return out;
}

std::unique_ptr<korm::TnDMPowerParam> Modulo(const std::string& classe, const std::string& relacEstab,
                                             const std::string& zero) {
    auto m = korm::CriarDMNovo(classe);
    m->Params().ParamByName("pCodigoEmpresa").SetAsInteger(1);
    m->Params().ParamByName("pDataInicial").SetAsDate(rtl::EncodeDate(2024, 2, 1));
    m->Params().ParamByName("pDataFinal").SetAsDate(rtl::EncodeDate(2024, 2, 29));
    m->Params().ParamByName("pRelacionarEstab").SetValue(relacEstab);
    m->Params().ParamByName("pListarMovimentoZero").SetValue(zero);
    m->Params().ParamByName("pTotalizarSintetica").SetValue("1");
    m->Params().ParamByName("pRelacConta").SetAsString("1");
    return m;
}

TEST(SaldoEncargoCtb, NodeAndBranchLinesWithSyntheticTotals) {
    EncargosDb db;
    auto m = Modulo("TVaelDPGerarSaldoEncargoCtb", "1", "0");
    m->ExecutarConsulta();
    // Balance at the end of 31/01 + the period's movement = the balance at the end of 29/02.
    EXPECT_EQ(
        LinhasModulo(m->Componente("nClientDataSet")),
        (std::vector<std::string>{"1 1 0: 110 -4 106 2100", "1.2 1 0: 110 -4 106 2100", "1.2.01 2 0: 10 10 20 1200",
                                  "1.2.01 2 1: 10 10 20 1200", "1.2.02 2 0: 100 -14 86 900", "1.2.02 2 1: 0 -4 -4 300",
                                  "1.2.02 2 2: 100 -10 90 600"}));

    // Without movement: every analytic account of the chart (asset or not), the synthetic ones
    // above them; a classification prefix keeps the rest out.
    auto z = Modulo("TVaelDPGerarSaldoEncargoCtb", "0", "1");
    z->Params().ParamByName("pClassif").SetAsString("1.2");
    z->ExecutarConsulta();
    EXPECT_EQ(
        LinhasModulo(z->Componente("nClientDataSet")),
        (std::vector<std::string>{"1 1 0: 110 -4 106 2100", "1.2 1 0: 110 -4 106 2100", "1.2.01 2 0: 10 10 20 1200",
                                  "1.2.02 2 0: 100 -14 86 900", "1.2.03 2 0: 0 0 0 0"}));
}

TEST(SaldoEncargoCCusto, DetailPerNodeAndBranchAndDatesAsShortText) {
    EncargosDb db;
    auto m = Modulo("TVaelDPGerarSaldoEncargoCCusto", "1", "0");
    // The cost-centre listing hands the dates over as short-date text: read as dd/mm/yyyy.
    m->Params().ParamByName("pDataInicial").SetValue("01/02/2024");
    m->Params().ParamByName("pDataFinal").SetValue("29/02/2024");
    m->ExecutarConsulta();
    EXPECT_EQ(LinhasModulo(m->Componente("nClientDataSet")),
              (std::vector<std::string>{"01 1 0: 110 -4 106 0", "01.001 2 0: 110 -4 106 0", "01.001 2 1: 10 6 16 0",
                                        "01.001 2 2: 100 -10 90 0"}));
    korm::TnClientDataSet& d = m->Componente("cdsDetalhamento");
    d.SetIndexFieldNames("CodigoEstab;Codigo;Conta");
    std::vector<std::string> detalhe;
    for (d.First(); !d.Eof(); d.Next())
        detalhe.push_back(d.FieldByName("CodigoEstab").AsString() + "/" + d.FieldByName("Codigo").AsString() + "/" +
                          d.FieldByName("Conta").AsString() + " " + d.FieldByName("DescrConta").AsString() + " " +
                          rtl::FloatToStr(d.FieldByName("ValorTotal").AsFloat()) + " " +
                          rtl::FloatToStr(d.FieldByName("ValorTotalAcum").AsFloat()));
    EXPECT_EQ(detalhe, (std::vector<std::string>{"0/11/1201 Máquinas 10 10", "0/11/1202 Veículos 100 -14",
                                                 "1/11/1201 Máquinas 10 10", "1/11/1202 Veículos 0 -4",
                                                 "2/11/1202 Veículos 100 -10"}));

    // 02/01/2024 is the 2nd of January, never the 1st of February.
    m->Params().ParamByName("pDataInicial").SetValue("02/01/2024");
    m->Params().ParamByName("pDataFinal").SetValue("31/01/2024");
    m->ExecutarConsulta();
    EXPECT_EQ(LinhasModulo(m->Componente("nClientDataSet")),
              (std::vector<std::string>{"01 1 0: 100 10 110 0", "01.001 2 0: 100 10 110 0", "01.001 2 1: 0 10 10 0",
                                        "01.001 2 2: 100 0 100 0"}));
    m->Params().ParamByName("pDataFinal").SetValue("2024-01-31");
    EXPECT_THROW(m->ExecutarConsulta(), rtl::EConvertError);
}

TEST(SaldoEncargoLFisico, TreeOfLocations) {
    EncargosDb db;
    auto m = Modulo("TVaelDPGerarSaldoEncargoLFisico", "0", "0");
    m->ExecutarConsulta();
    EXPECT_EQ(LinhasModulo(m->Componente("nClientDataSet")),
              (std::vector<std::string>{"1 1 0: 110 -4 106 0", "1.1 2 0: 10 10 20 0", "1.2 2 0: 100 -14 86 0"}));
    m->Params().ParamByName("pLFisico").SetAsString("x");
    EXPECT_THROW(m->ExecutarConsulta(), rtl::Exception);
}

TEST(ServicosEncargo, ThreeBasesPerAllocationAsFloats) {
    EncargosDb db;
    korm::TnClientDataSet* ds =
        vael::suite::TVaelServicosEncargo::ListarEncargosComparativos("1", "", "", kFevereiro, 0);
    std::vector<std::string> linhas;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        std::string l = ds->FieldByName("ChaveLancamento").AsString() + " " + ds->FieldByName("Descrisao").AsString();
        for (const char* c : {"ValorFiscal", "DepreciacaoFiscal", "ValorSocietario", "DepreciacaoSocietaria",
                              "ValorJusto", "DepreciacaoJusta"}) {
            EXPECT_EQ(ds->FieldByName(c).DataType(), korm::TFieldType::ftFloat) << c;
            l += " " + rtl::FloatToStr(ds->FieldByName(c).AsFloat());
        }
        linhas.push_back(l);
    }
    korm::DestruirSQL(ds);
    // Corporate value: the lowest CODIGOCFGBEM of the basis (2: 1000, not 7: 999).
    EXPECT_EQ(linhas, (std::vector<std::string>{"1 Prensa 1200 20 1000 8 1500 12", "4 Mesa 300 -4 0 0 0 0",
                                                "2 Carro 600 90 500 0 0 0"}));
    ds = vael::suite::TVaelServicosEncargo::ListarEncargosComparativos("1", "", "", kFevereiro, 2);
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName("Descrisao").AsString(), "Carro");
    korm::DestruirSQL(ds);
}

// A move to another cost centre opens a new allocation in the same branch and account without
// carrying the charges over: the item's depreciation stays whole on the new allocation.
TEST(ServicosEncargo, DepreciationSurvivesAMoveOfCostCentre) {
    EncargosDb db;
    db.Insert("PATBEM", {{{"CODIGOBEM", 5},
                          {"CODIGOEMPRESA", 1},
                          {"NUMEROBEM", 9},
                          {"DESCRISAO", "Cadeira"},
                          {"DATAAQUISICAO", "2023-12-20"},
                          {"VALOR", 500}}});
    db.Insert("PATBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 5},
                                       {"CODIGOEMPRESA", 1},
                                       {"CODIGOBEM", 5},
                                       {"CODIGOESTAB", 1},
                                       {"CONTACTB", 1203},
                                       {"CODIGOCENTROCUSTO", 11},
                                       {"DATAINICIAL", "2024-01-01"},
                                       {"DATAFINAL", "2024-01-31"},
                                       {"VALOR", 500}},
                                      {{"CODIGOBEMCONTACONTABIL", 6},
                                       {"CODIGOEMPRESA", 1},
                                       {"CODIGOBEM", 5},
                                       {"CODIGOESTAB", 1},
                                       {"CONTACTB", 1203},
                                       {"CODIGOCENTROCUSTO", 12},
                                       {"DATAINICIAL", "2024-02-01"},
                                       {"VALOR", 500}}});
    db.Insert("PATENCCONTACONTABIL", {Encargo(50, 5, 1, 1203, 1, 1, 1, "2024-01-01", "2024-01-31", 10, 5),
                                      Encargo(51, 5, 1, 1203, 1, 1, 1, "2024-02-01", "2024-02-29", 10, 6)});
    korm::TnClientDataSet* ds =
        vael::suite::TVaelServicosEncargo::ListarEncargosComparativos("1", "1", "1203", kFevereiro, 0);
    ASSERT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName("ChaveLancamento").AsInteger(), 6);
    EXPECT_EQ(ds->FieldByName("DepreciacaoFiscal").AsFloat(), 20.0);
    korm::DestruirSQL(ds);
}

// An item of 2 units (1.000,00) over two cost centres of Matriz in 1203 from 01/01/2024, 500,00
// and one unit each, after a first allocation of both units closed on 31/12/2023 that carried an
// opening of 8,00; each allocation is charged 5,00 in January and February. Each line shows its
// own charges (10,00) and half the history (4,00), so the two lines add up to the item's 28,00.
TEST(ServicosEncargo, AnItemSplitOverTwoCostCentresShowsEachAllocationsOwnCharges) {
    // Both back-ends: the shares are computed in the SELECT.
    for (auto backend : {vael::testing::FixtureDb::Backend::SQLite, vael::testing::FixtureDb::Backend::PostgreSQL}) {
        if (backend == vael::testing::FixtureDb::Backend::PostgreSQL && !vael::testing::FixtureDb::PostgresAvailable())
            continue;
        EncargosDb db(backend);
        db.Insert("PATBEM", {{{"CODIGOBEM", 5},
                              {"CODIGOEMPRESA", 1},
                              {"NUMEROBEM", 9},
                              {"DESCRISAO", "Estante"},
                              {"DATAAQUISICAO", "2023-12-01"},
                              {"QUANTIDADE", 2},
                              {"VALOR", 1000}}});
        auto aloc = [](int a, int cc, const char* d0, const char* d1, double v, int q) {
            Row r{{"CODIGOBEMCONTACONTABIL", a},
                  {"CODIGOEMPRESA", 1},
                  {"CODIGOBEM", 5},
                  {"CODIGOESTAB", 1},
                  {"CONTACTB", 1203},
                  {"CODIGOCENTROCUSTO", cc},
                  {"DATAINICIAL", d0},
                  {"VALOR", v},
                  {"QUANTIDADE", q}};
            if (d1) r.push_back({"DATAFINAL", d1});
            return r;
        };
        db.Insert("PATBEMCONTACONTABIL",
                  {aloc(5, 11, "2023-12-01", "2023-12-31", 1000, 2), aloc(6, 11, "2024-01-01", nullptr, 500, 1),
                   aloc(7, 12, "2024-01-01", nullptr, 500, 1)});
        int codigo = 50;
        auto enc = [&codigo](int tipo, const char* d0, const char* d1, double v, int a) {
            return Encargo(++codigo, 5, 1, 1203, 1, 1, tipo, d0, d1, v, a);
        };
        db.Insert("PATENCCONTACONTABIL",
                  {enc(6, "2023-12-01", "2023-12-31", 8, 5), enc(1, "2024-01-01", "2024-01-31", 5, 6),
                   enc(1, "2024-01-01", "2024-01-31", 5, 7), enc(1, "2024-02-01", "2024-02-29", 5, 6),
                   enc(1, "2024-02-01", "2024-02-29", 5, 7)});
        korm::TnClientDataSet* ds =
            vael::suite::TVaelServicosEncargo::ListarEncargosComparativos("1", "1", "1203", kFevereiro, 0);
        std::vector<std::string> linhas;
        for (ds->First(); !ds->Eof(); ds->Next())
            linhas.push_back(ds->FieldByName("ChaveLancamento").AsString() + " " +
                             rtl::FloatToStr(ds->FieldByName("ValorFiscal").AsFloat()) + " " +
                             rtl::FloatToStr(ds->FieldByName("DepreciacaoFiscal").AsFloat()));
        korm::DestruirSQL(ds);
        EXPECT_EQ(linhas, (std::vector<std::string>{"6 500 14", "7 500 14"})) << static_cast<int>(backend);
    }
}

// Company 3 of the fixture, a quarter with a transfer, an agglutination and an asset bought and
// not charged yet.
class Movimento : public ::testing::Test {
protected:
    void SetUp() override { vael::testing::encargos::InserirEmpresaMovimento(db_); }
    EncargosDb db_;
};

// The month's charges are its depreciation (type 1): the transfer in of 25,00 (1203 at Filial)
// and the agglutination's opening of 21,00 (1202) are accumulation brought in, not charges.
TEST_F(Movimento, MonthChargesAreTheMonthsDepreciationOnly) {
    EXPECT_EQ(Linhas(vael::suite::TVaelServicos::ListaEncargosContabeisPeriodo(rtl::EncodeDate(2024, 3, 15), "3", "",
                                                                               "", 1, 0)),
              (std::vector<std::string>{"1201/1 5 0", "1202/1 1 22", "1203/1 5 0", "1203/2 6 31"}));
}

// Item 35, bought at Filial in 1202 and not charged yet, counts (line and acquisition) only with
// pListarMovimentoZero, as in the account-balance report; the branch lines add up to the account
// line either way.
TEST_F(Movimento, AnAcquisitionWithoutChargesCountsOnlyWithZeroMovement) {
    struct Caso {
        const char* zero;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {"0",
         {"1 1 0: 36 17 53 2000", "1.2 1 0: 36 17 53 2000", "1.2.01 2 0: 20 -20 0 0", "1.2.01 2 1: 20 -20 0 0",
          "1.2.02 2 0: 0 22 22 800", "1.2.02 2 1: 0 22 22 800", "1.2.03 2 0: 16 15 31 1200", "1.2.03 2 1: 16 -16 0 0",
          "1.2.03 2 2: 0 31 31 1200"}},
        {"1",
         {"1 1 0: 36 17 53 2400", "1.2 1 0: 36 17 53 2400", "1.2.01 2 0: 20 -20 0 0", "1.2.01 2 1: 20 -20 0 0",
          "1.2.02 2 0: 0 22 22 1200", "1.2.02 2 1: 0 22 22 800", "1.2.02 2 2: 0 0 0 400", "1.2.03 2 0: 16 15 31 1200",
          "1.2.03 2 1: 16 -16 0 0", "1.2.03 2 2: 0 31 31 1200"}},
    };
    for (const Caso& c : casos) {
        auto m = Modulo("TVaelDPGerarSaldoEncargoCtb", "1", c.zero);
        m->Params().ParamByName("pCodigoEmpresa").SetAsInteger(3);
        m->Params().ParamByName("pDataInicial").SetAsDate(rtl::EncodeDate(2024, 3, 1));
        m->Params().ParamByName("pDataFinal").SetAsDate(rtl::EncodeDate(2024, 3, 31));
        m->ExecutarConsulta();
        EXPECT_EQ(LinhasModulo(m->Componente("nClientDataSet")), c.linhas) << c.zero;
    }
}

// For each month and account: previous closing + the month's charges - what left (write-off,
// transfer out, agglutination) + what came in (transfer in, opening) = closing, in the charge
// service (month's charges, closing) and in the balance module (previous total, closing), with
// the movements worked by hand from the fixture.
TEST_F(Movimento, PreviousClosingPlusMovementIsTheClosingEveryMonth) {
    struct Mov {
        int mes, conta;
        double encargos, saiu, entrou, fechamento;
    };
    const Mov movimentos[] = {
        {1, 1201, 10, 0, 0, 10}, {1, 1202, 0, 0, 0, 0},   {1, 1203, 8, 0, 0, 8},
        {2, 1201, 10, 0, 0, 20}, {2, 1202, 0, 0, 0, 0},   {2, 1203, 8, 0, 0, 16},
        {3, 1201, 5, 25, 0, 0},  {3, 1202, 1, 0, 21, 22}, {3, 1203, 11, 21, 25, 31},
    };
    std::map<int, double> fechamentoAnterior;
    for (const Mov& mv : movimentos) {
        const rtl::TDateTime inicio = rtl::EncodeDate(2024, mv.mes, 1);
        const rtl::TDateTime fim = rtl::DateOf(rtl::EndOfTheMonth(inicio));
        // Service: the month's charges and the closing, summed over the account's establishments.
        double encargos = 0, saldo = 0;
        korm::TnClientDataSet* ds =
            vael::suite::TVaelServicos::ListaEncargosContabeisPeriodo(inicio, "3", "", std::to_string(mv.conta), 1, 0);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            encargos += ds->FieldByName("VALOR").AsFloat();
            saldo += ds->FieldByName("saldo").AsFloat();
        }
        korm::DestruirSQL(ds);
        // Module: the account's node line.
        auto m = Modulo("TVaelDPGerarSaldoEncargoCtb", "0", "0");
        m->Params().ParamByName("pCodigoEmpresa").SetAsInteger(3);
        m->Params().ParamByName("pDataInicial").SetAsDate(inicio);
        m->Params().ParamByName("pDataFinal").SetAsDate(fim);
        m->Params().ParamByName("pContaCtb").SetAsString(std::to_string(mv.conta));
        m->ExecutarConsulta();
        korm::TnClientDataSet& r = m->Componente("nClientDataSet");
        double anterior = 0, periodo = 0, fechamento = 0;
        for (r.First(); !r.Eof(); r.Next())
            if (r.FieldByName("TIPO").AsInteger() != 1) {
                anterior = r.FieldByName("TOTALANTERIOR").AsFloat();
                periodo = r.FieldByName("TOTALPERIODO").AsFloat();
                fechamento = r.FieldByName("VALORENCARGO").AsFloat();
            }
        const std::string onde = std::to_string(mv.mes) + "/" + std::to_string(mv.conta);
        EXPECT_EQ(encargos, mv.encargos) << onde;
        EXPECT_EQ(anterior, fechamentoAnterior[mv.conta]) << onde;
        EXPECT_EQ(anterior + encargos - mv.saiu + mv.entrou, mv.fechamento) << onde;
        EXPECT_EQ(anterior + periodo, fechamento) << onde;
        EXPECT_EQ(fechamento, mv.fechamento) << onde;
        EXPECT_EQ(saldo, mv.fechamento) << onde;
        fechamentoAnterior[mv.conta] = mv.fechamento;
    }
}

}  // namespace
