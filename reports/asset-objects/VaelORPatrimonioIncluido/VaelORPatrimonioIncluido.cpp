/*
 * Gives the shared per-account list base the parts specific to the included-assets list. It reads
 * a start and end date and refuses a start later than the end. It supplies a query for live
 * records whose asset date falls in the period, with its values in placeholder order. It prints
 * each record as two sections and drops a blank line that would not fit on the page.
 */
#include "VaelORPatrimonioIncluido.h"

#include "runtime/convert.h"

namespace vael::VaelORPatrimonioIncluido {

std::string TVaelORPatrimonioIncluido::Versao() { return "[versao: 1.1.25.0]"; }

void TVaelORPatrimonioIncluido::LerParametrosProprios() {
    // Unreadable text becomes date zero rather than an error, so "xx" up to 31/12/2022 still lists
    // record 14.
    FDataInicial = rtl::StrToDateDef(RepParam("pDataInicial"), rtl::TDateTime(0));
    FDataFinal = rtl::StrToDateDef(RepParam("pDataFinal"), rtl::TDateTime(0));
}

void TVaelORPatrimonioIncluido::ValidarParametros() {
    // Equal dates pass; only a start strictly after the end raises.
    if (FDataInicial > FDataFinal) throw rtl::Exception("A data inicial deve ser inferior a data final.");
}

std::string TVaelORPatrimonioIncluido::TextoSQL() {
    // The period is tested on the asset's date, not the record's. Records not marked BAIXADO '0'
    // are left out, and the inner join to PLANOESPEC drops any record whose account has no chart
    // row.
    return "select A.CODIGOPATRIMONIOOBJCTB ,A.CONTACTB ,A.NUMEROITEM ,A.NUMEROADICAO ,A.NUMERONF ,P.CLASSIFCONTA "
           ",P.DESCRCONTA ,O.DATALCTOPAT ,O.DESCRPATRIMONIO ,O.NUMEROCHAP ,A.VALORPATRIMONIO ,A.QUANTIDADE "
           ",A.PERCENTENCARGO ,P.TAXAENCARGO ,P.TIPOENCARGO from PATRIMONIOOBJCTB A join PATRIMONIOOBJ O on "
           "O.CODIGOEMPRESA = A.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = A.CODIGOPATRIMONIOOBJ join PLANOESPEC P "
           "on P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.CONTACTB = A.CONTACTB where A.CODIGOEMPRESA = "
           ":pCodigoEmpresa and A.CODIGOESTAB = :pCodigoEstab and O.DATALCTOPAT between :pDataInicial and "
           ":pDataFinal and A.BAIXADO = '0' ";
}

rtl::VariantArray TVaelORPatrimonioIncluido::Valores() const {
    // Listed in the order :pCodigoEmpresa, :pCodigoEstab, :pDataInicial and :pDataFinal appear in
    // TextoSQL.
    return {FCodigoEmpresa, FCodigoEstab, FDataInicial, FDataFinal};
}

void TVaelORPatrimonioIncluido::ImprimirRegistro() {
    // The record line comes first, then its description line beneath it.
    Report->RepPrintSection(asset_objects::kSecaoRegistro);
    Report->RepPrintSection(asset_objects::kSecaoDescricao);
}

void TVaelORPatrimonioIncluido::LinhaEmBranco() {
    // RTexto is cleared first so the text section prints empty. At a page end the line is skipped,
    // and no new page is started for it.
    RepParam("RTexto", std::string());
    if (Report->CanPrintSection(SecaoTexto())) Report->RepPrintSection(SecaoTexto());
}

}  // namespace vael::VaelORPatrimonioIncluido
