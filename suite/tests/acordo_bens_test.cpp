// The general register's module against the quantities the SQL of the item reports reads, on the
// demo company: an item's acquisition value (PATBEM.VALOR) and its accumulated fiscal charge at a
// date (the signed sum of its charges up to that date: types 1, 5 and 6 add, the others carry the
// balance out; an item that left by a write-off or an agglutination shows its figures at the
// leaving, so that carry-out is not summed). The module splits an item over its allocations;
// summed per item it must give the same figures, the value counted once.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "dataaccess/connection.h"
#include "dataaccess/datamodule.h"
#include "dataaccess/sql.h"
#include "demo.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "suite/registro.h"

namespace fs = std::filesystem;

namespace {

TEST(AcordoBens, RegisterModuleAgreesWithTheItemSqlOnTheDemoCompany) {
    const fs::path dir = fs::temp_directory_path() / ("vael_acordo_bens_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string db = (dir / "demo.db").string();
    demodb::CreateDemoDatabase(db, demodb::Options{}, false);
    korm::SetDefaultConnection(korm::OpenConnection(db));
    vael::suite::RegistrarModulos();

    for (int empresa : {1, 2}) {
        SCOPED_TRACE("empresa " + std::to_string(empresa));
        auto dm = korm::CriarDMNovo("TVaelDPRelacGeralBemContaContabil");
        for (const auto& [n, v] : std::map<std::string, std::string>{{"pCodigoEmpresa", std::to_string(empresa)},
                                                                     {"pDataInicial", "01/01/2024"},
                                                                     {"pDataFinal", "30/09/2024"},
                                                                     {"pModelo", "1"},
                                                                     {"pFormaDeprec", "0"}})
            dm->Params().ParamByName(n).SetValue(rtl::Variant(v));
        dm->ExecutarConsulta();
        auto& ds = dm->Componente("nClientDataSet");
        std::map<int, double> acumulado, valor;
        std::map<int, int> linhas;
        std::map<std::pair<int, int>, bool> visto;  // an item's documents repeat its allocation row
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if (ds.FieldByName("TIPOREGISTRO").AsInteger() != 3 || ds.FieldByName("EHTOTALBEM").AsBoolean()) continue;
            const int bem = ds.FieldByName("CODIGOBEM").AsInteger();
            const std::pair<int, int> chave{
                bem, ds.FieldByName("CODIGOESTAB").AsInteger() * 100000 + ds.FieldByName("CODIGOCONTA").AsInteger()};
            if (visto[chave]) continue;
            visto[chave] = true;
            acumulado[bem] += ds.FieldByName("ENCACUMULADO").AsFloat();
            valor[bem] += ds.FieldByName("VALAQUISICAO").AsFloat();
            ++linhas[bem];
        }
        ASSERT_FALSE(acumulado.empty());
        korm::TnClientDataSet* q = korm::ExecutarSQL(
            "select B.CODIGOBEM, B.VALOR, (select coalesce(sum(case when E.TIPOENCARGO in (1, 5, 6) then E.VALOR"
            " else -E.VALOR end), 0) from PATENCCONTACONTABIL E where E.CODIGOBEM = B.CODIGOBEM and"
            " E.TIPODEPRECIACAO = 1 and E.DATAFINAL <= :f and E.TIPOENCARGO not in (2, 3, 7) and not"
            " (E.TIPOENCARGO = 4 and not exists (select 1 from PATBEMCONTACONTABIL N where"
            " N.CODIGOORIGEM = E.CODIGOBEMCONTACONTABIL))) as ACUMULADO from PATBEM B where B.CODIGOEMPRESA = :e",
            {rtl::EncodeDate(2024, 9, 30), empresa});
        // The module's rows carry no allocation code, so the rows of an item split into several
        // allocations in one establishment and account at once (two of them start there on the
        // same day: the demo's pieces of an item moved, sold or lost in part) cannot be told from
        // the repeats of one allocation's documents. Those items are issue 21's (the register under
        // splits), proved on the demo by the books balance (reports/tests/books_balance_test.cpp,
        // row RegisterIsHeldPlusWriteOffs); this test leaves them out.
        std::set<int> partidos;
        korm::TnClientDataSet* p = korm::ExecutarSQL(
            "select distinct X.CODIGOBEM from PATBEMCONTACONTABIL X join PATBEMCONTACONTABIL Y on Y.CODIGOBEM = "
            "X.CODIGOBEM and X.CODIGOBEMCONTACONTABIL < Y.CODIGOBEMCONTACONTABIL and X.CODIGOESTAB = Y.CODIGOESTAB "
            "and X.CONTACTB = Y.CONTACTB and X.DATAINICIAL = Y.DATAINICIAL",
            {});
        for (p->First(); !p->Eof(); p->Next()) partidos.insert(p->Fields(0).AsInteger());
        korm::DestruirSQL(p);
        int comparados = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            const int bem = q->FieldByName("CODIGOBEM").AsInteger();
            if (!acumulado.count(bem)) continue;
            if (partidos.count(bem)) {
                acumulado.erase(bem);
                continue;
            }
            ++comparados;
            EXPECT_NEAR(acumulado[bem], q->FieldByName("ACUMULADO").AsFloat(), 0.005) << "item " << bem;
            // The value counts once, however many branches or accounts the item went through.
            EXPECT_NEAR(valor[bem], q->FieldByName("VALOR").AsFloat(), 0.005) << "item " << bem;
        }
        korm::DestruirSQL(q);
        EXPECT_EQ(comparados, static_cast<int>(acumulado.size()));
    }
    korm::SetDefaultConnection(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Summed over its groups, the register holds what the company holds at the period's end (the
// allocations in force then, and the signed sum of every charge up to then, which a move nets out
// and a write-off carries out) plus what left during the period at its write-off figures (the
// value of an allocation ended in the period with nowhere to go, and the carry-out that took its
// charges away), whatever the allocation kind: the module's company total row against that SQL.
TEST(AcordoBens, RegisterCompanyTotalIsWhatIsHeldPlusWhatLeftForEveryKindAndPeriod) {
    const fs::path dir = fs::temp_directory_path() / ("vael_acordo_bens_total_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string db = (dir / "demo.db").string();
    demodb::CreateDemoDatabase(db, demodb::Options{}, false);
    korm::SetDefaultConnection(korm::OpenConnection(db));
    vael::suite::RegistrarModulos();

    const char* esperadoSql =
        "select (select coalesce(sum(D.VALOR), 0) from PATBEMCONTACONTABIL D where D.CODIGOEMPRESA = :e and"
        " D.DATAINICIAL <= :f and (D.DATAFINAL is null or D.DATAFINAL > :f))"
        " + (select coalesce(sum(D.VALOR), 0) from PATBEMCONTACONTABIL D where D.CODIGOEMPRESA = :e and"
        " D.DATAFINAL >= :i and D.DATAFINAL <= :f and not exists (select 1 from PATBEMCONTACONTABIL N where"
        " N.CODIGOORIGEM = D.CODIGOBEMCONTACONTABIL and N.DATAINICIAL <= :f)) as VALOR,"
        " (select coalesce(sum(case when E.TIPOENCARGO in (1, 5, 6) then E.VALOR else -E.VALOR end), 0)"
        " from PATENCCONTACONTABIL E join PATBEM B on B.CODIGOBEM = E.CODIGOBEM where B.CODIGOEMPRESA = :e and"
        " E.TIPODEPRECIACAO = 1 and E.DATAFINAL <= :f)"
        " + (select coalesce(sum(E.VALOR), 0) from PATENCCONTACONTABIL E join PATBEMCONTACONTABIL D on"
        " D.CODIGOBEMCONTACONTABIL = E.CODIGOBEMCONTACONTABIL where D.CODIGOEMPRESA = :e and"
        " E.TIPODEPRECIACAO = 1 and E.TIPOENCARGO in (2, 3, 4, 7) and E.DATAFINAL <= :f and D.DATAFINAL >= :i"
        " and D.DATAFINAL <= :f and not exists (select 1 from PATBEMCONTACONTABIL N where"
        " N.CODIGOORIGEM = D.CODIGOBEMCONTACONTABIL and N.DATAINICIAL <= :f)) as ACUMULADO";
    struct Periodo {
        int ai, mi, di, af, mf, df;
    };
    for (int empresa : {1, 2})
        for (const Periodo& p : {Periodo{2024, 1, 1, 2024, 12, 31}, Periodo{2023, 1, 1, 2023, 6, 30},
                                 Periodo{2023, 7, 1, 2024, 3, 31}, Periodo{2024, 9, 10, 2024, 9, 20}}) {
            const rtl::TDateTime inicio = rtl::EncodeDate(p.ai, p.mi, p.di), fim = rtl::EncodeDate(p.af, p.mf, p.df);
            const std::string periodo = rtl::DateToStr(inicio) + " a " + rtl::DateToStr(fim);
            korm::TnClientDataSet* q = korm::ExecutarSQL(esperadoSql, {empresa, fim, inicio});
            const double valor = q->FieldByName("VALOR").AsFloat(), acumulado = q->FieldByName("ACUMULADO").AsFloat();
            korm::DestruirSQL(q);
            ASSERT_GT(valor, 0) << periodo;
            for (const char* alocacao : {"ContaContabil", "CentroCusto", "LocalFisico"}) {
                SCOPED_TRACE(std::string(alocacao) + " empresa " + std::to_string(empresa) + " " + periodo);
                auto dm = korm::CriarDMNovo(std::string("TVaelDPRelacGeralBem") + alocacao);
                for (const auto& [n, v] :
                     std::map<std::string, std::string>{{"pCodigoEmpresa", std::to_string(empresa)},
                                                        {"pDataInicial", rtl::DateToStr(inicio)},
                                                        {"pDataFinal", rtl::DateToStr(fim)},
                                                        {"pModelo", "1"},
                                                        {"pFormaDeprec", "0"}})
                    dm->Params().ParamByName(n).SetValue(rtl::Variant(v));
                dm->ExecutarConsulta();
                auto& ds = dm->Componente("nClientDataSet");
                ds.Last();
                ASSERT_EQ(ds.FieldByName("TIPOREGISTRO").AsInteger(), 7);
                EXPECT_NEAR(ds.FieldByName("VALAQUISICAO").AsFloat(), valor, 0.005);
                EXPECT_NEAR(ds.FieldByName("ENCACUMULADO").AsFloat(), acumulado, 0.005);
            }
        }
    korm::SetDefaultConnection(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
