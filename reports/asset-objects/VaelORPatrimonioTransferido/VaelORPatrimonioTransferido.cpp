/*
 * Describes the transferred-assets list to the shared transfer code as one fixed variant. That
 * variant holds the query, the index fields, the order, the names of the key, item, addition,
 * account, date, quantity and value columns, and the parameter filters. A transfer is a live
 * record that names an origin record. The origin account is read from that origin record, while
 * the destination account, branch, date, quantity and value are the record's own.
 */
#include "VaelORPatrimonioTransferido.h"

namespace vael::VaelORPatrimonioTransferido {

std::string TVaelORPatrimonioTransferido::Versao() { return "[versao: 1.1.28.0]"; }

// A transfer is an accounting record that names the record it came from and is no
// agglutination; its origin account is that record's, its destination account and branch its own.
const asset_objects::TVarianteTransferencia& TVaelORPatrimonioTransferido::Variante() const {
    // Built on the first call and shared by every later call. The origin account comes from a
    // subquery on the origin record. The cross join with its conditions keeps only the destination
    // record's establishment. Rows of TIPOENTRADA 2 are excluded, and a %s slot follows the fixed
    // conditions. The two filters apply to the destination record's establishment and account
    // columns.
    static const asset_objects::TVarianteTransferencia variante{
        .sql =
            "select CD.CODIGOPATRIMONIOOBJ ,CD.CODIGOPATRIMONIOOBJCTBORI ,(select CO.CONTACTB from PATRIMONIOOBJCTB "
            "CO where CO.CODIGOEMPRESA = CD.CODIGOEMPRESA and CO.CODIGOPATRIMONIOOBJCTB = "
            "CD.CODIGOPATRIMONIOOBJCTBORI) CONTACTBORI ,CD.CONTACTB CONTACTBDEST ,CD.NUMEROITEM ,CD.NUMEROADICAO "
            ",CD.DATALCTOPAT DATATRANF ,CD.QUANTIDADE QTDETRANF ,CD.VALORPATRIMONIO VALORTRANF ,O.DATALCTOPAT "
            "DATAAQUISICAO ,O.VALORPATRIMONIO VALORAQUISICAO ,O.DESCRPATRIMONIO ,O.NUMEROCHAP ,F.APELIDOESTAB "
            "APELIDOESTABDEST from PATRIMONIOOBJCTB CD join PATRIMONIOOBJ O on O.CODIGOEMPRESA = CD.CODIGOEMPRESA "
            "and O.CODIGOPATRIMONIOOBJ = CD.CODIGOPATRIMONIOOBJ cross join ESTAB F where F.CODIGOEMPRESA = "
            "CD.CODIGOEMPRESA and F.CODIGOESTAB = CD.CODIGOESTAB and CD.CODIGOEMPRESA = :pCodigoEmpresa and "
            "CD.DATALCTOPAT "
            "between :pDataInicial and :pDataFinal and CD.CODIGOPATRIMONIOOBJCTBORI is not null and "
            "CD.TIPOENTRADA <> 2 %s ",
        .indice = "CODIGOPATRIMONIOOBJ;CODIGOPATRIMONIOOBJCTBORI;CONTACTBORI;CONTACTBDEST;NUMEROITEM;NUMEROADICAO",
        .ordem = "order by CD.CODIGOPATRIMONIOOBJCTB",
        .chave = "CODIGOPATRIMONIOOBJ",
        .numeroItem = "NUMEROITEM",
        .adicao = "NUMEROADICAO",
        .origem = "CONTACTBORI",
        .destino = "CONTACTBDEST",
        .data = "DATATRANF",
        .quantidade = "QTDETRANF",
        .valor = "VALORTRANF",
        .filtros = {{"pCodigoEstab", "CD.CODIGOESTAB"}, {"pContaCtb", "CD.CONTACTB"}},
    };
    // A reference to the static object is returned, so it stays valid for the whole run.
    return variante;
}

}  // namespace vael::VaelORPatrimonioTransferido
