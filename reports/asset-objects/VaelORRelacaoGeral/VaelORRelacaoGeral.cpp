/*
 * Lists a company's asset records for a period, either by ledger account (pTipo 1) or by the cost
 * centre (2) or location (3) that held each record at the end date, analytic (pModelo 1) or
 * synthetic. ImprimirInterno reads and checks the parameters, parses the account interval, builds
 * the header and the data module under a run scope, then hands control to PercorrerFiliais. For
 * each branch, ListarFilial loads the rows (CarregarDados, and CarregarTipo for kinds 2 and 3) and
 * picks one of four listings. The listings share the cursors curItem, curTotalCtb and curTipo and
 * the cached ix* field positions, and they feed FTotalFilial and FTotalPeriodo through
 * SomarAoFilialEPeriodo. CarregarDados must run before a listing, because it sets those positions
 * and builds the account totals.
 */
#include "VaelORRelacaoGeral.h"

#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "dataaccess/interval.h"
#include "dataaccess/literals.h"
#include "dataaccess/sql.h"
#include "dataaccess/valuehelpers.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"
#include "suite/HistoricoAlocacao.h"

namespace vael::VaelORRelacaoGeral {

namespace {

// Money mask: thousands grouping and always two decimals.
constexpr const char* kMoeda = "#,##0.00";
// Pads item and code numbers to ten digits, so item 1 prints as 0000000001.
constexpr const char* kItem = "0000000000";

// Formats any money value with kMoeda; every printed amount in this file goes through it.
std::string Moeda(double v) { return rtl::FormatFloat(kMoeda, v); }

// Names of the cost-centre (kind 2) and location (kind 3) tables and columns.
struct TNomesTipo {
    const char* codigo;
    const char* descr;
    const char* classif;
    const char* tipo;
    const char* alocacao;
    // Table that kSQLMestre reads the kind's codes from.
    const char* mestre;
    const char* encargo;
    // Caption that opens the group headings and group totals in ListarAnaliticoTipo.
    const char* legenda;
};
const TNomesTipo kCentroCusto{"CODIGOCENTROCUSTO",   "DESCRCENTROCUSTO", "CLASSIFCENTROCUSTO",  "TIPOCENTROCUSTO",
                              "PATRIMONIOOBJCCUSTO", "CENTROCUSTO",      "PATRIMONIOENCCCUSTO", "Centro de Custo"};
const TNomesTipo kLocalFisico{"CODIGOLOCALFISICO",    "DESCRLOCALFISICO", "CLASSIFLOCALFISICO",   "TIPOLOCALFISICO",
                              "PATRIMONIOOBJLFISICO", "LOCALFISICO",      "PATRIMONIOENCLFISICO", "Local Físico"};

// Any kind other than 2 gets the location names. ListarFilial reaches the kind listings only for 2
// and 3.
const TNomesTipo& NomesTipo(int tipo) { return tipo == 2 ? kCentroCusto : kLocalFisico; }

// Kinds 2 and 3 take the records and their shares from the suite's allocation history (which
// cost centre or location held how much of each record at the end date); these two SELECTs give
// only what is printed beside the figures. {markers} take the kind's names.
const char* const kSQLRegistros =
    "select P.CODIGOPATRIMONIOOBJCTB ,P.CONTACTB ,PE.DESCRCONTA ,PE.CLASSIFCONTA ,P.NUMEROITEM ,P.NUMEROADICAO "
    ",PO.DESCRPATRIMONIO ,PO.NUMEROCHAP ,PO.DATALCTOPAT ,P.PERCENTENCARGO from PATRIMONIOOBJCTB P join PLANOESPEC PE "
    "on PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.CONTACTB = P.CONTACTB join PATRIMONIOOBJ PO on PO.CODIGOEMPRESA = "
    "P.CODIGOEMPRESA and PO.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ where P.DATALCTOPAT <= :pDataFinal and "
    "P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOESTAB = :pCodigoEstab ";
// Columns come in the order code, description, classification, kind, and CarregarTipo reads them
// by position 0 to 3, so that order must stay. The only bound value is the company.
const char* const kSQLMestre =
    "select PT.{COD} ,PT.{DESCR} ,PT.{CLASSIF} ,PT.{TIPO} from {MESTRE} PT where PT.CODIGOEMPRESA = :pCodigoEmpresa "
    "order by PT.{COD}";

// The history keeps amounts in cents: 12345 becomes 123.45.
double Reais(std::int64_t centavos) { return static_cast<double>(centavos) / 100.0; }

// A null tag gives only the description. Any other tag, even an empty one, keeps the prefix: tag
// "" with description "Mesa" gives "Chap.: - Descr.:Mesa".
std::string Descricao(korm::TField& chapa, korm::TField& descr) {
    return (chapa.IsNull() ? std::string() : "Chap.:" + chapa.AsString() + " - Descr.:") + descr.AsString();
}

}  // namespace

// The residual is always derived here, as value minus charges: 1000 and 250 give 750.
TRecTotal TRecTotal::De(double valorPatrimonio, double valorEncargo, double valorEncargoPeriodo) {
    return {valorPatrimonio, valorEncargo, valorPatrimonio - valorEncargo, valorEncargoPeriodo};
}

// Adds field by field. Residuals add as well, so a sum of totals made by De still has residual
// equal to value minus charges.
void TRecTotal::Somar(const TRecTotal& outro) {
    ValorPatrimonio += outro.ValorPatrimonio;
    ValorEncargo += outro.ValorEncargo;
    ValorResidual += outro.ValorResidual;
    ValorEncargoPeriodo += outro.ValorEncargoPeriodo;
}

std::string TVaelORRelacaoGeral::Versao() { return "[versao: 1.1.29.0]"; }

// Only a change of parameter has an effect: it is passed to the shared book-field handling.
// Entering or leaving a parameter does nothing.
void TVaelORRelacaoGeral::DoParamChange(void*, korm::TnpqParamItem* item) { korm::DoParamChangeLivro(Report, item); }
void TVaelORRelacaoGeral::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TVaelORRelacaoGeral::DoParamExit(void*, korm::TnpqParamItem*) {}

void TVaelORRelacaoGeral::ImprimirInterno() {
    // An absent or empty main query ends the run before any parameter is read or checked, so a
    // wrong period raises nothing then.
    if (Query == nullptr || Query->IsEmpty()) return;

    const std::string textoEstab = LerPeriodoEFiliais();
    // Text that is no number gives 0. pModelo 0 means synthetic; pTipo 0 matches no listing in
    // ListarFilial, so only the branch caption and branch total can print.
    FModelo = rtl::StrToIntDef(RepParam("pModelo"), 0);
    FContaCtb = rtl::Trim(RepParam("pContaCtb"));
    FTipo = rtl::StrToIntDef(RepParam("pTipo"), 0);
    // Only the exact value 1 turns these options on; "x" or an empty value leaves them off.
    FRelacionarContaCtb = rtl::StrToIntDef(RepParam("pRelacionarContaCtb"), 0) == 1;
    FExibirLivro = rtl::StrToIntDef(RepParam("pExibirLivro"), 0) == 1;
    FNumFolha = rtl::StrToIntDef(RepParam("pNumFolha"), 1);
    FNumLivro = rtl::StrToIntDef(RepParam("pNumLivro"), 1);
    ValidarPeriodo();
    // Parsed here, before anything exists, so that a text that is no interval stops the run
    // before a line prints. The same account condition limits the data module's result and the
    // rows that the cost-centre and location lists print.
    FFiltroContaCtb = korm::FilterInterval("P.CONTACTB", FContaCtb, {1}, true, 3);

    LocalizarCamposFilial();
    // The pointers are cleared before the run scope takes them, so the first branch of this run
    // builds its own totals table in MontarTotaisConta.
    FDMConsultaItem = nullptr;
    curItem = nullptr;
    curTotalCtb = nullptr;
    curTipo = nullptr;

    // The scope's end-of-run work happens when this method leaves, whether by return or by
    // exception.
    korm::TRunScope execucao(*this);
    // Both pointers are registered while still null. curTotalCtb is created later and kept across
    // branches; curTipo is also freed by each kind listing with DestruirSQL.
    execucao.LiberarAoFim(curTotalCtb);
    execucao.LiberarAoFim(curTipo);
    // One book flag switches book mode, four-digit numbers and the sheet caption together. The
    // title section follows the model.
    execucao.CriarCabecalho({.ModoLivro = FExibirLivro,
                             .QuatroDigitos = FExibirLivro,
                             .LegendaFolha = FExibirLivro,
                             .Larguras = {15, 15, 15},
                             .SecaoTitulos = FModelo == 1 ? kSecaoTitulosAnalitico : kSecaoTitulosSintetico,
                             .PrimeiraFolha = FNumFolha,
                             .NumeroLivro = FNumLivro,
                             .TextoEstab = textoEstab});
    // The data module is owned by the run scope, so it goes with the scope when the run ends.
    FDMConsultaItem = &execucao.Adotar(korm::CriarDMNovo("TVaelDPConsultaItem"));

    // The first branch legend gets no blank line above it; each later legend does.
    FTotalPeriodo.Zerar();
    FPrimeiraLegenda = true;
    PercorrerFiliais();
}

void TVaelORRelacaoGeral::ListarFilial() {
    // Loading comes first because it fills curItem, the ix* positions and curTotalCtb. A branch
    // with no rows prints nothing, not even its header.
    CarregarDados();
    if (curItem->IsEmpty()) return;
    // The header is reloaded for the current company, and the book numbers are set again on every
    // branch.
    FCabecalho->Executar(FCodigoEmpresa);
    FCabecalho->NumLivro = FNumLivro;
    FCabecalho->NumFolha = FNumFolha;
    FTotalFilial.Zerar();
    // Legends and branch totals appear only when several branches are selected. Otherwise the
    // branch total is not summed either.
    if (FMultiplaSelecaoFilial) {
        if (!FPrimeiraLegenda) LinhaEmBranco();
        FPrimeiraLegenda = false;
        ImprimirDescricao(LegendaFilial());
    }
    const bool analitico = FModelo == 1;
    // Dispatch: kind 1 lists accounts, kinds 2 and 3 list cost centres or locations, each analytic
    // only when pModelo is 1.
    if (FTipo == 1) {
        analitico ? ListarAnaliticoConta() : ListarSinteticoConta();
    } else if (FTipo == 2 || FTipo == 3) {
        analitico ? ListarAnaliticoTipo() : ListarSinteticoTipo();
    }
    if (FMultiplaSelecaoFilial) ImprimirTotal("*** Total " + LegendaFilial(), FTotalFilial);
}

void TVaelORRelacaoGeral::FecharEmpresa() {
    // Each company closes its own period: a total that is not above zero is not printed and
    // does not carry into the next company's.
    if (rtl::MoneySign(FTotalPeriodo.ValorPatrimonio) > 0) {
        // With several branches, a blank line keeps the period total apart from the last branch
        // total.
        if (FMultiplaSelecaoFilial) LinhaEmBranco();
        ImprimirTotal("*** Total Período " + rtl::DateToStr(FDataInicial) + " a " + rtl::DateToStr(FDataFinal),
                      FTotalPeriodo);
    }
    FTotalPeriodo.Zerar();
}

// The data module takes the company, branch, period and the trimmed account text. Its result
// becomes curItem.
void TVaelORRelacaoGeral::CarregarDados() {
    korm::TnDMParams& p = FDMConsultaItem->Params();
    p.Param("pCodigoEmpresa").SetValue(rtl::IntToStr(FCodigoEmpresa));
    p.Param("pCodigoEstab").SetValue(rtl::IntToStr(FCodigoEstab));
    p.Param("pItem").SetAsInteger(1);
    p.Param("pDataInicial").SetAsDate(FDataInicial);
    p.Param("pDataFinal").SetAsDate(FDataFinal);
    p.Param("pContaCtb").SetAsString(FContaCtb);
    FDMConsultaItem->ExecutarConsulta();
    curItem = &FDMConsultaItem->Componente("nClientDataSet");
    // ListarAnaliticoConta leaves an account filter on this dataset, so the filter is removed
    // before a new branch reads all of its rows.
    if (curItem->Filtered() || !curItem->Filter().empty()) {
        curItem->SetFilter("");
        curItem->SetFiltered(false);
    }
    // Sorting by item and then addition keeps an item's rows next to each other.
    // ListarAnaliticoConta relies on that to close item totals.
    curItem->SetIndexFieldNames("NUMEROITEM;NUMEROADICAO");

    // Positions are looked up by name after each load, so the listings do not depend on the column
    // order of the data module's result.
    auto indice = [this](const char* nome) { return curItem->FieldByName(nome).Index(); };
    ixITEM_NUMEROITEM = indice("NUMEROITEM");
    ixITEM_NUMEROADICAO = indice("NUMEROADICAO");
    ixITEM_DATALCTOPAT = indice("DATALCTOPAT");
    ixITEM_QUANTIDADE = indice("QUANTIDADE");
    ixITEM_VALORPATRIMONIO = indice("VALORPATRIMONIO");
    // The charge amounts come from the column named ENCARGOS.
    ixITEM_VALORENCARGO = indice("ENCARGOS");
    ixITEM_VALORENCARGOPERIODO = indice("VALORENCARGOPERIODO");
    ixITEM_DESCRPATRIMONIO = indice("DESCRPATRIMONIO");
    ixITEM_NUMEROCHAP = indice("NUMEROCHAP");
    ixITEM_TAXA = indice("TAXAENCARGO");
    ixITEM_CLASSIF = indice("CLASSIFCONTA");
    ixITEM_CONTACTB = indice("CONTACTB");
    ixITEM_NROLCTO = indice("CODIGOPATRIMONIOOBJCTB");
    ixITEM_TIPOCONTA = indice("TIPOCONTA");
    ixITEM_DESCRCONTA = indice("DESCRCONTA");
    // Must follow the index lookups above, because it reads the rows through them.
    MontarTotaisConta();
}

// Sums curItem by account into curTotalCtb. For example, two rows of account 1101 worth 100 and 50
// become one row of 150 with their quantities added. Classification, description and type come
// from the first row of each account.
void TVaelORRelacaoGeral::MontarTotaisConta() {
    // The table is built on the first call of the run; later branches only empty it.
    if (curTotalCtb == nullptr) {
        curTotalCtb = new korm::TnClientDataSet();
        auto& defs = curTotalCtb->FieldDefs();
        defs.Add("CONTACTB", korm::TFieldType::ftFloat);
        defs.Add("QUANTIDADE", korm::TFieldType::ftInteger);
        defs.Add("VALORPATRIMONIO", korm::TFieldType::ftFloat);
        defs.Add("VALORENCARGO", korm::TFieldType::ftFloat);
        defs.Add("VALORENCARGOPERIODO", korm::TFieldType::ftFloat);
        defs.Add("CLASSIFCONTA", korm::TFieldType::ftString, 30);
        defs.Add("DESCRCONTA", korm::TFieldType::ftString, 50);
        defs.Add("TIPOCONTA", korm::TFieldType::ftInteger);
        curTotalCtb->CreateDataSet();
        auto indice = [this](const char* nome) { return curTotalCtb->FieldByName(nome).Index(); };
        ixTOT_CODIGO = indice("CONTACTB");
        ixTOT_QUANTIDADE = indice("QUANTIDADE");
        ixTOT_VALORPATRIMONIO = indice("VALORPATRIMONIO");
        ixTOT_VALORENCARGO = indice("VALORENCARGO");
        ixTOT_VALORENCARGOPERIODO = indice("VALORENCARGOPERIODO");
        ixTOT_CLASSIFCONTA = indice("CLASSIFCONTA");
        ixTOT_DESCRCONTA = indice("DESCRCONTA");
        ixTOT_TIPO = indice("TIPOCONTA");
    } else {
        curTotalCtb->EmptyDataSet();
    }
    // Indexed by account so that FindKey finds an account already summed.
    curTotalCtb->SetIndexFieldNames("CONTACTB");
    auto tot = [this](int ix) -> korm::TField& { return curTotalCtb->Fields(ix); };
    auto item = [this](int ix) -> korm::TField& { return curItem->Fields(ix); };
    for (curItem->First(); !curItem->Eof(); curItem->Next()) {
        // The key is the account read as a number, matching the float key field.
        if (curTotalCtb->FindKey({item(ixITEM_CONTACTB).AsFloat()})) {
            curTotalCtb->Edit();
            tot(ixTOT_QUANTIDADE).SetAsInteger(tot(ixTOT_QUANTIDADE).AsInteger() + item(ixITEM_QUANTIDADE).AsInteger());
            tot(ixTOT_VALORPATRIMONIO)
                .SetAsFloat(tot(ixTOT_VALORPATRIMONIO).AsFloat() + item(ixITEM_VALORPATRIMONIO).AsFloat());
            tot(ixTOT_VALORENCARGO).SetAsFloat(tot(ixTOT_VALORENCARGO).AsFloat() + item(ixITEM_VALORENCARGO).AsFloat());
            tot(ixTOT_VALORENCARGOPERIODO)
                .SetAsFloat(tot(ixTOT_VALORENCARGOPERIODO).AsFloat() + item(ixITEM_VALORENCARGOPERIODO).AsFloat());
        } else {
            curTotalCtb->Append();
            tot(ixTOT_CODIGO).SetAsFloat(item(ixITEM_CONTACTB).AsFloat());
            tot(ixTOT_QUANTIDADE).SetAsInteger(item(ixITEM_QUANTIDADE).AsInteger());
            tot(ixTOT_VALORPATRIMONIO).SetAsFloat(item(ixITEM_VALORPATRIMONIO).AsFloat());
            tot(ixTOT_VALORENCARGO).SetAsFloat(item(ixITEM_VALORENCARGO).AsFloat());
            tot(ixTOT_VALORENCARGOPERIODO).SetAsFloat(item(ixITEM_VALORENCARGOPERIODO).AsFloat());
            tot(ixTOT_CLASSIFCONTA).SetAsString(item(ixITEM_CLASSIF).AsString());
            tot(ixTOT_DESCRCONTA).SetAsString(item(ixITEM_DESCRCONTA).AsString());
            tot(ixTOT_TIPO).SetAsInteger(item(ixITEM_TIPOCONTA).AsInteger());
        }
        curTotalCtb->Post();
    }
    // After summing, the index changes so the accounts list in classification order, then type,
    // description and account.
    curTotalCtb->SetIndexFieldNames("CLASSIFCONTA;TIPOCONTA;DESCRCONTA;CONTACTB");
    // The item cursor goes back to the start for the listing that follows.
    curItem->First();
}

// Reads the current totals row: classification, " - ", description.
std::string TVaelORRelacaoGeral::LegendaConta() {
    return curTotalCtb->Fields(ixTOT_CLASSIFCONTA).AsString() + " - " +
           curTotalCtb->Fields(ixTOT_DESCRCONTA).AsString();
}

// Builds a TRecTotal from the current account row; the residual comes from De.
TRecTotal TVaelORRelacaoGeral::TotalDaLinhaCtb() {
    return TRecTotal::De(curTotalCtb->Fields(ixTOT_VALORPATRIMONIO).AsFloat(),
                         curTotalCtb->Fields(ixTOT_VALORENCARGO).AsFloat(),
                         curTotalCtb->Fields(ixTOT_VALORENCARGOPERIODO).AsFloat());
}

// One total line per account, in classification order. Each is added to the branch and period
// totals.
void TVaelORRelacaoGeral::ListarSinteticoConta() {
    for (curTotalCtb->First(); !curTotalCtb->Eof(); curTotalCtb->Next()) {
        const TRecTotal t = TotalDaLinhaCtb();
        ImprimirTotal(LegendaConta(), t);
        LinhaEmBranco();
        SomarAoFilialEPeriodo(t);
    }
}

// Fills the report parameters of one item row from the current curItem row.
void TVaelORRelacaoGeral::PreencherItem() {
    auto f = [this](int ix) -> korm::TField& { return curItem->Fields(ix); };
    const double valor = f(ixITEM_VALORPATRIMONIO).AsFloat();
    const double encargos = f(ixITEM_VALORENCARGO).AsFloat();
    const double taxa = f(ixITEM_TAXA).AsFloat();
    RepParam("RNroLcto", f(ixITEM_NROLCTO).AsStringView());
    RepParam("RItem", rtl::FormatFloat(kItem, f(ixITEM_NUMEROITEM).AsFloat()));
    RepParam("RAdicao", f(ixITEM_NUMEROADICAO).AsStringView());
    RepParam("RDescricao", Descricao(f(ixITEM_NUMEROCHAP), f(ixITEM_DESCRPATRIMONIO)));
    RepParam("RQuantidade", f(ixITEM_QUANTIDADE).AsStringView());
    RepParam("RValorPatrimonio", Moeda(valor));
    RepParam("RValorEncargo", Moeda(encargos));
    RepParam("RValorResidual", Moeda(valor - encargos));
    RepParam("RValorEncargoPeriodo", Moeda(f(ixITEM_VALORENCARGOPERIODO).AsFloat()));
    RepParam("RTaxaItem", Moeda(taxa) + " %");
    RepParam("RDataAquisicao", f(ixITEM_DATALCTOPAT).AsStringView());
    // Percentage of charges over value: 250 of 1000 gives 25,00.
    RepParam("RPercEncargo", Moeda(korm::Dividir(encargos * 100, valor)));
    // Monthly quota, value divided by (100 / rate × 12). At rate 10 and value 1200: 100/10 = 10,
    // 10×12 = 120, 1200/120 = 10,00.
    RepParam("RQuotaMensal", Moeda(korm::RoundValor(korm::Dividir(valor, korm::Dividir(100, taxa) * 12), 2)));
}

void TVaelORRelacaoGeral::ListarAnaliticoConta() {
    LinhaEmBranco();
    // For each account: a heading, then its item rows, then the account total taken from
    // curTotalCtb.
    for (curTotalCtb->First(); !curTotalCtb->Eof(); curTotalCtb->Next()) {
        ImprimirDescricao("Conta Contábil: " + LegendaConta());
        LinhaEmBranco();
        // Narrows curItem to the rows of the current account. Within that subset the item/addition
        // index still holds.
        curItem->SetFilter(korm::ValorParaFiltro(curTotalCtb->Fields(ixTOT_CODIGO), "=", true));
        curItem->SetFiltered(true);
        curItem->First();
        int itemAtual = -1;
        int contador = 0;
        TRecTotal totalItem;
        while (!curItem->Eof()) {
            // A new item number resets the item total and the row count. itemAtual starts at -1,
            // so the first row always starts an item.
            if (curItem->Fields(ixITEM_NUMEROITEM).AsInteger() != itemAtual) {
                totalItem.Zerar();
                itemAtual = curItem->Fields(ixITEM_NUMEROITEM).AsInteger();
                contador = 0;
            }
            PreencherItem();
            Report->RepPrintSection(kSecaoRegistro);
            Report->RepPrintSection(kSecaoValores);
            ++contador;
            LinhaEmBranco();
            totalItem.Somar(TRecTotal::De(curItem->Fields(ixITEM_VALORPATRIMONIO).AsFloat(),
                                          curItem->Fields(ixITEM_VALORENCARGO).AsFloat(),
                                          curItem->Fields(ixITEM_VALORENCARGOPERIODO).AsFloat()));

            curItem->Next();
            // After Next, the item closes when the data ends or the next row's item number
            // differs. The total prints only if the item had more than one row: an item with
            // additions 0 and 1 gets "*** Total Item 0000000005"; an item with a single row gets
            // none.
            if (contador > 1 && (curItem->Eof() || curItem->Fields(ixITEM_NUMEROITEM).AsInteger() != itemAtual)) {
                ImprimirTotal("*** Total Item " + rtl::FormatFloat(kItem, itemAtual), totalItem);
                LinhaEmBranco();
            }
        }
        // The account total comes from the precomputed row, not from the item totals, so items
        // with a single row count as well.
        const TRecTotal t = TotalDaLinhaCtb();
        ImprimirTotal("*** Total Conta Contábil  " + curTotalCtb->Fields(ixTOT_DESCRCONTA).AsString(), t);
        LinhaEmBranco();
        SomarAoFilialEPeriodo(t);
    }
}

// Fills the kind's names into kSQLMestre. For kind 2 the text becomes "select PT.CODIGOCENTROCUSTO
// ,PT.DESCRCENTROCUSTO ,PT.CLASSIFCENTROCUSTO ,PT.TIPOCENTROCUSTO from CENTROCUSTO PT …".
std::string TVaelORRelacaoGeral::TextoSQLMestre() const {
    const TNomesTipo& n = NomesTipo(FTipo);
    std::string sql = kSQLMestre;
    for (const auto& [marca, nome] : {std::pair<const char*, const char*>{"{COD}", n.codigo},
                                      {"{DESCR}", n.descr},
                                      {"{CLASSIF}", n.classif},
                                      {"{TIPO}", n.tipo},
                                      {"{MESTRE}", n.mestre}})
        sql = rtl::StringReplaceAll(sql, marca, nome);
    return sql;
}

// Builds curTipo with one row per share: for each record live at the end date, one row per code
// that held part of it, carrying the amounts and what prints beside them.
void TVaelORRelacaoGeral::CarregarTipo() {
    const TNomesTipo& n = NomesTipo(FTipo);
    curTipo = new korm::TnClientDataSet();
    auto& defs = curTipo->FieldDefs();
    defs.Add(n.codigo, korm::TFieldType::ftInteger);
    defs.Add("CODIGOPATRIMONIOOBJCTB", korm::TFieldType::ftInteger);
    defs.Add("VALORPATRIMONIO", korm::TFieldType::ftFloat);
    defs.Add("QUANTIDADE", korm::TFieldType::ftInteger);
    defs.Add("VALORENCARGO", korm::TFieldType::ftFloat);
    defs.Add("VALORENCARGOPERIODO", korm::TFieldType::ftFloat);
    defs.Add(n.descr, korm::TFieldType::ftString, 50);
    defs.Add(n.classif, korm::TFieldType::ftString, 30);
    defs.Add(n.tipo, korm::TFieldType::ftInteger);
    defs.Add("CONTACTB", korm::TFieldType::ftInteger);
    defs.Add("DESCRCONTA", korm::TFieldType::ftString, 50);
    defs.Add("CLASSIFCONTA", korm::TFieldType::ftString, 30);
    defs.Add("NUMEROITEM", korm::TFieldType::ftInteger);
    defs.Add("NUMEROADICAO", korm::TFieldType::ftInteger);
    defs.Add("DESCRPATRIMONIO", korm::TFieldType::ftString, 100);
    defs.Add("NUMEROCHAP", korm::TFieldType::ftString, 20);
    defs.Add("DATALCTOPAT", korm::TFieldType::ftString, 10);
    defs.Add("PERCENTENCARGO", korm::TFieldType::ftFloat);
    curTipo->CreateDataSet();
    // These positions must follow the order of the defs.Add calls above, because rows are written
    // through Fields(index). kTaxa is PERCENTENCARGO.
    enum {
        kCodigo,
        kRegistro,
        kValor,
        kQuantidade,
        kEncargo,
        kPeriodo,
        kDescr,
        kClassif,
        kTipoMestre,
        kConta,
        kDescrConta,
        kClassifConta,
        kItem,
        kAdicao,
        kDescrPatrimonio,
        kChapa,
        kData,
        kTaxa
    };

    // The cost centres or locations of the company, by code.
    const std::unique_ptr<korm::TnClientDataSet> mestre(
        korm::ExecutarSQL(TextoSQLMestre(), {FCodigoEmpresa}, true, false, -1, "", nullptr, true));
    // Maps each code to its description, classification and kind. A share whose code is missing
    // here is skipped below.
    std::unordered_map<int, std::tuple<std::string, std::string, int>> nomes;
    for (mestre->First(); !mestre->Eof(); mestre->Next())
        nomes[mestre->Fields(0).AsInteger()] = {mestre->Fields(1).AsString(), mestre->Fields(2).AsString(),
                                                mestre->Fields(3).AsInteger()};

    // What prints beside each record (the account interval narrows the records here).
    struct TDescritor {
        int conta, item, adicao;
        std::string descrConta, classifConta, descrPatrimonio, data;
        // Keeps a null tag apart from an empty one, so Descricao can leave out the "Chap.:"
        // prefix.
        std::optional<std::string> chapa;
        double taxa;
    };
    // Keyed by record code; if the query returned a code twice, the later row would win.
    std::unordered_map<int, TDescritor> descritores;
    {
        // The values bind in the order of the markers in the text: end date, company, branch. Only
        // records of this branch dated up to the end date, and inside the account interval, are
        // kept.
        const std::unique_ptr<korm::TnClientDataSet> q(korm::ExecutarSQL(std::string(kSQLRegistros) + FFiltroContaCtb,
                                                                         {FDataFinal, FCodigoEmpresa, FCodigoEstab},
                                                                         true, false, -1, "", nullptr, true));
        // Positions follow the column order of kSQLRegistros.
        korm::TField &reg = q->Fields(0), &conta = q->Fields(1), &descrConta = q->Fields(2),
                     &classifConta = q->Fields(3), &item = q->Fields(4), &adicao = q->Fields(5),
                     &descrPat = q->Fields(6), &chapa = q->Fields(7), &data = q->Fields(8), &taxa = q->Fields(9);
        for (q->First(); !q->Eof(); q->Next())
            descritores[reg.AsInteger()] = {
                conta.AsInteger(),       item.AsInteger(),
                adicao.AsInteger(),      descrConta.AsString(),
                classifConta.AsString(), descrPat.AsString(),
                data.AsString(),         chapa.IsNull() ? std::nullopt : std::optional(chapa.AsString()),
                taxa.AsFloat()};
    }

    // Each record live at the end date, once, in the codes that held it then, with their shares
    // of its value and of all of its charges.
    const auto grupo = FTipo == 2 ? suite::TGrupoAlocacao::CentroCusto : suite::TGrupoAlocacao::LocalFisico;
    auto f = [this](int i) -> korm::TField& { return curTipo->Fields(i); };
    for (const auto& r : suite::historico::Ler(nullptr, grupo, FCodigoEmpresa, FCodigoEstab, FDataFinal)) {
        // Records the history does not show as live at the end date are skipped.
        if (!suite::historico::Vivo(r, FDataFinal.serial)) continue;
        const auto d = descritores.find(r.codigo);
        // Records without a descriptor are skipped. This is how the account interval and the
        // branch reach the cost-centre and location lists.
        if (d == descritores.end()) continue;
        const TDescritor& x = d->second;
        // One entry per code holding a share of the record, with its value, quantity, charges and
        // period charges in cents.
        for (const auto& s : suite::historico::SaldosEmVigor(r, FDataInicial.serial, FDataFinal.serial)) {
            const auto nome = nomes.find(s.codigo);
            if (nome == nomes.end()) continue;
            curTipo->Append();
            f(kCodigo).SetAsInteger(s.codigo);
            f(kRegistro).SetAsInteger(r.codigo);
            f(kValor).SetAsFloat(Reais(s.valor));
            f(kQuantidade).SetAsInteger(s.quantidade);
            f(kEncargo).SetAsFloat(Reais(s.encargos));
            f(kPeriodo).SetAsFloat(Reais(s.encargosPeriodo));
            f(kDescr).SetAsString(std::get<0>(nome->second));
            f(kClassif).SetAsString(std::get<1>(nome->second));
            f(kTipoMestre).SetAsInteger(std::get<2>(nome->second));
            f(kConta).SetAsInteger(x.conta);
            f(kDescrConta).SetAsString(x.descrConta);
            f(kClassifConta).SetAsString(x.classifConta);
            f(kItem).SetAsInteger(x.item);
            f(kAdicao).SetAsInteger(x.adicao);
            f(kDescrPatrimonio).SetAsString(x.descrPatrimonio);
            // The tag field stays null when the record has no tag.
            if (x.chapa) f(kChapa).SetAsString(*x.chapa);
            f(kData).SetAsString(x.data);
            f(kTaxa).SetAsFloat(x.taxa);
            curTipo->Post();
        }
    }
}

// Sums curTipo by code into a local table and prints one total line per code, in code order. Rows
// of zero or negative value are summed here as they stand.
void TVaelORRelacaoGeral::ListarSinteticoTipo() {
    const TNomesTipo& n = NomesTipo(FTipo);
    CarregarTipo();

    korm::TnClientDataSet tabela;
    auto& defs = tabela.FieldDefs();
    defs.Add("CODIGOTIPO", korm::TFieldType::ftFloat);
    defs.Add("QUANTIDADE", korm::TFieldType::ftInteger);
    defs.Add("VALORPATRIMONIO", korm::TFieldType::ftFloat);
    defs.Add("VALORENCARGO", korm::TFieldType::ftFloat);
    defs.Add("VALORENCARGOPERIODO", korm::TFieldType::ftFloat);
    defs.Add("CLASSIF", korm::TFieldType::ftString, 30);
    defs.Add("DESCR", korm::TFieldType::ftString, 50);
    defs.Add("TIPO", korm::TFieldType::ftInteger);
    tabela.CreateDataSet();
    tabela.SetIndexFieldNames("CODIGOTIPO");

    // Fields are found by name because the code, description, classification and kind columns are
    // named after the kind.
    korm::TField &cEncargo = curTipo->FieldByName("VALORENCARGO"), &cCodigo = curTipo->FieldByName(n.codigo),
                 &cQuantidade = curTipo->FieldByName("QUANTIDADE"), &cValor = curTipo->FieldByName("VALORPATRIMONIO"),
                 &cEncargoPeriodo = curTipo->FieldByName("VALORENCARGOPERIODO"),
                 &cClassif = curTipo->FieldByName(n.classif), &cDescr = curTipo->FieldByName(n.descr),
                 &cTipo = curTipo->FieldByName(n.tipo);
    korm::TField &tQuantidade = tabela.FieldByName("QUANTIDADE"), &tValor = tabela.FieldByName("VALORPATRIMONIO"),
                 &tEncargo = tabela.FieldByName("VALORENCARGO"),
                 &tEncargoPeriodo = tabela.FieldByName("VALORENCARGOPERIODO"),
                 &tCodigo = tabela.FieldByName("CODIGOTIPO"), &tClassif = tabela.FieldByName("CLASSIF"),
                 &tDescr = tabela.FieldByName("DESCR"), &tTipo = tabela.FieldByName("TIPO");
    for (curTipo->First(); !curTipo->Eof(); curTipo->Next()) {
        const double encargo = cEncargo.AsFloat();
        // The first row of a code gives the table's classification, description and kind; later
        // rows only add amounts.
        if (tabela.FindKey({cCodigo.AsFloat()})) {
            tabela.Edit();
            tQuantidade.SetAsInteger(tQuantidade.AsInteger() + cQuantidade.AsInteger());
            tValor.SetAsFloat(tValor.AsFloat() + cValor.AsFloat());
            tEncargo.SetAsFloat(tEncargo.AsFloat() + encargo);
            tEncargoPeriodo.SetAsFloat(tEncargoPeriodo.AsFloat() + cEncargoPeriodo.AsFloat());
        } else {
            tabela.Append();
            tCodigo.SetAsFloat(cCodigo.AsFloat());
            tQuantidade.SetAsInteger(cQuantidade.AsInteger());
            tValor.SetAsFloat(cValor.AsFloat());
            tEncargo.SetAsFloat(encargo);
            tEncargoPeriodo.SetAsFloat(cEncargoPeriodo.AsFloat());
            tClassif.SetAsString(cClassif.AsString());
            tDescr.SetAsString(cDescr.AsString());
            tTipo.SetAsInteger(cTipo.AsInteger());
        }
        tabela.Post();
    }

    for (tabela.First(); !tabela.Eof(); tabela.Next()) {
        const TRecTotal total = TRecTotal::De(tValor.AsFloat(), tEncargo.AsFloat(), tEncargoPeriodo.AsFloat());
        ImprimirTotal(tClassif.AsString() + " - " + tDescr.AsString(), total);
        LinhaEmBranco();
        SomarAoFilialEPeriodo(total);
    }
    // Frees this branch's curTipo; the next call to CarregarTipo builds a new one.
    korm::DestruirSQL(curTipo);
}

void TVaelORRelacaoGeral::ListarAnaliticoTipo() {
    const TNomesTipo& n = NomesTipo(FTipo);
    CarregarTipo();
    // Rows group by code. With account relation on, they then group by account, item, addition and
    // record, so account headings and breaks fall together.
    curTipo->SetIndexFieldNames(
        std::string(n.codigo) +
        (FRelacionarContaCtb ? ";CONTACTB;NUMEROITEM;NUMEROADICAO;CODIGOPATRIMONIOOBJCTB" : ";CODIGOPATRIMONIOOBJCTB"));
    korm::TField &cValor = curTipo->FieldByName("VALORPATRIMONIO"), &cCodigo = curTipo->FieldByName(n.codigo),
                 &cClassif = curTipo->FieldByName(n.classif), &cDescr = curTipo->FieldByName(n.descr),
                 &cConta = curTipo->FieldByName("CONTACTB"), &cClassifConta = curTipo->FieldByName("CLASSIFCONTA"),
                 &cDescrConta = curTipo->FieldByName("DESCRCONTA"), &cEncargo = curTipo->FieldByName("VALORENCARGO"),
                 &cTaxa = curTipo->FieldByName("PERCENTENCARGO"),
                 &cRegistro = curTipo->FieldByName("CODIGOPATRIMONIOOBJCTB"),
                 &cItem = curTipo->FieldByName("NUMEROITEM"), &cAdicao = curTipo->FieldByName("NUMEROADICAO"),
                 &cChapa = curTipo->FieldByName("NUMEROCHAP"),
                 &cDescrPatrimonio = curTipo->FieldByName("DESCRPATRIMONIO"),
                 &cQuantidade = curTipo->FieldByName("QUANTIDADE"),
                 &cEncargoPeriodo = curTipo->FieldByName("VALORENCARGOPERIODO"),
                 &cData = curTipo->FieldByName("DATALCTOPAT");

    // Rows of no value or less take no part in captions, breaks or totals (written-off records
    // are not here at all: the history lists live records only).
    curTipo->First();
    // No Next after a delete: the delete itself moves the cursor on to a row not yet looked at.
    while (!curTipo->Eof()) {
        if (cValor.AsFloat() <= 0) {
            // Deleting the last row leaves the cursor on the new last row, already looked at.
            const bool ultima = curTipo->RecNo() == curTipo->RecordCount();
            curTipo->Delete();
            if (ultima) break;
        } else {
            curTipo->Next();
        }
    }

    LinhaEmBranco();
    int grupoAtual = -1;
    int contaAtual = -1;
    TRecTotal totalGrupo, totalConta;
    // The loop has no step: Next is called inside, so the break tests can read the following row.
    for (curTipo->First(); !curTipo->Eof();) {
        bool novoGrupo = false;
        if (cCodigo.AsInteger() != grupoAtual) {
            grupoAtual = cCodigo.AsInteger();
            totalGrupo.Zerar();
            ImprimirDescricao(std::string(n.legenda) + ": " + cClassif.AsString() + " - " + cDescr.AsString());
            LinhaEmBranco();
            novoGrupo = true;
        }
        // An account heading also prints at the start of each group, even when the account is the
        // same as the last one.
        if (FRelacionarContaCtb && (cConta.AsInteger() != contaAtual || novoGrupo)) {
            contaAtual = cConta.AsInteger();
            totalConta.Zerar();
            ImprimirDescricao("Conta Contábil: " + cClassifConta.AsString() + " - " + cDescrConta.AsString());
            LinhaEmBranco();
        }

        const double valor = cValor.AsFloat();
        const double encargos = cEncargo.AsFloat();
        const double taxa = cTaxa.AsFloat();
        // The same item fields as PreencherItem, read from curTipo instead of curItem.
        RepParam("RNroLcto", cRegistro.AsString());
        RepParam("RItem", rtl::FormatFloat(kItem, cItem.AsFloat()));
        RepParam("RAdicao", cAdicao.AsString());
        RepParam("RDescricao", Descricao(cChapa, cDescrPatrimonio));
        RepParam("RQuantidade", cQuantidade.AsString());
        RepParam("RValorPatrimonio", Moeda(valor));
        RepParam("RValorEncargo", Moeda(encargos));
        RepParam("RValorResidual", Moeda(valor - encargos));
        RepParam("RValorEncargoPeriodo", Moeda(cEncargoPeriodo.AsFloat()));
        RepParam("RTaxaItem", Moeda(taxa) + " %");
        RepParam("RDataAquisicao", cData.AsString());
        RepParam("RPercEncargo", Moeda(korm::Dividir(encargos * 100, valor)));
        RepParam("RQuotaMensal", Moeda(korm::RoundValor(korm::Dividir(valor, korm::Dividir(100, taxa) * 12), 2)));
        Report->RepPrintSection(kSecaoRegistro);
        Report->RepPrintSection(kSecaoValores);
        LinhaEmBranco();

        const TRecTotal linha = TRecTotal::De(valor, encargos, cEncargoPeriodo.AsFloat());
        totalGrupo.Somar(linha);
        totalConta.Somar(linha);

        curTipo->Next();
        const bool fim = curTipo->Eof();
        // At the end of the data, the account and group both close.
        const bool outroGrupo = fim || cCodigo.AsInteger() != grupoAtual;
        // The account total prints before its group's total, with the account padded: 1101 becomes
        // 0000001101.
        if (FRelacionarContaCtb && (outroGrupo || cConta.AsInteger() != contaAtual)) {
            ImprimirTotal("*** Total Conta Contábil " + rtl::FormatFloat(kItem, contaAtual), totalConta);
            LinhaEmBranco();
        }
        if (outroGrupo) {
            ImprimirTotal(std::string("*** Total ") + n.legenda + " " + rtl::FormatFloat(kItem, grupoAtual),
                          totalGrupo);
            LinhaEmBranco();
            // Only group totals go to the branch and period totals; adding account totals too
            // would count every row twice.
            SomarAoFilialEPeriodo(totalGrupo);
        }
    }
    // Frees curTipo as ListarSinteticoTipo does.
    korm::DestruirSQL(curTipo);
}

// Overwrites the value parameters the item rows use, then prints the analytic or synthetic total
// section to match the model.
void TVaelORRelacaoGeral::ImprimirTotal(const std::string& texto, const TRecTotal& total) {
    RepParam("RTexto", texto);
    RepParam("RValorResidual", Moeda(total.ValorResidual));
    RepParam("RValorPatrimonio", Moeda(total.ValorPatrimonio));
    RepParam("RValorEncargo", Moeda(total.ValorEncargo));
    RepParam("RValorEncargoPeriodo", Moeda(total.ValorEncargoPeriodo));
    Report->RepPrintSection(FModelo == 1 ? kSecaoTotalAnalitico : kSecaoTotalSintetico);
}

// The branch total is kept only when several branches print; the period total always gathers.
void TVaelORRelacaoGeral::SomarAoFilialEPeriodo(const TRecTotal& total) {
    if (FMultiplaSelecaoFilial) FTotalFilial.Somar(total);
    FTotalPeriodo.Somar(total);
}

}  // namespace vael::VaelORRelacaoGeral
