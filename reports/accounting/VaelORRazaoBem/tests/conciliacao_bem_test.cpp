// The item ledger module against the balances of asset accounts on the demo company: for every
// ledger account and establishment at the data's last month end, the value block's current
// balance is the acquisition value and the charges block's the depreciation balance that the
// balances report reads with its own SQL (fiscal basis, no filters).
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

// The balances report's SQL texts with the fiscal basis ("=" and configuration 1) and no
// establishment or account condition.
const char* const kEncargos =
    "select PE.CLASSIFCONTA , E.CONTACTB , E.CODIGOESTAB , S.APELIDOESTAB , sum(E.VALOR) Valor from "
    "PATENCCONTACONTABIL E join PATBEM P on E.CODIGOBEM = P.CODIGOBEM join PLANOESPEC PE on PE.CODIGOEMPRESA = "
    "P.CODIGOEMPRESA and PE.CONTACTB = E.CONTACTB join ESTAB S on S.CODIGOEMPRESA = P.CODIGOEMPRESA and "
    "S.CODIGOESTAB = E.CODIGOESTAB where P.CODIGOEMPRESA = :pCODIGOEMPRESA and E.DATAFINAL <= :pDataFinal and "
    "E.TIPODEPRECIACAO = 1 and E.TIPOCONFIGURACAO = :pTipoConfiguracao and E.TIPOENCARGO in(1,5,6) group by "
    "PE.CLASSIFCONTA , E.CONTACTB , E.CODIGOESTAB , S.APELIDOESTAB order by 2, 3";
// Acquisition value per account and establishment from allocations active at :pDatafinal. Fiscal
// rows use the allocation's value; the row is taken from the item's lowest-coded fiscal
// configuration of the given type.
const char* const kAquisicoes =
    "select PE.CLASSIFCONTA  ,CC.CONTACTB  ,CC.CODIGOESTAB  ,S.APELIDOESTAB  ,SUM(case when CF.TIPODEPRECIACAO = 1 "
    "then COALESCE(CC.VALOR,0) else COALESCE(CF.VALORSOCIETARIO,0) end) VALOR  from patbemcontacontabil CC  join "
    "PLANOESPEC PE  on PE.CODIGOEMPRESA = CC.CODIGOEMPRESA  and PE.CONTACTB = CC.CONTACTB  join ESTAB S  on "
    "S.CODIGOEMPRESA = CC.CODIGOEMPRESA  and S.CODIGOESTAB = CC.CODIGOESTAB  join patcfgbem CF  on CF.CODIGOBEM = "
    "CC.CODIGOBEM  and CF.TIPODEPRECIACAO = 1  and CF.TIPOCONFIGURACAO = :pTipoConfiguracao  and CF.CODIGOCFGBEM = "
    "(select min(M.CODIGOCFGBEM) from patcfgbem M  where M.codigobem = CC.CODIGOBEM  and M.TIPODEPRECIACAO = 1  and "
    "M.TIPOCONFIGURACAO = CF.TIPOCONFIGURACAO)  where CC.CODIGOEMPRESA = :pCodigoEmpresa  and ((CC.datafinal is null "
    "and CC.DATAINICIAL <= :pDatafinal) or  (CC.DATAFINAL >= :pDatafinal and CC.DATAINICIAL <= :pDatafinal))  "
    "group by PE.CLASSIFCONTA  ,CC.CONTACTB  ,CC.CODIGOESTAB  ,S.APELIDOESTAB  order by 2,3 ";
// Charge write-offs strictly before the date, using the kinds that the charges text leaves out.
const char* const kBaixas =
    "select E.CONTACTB , E.CODIGOESTAB , sum(E.VALOR) Valor from PATENCCONTACONTABIL E join PATBEM P on "
    "E.CODIGOBEM = P.CODIGOBEM where P.CODIGOEMPRESA = :pCODIGOEMPRESA and E.DATAFINAL < :pDataFinal and "
    "E.TIPODEPRECIACAO = 1 and E.TIPOCONFIGURACAO = :pTipoConfiguracao and E.TIPOENCARGO in(2,3,4,7) group by "
    "E.CONTACTB , E.CODIGOESTAB  order by 1,2 ";

// Sums VALOR per (CONTACTB, CODIGOESTAB) in whole cents, rounding each row before adding so the
// maps compare exactly. Rows sharing a key under different classifications merge. The dataset is
// freed before returning.
std::map<TChave, std::int64_t> Somar(const std::string& sql, const rtl::VariantArray& valores) {
    std::map<TChave, std::int64_t> out;
    korm::TnClientDataSet* ds = korm::ExecutarSQL(sql, valores, true, false, -1, "", nullptr, true);
    for (ds->First(); !ds->Eof(); ds->Next())
        out[{ds->FieldByName("CONTACTB").AsInteger(), ds->FieldByName("CODIGOESTAB").AsInteger()}] +=
            std::llround(ds->FieldByName("VALOR").AsFloat() * 100);
    korm::DestruirSQL(ds);
    return out;
}

TEST(ConciliacaoBemDemo, ClosingBalancesAgreeWithTheBalancesOfAssetAccounts) {
    // The process id keeps concurrent runs from sharing one database directory.
    const fs::path dir = fs::temp_directory_path() / ("vael_razao_bem_demo_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string arquivo = (dir / "demo.db").string();
    demodb::CreateDemoDatabase(arquivo, demodb::Options{}, false);
    korm::SetDefaultConnection(korm::OpenConnection(arquivo));

    const rtl::TDateTime d = rtl::StrToDate("31/12/2024");
    // The values follow the order in which each text first names its parameters. For acquisitions
    // that is configuration, company and date; for the other two it is company, date and
    // configuration.
    const auto aquisicoes = Somar(kAquisicoes, {1, 1, d});
    const auto encargos = Somar(kEncargos, {1, d, 1});
    const auto baixas = Somar(kBaixas, {1, d, 1});

    // The module is run directly, starting in 1990 so every earlier movement is included. Empty
    // code and establishment texts and basis "0" match the balances texts, which have no filters
    // and use the fiscal basis.
    auto dm = korm::CriarDM("TVaelDPRazaoContaCtb", nullptr, "Relatorio");
    korm::TnDMPowerParam& modulo = dm->AsPowerParam();
    modulo.Params().ParamByName("pDataInicial").SetAsDate(rtl::StrToDate("01/01/1990"));
    modulo.Params().ParamByName("pDataFinal").SetAsDate(d);
    modulo.Params().ParamByName("pParamTabela").SetAsString("");
    modulo.Params().ParamByName("pTipoEncargo").SetValue("0");
    modulo.Params().ParamByName("pCodigoEmpresa").SetAsInteger(1);
    modulo.Params().ParamByName("pCodigoEstab").SetAsString("");
    modulo.ExecutarConsulta();
    std::map<TChave, std::int64_t> valor, saldo;
    korm::TnClientDataSet& r = modulo.Componente("cdsRazao");
    for (r.First(); !r.Eof(); r.Next()) {
        // Only operation 13 rows, the closing line of each block, are kept. Origin 0 feeds the
        // value map and any other origin the charges map, both keyed by (CodigoLocal,
        // CodigoEstab).
        if (r.FieldByName("Operacao").AsInteger() != 13) continue;
        const TChave k{r.FieldByName("CodigoLocal").AsInteger(), r.FieldByName("CodigoEstab").AsInteger()};
        (r.FieldByName("Origem").AsInteger() == 0 ? valor : saldo)[k] =
            std::llround(r.FieldByName("Valor").AsFloat() * 100);
    }

    // Guards against a vacuous pass when the data yields few charge groups.
    ASSERT_GT(encargos.size(), 5u);
    for (const auto& [k, e] : encargos) {
        SCOPED_TRACE("conta " + std::to_string(k.first) + " filial " + std::to_string(k.second));
        const auto b = baixas.find(k);
        // Expected is charges up to the date minus write-offs before it, with absent write-offs as
        // zero. operator[] makes a group the ledger lacks count as 0.
        EXPECT_EQ(saldo[k], e - (b == baixas.end() ? 0 : b->second));
        const auto a = aquisicoes.find(k);
        EXPECT_EQ(valor[k], a == aquisicoes.end() ? 0 : a->second);
    }
    // And every group the ledger closes with a value is one the balances list.
    for (const auto& [k, v] : valor)
        if (v != 0) EXPECT_TRUE(aquisicoes.count(k)) << k.first << " " << k.second;

    // The default connection is dropped before the database directory is removed; removal errors
    // go to ec and are not checked.
    korm::SetDefaultConnection(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
