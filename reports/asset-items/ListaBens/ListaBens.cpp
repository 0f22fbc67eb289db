// Run and page mechanics shared by the account-grouped item lists.
#include "ListaBens.h"

#include <algorithm>

namespace vael::asset_items {

// Each Query row sets FCodigoEmpresa and FCodigoEstab before CarregarFilial, so the member loads
// that establishment. The header is prepared for the row's company, and the list prints only when
// curDados has rows. Next runs before AposFilial, so the member sees the following row, or Eof.
// CarregarIndicesEstab must have run first, since the positions start at -1.
void TListaBens::PercorrerFiliais() {
    const int total = Query->RecordCount();
    int linha = 0;
    Query->First();
    while (!Query->Eof()) {
        ++linha;
        FCodigoEmpresa = Query->Fields(ixCodigoEmpresa).AsInteger();
        FCodigoEstab = Query->Fields(ixCodigoEstab).AsInteger();
        CarregarFilial();
        FCabecalho->Executar(FCodigoEmpresa);
        if (!curDados->IsEmpty()) ListarFilial();
        // Progress counts rows from 1, so the last row reports total of total.
        Report->CSLShowProgress(linha, total);
        Query->Next();
        AposFilial();
        // Every establishment ends its page. An establishment that printed nothing leaves the page
        // at its start, and QuebrarPagina then does nothing, so no empty page follows.
        QuebrarPagina();
    }
}

// Only these names are emptied. The document variables filled by PreencherDocumento are not in the
// list and keep their last values.
void TListaBens::LimparParams() {
    korm::TnpqPowerParam& p = Report->GetParams();
    for (const char* n :
         {"pItem", "pAdicao", "pDescricao", "pNroLcto", "pQtde", "pValorBaixa", "pEncargo", "pDataBaixa",
          "pDataAquisicao", "pTexto", "pTotalBaixa", "pPorcentEncargo", "pTotalEncargo", "pTotalAquisicao",
          "pValorEncargoPeriodo", "pEncargoPeriodo", "pQuotaEncargo", "pTaxaBem", "pValorResidual"})
        p.SetValues(n, std::string());
}

void TListaBens::CarregarIndicesEstab() {
    ixCodigoEmpresa = Query->FieldByName("CODIGOEMPRESA").Index();
    ixCodigoEstab = Query->FieldByName("CODIGOESTAB").Index();
    ixApelidoEstab = Query->FieldByName("APELIDOESTAB").Index();
}

// PreencherDocumento applies these positions to curDados, so they must come from rows with the
// same columns.
void TListaBens::CarregarIndicesDocumento(korm::TnClientDataSet& ds) {
    ixNumeroNF = ds.FieldByName("NUMERONF").Index();
    ixEspecieNF = ds.FieldByName("ESPECIENF").Index();
    ixSerie = ds.FieldByName("SERIENF").Index();
    ixDataLcto = ds.FieldByName("DATALCTO").Index();
    ixCodigoPessoa = ds.FieldByName("CODIGOPESSOA").Index();
    ixNomePessoa = ds.FieldByName("NOMEPESSOA").Index();
    ixInscrFederal = ds.FieldByName("INSCRFEDERAL").Index();
}

void TListaBens::PreencherDocumento() {
    korm::TnClientDataSet& d = *curDados;
    RepParam("pNumeroNF", d.Fields(ixNumeroNF).AsStringView());
    RepParam("pEspecieNF", d.Fields(ixEspecieNF).AsStringView());
    RepParam("pSerie", d.Fields(ixSerie).AsStringView());
    RepParam("pDataLcto", d.Fields(ixDataLcto).AsStringView());
    if (d.Fields(ixCodigoPessoa).AsInteger() > 0) {
        RepParam("pDadosPessoa", d.Fields(ixCodigoPessoa).AsString() + " - " + d.Fields(ixNomePessoa).AsString());
        RepParam("pInscrFederalPessoa", d.Fields(ixInscrFederal).AsStringView());
    } else {
        RepParam("pDadosPessoa", std::string());
        RepParam("pInscrFederalPessoa", std::string());
    }
}

void TListaBens::ImprimirFilial() {
    ImprimirDescricao("Filial: " + Query->Fields(ixApelidoEstab).AsString());
    LinhaEmBranco();
}

void TListaBens::ImprimirDescricao(const std::string& Texto) {
    RepParam("pTexto", Texto);
    Report->RepPrintSection(Valores().SecaoTexto);
}

void TListaBens::LinhaEmBranco() {
    const int secao = Valores().SecaoTexto;
    RepParam("pTexto", std::string());
    // When the text section no longer fits, the blank line is dropped rather than opening a new
    // page for it.
    if (Report->CanPrintSection(secao)) Report->RepPrintSection(secao);
}

void TListaBens::DoBeforePrint(void*, int Section) {
    const TValoresLista& v = Valores();
    // The closing line is printed from QuebrarPagina, so testing it here could start another page
    // end from inside one.
    if (Section == v.SecaoFechamento) return;
    VerificarQuebraPagina(Section);
    if (std::find(v.SecoesZebradas.begin(), v.SecoesZebradas.end(), Section) != v.SecoesZebradas.end())
        korm::ZebrarSection(Report, Section, FCorZebra, true);
}

// A guarded band prints only when ParesDeTeste still fit; otherwise the page ends first and the
// band opens the next page.
void TListaBens::VerificarQuebraPagina(int Section) {
    const TValoresLista& v = Valores();
    if (std::find(v.SecoesGuardadas.begin(), v.SecoesGuardadas.end(), Section) != v.SecoesGuardadas.end() &&
        !Report->CanPrintSection(v.ParesDeTeste))
        QuebrarPagina();
}

void TListaBens::QuebrarPagina() {
    // A page that holds nothing beyond its header is left open.
    if (Report->CSLIsPageStart()) return;
    const TValoresLista& v = Valores();
    if (Report->CanPrintSection(v.SecaoFechamento)) Report->RepPrintSection(v.SecaoFechamento);
    if (v.ZebraPropria) FCorZebra = kCorZebraLista;
    Report->SetCSLIsPageEnd(true);
}

}  // namespace vael::asset_items
