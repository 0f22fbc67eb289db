/*
 * Prints a book-style report of aggregated assets and, optionally, the items merged into each one,
 * one block per company row of Query. ImprimirInterno reads the parameters once, then for each
 * company runs the aggregation query and clones its two result sets into the member cursors. The
 * asset cursor is walked in the chosen order, grouped by establishment. Each asset's items are
 * found by a range on the item cursor. The run scope frees both cursors when printing ends, while
 * the data module lives until BeforeDestruction.
 */
#include "VaelORBemAglutinado.h"

#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORBemAglutinado {

namespace {

constexpr int kSecaoEstab = 10;       // establishment line; no-movement lines
constexpr int kSecaoEnchimento = 12;  // page filler (and the plain separator)
constexpr int kSecaoFecho = 13;       // page closing line

// Columns of each dataset the report reads; a module without one fails at the binding.
constexpr const char* kColunasBem[] = {"CODIGOESTAB",   "CODIGOBEM",      "NUMEROBEM",   "CLASSIFCONTA", "DESCRISAO",
                                       "DATAAQUISICAO", "NUMERONF",       "CONTACTB",    "QUANTIDADE",   "VALOR",
                                       "DATAGARANTIA",  "NUMEROCHAPEIRA", "ESPECIENF",   "SERIE",        "DATALCTO",
                                       "CODIGOPESSOA",  "NOMEPESSOA",     "INSCRFEDERAL"};
constexpr const char* kColunasItem[] = {
    "CODIGOBEM", "DESCRISAO",    "DATAAGLUTINACAO", "QUANTIDADE", "VALOR",          "CODIGOBEMAGLUTINADO",
    "CONTACTB",  "CLASSIFCONTA", "DATAGARANTIA",    "NumeroNF",   "NUMEROCHAPEIRA", "ESPECIENF",
    "SERIE",     "DATALCTO",     "CODIGOPESSOA",    "NOMEPESSOA", "INSCRFEDERAL"};

// Column names the shared document filler reads from the asset cursor. ImprimirItemBemAglutinado
// copies this and swaps only NumeroNF, because the item dataset spells that column "NumeroNF".
const asset_items::TColunasDocumento kDocumento{.NumeroNF = "NUMERONF",
                                                .Serie = "SERIE",
                                                .DataLcto = "DATALCTO",
                                                .VariavelData = "pDataLcto",
                                                .NFVaziaQuandoZero = false,
                                                .PessoaSoPositiva = true,
                                                .InscricaoComPessoa = true};

}  // namespace

std::string TVaelORBemAglutinado::Versao() { return "[versao: 1.0.0.0]"; }

// The base teardown runs before the data module is released, so FDM stays valid throughout it.
void TVaelORBemAglutinado::BeforeDestruction() {
    inherited::BeforeDestruction();
    FDM.reset();
}

// Built once, in a function-local static, and shared by every call. The zebra map covers bands 9
// and 15, which are the two possible FBandaDados values, and section 10 doubles as the no-movement
// line.
const asset_items::TValoresLivro& TVaelORBemAglutinado::Valores() const {
    static const asset_items::TValoresLivro v{.Largura = 11,
                                              .BrancoAoQuebrar = true,
                                              .SecaoEnchimento = kSecaoEnchimento,
                                              .SecaoFecho = kSecaoFecho,
                                              .VariavelSemMov = "RTexto",
                                              .SecaoSemMov = kSecaoEstab,
                                              .EtiquetaSemMov = "etiTexto",
                                              .SecoesTestadas = {9, 10, 12, 15, 16},
                                              .SecoesZebradas = {{9, true}, {15, true}}};
    return v;
}

// Nothing prints when Query is missing or has no rows. The cursors are nulled before being
// registered with the run scope, so the first GerarDados destroys nothing stale. ValidarDado must
// run before CriarCabecalho, because the header uses the band and page numbers it sets.
void TVaelORBemAglutinado::ImprimirInterno() {
    if (Query == nullptr || Query->IsEmpty()) return;
    curBemAglutinado = nullptr;
    curItensBemAglutinado = nullptr;
    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(curBemAglutinado);
    execucao.LiberarAoFim(curItensBemAglutinado);
    InstalarGanchos(execucao);
    ValidarDado();
    CriarCabecalho(execucao);
    // Cached so GerarDados and ImprimirEstab read the current company row's code without another
    // lookup.
    QueryCodigoEmpresa = &Query->FieldByName("CodigoEmpresa");
    for (Query->First(); !Query->Eof(); Query->Next()) {
        ControlarCabecalho();
        GerarDados();
        // A company with no aggregated assets in the period gets the no-movement line instead of
        // data, and still gets its page break.
        if (curBemAglutinado->IsEmpty())
            ImprimirPeriodoSemMov();
        else
            ImprimirDados();
        QuebrarPagina();
    }
}

// Every option falls back to a default when its parameter does not parse. With
// pListarDadosAdicionais nonzero the title, data and separator bands become 14, 15 and 16;
// otherwise they are 8, 9 and 12. AMultiEstab is true when pCodigoEstab is empty or "0", which
// turns on the per-establishment headings.
void TVaelORBemAglutinado::ValidarDado() {
    FDataInicial = rtl::StrToDate(RepParam("pDataInicial"));
    FDataFinal = rtl::StrToDate(RepParam("pDataFinal"));
    FCodigoEstab = rtl::Trim(RepParam("pCodigoEstab"));
    FContaContabil = rtl::Trim(RepParam("pContaCtb"));
    FOrdem = rtl::StrToIntDef(RepParam("pOrdem"), 0);
    AExibirLivro = rtl::StrToIntDef(RepParam("pExibirLivro"), 0) == 1;
    ANumFolha = rtl::StrToIntDef(RepParam("pNumFolha"), 1);
    ANumLivro = rtl::StrToIntDef(RepParam("pNumLivro"), 1);
    AModelo = rtl::StrToIntDef(RepParam("pModelo"), 0);
    AMultiEstab = rtl::StrToIntDef(RepParam("pCodigoEstab"), 0) == 0;
    const bool adicionais = rtl::StrToIntDef(RepParam("pListarDadosAdicionais"), 0) != 0;
    FBandaTitulo = adicionais ? 14 : 8;
    FBandaDados = adicionais ? 15 : 9;
    FBansaSeparador = adicionais ? 16 : 12;
}

void TVaelORBemAglutinado::CriarCabecalho(korm::TRunScope& execucao) {
    CriarCabecalhoLivro(execucao, AExibirLivro, FBandaTitulo, ANumFolha, ANumLivro);
}

void TVaelORBemAglutinado::ControlarCabecalho() { ControlarCabecalhoLivro(ANumFolha, ANumLivro); }

// The data module is created on the first company and reused for later ones. Only the parameters
// change, and pCodigoEmpresa comes from the current Query row. The previous company's clones are
// destroyed before new ones replace them. The item index on CODIGOBEMAGLUTINADO is what lets
// ImprimirItens use SetRange.
void TVaelORBemAglutinado::GerarDados() {
    if (!FDM) FDM = korm::CriarDMNovo("TVaelDPConsultaAglutinacao");
    korm::TnDMParams& p = FDM->Params();
    p.ParamByName("pDataInicial").SetAsDate(FDataInicial);
    p.ParamByName("pDataFinal").SetAsDate(FDataFinal);
    p.ParamByName("pCodigoEmpresa").SetAsInteger(QueryCodigoEmpresa->AsInteger());
    p.ParamByName("pCodigoEstab").SetAsString(FCodigoEstab);
    p.ParamByName("pContaCtb").SetAsString(FContaContabil);
    FDM->ExecutarConsulta();
    korm::DestruirSQL(curBemAglutinado);
    korm::DestruirSQL(curItensBemAglutinado);
    curBemAglutinado = korm::CloneCDS(&FDM->Componente("cdsBemAglutinado"), false);
    curItensBemAglutinado = korm::CloneCDS(&FDM->Componente("cdsItensBemAglutinado"), false);
    AssociarFields();
    curBemAglutinado->SetIndexFieldNames("CODIGOESTAB;DATAAQUISICAO;CODIGOBEM");
    curItensBemAglutinado->SetIndexFieldNames("CODIGOBEMAGLUTINADO");
}

// The lookups are made only for their side effect: a dataset missing any listed column fails here,
// before any line is printed.
void TVaelORBemAglutinado::AssociarFields() {
    for (const char* n : kColunasBem) curBemAglutinado->FieldByName(n);
    for (const char* n : kColunasItem) curItensBemAglutinado->FieldByName(n);
}

// Index key 1 and any unknown FOrdem value both sort by CODIGOBEM. Keeping CODIGOESTAB as the
// leading key keeps each establishment's assets together, so VerificarEstab prints each heading
// only once. Progress is counted per asset, for example 3 of 40 after the third asset.
void TVaelORBemAglutinado::ImprimirDados() {
    int ultimoEstab = -1, linha = 0;
    const int total = curBemAglutinado->RecordCount();
    std::string ordem;
    switch (FOrdem) {
    case 2: ordem = "NUMEROCHAPEIRA"; break;
    case 3: ordem = "DATAAQUISICAO"; break;
    case 4: ordem = "VALOR"; break;
    case 5: ordem = "DATAGARANTIA"; break;
    default: ordem = "CODIGOBEM"; break;
    }
    curBemAglutinado->SetIndexFieldNames("CODIGOESTAB;" + ordem);
    for (curBemAglutinado->First(); !curBemAglutinado->Eof(); curBemAglutinado->Next()) {
        // ultimoEstab starts at -1, so the first asset always triggers a heading when AMultiEstab
        // is set.
        VerificarEstab(ultimoEstab);
        ImprimirBemAglutinado();
        if (AModelo == 0) ImprimirItens();
        ++linha;
        Report->CSLShowProgress(linha, total);
    }
}

void TVaelORBemAglutinado::VerificarEstab(int& _AOldEstab) {
    const int estab = curBemAglutinado->FieldByName("CODIGOESTAB").AsInteger();
    if (AMultiEstab && estab != _AOldEstab) {
        ImprimirEstab(estab);
        _AOldEstab = estab;
    }
}

// RTexto becomes, for example, "7 - " followed by the nickname, or just "7 - " when the lookup
// returns null. In model 0 the separator follows each asset's items instead, so it is printed
// before the heading only in other models.
void TVaelORBemAglutinado::ImprimirEstab(int _ACodigoEstab) {
    // The two codes are bound, never written into the condition.
    const rtl::Variant apelido =
        korm::PegarValorCampo("ESTAB", "APELIDOESTAB", " CODIGOEMPRESA = :e AND CODIGOESTAB = :s",
                              {QueryCodigoEmpresa->AsInteger(), _ACodigoEstab});
    RepParam("RTexto", rtl::IntToStr(_ACodigoEstab) + " - " + (apelido.IsNull() ? std::string() : apelido.asString()));
    if (AModelo != 0) RepPrintSection(FBansaSeparador);
    RepPrintSection(kSecaoEstab);
}

// NUMERONF is zero-padded to six digits, so 42 prints as 000042. Values take two decimals with
// thousand grouping. The description is wrapped into the data band, and the listed fields
// presumably appear only on its first printed line.
void TVaelORBemAglutinado::ImprimirBemAglutinado() {
    korm::TnClientDataSet& b = *curBemAglutinado;
    RepParam("RData", asset_items::TextoData(b.FieldByName("DATAAQUISICAO")));
    RepParam("RNumeroNF", rtl::FormatFloat("000000", b.FieldByName("NUMERONF").AsFloat()));
    RepParam("RContabil", b.FieldByName("CONTACTB").AsFloat());
    RepParam("RValor", rtl::FormatFloat("#,##0.00", b.FieldByName("VALOR").AsFloat()));
    PreencherGarantia(b, "NUMEROCHAPEIRA");
    PreencherDocumento(b, kDocumento);
    ImprimirTextoQuebrado(b.FieldByName("CLASSIFCONTA").AsString() + " - " + b.FieldByName("DESCRISAO").AsString(),
                          "etiDescricao", FBandaDados, {"RData", "RNumeroNF", "RContabil", "RValor"}, false);
}

// The parameters are cleared first so the asset's date and invoice number do not repeat on its
// item lines. The range keeps only items whose CODIGOBEMAGLUTINADO equals the current asset's
// CODIGOBEM. The separator is printed even when the asset has no items.
void TVaelORBemAglutinado::ImprimirItens() {
    LimparParams();
    const double codigo = curBemAglutinado->FieldByName("CODIGOBEM").AsFloat();
    curItensBemAglutinado->SetRange({codigo}, {codigo});
    for (curItensBemAglutinado->First(); !curItensBemAglutinado->Eof(); curItensBemAglutinado->Next())
        ImprimirItemBemAglutinado();
    RepPrintSection(FBansaSeparador);
}

// Unlike the asset line, the description is not wrapped. The whole "CLASSIFCONTA - DESCRISAO" text
// goes into RDescricao in a single band.
void TVaelORBemAglutinado::ImprimirItemBemAglutinado() {
    korm::TnClientDataSet& i = *curItensBemAglutinado;
    RepParam("RContabil", i.FieldByName("CONTACTB").AsFloat());
    RepParam("RDescricao", i.FieldByName("CLASSIFCONTA").AsString() + " - " + i.FieldByName("DESCRISAO").AsString());
    RepParam("RValor", rtl::FormatFloat("#,##0.00", i.FieldByName("VALOR").AsFloat()));
    PreencherGarantia(i, "NUMEROCHAPEIRA");
    asset_items::TColunasDocumento doc = kDocumento;
    doc.NumeroNF = "NumeroNF";
    PreencherDocumento(i, doc);
    RepPrintSection(FBandaDados);
}

void TVaelORBemAglutinado::LimparParams() {
    for (const char* n : {"RData", "RNumeroNF", "RContabil", "RDescricao", "RValor"}) RepParam(n, "");
}

}  // namespace vael::VaelORBemAglutinado
