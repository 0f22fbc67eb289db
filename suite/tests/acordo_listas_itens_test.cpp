// The asset-item lists' modules against what the other reports and the stored charges read, on the
// demo company: every item appears in the acquisitions module, its acquisition rows (one per unit a
// branch got) summing to the value the record sheet shows for it (main-item or additions query);
// every write-off shows the accumulated charge its carry-out row takes out, and off the fiscal
// basis the residual the record sheet prints for its basis.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "dataaccess/connection.h"
#include "dataaccess/datamodule.h"
#include "dataaccess/sql.h"
#include "demo.h"
#include "runtime/datetime.h"
#include "suite/registro.h"

namespace fs = std::filesystem;

namespace {

// The record sheet's two item queries (main item, additions).
const char* const kFichaItem =
    "select DESCRISAO, NUMEROBEM, ADICAO, NUMEROCHAPEIRA, DATAAQUISICAO, QUANTIDADE, VALOR, DATAGARANTIA, CODIGOBEM "
    "from patbem where CODIGOEMPRESA = :pCodigoEmpresa and NUMEROBEM = :pNumeroBem and ADICAO = 0 ";
const char* const kFichaAdicoes =
    "select DESCRISAO, NUMEROBEM, ADICAO, NUMEROCHAPEIRA, DATAAQUISICAO, QUANTIDADE, VALOR, DATAGARANTIA, CODIGOBEM "
    "from patbem where CODIGOEMPRESA = :pCodigoEmpresa and NUMEROBEM = :pNumeroBem and ADICAO <> 0 ";

class AcordoListasItens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("vael_acordo_listas_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        const std::string db = (dir_ / "demo.db").string();
        demodb::CreateDemoDatabase(db, demodb::Options{}, false);
        korm::SetDefaultConnection(korm::OpenConnection(db));
        vael::suite::RegistrarModulos();
    }
    static void TearDownTestSuite() {
        korm::SetDefaultConnection(nullptr);
        fs::remove_all(dir_);
    }
    static inline fs::path dir_;
};

// The value the record sheet prints for an item, found by its code among the rows of its number.
// Items split into several allocations in one establishment and account at once (two of them
// start there on the same day: the pieces of an item moved, sold or lost in part). A piece
// written off carries out the charges it brought from the allocation it was split from; what the
// write-off list shows for them is issue 21's rule ("accumulated charges travel with the item"),
// proved on the demo by the books balance (reports/tests/books_balance_test.cpp, row
// RegisterIsHeldPlusWriteOffs), so this test leaves them out until then.
bool PartidoNaMesmaConta(int bem) {
    korm::TnClientDataSet* q = korm::ExecutarSQL(
        "select count(*) from PATBEMCONTACONTABIL X join PATBEMCONTACONTABIL Y on Y.CODIGOBEM = X.CODIGOBEM and "
        "X.CODIGOBEMCONTACONTABIL < Y.CODIGOBEMCONTACONTABIL and X.CODIGOESTAB = Y.CODIGOESTAB and X.CONTACTB = "
        "Y.CONTACTB and X.DATAINICIAL = Y.DATAINICIAL where X.CODIGOBEM = :b",
        {bem});
    const bool partido = q->Fields(0).AsInteger() > 0;
    korm::DestruirSQL(q);
    return partido;
}

double ValorNaFicha(int empresa, int numero, int bem) {
    for (const char* sql : {kFichaItem, kFichaAdicoes}) {
        korm::TnClientDataSet* q = korm::ExecutarSQL(sql, {empresa, static_cast<double>(numero)});
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName("CODIGOBEM").AsInteger() == bem) {
                const double v = q->FieldByName("VALOR").AsFloat();
                korm::DestruirSQL(q);
                return v;
            }
        korm::DestruirSQL(q);
    }
    return -1;
}

TEST_F(AcordoListasItens, AcquisitionsAgreeWithTheRecordSheet) {
    int comparados = 0;
    for (int empresa : {1, 2}) {
        // Per item: its acquisition rows over the establishments (an item bought as units in two
        // branches has one in each) and their values.
        std::map<int, double> valor;
        std::map<int, int> numero;
        korm::TnClientDataSet* estabs =
            korm::ExecutarSQL("select CODIGOESTAB from ESTAB where CODIGOEMPRESA = :e", {empresa});
        auto dm = korm::CriarDMNovo("TVaelDPConsultaAquisicaoPeriodo");
        for (estabs->First(); !estabs->Eof(); estabs->Next()) {
            dm->Params().ParamByName("pCodigoEmpresa").SetAsInteger(empresa);
            dm->Params().ParamByName("pCodigoEstab").SetAsInteger(estabs->Fields(0).AsInteger());
            dm->Params().ParamByName("pDataInicial").SetAsString("01/01/2000");
            dm->Params().ParamByName("pDataFinal").SetAsString("31/12/2030");
            dm->ExecutarConsulta();
            auto& ds = dm->Componente("nClientDataSet");
            for (ds.First(); !ds.Eof(); ds.Next()) {
                const int bem = ds.FieldByName("CODIGOBEM").AsInteger();
                valor[bem] += ds.FieldByName("VALOR").AsFloat();
                numero[bem] = ds.FieldByName("NUMEROBEM").AsInteger();
            }
        }
        korm::DestruirSQL(estabs);
        // Every item of the company, with the value the record sheet shows for it.
        korm::TnClientDataSet* todos =
            korm::ExecutarSQL("select count(*) from PATBEM where CODIGOEMPRESA = :e", {empresa});
        EXPECT_EQ(static_cast<int>(valor.size()), todos->Fields(0).AsInteger());
        korm::DestruirSQL(todos);
        for (const auto& [bem, v] : valor) {
            EXPECT_NEAR(v, ValorNaFicha(empresa, numero[bem], bem), 0.005) << "bem " << bem;
            ++comparados;
        }
    }
    EXPECT_GT(comparados, 40);
}

// Every write-off of the demo company on every basis: the accumulated charge is the amount its
// carry-out row takes out of the allocation, and an item written off whole (its only allocation)
// shows the value the record sheet shows.
TEST_F(AcordoListasItens, WriteOffsAgreeWithTheCarryOutChargeAndTheRecordSheet) {
    int comparados = 0;
    for (int empresa : {1, 2}) {
        korm::TnClientDataSet* estabs =
            korm::ExecutarSQL("select CODIGOESTAB from ESTAB where CODIGOEMPRESA = :e", {empresa});
        auto dm = korm::CriarDMNovo("TVaelDPConsultaBaixasPeriodo");
        for (estabs->First(); !estabs->Eof(); estabs->Next())
            for (const char* base : {"1", "0"}) {
                dm->Params().ParamByName("pCodigoEmpresa").SetAsInteger(empresa);
                dm->Params().ParamByName("pCodigoEstab").SetAsInteger(estabs->Fields(0).AsInteger());
                dm->Params().ParamByName("pFormaDepreciacao").SetAsString(base);
                dm->ExecutarConsulta();
                auto& ds = dm->Componente("nClientDataSet");
                for (ds.First(); !ds.Eof(); ds.Next()) {
                    const int bem = ds.FieldByName("CODIGOBEM").AsInteger();
                    if (PartidoNaMesmaConta(bem)) continue;
                    SCOPED_TRACE("bem " + std::to_string(bem) + " base " + base);
                    korm::TnClientDataSet* saida = korm::ExecutarSQL(
                        "select E.VALOR from PATENCCONTACONTABIL E join PATBAIXABEMCONTACONTABIL B on "
                        "B.CODIGOBEMCONTACONTABIL = E.CODIGOBEMCONTACONTABIL join PATCFGBEM F on F.CODIGOBEM = "
                        "E.CODIGOBEM and F.TIPODEPRECIACAO = E.TIPODEPRECIACAO and F.TIPOCONFIGURACAO = "
                        "E.TIPOCONFIGURACAO where B.CODIGOCONTROLEBAIXA = :c and E.TIPOENCARGO in (2, 3, 7) and "
                        "E.TIPODEPRECIACAO = :d and E.CODIGOBEM = :b",
                        {ds.FieldByName("CODIGOCONTROLEBAIXA").AsInteger(),
                         ds.FieldByName("TipoDepreciacao").AsInteger(), bem});
                    // A basis with several configurations carries each out: one of them is the row's.
                    bool achou = saida->IsEmpty() && ds.FieldByName("ENCARGOACUMULADO").AsFloat() == 0;
                    for (saida->First(); !saida->Eof(); saida->Next())
                        achou = achou || std::abs(saida->Fields(0).AsFloat() -
                                                  ds.FieldByName("ENCARGOACUMULADO").AsFloat()) < 0.005;
                    EXPECT_TRUE(achou) << ds.FieldByName("ENCARGOACUMULADO").AsFloat();
                    korm::DestruirSQL(saida);
                    korm::TnClientDataSet* alocacoes =
                        korm::ExecutarSQL("select count(*) from PATBEMCONTACONTABIL where CODIGOBEM = :b", {bem});
                    if (alocacoes->Fields(0).AsInteger() == 1) {
                        EXPECT_EQ(ds.FieldByName("VALORBEM").AsFloat(),
                                  ValorNaFicha(empresa, ds.FieldByName("NUMEROBEM").AsInteger(), bem));
                    }
                    korm::DestruirSQL(alocacoes);
                    ++comparados;
                }
            }
        korm::DestruirSQL(estabs);
    }
    EXPECT_GT(comparados, 20);
}

// The record sheet's residual on a basis other than the fiscal one: the configuration's own value
// (VALORSOCIETARIO) less that basis's monthly and opening charges up to the end of the month.
const char* const kFichaResidualOutraBase =
    "select F.TIPODEPRECIACAO, F.VALORSOCIETARIO - coalesce((select sum(E.VALOR) from PATENCCONTACONTABIL E"
    " where E.CODIGOBEM = F.CODIGOBEM and E.TIPODEPRECIACAO = F.TIPODEPRECIACAO and E.TIPOCONFIGURACAO ="
    " F.TIPOCONFIGURACAO and E.TIPOENCARGO in (1, 6) and E.DATAINICIAL <= :fim), 0) from PATCFGBEM F"
    " where F.CODIGOBEM = :b and F.TIPODEPRECIACAO <> 1 and F.TIPOCONFIGURACAO = 1";

// Off the fiscal basis, every write-off of an item written off whole (its only allocation) shows
// the corporate configuration, and its residual is the one the record sheet prints for that basis
// in the write-off's month.
TEST_F(AcordoListasItens, WriteOffsOffTheFiscalBasisAgreeWithTheRecordSheetsResidual) {
    int comparados = 0;
    for (int empresa : {1, 2}) {
        korm::TnClientDataSet* estabs =
            korm::ExecutarSQL("select CODIGOESTAB from ESTAB where CODIGOEMPRESA = :e", {empresa});
        auto dm = korm::CriarDMNovo("TVaelDPConsultaBaixasPeriodo");
        for (estabs->First(); !estabs->Eof(); estabs->Next()) {
            dm->Params().ParamByName("pCodigoEmpresa").SetAsInteger(empresa);
            dm->Params().ParamByName("pCodigoEstab").SetAsInteger(estabs->Fields(0).AsInteger());
            dm->Params().ParamByName("pFormaDepreciacao").SetAsString("0");
            dm->ExecutarConsulta();
            auto& ds = dm->Componente("nClientDataSet");
            for (ds.First(); !ds.Eof(); ds.Next()) {
                const int bem = ds.FieldByName("CODIGOBEM").AsInteger();
                SCOPED_TRACE("bem " + std::to_string(bem));
                korm::TnClientDataSet* alocacoes =
                    korm::ExecutarSQL("select count(*) from PATBEMCONTACONTABIL where CODIGOBEM = :b", {bem});
                const bool inteiro = alocacoes->Fields(0).AsInteger() == 1;
                korm::DestruirSQL(alocacoes);
                if (!inteiro) continue;
                const rtl::TDateTime fimDoMes = rtl::DateOf(rtl::EndOfTheMonth(ds.FieldByName("DATABAIXA").AsDateTime()));
                korm::TnClientDataSet* ficha = korm::ExecutarSQL(kFichaResidualOutraBase, {fimDoMes, bem});
                ASSERT_FALSE(ficha->IsEmpty());
                EXPECT_EQ(ds.FieldByName("TipoDepreciacao").AsInteger(), ficha->Fields(0).AsInteger());
                EXPECT_NEAR(ds.FieldByName("ValorResidual").AsFloat(), ficha->Fields(1).AsFloat(), 0.005);
                korm::DestruirSQL(ficha);
                ++comparados;
            }
        }
        korm::DestruirSQL(estabs);
    }
    EXPECT_GT(comparados, 10);
}

}  // namespace
