/*
 * Fills the per-account list's hooks for the conference list. TextoSQL builds the query of one
 * company's establishment records, and Valores binds the company and establishment of the current
 * walk row. CachearCamposProprios and PreencherVariaveisProprias add the accumulated-charge
 * column, and ImprimirRegistro lays out each record.
 */
#include "VaelORConferenciaPatrimonio.h"

#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORConferenciaPatrimonio {

std::string TVaelORConferenciaPatrimonio::Versao() { return "[versao: 1.1.25.0]"; }

// Only records with BAIXADO '0' are kept, and the inner joins drop records that have no asset row
// or chart-account row. The option is compared after Trim, so " 1 " and "1" add the condition but
// "11" and "sim" do not. The strict < excludes an asset launched on the fiscal-year start date
// itself.
std::string TVaelORConferenciaPatrimonio::TextoSQL() {
    std::string sql =
        "select A.CODIGOPATRIMONIOOBJCTB ,A.CONTACTB ,A.NUMEROITEM ,A.NUMEROADICAO ,A.NUMERONF ,P.CLASSIFCONTA "
        ",P.DESCRCONTA ,O.DATALCTOPAT ,O.DESCRPATRIMONIO ,O.NUMEROCHAP ,A.VALORPATRIMONIO ,A.QUANTIDADE "
        ",A.PERCENTENCARGO ,P.TAXAENCARGO ,P.TIPOENCARGO ,A.VALORENCARGOACUM from PATRIMONIOOBJCTB A join "
        "PATRIMONIOOBJ O on O.CODIGOEMPRESA = A.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = A.CODIGOPATRIMONIOOBJ "
        "join PLANOESPEC P on P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.CONTACTB = A.CONTACTB where "
        "A.CODIGOEMPRESA = :pCodigoEmpresa and A.CODIGOESTAB = :pCodigoEstab and A.BAIXADO = '0' ";
    // Only the assets launched before the start of the company's fiscal year.
    if (rtl::Trim(RepParam("pValidaAnteriores")) == "1")
        sql +=
            " and (O.DATALCTOPAT < (select DATAINICIALEXERC from CFGEMPRESAPAT where CODIGOEMPRESA = "
            ":pCodigoEmpresa))";
    return sql;
}

// With the fiscal-year condition ":pCodigoEmpresa" occurs twice; the single company value is
// taken by every occurrence of the name.
rtl::VariantArray TVaelORConferenciaPatrimonio::Valores() const { return {FCodigoEmpresa, FCodigoEstab}; }

void TVaelORConferenciaPatrimonio::CachearCamposProprios() {
    ixValorEncargoAcum = curObjeto->FieldByName("VALORENCARGOACUM").Index();
}

void TVaelORConferenciaPatrimonio::PreencherVariaveisProprias() {
    // The "#,##0.00" mask turns 5000 into "5.000,00", as the tests print it.
    RepParam("REncargoAcum", rtl::FormatFloat("#,##0.00", Campo(ixValorEncargoAcum).AsFloat()));
}

// The order is record, blank, description, blank. Each blank goes through LinhaEmBranco, so it is
// skipped whenever CanPrintSection refuses the text section.
void TVaelORConferenciaPatrimonio::ImprimirRegistro() {
    Report->RepPrintSection(asset_objects::kSecaoRegistro);
    LinhaEmBranco();
    Report->RepPrintSection(asset_objects::kSecaoDescricao);
    LinhaEmBranco();
}

}  // namespace vael::VaelORConferenciaPatrimonio
