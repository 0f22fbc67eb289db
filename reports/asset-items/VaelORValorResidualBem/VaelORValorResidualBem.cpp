/*
 * Prints the residual-value list of asset items per establishment, account by account, from rows
 * that a data module returns already grouped as caption, item and total rows. ImprimirInterno
 * reads the parameters and starts the run. For each establishment, CarregarFilial queries the
 * module and also loads the allocations in force at the position date. ListarFilial then walks the
 * rows, and DestinoDaLinha decides whether each item is counted, only listed or skipped. The
 * account totals are recomputed in whole cents from the counted items, and they replace the
 * module's own totals.
 */
#include "VaelORValorResidualBem.h"

#include <cmath>

#include "dataaccess/sql.h"
#include "dataaccess/valuehelpers.h"
#include "engine/runscope.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORValorResidualBem {

namespace {

constexpr int kSecaoTexto = 9;        // establishment line, account caption, blank line
constexpr int kSecaoTotal = 10;       // account total
constexpr int kSecaoItem = 11;        // one item
constexpr int kSecaoFechamento = 12;  // page closing

// These match the module's TIPOREGISTRO values, and their ascending order matters: the index sorts
// caption (2) before items (3) before total (4) within each account.
constexpr int kRegistroTitulo = 2, kRegistroItem = 3, kRegistroTotal = 4;
// Situation codes that mean the item has left; they are the same codes ObterDescricaoSituacao
// names Perdido, Vendido, Aglutinado and Devolvido.
constexpr int kPerdido = 1, kVendido = 2, kAglutinado = 3, kDevolvido = 7;
const char* const kDinheiro = "#,##0.00";

// The labels of the sale: shown only on a sold item's line.
const char* const kEtiquetasVenda[] = {"EtqLabelDataBaixa", "EtqLabelValorBaixa", "EtqLabelGanhoPerda",
                                       "EtqDataBaixa",      "EtqValorBaixa",      "EtqGanhoPerda"};

// Packs the item into the high 32 bits and the account into the low 32. The casts through uint32
// stop a negative account from sign-extending over the item half. Example: bem 5, conta 3 gives
// 0x0000000500000003.
std::uint64_t Chave(int bem, int conta) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(bem)) << 32) | static_cast<std::uint32_t>(conta);
}

// Rounds to whole cents so that sums are exact integers. Example: adding 0.10 three times as
// doubles gives 0.30000000000000004, while 10+10+10 cents gives exactly 30.
std::int64_t Centavos(double v) { return std::llround(v * 100.0); }

// The establishment's allocations in force at the end of the day: begun on or before it and not
// ended by then (an allocation that a transfer or write-off ends on the day is over).
const char* const kSqlEmVigor =
    "select CODIGOBEM, CONTACTB from PATBEMCONTACONTABIL where CODIGOEMPRESA = :e and CODIGOESTAB = :s"
    " and DATAINICIAL <= :d and (DATAFINAL is null or DATAFINAL > :d)";

}  // namespace

TVaelORValorResidualBem::TDestino TVaelORValorResidualBem::DestinoDaLinha(int situacao, rtl::TDateTime dataSituacao,
                                                                         bool emVigor, rtl::TDateTime posicao) {
    // Codes 0 and 4 to 6 are not departures; those rows are judged only by whether their
    // allocation is in force.
    const bool saiu = situacao == kPerdido || situacao == kVendido || situacao == kAglutinado || situacao == kDevolvido;
    if (saiu) {
        const rtl::TDateTime inicioDoAno = rtl::StartOfTheYear(posicao);
        // The window runs from the start of the position date's year up to the position date. An
        // item sold earlier in that year is Listar; one sold in the prior year, or after the
        // position date, is Omitir. DateOf drops any time part from the year start.
        return dataSituacao >= rtl::DateOf(inicioDoAno) && dataSituacao <= posicao ? TDestino::Listar : TDestino::Omitir;
    }
    return emVigor ? TDestino::Somar : TDestino::Omitir;
}

std::string TVaelORValorResidualBem::Versao() { return "[versao: 1.1.41.0]"; }
// Both lists hold the total and item sections (kSecaoTotal and kSecaoItem).
std::vector<int> TVaelORValorResidualBem::CriarListaSectionsParaZebrar() { return {10, 11}; }
std::vector<int> TVaelORValorResidualBem::CriarListaSectionsTrocaCor() { return {10, 11}; }

const asset_items::TValoresLista& TVaelORValorResidualBem::Valores() const {
    // Built once on first call and shared by every later call.
    static const asset_items::TValoresLista v{.SecaoTexto = kSecaoTexto,
                                              .SecaoFechamento = kSecaoFechamento,
                                              .SecoesGuardadas = {kSecaoTexto, kSecaoTotal, kSecaoItem},
                                              .ParesDeTeste = {{kSecaoItem, 2}},
                                              .SecoesZebradas = {kSecaoTotal, kSecaoItem},
                                              .ZebraPropria = true};
    return v;
}

void TVaelORValorResidualBem::DoParamChange(void*, korm::TnpqParamItem* _AParam) {
    if (_AParam == nullptr || !rtl::SameText(_AParam->Name(), "pExibirLivro")) return;
    korm::TnpqPowerParam& p = Report->GetParams();
    // Only the value 1 turns the sheet and book fields on.
    const bool ligado = p.EdFindFieldControl("pExibirLivro")->GetAsInteger() == 1;
    for (const char* n : {"pNumFolha", "pNumLivro"}) {
        p.EdEnabledField(n, ligado);
        p.EdRequiredField(n, ligado);
        // Clearing them when switched off stops a value hidden behind a disabled field from being
        // kept.
        if (!ligado) p.EdFindFieldControl(n)->Clear();
    }
}

void TVaelORValorResidualBem::BeforeDestruction() {
    inherited::BeforeDestruction();
    // curDados points into a dataset that FDM owns, so it is nulled before FDM is released to
    // leave no dangling pointer.
    curDados = nullptr;
    FDM.reset();
}

std::string TVaelORValorResidualBem::ObterDescricaoSituacao(int Situacao) {
    switch (Situacao) {
    case 0: return "Ativo";
    case 1: return "Perdido";
    case 2: return "Vendido";
    case 3: return "Aglutinado";
    case 4: return "Depreciado Fiscalmente";
    case 5: return "Depreciado Societariamente";
    case 6: return "Totalmente Depreciado";
    case 7: return "Devolvido";
    // An unknown code yields an empty text, so the situation cell prints blank.
    default: return std::string();
    }
}

void TVaelORValorResidualBem::ImprimirInterno() {
    if (Query->IsEmpty()) return;
    FCorZebra = asset_items::kCorZebraLista;
    LimparParams();
    ValidarDado();
    CarregarIndicesEstab();
    // Stays null until CarregarBens points it at the module's dataset.
    curDados = nullptr;

    korm::TRunScope execucao(*this);
    execucao.CriarCabecalho({.LegendaFolha = true,
                             .Larguras = {8, 8},
                             .SecaoTitulos = -1,
                             .PrimeiraFolha = -1,
                             .NumeroLivro = -1,
                             .TextoEstab = rtl::Trim(RepParam("pCodigoEstab"))});
    // Routes each before-section event of this run to DoBeforePrint.
    execucao.InstalarAntesDaSecao([this](void* sender, int section) { DoBeforePrint(sender, section); });
    PercorrerFiliais();
}

void TVaelORValorResidualBem::CarregarFilial() {
    CarregarBens();
    CarregarAlocacoesEmVigor();
}

void TVaelORValorResidualBem::CarregarAlocacoesEmVigor() {
    // Cleared first so that pairs from the previous establishment never match.
    FEmVigor.clear();
    korm::TnClientDataSet* q = korm::ExecutarSQL(kSqlEmVigor, {FCodigoEmpresa, FCodigoEstab, FDataPosicao});
    // Frees the query on scope exit, even if reading a row throws.
    struct TLiberar {
        korm::TnClientDataSet* q;
        ~TLiberar() { korm::DestruirSQL(q); }
    } liberar{q};
    // Duplicate (item, account) pairs collapse into one key.
    for (q->First(); !q->Eof(); q->Next()) FEmVigor.insert(Chave(q->Fields(0).AsInteger(), q->Fields(1).AsInteger()));
}

bool TVaelORValorResidualBem::EmVigor(int bem, int conta) const { return FEmVigor.count(Chave(bem, conta)) != 0; }

void TVaelORValorResidualBem::ListarFilial() { ListarBens(); }

void TVaelORValorResidualBem::ValidarDado() {
    FDataPosicao = rtl::StrToDateDef(RepParam("pDataPosicao"), rtl::TDateTime(0));
    RepParam("pCodigoEstab");
    RepParam("pTipoBaixa");
    RepParam("pTipoRelatorio");
    FTipoDepreciacao = rtl::StrToIntDef(RepParam("pFormaDepreciacao"), 0);
    FOrdem = rtl::StrToIntDef(RepParam("pOrdem"), 1);
    FContaContabil = rtl::Trim(RepParam("pContaContabil"));
    FCodigoBem = rtl::Trim(RepParam("pCodigoBem"));
}

void TVaelORValorResidualBem::CarregarBens() {
    // The module is created once and reused for every establishment; only its parameters change.
    if (!FDM) FDM = korm::CriarDMNovo("TVaelDPRelacGeralBemContaContabil");
    korm::TnDMParams& p = FDM->Params();
    const rtl::Variant data(rtl::DateToStr(FDataPosicao));
    p.ParamByName("pCodigoEmpresa").SetValue(rtl::Variant(std::to_string(FCodigoEmpresa)));
    p.ParamByName("pCodigoEstab").SetValue(rtl::Variant(std::to_string(FCodigoEstab)));
    // The start and end dates are both set to the position date, so the module works at that
    // single day.
    p.ParamByName("pDataInicial").SetValue(data);
    p.ParamByName("pDataFinal").SetValue(data);
    p.ParamByName("pCodigoLocal").SetValue(rtl::Variant(FContaContabil));
    p.ParamByName("pModelo").SetValue(rtl::Variant("1"));
    p.ParamByName("pFormaDeprec").SetValue(rtl::Variant(std::to_string(FTipoDepreciacao)));
    p.ParamByName("pDataAquisicaoInicial").SetValue(rtl::Variant(""));
    p.ParamByName("pDataAquisicaoFinal").SetValue(rtl::Variant(""));
    p.ParamByName("pCodigoBem").SetValue(rtl::Variant(FCodigoBem));
    // The items written off by the position date stay in the list, with their situation.
    p.ParamByName("pIncluirBaixados").SetValue(rtl::Variant("1"));
    FDM->ExecutarConsulta();

    curDados = &FDM->Componente("nClientDataSet");
    std::string ordem;
    switch (FOrdem) {
    case 2: ordem = "NUMEROCHAPEIRA"; break;
    case 3: ordem = "DATAAQUISICAO"; break;
    case 4: ordem = "VALAQUISICAO"; break;
    case 5: ordem = "DATAGARANTIA"; break;
    default: ordem = "CODIGOBEM"; break;
    }
    // Sorting by account and then by row type keeps each account's caption ahead of its items and
    // its total after them, which is the order ListarBens relies on. Within the items, FOrdem
    // picks the key, and any value outside 2 to 5 falls back to CODIGOBEM.
    curDados->SetIndexFieldNames("CODIGOCONTA;TIPOREGISTRO;" + ordem);
    // Column positions are read again after each query, because they come from the dataset that
    // query produced.
    CarregarIndicesCampos();
}

void TVaelORValorResidualBem::CarregarIndicesCampos() {
    korm::TnClientDataSet& d = *curDados;
    // Caching positions lets the row loop read fields by index instead of looking them up by name
    // on every row.
    ixCODIGOBEM = d.FieldByName("CODIGOBEM").Index();
    ixDESCRICAO = d.FieldByName("DESCRICAO").Index();
    ixNUMEROBEM = d.FieldByName("NUMEROBEM").Index();
    ixADICAO = d.FieldByName("ADICAO").Index();
    ixQUANTIDADE = d.FieldByName("QUANTIDADE").Index();
    ixDATAAQUISICAO = d.FieldByName("DATAAQUISICAO").Index();
    ixVALORBEM = d.FieldByName("VALAQUISICAO").Index();
    ixENCARGOPERIODO = d.FieldByName("ENCPERIODO").Index();
    ixNUMEROCHAP = d.FieldByName("CHAPEIRA").Index();
    ixQuotaMensal = d.FieldByName("QUOTAMENSAL").Index();
    ixEncargoAcumulado = d.FieldByName("ENCACUMULADO").Index();
    ixValorResidual = d.FieldByName("VALRESIDUAL").Index();
    ixTipoDepreciacao = d.FieldByName("VALTIPODEPRECIACAO").Index();
    ixDataGarantia = d.FieldByName("DATAGARANTIA").Index();
    CarregarIndicesDocumento(d);
    ixTIPOREGISTRO = d.FieldByName("TIPOREGISTRO").Index();
    ixEhTotalBem = d.FieldByName("EhTotalBem").Index();
    ixSITUACAO = d.FieldByName("SITUACAO").Index();
    ixDATASITUACAO = d.FieldByName("DATASITUACAO").Index();
    ixVALORCONTABIL = d.FieldByName("VALORCONTABIL").Index();
    ixCODIGOCONTA = d.FieldByName("CODIGOCONTA").Index();
}

// The module lists, besides what is held, every allocation ever written off, and its account
// totals add them. The list shows what is held at the end of the position date, counted in the
// account total, and the items that left within the position date's year, with their situation
// and sale, not counted; an account with neither prints nothing. So the totals are what the
// establishment holds at the position date, as the balance report gives it.
void TVaelORValorResidualBem::ListarBens() {
    // ImprimirFilial runs first, so the establishment's output comes before any of its account
    // groups.
    ImprimirFilial();
    std::string titulo;
    bool grupoAberto = false;
    for (curDados->First(); !curDados->Eof(); curDados->Next()) {
        korm::TnClientDataSet& d = *curDados;
        const int tipo = d.Fields(ixTIPOREGISTRO).AsInteger();
        if (tipo == kRegistroTitulo) {
            titulo = d.Fields(ixDESCRICAO).AsString();
            grupoAberto = false;
            // A caption starts a new account. It closes the group and zeroes the running total, so
            // no sum carries over between accounts.
            FTotalConta = {};
        } else if (tipo == kRegistroItem) {
            // The module's per-item total rows are skipped; only the real item rows are judged.
            if (d.Fields(ixEhTotalBem).AsBoolean()) continue;
            const korm::TField& data = d.Fields(ixDATASITUACAO);
            const TDestino destino = DestinoDaLinha(
                d.Fields(ixSITUACAO).AsInteger(), data.IsNull() ? rtl::TDateTime{} : data.AsDateTime(),
                EmVigor(d.Fields(ixCODIGOBEM).AsInteger(), d.Fields(ixCODIGOCONTA).AsInteger()), FDataPosicao);
            if (destino == TDestino::Omitir) continue;
            // The caption is printed only when the first non-omitted item appears. An account
            // whose items are all omitted prints no caption and, since grupoAberto stays false, no
            // total either.
            if (!grupoAberto) {
                ImprimirDescricao(titulo);
                LinhaEmBranco();
                grupoAberto = true;
            }
            // Listar rows print but add nothing. Example: a held item of 1000.00 and one sold this
            // year for 800.00 give an account total of 1000.00.
            if (destino == TDestino::Somar) {
                FTotalConta.valor += Centavos(d.Fields(ixVALORBEM).AsFloat());
                FTotalConta.encargo += Centavos(d.Fields(ixEncargoAcumulado).AsFloat());
                FTotalConta.encargoPeriodo += Centavos(d.Fields(ixENCARGOPERIODO).AsFloat());
                FTotalConta.residual += Centavos(d.Fields(ixValorResidual).AsFloat());
            }
            PreencherDetalhe();
            Report->RepPrintSection(kSecaoItem);
        } else if (tipo == kRegistroTotal && grupoAberto) {
            PreencherDetalhe();
            // Must follow PreencherDetalhe: it overwrites the four amount parameters that
            // PreencherDetalhe just filled from the total row with the held-item sums.
            PreencherTotalMantido();
            RepParam("pTexto", d.Fields(ixDESCRICAO).AsStringView());
            Report->RepPrintSection(kSecaoTotal);
            LinhaEmBranco();
            grupoAberto = false;
        }
    }
}

void TVaelORValorResidualBem::PreencherTotalMantido() {
    // Cents are turned back into currency only for display. Example: 123456 cents is formatted as
    // 1,234.56.
    RepParam("pValorBem", rtl::FormatFloat(kDinheiro, FTotalConta.valor / 100.0));
    RepParam("pEncargo", rtl::FormatFloat(kDinheiro, FTotalConta.encargo / 100.0));
    RepParam("pEncargoPeriodo", rtl::FormatFloat(kDinheiro, FTotalConta.encargoPeriodo / 100.0));
    RepParam("pValorResidual", rtl::FormatFloat(kDinheiro, FTotalConta.residual / 100.0));
}

void TVaelORValorResidualBem::PreencherDetalhe() {
    korm::TnClientDataSet& d = *curDados;
    // Pads the item number to ten digits. Example: 42 prints as 0000000042.
    RepParam("pItem", rtl::FormatFloat("0000000000", d.Fields(ixNUMEROBEM).AsFloat()));
    RepParam("pAdicao", d.Fields(ixADICAO).AsStringView());
    RepParam("pDescricao", "Descr.: " + d.Fields(ixDESCRICAO).AsString());
    RepParam("pNroLcto", d.Fields(ixCODIGOBEM).AsStringView());
    RepParam("RTipoBaixa", ObterDescricaoSituacao(d.Fields(ixSITUACAO).AsInteger()));
    RepParam("pQtde", d.Fields(ixQUANTIDADE).AsStringView());
    RepParam("pValorBaixa", rtl::FormatFloat(kDinheiro, d.Fields(ixVALORCONTABIL).AsFloat()));
    RepParam("pEncargoPeriodo", rtl::FormatFloat(kDinheiro, d.Fields(ixENCARGOPERIODO).AsFloat()));
    RepParam("pEncargo", rtl::FormatFloat(kDinheiro, d.Fields(ixEncargoAcumulado).AsFloat()));
    RepParam("pValorResidual", rtl::FormatFloat(kDinheiro, d.Fields(ixValorResidual).AsFloat()));
    RepParam("pValorBem", rtl::FormatFloat(kDinheiro, d.Fields(ixVALORBEM).AsFloat()));
    RepParam("pDataBaixa", d.Fields(ixDATASITUACAO).AsStringView());
    RepParam("pDataAquisicao", d.Fields(ixDATAAQUISICAO).AsStringView());
    RepParam("pQuotaEncargo", d.Fields(ixQuotaMensal).AsStringView());
    RepParam("pTaxaBem", d.Fields(ixTipoDepreciacao).AsStringView());
    RepParam("pDataGarantia", d.Fields(ixDataGarantia).AsStringView());
    RepParam("pNumeroChapeira", d.Fields(ixNUMEROCHAP).AsStringView());
    PreencherDocumento();
    // The period charge as a percentage of the item's value. Example: a charge of 150 on a value
    // of 1000 gives 15.
    FPercEncargo = korm::Dividir(d.Fields(ixENCARGOPERIODO).AsFloat() * 100, d.Fields(ixVALORBEM).AsFloat());
    RepParam("pPorcentEncargo", rtl::FormatFloat(kDinheiro, FPercEncargo));
    const double diferenca = d.Fields(ixVALORCONTABIL).AsFloat() - d.Fields(ixValorResidual).AsFloat();
    // Compares the sale value with the residual value. Example: 800 against 1000 gives a
    // difference of -200, which prints as Perda 200.00. A difference of exactly zero prints as
    // Ganho.
    RepParam("pTextoGanhoPerdaCapital", diferenca < 0 ? "Perda" : "Ganho");
    RepParam("pValorGanhoPerdaCapital", rtl::FormatFloat(kDinheiro, std::fabs(diferenca)));
    const bool vendido = d.Fields(ixSITUACAO).AsInteger() == kVendido;
    // The sale labels are shared by every line, so their visibility is set on each row. Otherwise
    // a sold row would leave the labels visible on the rows that follow it.
    for (const char* etiqueta : kEtiquetasVenda) Report->LabelByName(etiqueta)->Visible = vendido;
}

}  // namespace vael::VaelORValorResidualBem
