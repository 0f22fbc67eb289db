#include "VaelORPatrimonioTransferidoFisico.h"

namespace vael::VaelORPatrimonioTransferidoFisico {

std::string TVaelORPatrimonioTransferidoFisico::Versao() { return "[versao: 1.1.28.0]"; }

// A transfer is a location record whose origin names a location the same accounting record also
// has a record for; the destination branch is the accounting record's. The list is not limited
// by establishment: pCodigoEstab reaches only the header.
const asset_objects::TVarianteTransferencia& TVaelORPatrimonioTransferidoFisico::Variante() const {
    static const asset_objects::TVarianteTransferencia variante{
        .sql =
            "select DISTINCT CF.CODIGOPATRIMONIOOBJCTB, co.CODIGOLOCALFISICO as CodigoFisicoOrigem, "
            "LF.CODIGOLOCALFISICO, LF.DESCRLOCALFISICO, CF.DATALCTOPAT, CF.QUANTIDADE, CF.VALORPATRIMONIO, "
            "pobj.DATALCTOPAT DATAAQUISICAO, pobj.VALORPATRIMONIO VALORAQUISICAO, pobj.DESCRPATRIMONIO, "
            "pobj.NUMEROCHAP, F.APELIDOESTAB APELIDOESTABDEST from PATRIMONIOOBJLFISICO cf join PATRIMONIOOBJCTB "
            "poc on poc.CODIGOEMPRESA = cf.CODIGOEMPRESA and poc.CODIGOPATRIMONIOOBJCTB=cf.CODIGOPATRIMONIOOBJCTB "
            "join PATRIMONIOOBJ pobj on pobj.CODIGOEMPRESA = poc.CODIGOEMPRESA and pobj.CODIGOPATRIMONIOOBJ = "
            "poc.CODIGOPATRIMONIOOBJ cross join ESTAB F join LOCALFISICO LF on LF.CODIGOEMPRESA = "
            "cf.CODIGOEMPRESA and lf.CODIGOLOCALFISICO=cf.CODIGOLOCALFISICO left join PATRIMONIOOBJLFISICO co on "
            "co.CODIGOEMPRESA=cf.CODIGOEMPRESA and co.CODIGOPATRIMONIOOBJCTB=cf.CODIGOPATRIMONIOOBJCTB and "
            "co.CODIGOLOCALFISICO=cf.CODIGOLOCALFISICOORIG where F.CODIGOEMPRESA = poc.CODIGOEMPRESA and "
            "f.CODIGOESTAB = poc.CODIGOESTAB and CF.CODIGOEMPRESA = :pCodigoEmpresa and "
            "CF.DATALCTOPAT between :pDataInicial and :pDataFinal and co.CODIGOLOCALFISICO is not null %s ",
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
