#include "VaelORPatrimonioTransferidoCusto.h"

namespace vael::VaelORPatrimonioTransferidoCusto {

std::string TVaelORPatrimonioTransferidoCusto::Versao() { return "[versao: 1.1.28.0]"; }

// A transfer is a cost-centre record whose origin names a cost centre the same accounting record
// also has a record for; the destination branch is the accounting record's. The list is not
// limited by establishment: pCodigoEstab reaches only the header.
const asset_objects::TVarianteTransferencia& TVaelORPatrimonioTransferidoCusto::Variante() const {
    static const asset_objects::TVarianteTransferencia variante{
        .sql =
            "select DISTINCT CD.CODIGOPATRIMONIOOBJCTB, co.CODIGOCENTROCUSTO as CodigoCentroOrigem,"
            "CC.CODIGOCENTROCUSTO, cc.DESCRCENTROCUSTO, CD.DATALCTOPAT, cd.QUANTIDADE, cd.VALORPATRIMONIO, "
            "O.DATALCTOPAT DATAAQUISICAO, O.VALORPATRIMONIO VALORAQUISICAO, O.DESCRPATRIMONIO, O.NUMEROCHAP, "
            "F.APELIDOESTAB APELIDOESTABDEST from PATRIMONIOOBJCCUSTO CD join PATRIMONIOOBJCTB POC on "
            "poc.CODIGOEMPRESA=cd.CODIGOEMPRESA and poc.CODIGOPATRIMONIOOBJCTB=cd.CODIGOPATRIMONIOOBJCTB join "
            "PATRIMONIOOBJ O on O.CODIGOEMPRESA = poc.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = "
            "poc.CODIGOPATRIMONIOOBJ cross join ESTAB F join CENTROCUSTO CC on cc.CODIGOCENTROCUSTO = "
            "cd.CODIGOCENTROCUSTO and cc.CODIGOEMPRESA = cd.CODIGOEMPRESA left join PATRIMONIOOBJCCUSTO co on "
            "co.CODIGOEMPRESA=cd.CODIGOEMPRESA and co.CODIGOPATRIMONIOOBJCTB=cd.CODIGOPATRIMONIOOBJCTB and "
            "co.CODIGOCENTROCUSTO = cd.CODIGOCENTROCUSTOORIG where F.CODIGOEMPRESA = CD.CODIGOEMPRESA and "
            "f.CODIGOESTAB=poc.CODIGOESTAB and cd.CODIGOEMPRESA = :pCodigoEmpresa and "
            "CD.DATALCTOPAT between :pDataInicial and :pDataFinal and co.CODIGOCENTROCUSTO is not null %s ",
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
