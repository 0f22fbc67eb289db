#include "VaelORPatrimonioTransferidoFisico.h"

namespace vael::VaelORPatrimonioTransferidoFisico {

std::string TVaelORPatrimonioTransferidoFisico::Versao() { return "[versao: 1.1.28.0]"; }

// A transfer is a location record whose origin names a location the same accounting record also
// has a record for; the destination branch is the accounting record's. The list is not limited
// by establishment: pCodigoEstab reaches only the header.
// The origin record is an inner join next to the record (the outer join its rows had to match
// anyway), so the records that are no transfer are dropped before the asset is looked up; the
// establishment is joined last (a cross join with its condition in the WHERE clause), or SQLite
// makes the few establishments the outer loop and reads the period once for each.
const asset_objects::TVarianteTransferencia& TVaelORPatrimonioTransferidoFisico::Variante() const {
    static const asset_objects::TVarianteTransferencia variante{
        .sql =
            "select DISTINCT CF.CODIGOPATRIMONIOOBJCTB, co.CODIGOLOCALFISICO as CodigoFisicoOrigem, "
            "LF.CODIGOLOCALFISICO, LF.DESCRLOCALFISICO, CF.DATALCTOPAT, CF.QUANTIDADE, CF.VALORPATRIMONIO, "
            "pobj.DATALCTOPAT DATAAQUISICAO, pobj.VALORPATRIMONIO VALORAQUISICAO, pobj.DESCRPATRIMONIO, "
            "pobj.NUMEROCHAP, F.APELIDOESTAB APELIDOESTABDEST from PATRIMONIOOBJLFISICO cf join "
            "PATRIMONIOOBJLFISICO co on co.CODIGOEMPRESA=cf.CODIGOEMPRESA and "
            "co.CODIGOPATRIMONIOOBJCTB=cf.CODIGOPATRIMONIOOBJCTB and co.CODIGOLOCALFISICO=cf.CODIGOLOCALFISICOORIG "
            "join PATRIMONIOOBJCTB poc on poc.CODIGOEMPRESA = cf.CODIGOEMPRESA and "
            "poc.CODIGOPATRIMONIOOBJCTB=cf.CODIGOPATRIMONIOOBJCTB join PATRIMONIOOBJ pobj on pobj.CODIGOEMPRESA = "
            "poc.CODIGOEMPRESA and pobj.CODIGOPATRIMONIOOBJ = poc.CODIGOPATRIMONIOOBJ cross join ESTAB F join "
            "LOCALFISICO LF on LF.CODIGOEMPRESA = cf.CODIGOEMPRESA and lf.CODIGOLOCALFISICO=cf.CODIGOLOCALFISICO "
            "where F.CODIGOEMPRESA = poc.CODIGOEMPRESA and f.CODIGOESTAB = poc.CODIGOESTAB and CF.CODIGOEMPRESA = "
            ":pCodigoEmpresa and CF.DATALCTOPAT between :pDataInicial and :pDataFinal %s ",
        .indice = "CODIGOPATRIMONIOOBJCTB;DATALCTOPAT",
        .ordem = "order by CF.CODIGOPATRIMONIOOBJCTB, CF.DATALCTOPAT, LF.CODIGOLOCALFISICO, 2",
        .chave = "CODIGOPATRIMONIOOBJCTB",
        .numeroItem = "CODIGOPATRIMONIOOBJCTB",
        .adicao = nullptr,
        .origem = "CodigoFisicoOrigem",
        .destino = "CODIGOLOCALFISICO",
        .data = "DATALCTOPAT",
        .quantidade = "QUANTIDADE",
        .valor = "VALORPATRIMONIO",
        .filtros = {{"pLocalFisico", "cf.CODIGOLOCALFISICO"}},
    };
    return variante;
}

}  // namespace vael::VaelORPatrimonioTransferidoFisico
