/*
 * Prints the items written off in a period, establishment by establishment. Rows are grouped by
 * the allocation that pTipoRelatorio picks (ledger account, cost center or physical location),
 * with totals per group, per establishment and per company period. ImprimirInterno reads and
 * checks the parameters, builds the header and the section hook, and starts the period total.
 * CarregarFilial runs one establishment's write-off query and filters it, ListarFilial walks its
 * rows, and AposFilial prints the period total once the company ends. The walk shares the cursors
 * curDados and curDadosDet, cached field indexes, the last item, write-off and account seen, and
 * four totals: FTotal for one write-off, added into FTotalConta, FTotalFilial and FTotalPeriodo.
 */
#include "VaelORBemBaixado.h"

#include "dataaccess/valuehelpers.h"
#include "engine/runscope.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORBemBaixado {

namespace {

constexpr int kSecaoTexto = 9;            // establishment line, allocation caption, blank line
constexpr int kSecaoDocumento = 10;       // a fiscal document of the item
constexpr int kSecaoItem = 11;            // the item line
constexpr int kSecaoTotal = 12;           // group, establishment and company totals
constexpr int kSecaoSumaria = 14;         // the write-off's summary
constexpr int kSecaoFechamento = 15;      // page closing
constexpr int kSecaoItemAdicionais = 16;  // the item line with the additional data

// Money mask used for every value and total printed.
const char* const kDinheiro = "#,##0.00";

// Gives the word for pTipoRelatorio 1 to 3. It is the caption prefix, part of the group total
// text, and the TIPOALOCACAO value that SelecionarAlocacao uses as a key; any other type gives an
// empty word.
const char* PalavraDoTipo(int tipo) {
    switch (tipo) {
    case 1: return "Conta Contábil";
    case 2: return "Centro Custo";
    case 3: return "Local Físico";
    default: return "";
    }
}

}  // namespace

std::string TVaelORBemBaixado::Versao() { return "[versao: 1.1.41.0]"; }
std::vector<int> TVaelORBemBaixado::CriarListaSectionsParaZebrar() { return {26, 11, 12, 13, 14, 16, 10}; }
std::vector<int> TVaelORBemBaixado::CriarListaSectionsTrocaCor() { return {11, 12, 13, 16}; }

const asset_items::TValoresLista& TVaelORBemBaixado::Valores() const {
    // The engine stripes the list's bands (CriarListaSectionsParaZebrar); the report stripes none.
    // The guarded bands are 9 to 14 and 16; the layout has no band 13.
    static const asset_items::TValoresLista v{.SecaoTexto = kSecaoTexto,
                                              .SecaoFechamento = kSecaoFechamento,
                                              .SecoesGuardadas = {kSecaoTexto, kSecaoDocumento, kSecaoItem, kSecaoTotal,
                                                                  13, kSecaoSumaria, kSecaoItemAdicionais},
                                              .ParesDeTeste = {{kSecaoSumaria, 3}}};
    return v;
}

// The cursors point into the data module's datasets, so they are cleared before the module is
// released.
void TVaelORBemBaixado::BeforeDestruction() {
    inherited::BeforeDestruction();
    curDados = curDadosDet = nullptr;
    FDMConsultaBaixas.reset();
}

void TVaelORBemBaixado::ImprimirInterno() {
    // Returns when Query holds no rows, so no header is built.
    if (Query->IsEmpty()) return;
    // The -1 markers mean that no item, write-off or account has been seen yet.
    FUltimoCodigoBem = -1;
    FUltimaBaixa = -1;
    FUltimaConta = -1;
    FDescricaoSumaria.clear();
    LimparParams();

    // A date that cannot be parsed falls back to TDateTime(0) instead of raising. For example,
    // pDataInicial "x" becomes 0 and passes the order check below.
    FDataInicial = rtl::StrToDateDef(RepParam("pDataInicial"), rtl::TDateTime(0));
    FDataFinal = rtl::StrToDateDef(RepParam("pDataFinal"), rtl::TDateTime(0));
    const std::string estab = rtl::Trim(RepParam("pCodigoEstab"));
    FTipoBaixa = rtl::StrToIntDef(RepParam("pTipoBaixa"), 0);
    FTipoRelatorio = rtl::StrToIntDef(RepParam("pTipoRelatorio"), 0);
    FTipoDepreciacao = rtl::StrToIntDef(RepParam("pFormaDepreciacao"), 0);
    FOrdem = rtl::StrToIntDef(RepParam("pOrdem"), 1);
    // Only the value 1 turns on additional data. It replaces item band 11 with band 16 and adds
    // the document bands.
    FListarDadosAdicionais = rtl::StrToIntDef(RepParam("pListarDadosAdicionais"), 0) == 1;
    FBandaDados = FListarDadosAdicionais ? kSecaoItemAdicionais : kSecaoItem;
    // The allocation filter is read only from the parameter that matches the report type; types
    // outside 1 to 3 clear it.
    switch (FTipoRelatorio) {
    case 1: FAlocacao = RepParam("pContaCtb"); break;
    case 2: FAlocacao = RepParam("pCentroCusto"); break;
    case 3: FAlocacao = RepParam("pLocalFisico"); break;
    default: FAlocacao.clear(); break;
    }
    FExibirLivro = rtl::StrToIntDef(RepParam("pExibirLivro"), 0) == 1;
    const int numFolha = rtl::StrToIntDef(RepParam("pNumFolha"), 1);
    const int numLivro = rtl::StrToIntDef(RepParam("pNumLivro"), 1);
    // This check runs before the header and the section hook exist, so a rejected period prints
    // nothing.
    if (FDataInicial > FDataFinal) throw rtl::Exception("A data inicial deve ser inferior a data final.");

    CarregarIndicesEstab();
    curDados = nullptr;

    korm::TRunScope execucao(*this);
    // Book mode, four-digit numbering and the sheet legend all follow pExibirLivro; numbering
    // starts from the given sheet and book numbers.
    execucao.CriarCabecalho({.ModoLivro = FExibirLivro,
                             .QuatroDigitos = FExibirLivro,
                             .LegendaFolha = FExibirLivro,
                             .Larguras = {8, 8},
                             .SecaoTitulos = -1,
                             .PrimeiraFolha = numFolha,
                             .NumeroLivro = numLivro,
                             .TextoEstab = estab});
    execucao.InstalarAntesDaSecao([this](void* sender, int section) { DoBeforePrint(sender, section); });
    // The period total spans all of a company's establishments and is reset only in
    // ImprimirTotalPeriodo, so it starts at zero here.
    FTotalPeriodo.IniciarTotal();
    PercorrerFiliais();
}

void TVaelORBemBaixado::CarregarFilial() {
    // The filter is applied after the query because CarregarBaixas points curDados at the query's
    // dataset.
    CarregarBaixas();
    AplicarFiltro();
}

void TVaelORBemBaixado::ListarFilial() { ListarBaixas(); }

void TVaelORBemBaixado::AposFilial() {
    // curDados must already be set by CarregarFilial; its filter is dropped once the period total
    // is handled.
    ImprimirTotalPeriodo();
    curDados->SetFiltered(false);
}

void TVaelORBemBaixado::CarregarBaixas() {
    // The module is created for the first establishment and then reused; each later call only
    // resets its parameters and reruns the query.
    if (!FDMConsultaBaixas) FDMConsultaBaixas = korm::CriarDMNovo("TVaelDPConsultaBaixasPeriodo");
    korm::TnDMParams& p = FDMConsultaBaixas->Params();
    p.ParamByName("pCodigoEmpresa").SetValue(rtl::Variant(std::to_string(FCodigoEmpresa)));
    p.ParamByName("pCodigoEstab").SetValue(rtl::Variant(std::to_string(FCodigoEstab)));
    p.ParamByName("pDataInicial").SetAsDate(FDataInicial);
    p.ParamByName("pDataFinal").SetAsDate(FDataFinal);
    p.ParamByName("pFormaDepreciacao").SetAsString(RepParam("pFormaDepreciacao"));
    // Only the parameter for the chosen report type carries FAlocacao; the other two are sent
    // empty.
    p.ParamByName("pContaContabil").SetAsString(FTipoRelatorio == 1 ? FAlocacao : std::string());
    p.ParamByName("pCentroCusto").SetAsString(FTipoRelatorio == 2 ? FAlocacao : std::string());
    p.ParamByName("pLocalFisico").SetAsString(FTipoRelatorio == 3 ? FAlocacao : std::string());
    FDMConsultaBaixas->ExecutarConsulta();

    curDados = &FDMConsultaBaixas->Componente("nClientDataSet");
    std::string ordem;
    switch (FOrdem) {
    case 2: ordem = "NUMEROCHAPEIRA"; break;
    case 3: ordem = "DATAAQUISICAO"; break;
    case 4: ordem = "VALORBEM"; break;
    case 5: ordem = "DATAGARANTIA"; break;
    default: ordem = "CODIGOBEM"; break;
    }
    // The item code after the order column keeps an item's rows together when two items share
    // the order value, and the write-off after it keeps each write-off's rows together when one
    // item has two.
    std::string indice = "CONTACTB;" + ordem;
    // The account comes first so each account's rows are contiguous, which MudouConta needs. For
    // example, pOrdem 3 gives "CONTACTB;DATAAQUISICAO;CODIGOBEM;CODIGOCONTROLEBAIXA", while the
    // default order gives "CONTACTB;CODIGOBEM;CODIGOCONTROLEBAIXA".
    if (ordem != "CODIGOBEM") indice += ";CODIGOBEM";
    indice += ";CODIGOCONTROLEBAIXA";
    // The index is reassigned only when it differs from the current one, for both the main and the
    // detail dataset.
    if (curDados->IndexFieldNames() != indice) curDados->SetIndexFieldNames(indice);
    curDadosDet = &FDMConsultaBaixas->Componente("nClientDataSetDet");
    if (curDadosDet->IndexFieldNames() != "CODIGOCONTROLEBAIXA") curDadosDet->SetIndexFieldNames("CODIGOCONTROLEBAIXA");
    // Field positions are read again after every query so the row loop can reach columns by index.
    CarregarIndicesCampos();
}

// Caches the column positions of the main dataset, its document columns through
// CarregarIndicesDocumento, and the allocation columns of the detail dataset; both cursors must
// already be set.
void TVaelORBemBaixado::CarregarIndicesCampos() {
    korm::TnClientDataSet& d = *curDados;
    ixCODIGOCONTROLEBAIXA = d.FieldByName("CODIGOCONTROLEBAIXA").Index();
    ixCONTACTB = d.FieldByName("CONTACTB").Index();
    ixCODIGOBEM = d.FieldByName("CODIGOBEM").Index();
    ixDESCRPATRIMONIO = d.FieldByName("DESCRICAO").Index();
    ixNUMEROBEM = d.FieldByName("NUMEROBEM").Index();
    ixADICAO = d.FieldByName("ADICAO").Index();
    ixQUANTIDADE = d.FieldByName("QUANTIDADE").Index();
    ixDATABAIXA = d.FieldByName("DATABAIXA").Index();
    ixDATAAQUISICAO = d.FieldByName("DATAAQUISICAO").Index();
    ixVALORBEM = d.FieldByName("VALORBEM").Index();
    ixENCARGOMES = d.FieldByName("ENCARGOMES").Index();
    ixNUMEROCHAP = d.FieldByName("NUMEROCHAPEIRA").Index();
    ixTAXA = d.FieldByName("UTILIZACAO").Index();
    ixTIPOBAIXA = d.FieldByName("TIPOBAIXA").Index();
    ixVALORBAIXA = d.FieldByName("VALORBEM").Index();
    ixSUMARIA = d.FieldByName("SUMARIABAIXA").Index();
    ixQuotaMensal = d.FieldByName("QUOTAMENSAL").Index();
    ixEncargoAcumulado = d.FieldByName("ENCARGOACUMULADO").Index();
    ixValorResidual = d.FieldByName("ValorResidual").Index();
    ixTipoDepreciacao = d.FieldByName("TipoDepreciacao").Index();
    ixUnidadeMedida = d.FieldByName("UNIDADEMEDIDA").Index();
    ixDataGarantia = d.FieldByName("DataGarantia").Index();
    CarregarIndicesDocumento(d);
    korm::TnClientDataSet& a = *curDadosDet;
    ixCODIGOCONTROLEBAIXA_DET = a.FieldByName("CODIGOCONTROLEBAIXA").Index();
    ixCODIGOLOCACAO = a.FieldByName("CODIGOALOCACAO").Index();
    ixDESCRALOCACAO = a.FieldByName("DESCALOCACAO").Index();
    ixTIPOCONTA = a.FieldByName("TIPOALOCACAO").Index();
    ixQUANTIDADEDET = a.FieldByName("QUANTIDADE").Index();
}

// FTipoBaixa 1 keeps only losses, 2 only sales, and any other value keeps every type.
// FTipoDepreciacao 1 keeps only depreciation type 1, and any other value excludes that type. For
// example, FTipoBaixa 2 with type 0 gives "TIPOBAIXA = 'Venda' and TIPODEPRECIACAO <> 1".
void TVaelORBemBaixado::AplicarFiltro() {
    std::string tipo;
    if (FTipoBaixa == 1) tipo = "TIPOBAIXA = 'Perda'";
    if (FTipoBaixa == 2) tipo = "TIPOBAIXA = 'Venda'";
    const std::string base = FTipoDepreciacao == 1 ? "TIPODEPRECIACAO = 1" : "TIPODEPRECIACAO <> 1";
    curDados->SetFilter(tipo.empty() ? base : tipo + " and " + base);
    curDados->SetFiltered(true);
}

void TVaelORBemBaixado::ListarBaixas() {
    // The establishment line prints first, then its totals start from zero.
    ImprimirFilial();
    FTotalFilial.IniciarTotal();
    FTotal.IniciarTotal();
    // Each establishment starts its items afresh: an item that closed the previous branch and
    // opens this one is this branch's item too.
    FUltimoCodigoBem = -1;
    FUltimaBaixa = -1;
    FUltimaConta = -1;
    FInicioDoGrupo = true;
    SelecionarAlocacao();
    curDados->First();
    // Each row is printed, its account and summary are stored, and the cursor moves on before
    // comparing with the next row. Eof counts as a change, so the last write-off's summary and the
    // last group total print before the establishment total. For example, with rows (1101, item 5,
    // write-off 9) twice, then an 1102 row: the second row adds only its document, and after it
    // come write-off 9's summary, then the 1101 total.
    while (!curDados->Eof()) {
        ImprimirItem();
        FUltimaConta = curDados->Fields(ixCONTACTB).AsFloat();
        FDescricaoSumaria = curDados->Fields(ixSUMARIA).AsString();
        curDados->Next();
        if (MudouBem()) ImprimirSumaria();
        if (MudouConta()) ImprimirTotalAlocacao();
    }
    ImprimirTotalFilial();
}

// A line is one write-off of an item: a second write-off of the same item (a loss, then a sale)
// is a line of its own, with its own summary and its own part of the totals.
bool TVaelORBemBaixado::MudouBem() { return curDados->Eof() || !MesmaBaixa(); }

// True when the current row repeats the item and write-off printed last; ImprimirItem sets both
// after each new write-off.
bool TVaelORBemBaixado::MesmaBaixa() {
    return curDados->Fields(ixCODIGOBEM).AsFloat() == FUltimoCodigoBem &&
           curDados->Fields(ixCODIGOCONTROLEBAIXA).AsInteger() == FUltimaBaixa;
}

// After Next, this compares the row with the account ListarBaixas stored for the previous row.
bool TVaelORBemBaixado::MudouConta() {
    return curDados->Eof() || curDados->Fields(ixCONTACTB).AsFloat() != FUltimaConta;
}

void TVaelORBemBaixado::SelecionarAlocacao() {
    // The detail is reindexed on every call, replacing the single-field index CarregarBaixas set.
    curDadosDet->SetIndexFieldNames("CODIGOCONTROLEBAIXA;TIPOALOCACAO");
    if (FTipoRelatorio >= 1 && FTipoRelatorio <= 3) {
        // For types 1 to 3 the range holds only this write-off's rows of that allocation kind; for
        // example, write-off 57 with type 2 gives the key (57, "Centro Custo"). For other types
        // the range is cancelled, and the detail is not narrowed to the write-off.
        const rtl::VariantArray chave = {curDados->Fields(ixCODIGOCONTROLEBAIXA).AsInteger(),
                                         std::string(PalavraDoTipo(FTipoRelatorio))};
        curDadosDet->SetRange(chave, chave);
    } else {
        curDadosDet->CancelRange();
    }
    curDadosDet->First();
}

void TVaelORBemBaixado::ImprimirItem() {
    // A repeated write-off row prints at most its document, so each write-off enters the totals
    // only once.
    if (MesmaBaixa()) {
        if (FListarDadosAdicionais) ImprimirDocumento();
        return;
    }
    // Every item shows its own write-off's allocation and quantity.
    SelecionarAlocacao();
    // The group's first write-off supplies the allocation code that the group total prints later;
    // an empty detail leaves that code empty.
    if (FInicioDoGrupo) {
        FAlocacaoDoGrupo = curDadosDet->IsEmpty() ? std::string() : curDadosDet->Fields(ixCODIGOLOCACAO).AsString();
        FInicioDoGrupo = false;
    }
    ImprimirCabecalhoAlocacao();
    korm::TnClientDataSet& d = *curDados;
    // FTotal holds only this write-off's values, which are then added to the group, establishment
    // and period totals.
    FTotal.ValorBaixa = d.Fields(ixVALORBAIXA).AsFloat();
    FTotal.ValorEncargo = d.Fields(ixEncargoAcumulado).AsFloat();
    FTotal.ValorEncargoPeriodo = d.Fields(ixENCARGOMES).AsFloat();
    FTotal.ValorResidual = d.Fields(ixValorResidual).AsFloat();
    FTotalConta.SomarTotal(FTotal);
    FTotalFilial.SomarTotal(FTotal);
    FTotalPeriodo.SomarTotal(FTotal);
    ImprimirDetalhe();
    if (FListarDadosAdicionais) ImprimirDocumento();
    // These are stored after printing, so the following rows are compared with this write-off.
    FUltimoCodigoBem = d.Fields(ixCODIGOBEM).AsFloat();
    FUltimaBaixa = d.Fields(ixCODIGOCONTROLEBAIXA).AsInteger();
}

void TVaelORBemBaixado::ImprimirCabecalhoAlocacao() {
    // Builds a caption such as "Conta Contábil: 1101 - description". It prints for each new
    // write-off; with no allocation row it reads "Conta Contábil:  - ", and outside types 1 to 3
    // it has no prefix.
    std::string prefixo = PalavraDoTipo(FTipoRelatorio);
    if (!prefixo.empty()) prefixo += ": ";
    const bool vazio = curDadosDet->IsEmpty();
    ImprimirDescricao(prefixo + (vazio ? std::string() : curDadosDet->Fields(ixCODIGOLOCACAO).AsString()) + " - " +
                      (vazio ? std::string() : curDadosDet->Fields(ixDESCRALOCACAO).AsString()));
    LinhaEmBranco();
}

void TVaelORBemBaixado::ImprimirDetalhe() {
    korm::TnClientDataSet& d = *curDados;
    // The item number is padded to ten digits, so 42 becomes 0000000042.
    RepParam("pItem", rtl::FormatFloat("0000000000", d.Fields(ixNUMEROBEM).AsFloat()));
    RepParam("pAdicao", d.Fields(ixADICAO).AsStringView());
    RepParam("pDescricao", "Descr.: " + d.Fields(ixDESCRPATRIMONIO).AsString());
    RepParam("pNroLcto", d.Fields(ixCODIGOBEM).AsStringView());
    RepParam("RTipoBaixa", d.Fields(ixTIPOBAIXA).AsStringView());
    // The quantity comes from the allocation row and is empty when no row was found.
    RepParam("pQtde", curDadosDet->IsEmpty() ? std::string() : curDadosDet->Fields(ixQUANTIDADEDET).AsString());
    RepParam("pValorBaixa", rtl::FormatFloat(kDinheiro, d.Fields(ixVALORBEM).AsFloat()));
    RepParam("pEncargoPeriodo", rtl::FormatFloat(kDinheiro, d.Fields(ixENCARGOMES).AsFloat()));
    RepParam("pEncargo", rtl::FormatFloat(kDinheiro, d.Fields(ixEncargoAcumulado).AsFloat()));
    RepParam("pValorResidual", rtl::FormatFloat(kDinheiro, d.Fields(ixValorResidual).AsFloat()));
    RepParam("pDataBaixa", d.Fields(ixDATABAIXA).AsStringView());
    RepParam("pDataAquisicao", d.Fields(ixDATAAQUISICAO).AsStringView());
    RepParam("pQuotaEncargo", d.Fields(ixQuotaMensal).AsStringView());
    RepParam("pDataGarantia", d.Fields(ixDataGarantia).AsStringView());
    RepParam("pNumeroChapeira", d.Fields(ixNUMEROCHAP).AsStringView());
    RepParam("pTaxaBem", ObterTaxaBem());
    // Monthly charge as a percent of the item value: 5 on 500 gives 1, which is printed with the
    // money mask.
    FPercEncargo = korm::Dividir(d.Fields(ixENCARGOMES).AsFloat() * 100, d.Fields(ixVALORBEM).AsFloat());
    RepParam("pPorcentEncargo", rtl::FormatFloat(kDinheiro, FPercEncargo));
    // Prints band 11, or band 16 when additional data is on.
    Report->RepPrintSection(FBandaDados);
}

std::string TVaelORBemBaixado::ObterTaxaBem() {
    korm::TnClientDataSet& d = *curDados;
    // Type 1 shows a percent rate, types 2, 3 and 5 a number of months, and type 4 the unit of
    // measure; type 2 with 60 gives "60 Meses". Other types print nothing.
    switch (d.Fields(ixTipoDepreciacao).AsInteger()) {
    case 1: return d.Fields(ixTAXA).AsString() + "%";
    case 2:
    case 3:
    case 5: return d.Fields(ixTAXA).AsString() + " Meses";
    case 4: return d.Fields(ixTAXA).AsString() + " " + d.Fields(ixUnidadeMedida).AsString();
    default: return std::string();
    }
}

void TVaelORBemBaixado::ImprimirDocumento() {
    // Called for every row of a write-off when additional data is on, so a write-off with two rows
    // prints two document bands.
    PreencherDocumento();
    Report->RepPrintSection(kSecaoDocumento);
}

void TVaelORBemBaixado::ImprimirSumaria() {
    // The summary holds the text of the write-off's last row. Clearing it after printing stops it
    // from reappearing under a later write-off that has no summary.
    if (FDescricaoSumaria.empty()) return;
    RepParam("pSumaria", FDescricaoSumaria);
    Report->RepPrintSection(kSecaoSumaria);
    FDescricaoSumaria.clear();
}

void TVaelORBemBaixado::AtribuirTotais(const std::string& Texto, const TRecTotal& Total) {
    RepParam("pTexto", Texto);
    RepParam("pTotalBaixa", rtl::FormatFloat(kDinheiro, Total.ValorBaixa));
    RepParam("pTotalEncargo", rtl::FormatFloat(kDinheiro, Total.ValorEncargo));
    RepParam("pTotalEncargoPeriodo", rtl::FormatFloat(kDinheiro, Total.ValorEncargoPeriodo));
    // The period charge is set under two parameter names.
    RepParam("pValorEncargoPeriodo", rtl::FormatFloat(kDinheiro, Total.ValorEncargoPeriodo));
    RepParam("pTotalResidual", rtl::FormatFloat(kDinheiro, Total.ValorResidual));
}

void TVaelORBemBaixado::ImprimirTotalAlocacao() {
    // Prints a caption such as "Conta Contábil 1101". Afterwards the next item opens a new group,
    // and the group total starts again from zero.
    AtribuirTotais(std::string(PalavraDoTipo(FTipoRelatorio)) + " " + FAlocacaoDoGrupo, FTotalConta);
    Report->RepPrintSection(kSecaoTotal);
    LinhaEmBranco();
    FInicioDoGrupo = true;
    FTotalConta.IniciarTotal();
}

void TVaelORBemBaixado::ImprimirTotalFilial() {
    // Uses the establishment nickname from Query's current row, for example "Filial Matriz".
    AtribuirTotais("Filial " + Query->Fields(ixApelidoEstab).AsString(), FTotalFilial);
    Report->RepPrintSection(kSecaoTotal);
}

void TVaelORBemBaixado::ImprimirTotalPeriodo() {
    // Prints only when Query is at its end or on a company other than FCodigoEmpresa. A zero
    // write-off total prints nothing, but it is still reset.
    if (Query->Eof() || Query->Fields(ixCodigoEmpresa).AsInteger() != FCodigoEmpresa) {
        if (FTotalPeriodo.ValorBaixa > 0) {
            AtribuirTotais("Período até " + rtl::DateToStr(FDataFinal), FTotalPeriodo);
            Report->RepPrintSection(kSecaoTotal);
        }
        FTotalPeriodo.IniciarTotal();
    }
}

}  // namespace vael::VaelORBemBaixado
