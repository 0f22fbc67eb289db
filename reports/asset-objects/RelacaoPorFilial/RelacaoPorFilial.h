// The family of asset-object lists over a period, one establishment at a time: the general
// relation, the fully depreciated, the written-off and the agglutinated assets. Each walks the
// main query (one row per selected company and establishment), lists what one establishment has
// and closes each company at its break; how an establishment lists, and what a company's close
// prints, is each member's own. The period, the establishment selection and the walk live here.
#pragma once

#include <string>

#include "engine/report.h"
#include "runtime/core.h"

namespace vael::asset_objects {

class TRelacaoPorFilial : public korm::TnrwBaseDll {
public:
    using korm::TnrwBaseDll::TnrwBaseDll;

protected:
    // ---- what each member of the family supplies ------------------------------------------
    // Lists the establishment of the current main-query row (FCodigoEmpresa, FCodigoEstab).
    virtual void ListarFilial() = 0;
    // Called after the last row of a company, the main query already on the next company's row
    // (or at its end).
    virtual void FecharEmpresa() {}
    // The section of the text lines (captions and blank lines).
    virtual int SecaoTexto() const = 0;

    // ---- the run -------------------------------------------------------------------------
    // Reads "pDataInicial", "pDataFinal" (0 when no date) and "pCodigoEstab"; the selection is
    // multiple when the trimmed establishment text is no single non-zero number. Returns that
    // trimmed text, which the header shows.
    std::string LerPeriodoEFiliais();
    // Raises when the period starts after it ends; equal dates pass.
    void ValidarPeriodo() const;
    // Caches the main query's company, establishment and nickname columns.
    void LocalizarCamposFilial();
    // Walks the main query from its first row: ListarFilial for each row, the progress
    // indicator, and FecharEmpresa at every company break.
    void PercorrerFiliais();

    // "Filial  0001  Matriz": the establishment caption of the current main-query row.
    std::string LegendaFilial() const;
    // The nickname of the current main-query row's establishment.
    std::string ApelidoFilial() const;
    // A text line, and a blank one that prints only while it still fits on the page.
    void ImprimirDescricao(const std::string& texto);
    void LinhaEmBranco();

    rtl::TDateTime FDataInicial;
    rtl::TDateTime FDataFinal;
    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    bool FMultiplaSelecaoFilial = false;

    int ixCodigoEmpresa = -1;
    int ixCodigoEstab = -1;
    int ixApelidoEstab = -1;
};

}  // namespace vael::asset_objects
