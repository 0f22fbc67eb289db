#include "VaelORPatrimonioTransferidoCusto.h"

namespace vael::VaelORPatrimonioTransferidoCusto {

std::string TVaelORPatrimonioTransferidoCusto::Versao() { return "[versao: 1.1.28.0]"; }

// A transfer is a cost-centre record whose origin names a cost centre the same accounting record
// also has a record for; the destination branch is the accounting record's. The list is not
// limited by establishment: pCodigoEstab reaches only the header.
// The origin record is an inner join next to the record (the outer join its rows had to match
// anyway), so the records that are no transfer are dropped before the asset is looked up; the
// establishment is joined last (a cross join with its condition in the WHERE clause), or SQLite
// makes the few establishments the outer loop and reads the period once for each.
const asset_objects::TVarianteTransferencia& TVaelORPatrimonioTransferidoCusto::Variante() const {
    static const asset_objects::TVarianteTransferencia variante{
        .sql =
            "select DISTINCT CD.CODIGOPATRIMONIOOBJCTB, co.CODIGOCENTROCUSTO as CodigoCentroOrigem,"
            "CC.CODIGOCENTROCUSTO, cc.DESCRCENTROCUSTO, CD.DATALCTOPAT, cd.QUANTIDADE, cd.VALORPATRIMONIO, "
            "O.DATALCTOPAT DATAAQUISICAO, O.VALORPATRIMONIO VALORAQUISICAO, O.DESCRPATRIMONIO, O.NUMEROCHAP, "
            "F.APELIDOESTAB APELIDOESTABDEST from PATRIMONIOOBJCCUSTO CD join PATRIMONIOOBJCCUSTO co on "
            "co.CODIGOEMPRESA=cd.CODIGOEMPRESA and co.CODIGOPATRIMONIOOBJCTB=cd.CODIGOPATRIMONIOOBJCTB and "
            "co.CODIGOCENTROCUSTO = cd.CODIGOCENTROCUSTOORIG join PATRIMONIOOBJCTB POC on "
            "poc.CODIGOEMPRESA=cd.CODIGOEMPRESA and poc.CODIGOPATRIMONIOOBJCTB=cd.CODIGOPATRIMONIOOBJCTB join "
            "PATRIMONIOOBJ O on O.CODIGOEMPRESA = poc.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = "
            "poc.CODIGOPATRIMONIOOBJ cross join ESTAB F join CENTROCUSTO CC on cc.CODIGOCENTROCUSTO = "
            "cd.CODIGOCENTROCUSTO and cc.CODIGOEMPRESA = cd.CODIGOEMPRESA where F.CODIGOEMPRESA = CD.CODIGOEMPRESA "
            "and f.CODIGOESTAB=poc.CODIGOESTAB and cd.CODIGOEMPRESA = :pCodigoEmpresa and CD.DATALCTOPAT between "
            ":pDataInicial and :pDataFinal %s ",
        .indice = "CODIGOPATRIMONIOOBJCTB;DATALCTOPAT",
        .ordem = "order by CD.CODIGOPATRIMONIOOBJCTB, CD.DATALCTOPAT, CC.CODIGOCENTROCUSTO, 2",
        .chave = "CODIGOPATRIMONIOOBJCTB",
        .numeroItem = "CODIGOPATRIMONIOOBJCTB",
        .adicao = nullptr,
        .origem = "CodigoCentroOrigem",
        .destino = "CODIGOCENTROCUSTO",
        .data = "DATALCTOPAT",
        .quantidade = "QUANTIDADE",
        .valor = "VALORPATRIMONIO",
        .filtros = {{"pCentroCusto", "cc.CODIGOCENTROCUSTO"}},
    };
    return variante;
}

}  // namespace vael::VaelORPatrimonioTransferidoCusto
