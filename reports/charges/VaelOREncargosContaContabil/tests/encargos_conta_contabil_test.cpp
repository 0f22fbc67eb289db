// Charges per ledger account: the lines of the charge-balance module on the tiny company of
// suite/tests/encargos_fixture.h (February 2024), the blank-line rule on rows given by a stand-in
// module, the bracket convention and the release of header and hook after a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../suite/tests/encargos_fixture.h"
#include "VaelOREncargosContaContabil.h"
#include "dataaccess/datamodule.h"
#include "suite/TVaelDPGerarSaldoEncargoCtb.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace {

using vael::testing::Imprimir;
using vael::testing::Lines;
using vael::testing::PrepareReport;
using vael::testing::encargos::EncargosDb;
using vael::VaelOREncargosContaContabil::TVaelOREncargosContaContabil;
using Linhas = std::vector<std::string>;

TEST(EncargosContaContabil, FebruaryNodeAndBranchLines) {
    EncargosDb db;
    auto report = PrepareReport("VaelOREncargosContaContabil", {{"pCodigoEmpresa", "1"},
                                                                {"pDataInicial", "01/02/2024"},
                                                                {"pDataFinal", "29/02/2024"},
                                                                {"pRelacionarEstab", "1"}});
    Imprimir<TVaelOREncargosContaContabil>(*report);
    // Before: the balance at the end of 31/01; period: the movement up to the end of 29/02 (the
    // charge ending 01/03 is March's). 1202: 100 before; +20 -30 at Filial and -4 at Matriz.
    // Synthetic "1.2" follows a blank line; branch lines carry the nickname and never "S".
    EXPECT_EQ(Lines(report->PageLog(), {1, 8}),
              (Linhas{"9|S|10|1  ATIVO|110,00||(-4,00|)", "10|", "9|S|12|1.2  IMOBILIZADO|110,00||(-4,00|)",
                      "9||1201|1.2.01  Máquinas|10,00||10,00|", "9||1201|1.2.01  Máquinas  Matriz|10,00||10,00|",
                      "9||1202|1.2.02  Veículos|100,00||(-14,00|)", "9||1202|1.2.02  Veículos  Matriz|0,00||(-4,00|)",
                      "9||1202|1.2.02  Veículos  Filial|100,00||(-10,00|)"}));
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

// A stand-in for the charge-balance module: its rows are the test's, so that the listing's own
// rules can be checked on any order of synthetic and analytic rows.
struct TLinha {
    std::string classif;
    int tipo;
    int estab;
};
std::vector<TLinha> gLinhas;

class TModuloFalso : public korm::TnDMPowerParam {
public:
    TModuloFalso() {
        for (const char* p : {"pCodigoEmpresa", "pRelacionarEstab", "pCodigoEstab", "pTotalizarSintetica",
                              "pListarMovimentoZero", "pDataInicial", "pDataFinal", "pContaCtb", "pClassif"})
            Params().Add(p);
        AddComponent("nClientDataSet");
    }
    void ExecutarConsulta() override {
        korm::TnClientDataSet& ds = Componente("nClientDataSet");
        ds.Close();
        ds.FieldDefs().Clear();
        for (const char* c : {"CLASSIF", "DESCR", "APELIDOESTAB"})
            ds.FieldDefs().Add(c, korm::TFieldType::ftString, 30);
        for (const char* c : {"TIPO", "CODIGOESTAB", "CODIGO"}) ds.FieldDefs().Add(c, korm::TFieldType::ftInteger);
        for (const char* c : {"TOTALANTERIOR", "TOTALPERIODO"}) ds.FieldDefs().Add(c, korm::TFieldType::ftFloat);
        ds.CreateDataSet();
        int codigo = 0;
        for (const TLinha& l : gLinhas) {
            ds.Append();
            ds.FieldByName("CLASSIF").SetAsString(l.classif);
            ds.FieldByName("DESCR").SetAsString("D");
            ds.FieldByName("APELIDOESTAB").SetAsString(l.estab ? "F" : "");
            ds.FieldByName("TIPO").SetAsInteger(l.tipo);
            ds.FieldByName("CODIGOESTAB").SetAsInteger(l.estab);
            ds.FieldByName("CODIGO").SetAsInteger(++codigo);
            ds.FieldByName("TOTALANTERIOR").SetAsFloat(0);
            ds.FieldByName("TOTALPERIODO").SetAsFloat(0);
            ds.Post();
        }
    }
};

class ModuloFalso : public ::testing::Test {
protected:
    void SetUp() override {
        korm::RegisterDataModule("TVaelDPGerarSaldoEncargoCtb", [] { return std::make_unique<TModuloFalso>(); });
    }
    void TearDown() override { vael::suite::RegistrarTVaelDPGerarSaldoEncargoCtb(); }
    EncargosDb db;
};

// Blank line before every row that follows another and is synthetic; at the end the last row
// stays current, so a listing ending on a synthetic row ends with a blank line too.
TEST_F(ModuloFalso, BlankLineRules) {
    struct Caso {
        std::vector<TLinha> linhas;
        std::string trace;
    } casos[] = {
        {{{"1", 1, 0}, {"1.1", 2, 0}, {"2", 1, 0}}, "#1 1 8 9:S 9: 10 9:S 10"},  // [S, A, S]
        {{{"1", 2, 0}, {"2", 1, 0}, {"3", 2, 0}}, "#1 1 8 9: 10 9:S 9:"},        // [A, S, A]
        {{{"1", 1, 0}, {"1", 1, 2}, {"2", 2, 0}}, "#1 1 8 9:S 10 9: 9:"},        // a synthetic branch row
    };
    for (const Caso& c : casos) {
        gLinhas = c.linhas;
        auto report = PrepareReport("VaelOREncargosContaContabil", {{"pCodigoEmpresa", "1"}});
        Imprimir<TVaelOREncargosContaContabil>(*report);
        EXPECT_EQ(vael::testing::Trace(report->PageLog(), {{9, "RTipo"}}), c.trace) << c.linhas.size();
    }
}

TEST(EncargosContaContabil, NothingForAnEmptyQueryOrACompanyWithoutRows) {
    EncargosDb db;
    auto vazio = PrepareReport("VaelOREncargosContaContabil", {{"pCodigoEmpresa", "9"}});
    Imprimir<TVaelOREncargosContaContabil>(*vazio);
    EXPECT_EQ(vazio->PageLog().pageCount, 0);
    // Company 2 in March: its February charge is the balance before the period; nothing moves.
    auto marco = PrepareReport("VaelOREncargosContaContabil",
                               {{"pCodigoEmpresa", "2"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}});
    Imprimir<TVaelOREncargosContaContabil>(*marco);
    EXPECT_EQ(Lines(marco->PageLog(), {1, 8}),
              (Linhas{"9|S|12|1.2  IMOBILIZADO|7,00||0,00|", "9||1201|1.2.01  Máquinas da empresa 2|7,00||0,00|"}));
}

TEST(EncargosContaContabil, FailuresLeaveNoHookAndPrintNothing) {
    EncargosDb db;
    auto datas = PrepareReport("VaelOREncargosContaContabil",
                               {{"pCodigoEmpresa", "1"}, {"pDataInicial", "02/03/2024"}, {"pDataFinal", "01/03/2024"}});
    EXPECT_THROW(
        {
            try {
                Imprimir<TVaelOREncargosContaContabil>(*datas);
            } catch (const rtl::Exception& e) {
                EXPECT_STREQ(e.what(), "A data inicial deve ser inferior a data final.");
                throw;
            }
        },
        rtl::Exception);
    EXPECT_EQ(datas->PageLog().pageCount, 0);

    // The account filter is refused by the module half-way, after header and hook exist.
    auto filtro = PrepareReport("VaelOREncargosContaContabil", {{"pCodigoEmpresa", "1"}, {"pContaCtb", "1201 or 1=1"}});
    EXPECT_THROW(Imprimir<TVaelOREncargosContaContabil>(*filtro), rtl::Exception);
    EXPECT_EQ(filtro->OnAfterSection, nullptr);
    EXPECT_EQ(filtro->OnBeforeSection, nullptr);
}

}  // namespace
