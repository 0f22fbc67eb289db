// Shared run of the asset-object lists over a period, one establishment at a time.
#include "RelacaoPorFilial.h"

#include "dataset/dataset.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::asset_objects {

// Dates that fail to parse become TDateTime(0), so a missing start date passes ValidarPeriodo
// against any end. StrToIntDef falls back to 0, so "", "0", "1,2" or any text that is not one
// integer selects several establishments. "2", or " 2 " once trimmed, selects one.
std::string TRelacaoPorFilial::LerPeriodoEFiliais() {
    FDataInicial = rtl::StrToDateDef(RepParam("pDataInicial"), rtl::TDateTime(0));
    FDataFinal = rtl::StrToDateDef(RepParam("pDataFinal"), rtl::TDateTime(0));
    const std::string textoEstab = rtl::Trim(RepParam("pCodigoEstab"));
    FMultiplaSelecaoFilial = rtl::StrToIntDef(textoEstab, 0) == 0;
    return textoEstab;
}

void TRelacaoPorFilial::ValidarPeriodo() const {
    if (FDataInicial > FDataFinal) throw rtl::Exception("A data inicial deve ser inferior a data final.");
}

void TRelacaoPorFilial::LocalizarCamposFilial() {
    ixCodigoEmpresa = Query->FieldByName("CODIGOEMPRESA").Index();
    ixCodigoEstab = Query->FieldByName("CODIGOESTAB").Index();
    ixApelidoEstab = Query->FieldByName("APELIDOESTAB").Index();
}

// The company break is tested after Next, so FecharEmpresa runs with the query already on the next
// company's row or at Eof. Non-adjacent rows such as companies 1, 2, 1 therefore close company 1
// twice. Progress reports the 1-based row against RecordCount, e.g. 1 of 3, 2 of 3, 3 of 3, and
// its result is not read.
void TRelacaoPorFilial::PercorrerFiliais() {
    const int total = Query->RecordCount();
    Query->First();
    int linha = 0;
    while (!Query->Eof()) {
        ++linha;
        FCodigoEmpresa = Query->Fields(ixCodigoEmpresa).AsInteger();
        FCodigoEstab = Query->Fields(ixCodigoEstab).AsInteger();
        ListarFilial();
        Report->CSLShowProgress(linha, total);
        Query->Next();
        // The Eof test comes first so that no field is read past the last row.
        if (Query->Eof() || Query->Fields(ixCodigoEmpresa).AsInteger() != FCodigoEmpresa) FecharEmpresa();
    }
}

// With the "0000" mask, establishment 2 prints as "0002".
std::string TRelacaoPorFilial::LegendaFilial() const {
    return "Filial  " + rtl::FormatFloat("0000", FCodigoEstab) + "  " + ApelidoFilial();
}

std::string TRelacaoPorFilial::ApelidoFilial() const { return Query->Fields(ixApelidoEstab).AsString(); }

void TRelacaoPorFilial::ImprimirDescricao(const std::string& texto) {
    RepParam("RTexto", texto);
    Report->RepPrintSection(SecaoTexto());
}

// RTexto is cleared first so that the previous caption is not repeated. Unlike ImprimirDescricao,
// the line is printed only when CanPrintSection accepts the text section.
void TRelacaoPorFilial::LinhaEmBranco() {
    RepParam("RTexto", std::string());
    if (Report->CanPrintSection(SecaoTexto())) Report->RepPrintSection(SecaoTexto());
}

}  // namespace vael::asset_objects
