/*
 * Lists the items of one company and establishment that were allocated to accounts with no
 * CODIGOORIGEM, with each item's account, group and purchase document. ExecutarConsulta adds an
 * account interval filter and optional acquisition-date bounds to kSql. It binds the values in the
 * order their placeholders appear and fills the single result dataset.
 */
#include "suite/TVaelDPConsultaAquisicaoPeriodo.h"

#include <string>

#include "dataaccess/interval.h"
#include "runtime/strings.h"

namespace vael::suite {

namespace {

// The item's first purchase document (by posting date, then code) gives the document columns.
const char* const kSql =
    "select 2 as TipoItemGrid, B.CODIGOBEM, A.CODIGOESTAB, B.NUMEROBEM, A.CONTACTB as CODIGOCONTACTB,"
    " B.DESCRISAO as DESCRICAO, B.DATAAQUISICAO, B.NUMEROCHAPEIRA, A.QUANTIDADE,"
    " coalesce(A.VALOR, B.VALOR) as VALOR, P.TIPOENCARGO, P.TAXAENCARGO, P.DESCRCONTA as DESCRICAOCONTACTB,"
    " B.DATAGARANTIA, L.NUMERONF, L.ESPECIENF, L.SERIENF as SERIE, L.DATALCTO as DataDocumento, L.CODIGOPESSOA,"
    " S.NOMEPESSOA, S.INSCRFEDERAL, B.CODIGOGRUPO as CODIGOFAMILIA, G.DESCRICAO as DESCRICAOFAMILIA"
    " from PATBEMCONTACONTABIL A"
    " join PATBEM B on B.CODIGOBEM = A.CODIGOBEM"
    " join PLANOESPEC P on P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.CONTACTB = A.CONTACTB"
    " left join PATGRUPO G on G.CODIGOGRUPO = B.CODIGOGRUPO"
    " left join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = (select D2.CODIGODOCUMENTOFISCAL"
    " from PATBEMDOCUMENTOFISCAL D2 join LCTODOCUMENTOFISCAL L2 on L2.CODIGODOCUMENTOFISCAL ="
    " D2.CODIGODOCUMENTOFISCAL where D2.CODIGOBEM = B.CODIGOBEM and D2.TIPODOCUMENTO = 0"
    " order by L2.DATALCTO, L2.CODIGODOCUMENTOFISCAL limit 1)"
    " left join PESSOA S on S.CODIGOPESSOA = L.CODIGOPESSOA"
    " where A.CODIGOEMPRESA = :pCodigoEmpresa and A.CODIGOESTAB = :pCodigoEstab and A.CODIGOORIGEM is null";

}  // namespace

// These parameter names are the ones ExecutarConsulta reads by name. It never reads
// pTipoDepreciacao.
TVaelDPConsultaAquisicaoPeriodo::TVaelDPConsultaAquisicaoPeriodo() : aquisicoes_(AddComponent("nClientDataSet")) {
    for (const char* n :
         {"pDataInicial", "pDataFinal", "pContaContabil", "pTipoDepreciacao", "pCodigoEmpresa", "pCodigoEstab"})
        Params().Add(n);
}

void TVaelDPConsultaAquisicaoPeriodo::ExecutarConsulta() {
    const korm::TnDMParam& inicio = Params().ParamByName("pDataInicial");
    const korm::TnDMParam& fim = Params().ParamByName("pDataFinal");
    // Parsed before anything is read: a text that is no interval raises naming it.
    std::string sql =
        kSql + korm::FilterInterval({"A.CONTACTB"}, rtl::Trim(Params().ParamByName("pContaContabil").GetAsString()),
                                    {1}, true);
    // Company and establishment come first, matching their placeholders in kSql. The date values
    // follow in the same order as their clauses are appended.
    rtl::VariantArray valores = {static_cast<int>(Params().ParamByName("pCodigoEmpresa").GetAsInteger()),
                                 static_cast<int>(Params().ParamByName("pCodigoEstab").GetAsInteger())};
    // A null or empty start leaves the lower bound open. With both dates empty, every acquisition
    // date passes.
    if (!inicio.IsNull() && !inicio.GetAsString().empty()) {
        sql += " and B.DATAAQUISICAO >= :i";
        valores.push_back(inicio.GetAsDate());
    }
    if (!fim.IsNull() && !fim.GetAsString().empty()) {
        sql += " and B.DATAAQUISICAO <= :f";
        valores.push_back(fim.GetAsDate());
    }
    // Appended after all the filters so the query stays valid whichever date clauses were added.
    sql += " order by A.CONTACTB, B.CODIGOBEM, A.CODIGOBEMCONTACONTABIL";
    Preencher(aquisicoes_, sql, valores);
}

// Registers a factory under the class name so the module can be created by that name.
void RegistrarTVaelDPConsultaAquisicaoPeriodo() {
    korm::RegisterDataModule("TVaelDPConsultaAquisicaoPeriodo",
                             [] { return std::make_unique<TVaelDPConsultaAquisicaoPeriodo>(); });
}

}  // namespace vael::suite
