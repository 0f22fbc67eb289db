// The ledger module against the conference list on the demo company: for every ledger account
// and establishment, the value balance at the data's end is the conference list's total of the
// live records of that account, less what partial write-offs took out of those records (a
// partial sale leaves its record live with its whole value, which is what the conference lists).
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "dataaccess/connection.h"
#include "dataaccess/datamodule.h"
#include "dataaccess/sql.h"
#include "demo.h"
#include "runtime/convert.h"

namespace fs = std::filesystem;

namespace {

using TChave = std::pair<int, int>;  // account, establishment

std::map<TChave, std::int64_t> Somar(const std::string& sql) {
    std::map<TChave, std::int64_t> out;
    korm::TnClientDataSet* ds = korm::ExecutarSQL(sql, {}, true, false, -1, "", nullptr, true);
    for (ds->First(); !ds->Eof(); ds->Next())
        out[{ds->Fields(0).AsInteger(), ds->Fields(1).AsInteger()}] += std::llround(ds->Fields(2).AsFloat() * 100);
    korm::DestruirSQL(ds);
    return out;
}

TEST(ConciliacaoDemo, ValueBalanceOfEachAccountAgreesWithTheConferenceList) {
    const fs::path dir = fs::temp_directory_path() / ("vael_razao_demo_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string arquivo = (dir / "demo.db").string();
    demodb::CreateDemoDatabase(arquivo, demodb::Options{}, false);
    korm::SetDefaultConnection(korm::OpenConnection(arquivo));

    // The conference list's records: live, per account and establishment.
    const auto conferencia = Somar(
        "select A.CONTACTB, A.CODIGOESTAB, A.VALORPATRIMONIO from PATRIMONIOOBJCTB A where A.CODIGOEMPRESA = 1 "
        "and A.BAIXADO = '0'");
    const auto parciais = Somar(
        "select A.CONTACTB, A.CODIGOESTAB, B.VALORBAIXA from PATRIMONIOOBJBAIXA B join PATRIMONIOOBJCTB A on "
        "A.CODIGOEMPRESA = B.CODIGOEMPRESA and A.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB where "
        "A.CODIGOEMPRESA = 1 and A.BAIXADO = '0' and B.BAIXAPARCIAL = '1'");
    ASSERT_FALSE(parciais.empty());  // the demo has partial sales: the rule is exercised

    auto modulo = korm::CriarDMNovo("TVaelDPGerarRazaoContaCtb");
    modulo->Params().ParamByName("pDataInicial").SetAsDate(rtl::StrToDate("01/01/2024"));
    modulo->Params().ParamByName("pDataFinal").SetAsDate(rtl::StrToDate("31/12/2030"));
    modulo->Params().ParamByName("pContaCtb").SetAsString("");
    modulo->Params().ParamByName("pCodigoEmpresa").SetAsInteger(1);
    modulo->Params().ParamByName("pCodigoEstab").SetAsString("");
    modulo->ExecutarConsulta();
    std::map<TChave, std::int64_t> razao;
    korm::TnClientDataSet& r = modulo->Componente("nClientDataSet");
    for (r.First(); !r.Eof(); r.Next()) {
        if (r.FieldByName("Origem").AsInteger() != 1) continue;
        const int tipo = r.FieldByName("Tipo").AsInteger();
        const std::int64_t v = std::llround(r.FieldByName("Valor").AsFloat() * 100);
        razao[{r.FieldByName("Codigo").AsInteger(), r.FieldByName("CodigoEstab").AsInteger()}] +=
            tipo == 4 || tipo == 5 ? -v : v;
    }

    int comparados = 0;
    for (const auto& [chave, total] : conferencia) {
        SCOPED_TRACE("conta " + std::to_string(chave.first) + " filial " + std::to_string(chave.second));
        const auto p = parciais.find(chave);
        EXPECT_EQ(razao[chave], total - (p == parciais.end() ? 0 : p->second));
        ++comparados;
    }
    // Every group the ledger has with a balance is one the conference lists.
    for (const auto& [chave, saldo] : razao)
        if (saldo != 0) EXPECT_TRUE(conferencia.count(chave)) << chave.first << " " << chave.second;
    EXPECT_GT(comparados, 5);

    korm::SetDefaultConnection(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
