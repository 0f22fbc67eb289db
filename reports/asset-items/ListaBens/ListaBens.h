// The run of the account-grouped item lists that walk the companies and establishments of the
// main query one row at a time (written-off items, residual values per item): for each row the
// establishment's data is loaded, the header prepared for its company and the establishment
// listed when it has rows; then progress, the next row, the member's break and the page end.
// The lists share the text and blank lines, the establishment line "Filial: <short name>", the
// page-fit test before a band, the page end and the fiscal-document variables of a row.
//
// A member supplies its table of values (TValoresLista: text and closing sections, guarded bands
// and the pairs that must fit before them, striped bands) and the three steps of an
// establishment (CarregarFilial, ListarFilial, AposFilial); the operations below are the
// members' own, under the names the lists use.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dataset/dataset.h"
#include "engine/report.h"

namespace vael::asset_items {

constexpr std::uint32_t kCorZebraLista = 0xDDDDDD;

// What differs from one list to the next.
struct TValoresLista {
    int SecaoTexto = 0;                             // establishment line, captions, blank line
    int SecaoFechamento = 0;                        // page closing
    std::vector<int> SecoesGuardadas;               // bands that end the page when the pairs do not fit
    std::vector<std::pair<int, int>> ParesDeTeste;  // (section, times) that must fit before them
    std::vector<int> SecoesZebradas;                // striped by the list itself (toggling)
    bool ZebraPropria = false;                      // the page end sets the stripe colour back
};

class TListaBens : public korm::TnrwBaseDll {
public:
    using korm::TnrwBaseDll::TnrwBaseDll;

    // Fit test of a guarded band (the page ends first when the pairs do not fit), then its
    // stripe; the closing section is left alone.
    void DoBeforePrint(void* Sender, int Section);

protected:
    virtual const TValoresLista& Valores() const = 0;
    // Runs the data module for the establishment of the current Query row and points curDados
    // at its rows.
    virtual void CarregarFilial() = 0;
    // Lists the establishment (called only when curDados has rows).
    virtual void ListarFilial() = 0;
    // After the move to the next Query row, before the page end (a company break, say).
    virtual void AposFilial() {}

    // The walk over the main query; the header must exist and the hook be installed.
    void PercorrerFiliais();
    // Every layout variable of the lists set to an empty text.
    void LimparParams();
    // Positions of CODIGOEMPRESA, CODIGOESTAB and APELIDOESTAB in Query.
    void CarregarIndicesEstab();
    // Positions of the fiscal-document columns in the given rows.
    void CarregarIndicesDocumento(korm::TnClientDataSet& ds);
    // pNumeroNF, pEspecieNF, pSerie, pDataLcto, pDadosPessoa and pInscrFederalPessoa of the
    // current row of curDados (the person only when its code is above 0).
    void PreencherDocumento();
    // "Filial: " and the establishment's short name, then a blank line.
    void ImprimirFilial();
    // The text section with the text, without a fit test.
    void ImprimirDescricao(const std::string& Texto);
    // The text section with an empty text, only when it still fits.
    void LinhaEmBranco();
    void VerificarQuebraPagina(int Section);
    // The closing section when it fits, the stripe colour back (where the list stripes) and the
    // page end. A page already ended, or holding nothing but its header, is left alone: closing
    // it would leave a page of header and closing line.
    void QuebrarPagina();

    int FCodigoEmpresa = 0, FCodigoEstab = 0;
    int ixCodigoEmpresa = -1, ixCodigoEstab = -1, ixApelidoEstab = -1;
    int ixNumeroNF = -1, ixEspecieNF = -1, ixSerie = -1, ixDataLcto = -1, ixCodigoPessoa = -1, ixNomePessoa = -1,
        ixInscrFederal = -1;
    std::uint32_t FCorZebra = kCorZebraLista;
    korm::TnClientDataSet* curDados = nullptr;  // owned by the member's data module
};

}  // namespace vael::asset_items
