#include "suite/TVaelDPConsultaItem.h"

#include <string>

#include "dataaccess/interval.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

namespace vael::suite {

namespace {

// Columns both kinds give. Charges: the accumulated amount the record arrived with plus its
// monthly charges up to the end date; the period's charges alone apart.
const char* const kColunas =
    "select C.CODIGOPATRIMONIOOBJCTB, C.CODIGOESTAB, C.CONTACTB, C.NUMEROITEM, C.NUMEROADICAO, C.DATALCTOPAT,"
    " C.QUANTIDADE, C.VALORPATRIMONIO, C.VALORENCARGOACUM, C.PERCENTENCARGO,"
    " C.VALORENCARGOACUM + coalesce((select sum(E.VALORENCARGO) from PATRIMONIOENCCTB E"
    " where E.CODIGOEMPRESA = C.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB"
    " and E.DATAINICIAL <= :pDataFinal), 0) ENCARGOS,"
    " coalesce((select sum(E.VALORENCARGO) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = C.CODIGOEMPRESA"
    " and E.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL between :pDataInicial and"
    " :pDataFinal), 0) VALORENCARGOPERIODO,"
    " P.CLASSIFCONTA, P.DESCRCONTA, P.TIPOCONTA, P.TAXAENCARGO, O.DESCRPATRIMONIO, O.NUMEROCHAP";

const char* const kJuncoes =
    " join PATRIMONIOOBJ O on O.CODIGOEMPRESA = C.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = C.CODIGOPATRIMONIOOBJ"
    " join PLANOESPEC P on P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CONTACTB = C.CONTACTB"
    " where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab";

std::string TextoRegistros(const std::string& filtro) {
    return std::string(kColunas) + " from PATRIMONIOOBJCTB C" + kJuncoes +
           " and C.DATALCTOPAT <= :pDataFinal and not exists (select 1 from PATRIMONIOOBJBAIXA B"
           " where B.CODIGOEMPRESA = C.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = C.CODIGOPATRIMONIOOBJCTB"
           " and B.DATABAIXA <= :pDataFinal)" +
           filtro + " order by C.CODIGOPATRIMONIOOBJCTB";
}

std::string TextoBaixas(const std::string& filtro) {
    return std::string(kColunas) +
           ", B.CODIGOPATRIMONIOOBJBAIXA, B.DATABAIXA, B.VALORBAIXA, B.TIPOBAIXA, B.QUANTIDADEBAIXA, B.BAIXAPARCIAL,"
           " B.SUMARIABAIXA, B.VALORRESIDUAL from PATRIMONIOOBJBAIXA B join PATRIMONIOOBJCTB C on"
           " C.CODIGOEMPRESA = B.CODIGOEMPRESA and C.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB" +
           kJuncoes + " and B.DATABAIXA between :pDataInicial and :pDataFinal" + filtro +
           " order by B.CODIGOPATRIMONIOOBJBAIXA";
}

}  // namespace

TVaelDPConsultaItem::TVaelDPConsultaItem() : resultado_(AddComponent("nClientDataSet")) {
    for (const char* nome : {"pCodigoEmpresa", "pCodigoEstab", "pItem", "pDataInicial", "pDataFinal", "pContaCtb"})
        Params().Add(nome);
}

void TVaelDPConsultaItem::ExecutarConsulta() {
    const int item = static_cast<int>(Params().Param("pItem").GetAsInteger());
    if (item != 1 && item != 2)
        throw rtl::Exception("Módulo de dados 'TVaelDPConsultaItem': pItem " + rtl::IntToStr(item) +
                             " inválido (1 registros, 2 baixas).");
    const std::int64_t empresa = Params().Param("pCodigoEmpresa").GetAsInteger();
    const std::int64_t estab = Params().Param("pCodigoEstab").GetAsInteger();
    const rtl::TDateTime inicial = Params().Param("pDataInicial").GetAsDate();
    const rtl::TDateTime final_ = Params().Param("pDataFinal").GetAsDate();
    const std::string filtro =
        korm::FilterInterval("C.CONTACTB", rtl::Trim(Params().Param("pContaCtb").GetAsString()), {1}, true, 3);

    // Both texts name their placeholders first in this order, each bound once by name.
    const rtl::VariantArray valores = {final_, inicial, static_cast<long long>(empresa), static_cast<long long>(estab)};
    Preencher(resultado_, item == 1 ? TextoRegistros(filtro) : TextoBaixas(filtro), valores);
}

void RegistrarTVaelDPConsultaItem() {
    korm::RegisterDataModule("TVaelDPConsultaItem", [] { return std::make_unique<TVaelDPConsultaItem>(); });
}

}  // namespace vael::suite
