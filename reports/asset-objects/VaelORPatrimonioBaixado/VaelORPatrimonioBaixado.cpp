/*
 * Lists written-off asset items for each establishment handed over by PercorrerFiliais, grouped by
 * accounting account, with account, establishment and period totals. ImprimirInterno reads the
 * parameters, creates the header and a query data module that the run scope adopts, zeroes the
 * period total and starts the walk. ListarFilial runs the module's query for the current company
 * and establishment, filters it by write-off type and passes the rows to ListarBaixas.
 * ListarBaixas prints each item and adds its amounts to account, establishment and period totals.
 * FTotalPeriodo is shared between ListarBaixas, which adds to it, and FecharEmpresa, which prints
 * and resets it.
 */
#include "VaelORPatrimonioBaixado.h"

#include "dataaccess/interval.h"
#include "dataaccess/valuehelpers.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORPatrimonioBaixado {

namespace {

constexpr const char* kMoeda = "#,##0.00";

// The mask groups thousands and always keeps two decimals.
std::string Moeda(double v) { return rtl::FormatFloat(kMoeda, v); }

// Caption of a write-off type. Any code outside 1 to 4 prints blank.
std::string TextoTipoBaixa(int tipo) {
    switch (tipo) {
    case 1: return "Vendido";
    case 2: return "Perdido";
    case 3: return "Transferência";
    case 4: return "Aglutinação";
    default: return std::string();
    }
}

// Rows kept for a write-off type chosen in the dialog: 1 sales and losses together, 3
// transfers, 4 agglutinations; any other value keeps all.
std::string FiltroTipoBaixa(int tipo) {
    switch (tipo) {
    case 1: return "TipoBaixa = 1 or TipoBaixa = 2";
    case 3: return "TipoBaixa = 3";
    case 4: return "TipoBaixa = 4";
    default: return std::string();
    }
}

}  // namespace

// Adds field by field. The same row total goes into the account, establishment and period totals.
void TRecTotal::Somar(const TRecTotal& outro) {
    ValorBaixa += outro.ValorBaixa;
    ValorEncargo += outro.ValorEncargo;
    ValorResidual += outro.ValorResidual;
    ValorEncargoPeriodo += outro.ValorEncargoPeriodo;
}

std::string TVaelORPatrimonioBaixado::Versao() { return "[versao: 1.1.41.0]"; }

void TVaelORPatrimonioBaixado::DoParamChange(void*, korm::TnpqParamItem* item) {
    korm::DoParamChangeLivro(Report, item);
}
void TVaelORPatrimonioBaixado::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TVaelORPatrimonioBaixado::DoParamExit(void*, korm::TnpqParamItem*) {}

void TVaelORPatrimonioBaixado::ImprimirInterno() {
    if (Query == nullptr || Query->IsEmpty()) return;

    const std::string textoEstab = LerPeriodoEFiliais();
    FExibirLivro = rtl::StrToIntDef(RepParam("pExibirLivro"), 0) == 1;
    const int numFolha = rtl::StrToIntDef(RepParam("pNumFolha"), 1);
    const int numLivro = rtl::StrToIntDef(RepParam("pNumLivro"), 1);
    // The account text is kept as typed and passed to the data module. It is trimmed only for the
    // check below.
    FContaCtb = RepParam("pContaCtb");
    // A missing or non-numeric type gives 0, which FiltroTipoBaixa turns into no filter.
    FTipoBaixa = rtl::StrToIntDef(RepParam("pTipoBaixa"), 0);
    ValidarPeriodo();
    // The data module parses the account interval strictly; parsing it here too refuses a text
    // that is no interval before the header exists.
    korm::FilterInterval("C.CONTACTB", rtl::Trim(FContaCtb), {1}, true, 3);

    LocalizarCamposFilial();
    // Nulled before the scope so no pointer from an earlier run is used. The module is set only
    // after the header is created.
    FDMConsultaItem = nullptr;
    curDados = nullptr;

    korm::TRunScope execucao(*this);
    execucao.CriarCabecalho({.ModoLivro = FExibirLivro,
                             .QuatroDigitos = FExibirLivro,
                             .LegendaFolha = FExibirLivro,
                             .Larguras = {8, 8},
                             .SecaoTitulos = -1,
                             .PrimeiraFolha = numFolha,
                             .NumeroLivro = numLivro,
                             .TextoEstab = textoEstab});
    // The scope adopts the module, and only a pointer is kept here.
    FDMConsultaItem = &execucao.Adotar(korm::CriarDMNovo("TVaelDPConsultaItem"));

    // Zeroed before the first company so nothing carries in from an earlier run.
    FTotalPeriodo.Zerar();
    PercorrerFiliais();
}

void TVaelORPatrimonioBaixado::ListarFilial() {
    CarregarBaixas();
    // The filter is set again for every establishment, since the query is re-run each time.
    curDados->SetFilter(FiltroTipoBaixa(FTipoBaixa));
    curDados->SetFiltered(true);
    curDados->First();
    // Tested after filtering, so an establishment whose rows are all filtered out prints nothing,
    // not even the header.
    if (curDados->IsEmpty()) return;
    FCabecalho->Executar(FCodigoEmpresa);
    ListarBaixas();
}

void TVaelORPatrimonioBaixado::FecharEmpresa() {
    // Each company closes its own period: a total that is not above zero is not printed and
    // does not carry into the next company's.
    if (rtl::MoneySign(FTotalPeriodo.ValorBaixa) > 0)
        ImprimirTotal("Período até " + rtl::DateToStr(FDataFinal), FTotalPeriodo);
    FTotalPeriodo.Zerar();
}

void TVaelORPatrimonioBaixado::CarregarBaixas() {
    // Company and establishment are passed as text and the rest with typed setters. The account
    // goes to the module as typed.
    korm::TnDMParams& p = FDMConsultaItem->Params();
    p.Param("pCodigoEmpresa").SetValue(rtl::IntToStr(FCodigoEmpresa));
    p.Param("pCodigoEstab").SetValue(rtl::IntToStr(FCodigoEstab));
    p.Param("pItem").SetAsInteger(2);
    p.Param("pDataInicial").SetAsDate(FDataInicial);
    p.Param("pDataFinal").SetAsDate(FDataFinal);
    p.Param("pContaCtb").SetAsString(FContaCtb);
    FDMConsultaItem->ExecutarConsulta();
    // The dataset is fetched again after every query, and its index and field positions are set up
    // again with it.
    curDados = &FDMConsultaItem->Componente("nClientDataSet");
    // Account leads the index so that each account's rows are contiguous. ListarBaixas depends on
    // this to print one heading and one total per account.
    curDados->SetIndexFieldNames("CONTACTB;NUMEROITEM;NUMEROADICAO");

    auto indice = [this](const char* nome) { return curDados->FieldByName(nome).Index(); };
    ixITEM_CONTACTB = indice("CONTACTB");
    ixITEM_NUMEROITEM = indice("NUMEROITEM");
    ixITEM_NUMEROADICAO = indice("NUMEROADICAO");
    ixITEM_DATALCTOPAT = indice("DATALCTOPAT");
    ixITEM_QUANTIDADE = indice("QUANTIDADEBAIXA");
    ixITEM_DATABAIXA = indice("DATABAIXA");
    ixITEM_VALORPATRIMONIO = indice("VALORPATRIMONIO");
    ixITEM_VALORENCARGO = indice("ENCARGOS");
    ixITEM_CLASSIF = indice("CLASSIFCONTA");
    ixITEM_DESCRCONTA = indice("DESCRCONTA");
    ixITEM_TIPOCONTA = indice("TIPOCONTA");
    ixITEM_DESCRPATRIMONIO = indice("DESCRPATRIMONIO");
    ixITEM_NUMEROCHAP = indice("NUMEROCHAP");
    ixITEM_TAXA = indice("TAXAENCARGO");
    ixITEM_NROLCTO = indice("CODIGOPATRIMONIOOBJCTB");
    ixITEM_TIPOBAIXA = indice("TIPOBAIXA");
    ixITEM_VALORENCARGOPERIODO = indice("VALORENCARGOPERIODO");
    ixITEM_BAIXAPARCIAL = indice("BAIXAPARCIAL");
    ixITEM_VALORBAIXA = indice("VALORBAIXA");
    ixITEM_VALORRESIDUAL = indice("VALORRESIDUAL");
    ixITEM_SUMARIA = indice("SUMARIABAIXA");
}

void TVaelORPatrimonioBaixado::ListarBaixas() {
    const std::string apelido = ApelidoFilial();
    ImprimirDescricao("Filial: " + apelido);
    LinhaEmBranco();
    TRecTotal totalConta, totalFilial;
    // -1 makes the first row open an account heading.
    int contaAtual = -1;
    curDados->First();
    while (!curDados->Eof()) {
        if (Campo(ixITEM_CONTACTB).AsInteger() != contaAtual) {
            ImprimirDescricao("Conta Contábil: " + Campo(ixITEM_CONTACTB).AsString() + " - " +
                              Campo(ixITEM_CLASSIF).AsString() + "  " + Campo(ixITEM_DESCRCONTA).AsString());
            LinhaEmBranco();
            contaAtual = Campo(ixITEM_CONTACTB).AsInteger();
            totalConta.Zerar();
        }

        const double valor = Campo(ixITEM_VALORPATRIMONIO).AsFloat();
        const double encargos = Campo(ixITEM_VALORENCARGO).AsFloat();
        const double taxa = Campo(ixITEM_TAXA).AsFloat();
        // The plate prefix appears only when NUMEROCHAP is not null.
        const std::string chapa = Campo(ixITEM_NUMEROCHAP).IsNull()
                                      ? std::string()
                                      : "Chap.:" + Campo(ixITEM_NUMEROCHAP).AsString() + " - Descr.:";
        // The item number is padded to ten digits, so 42 prints 0000000042.
        RepParam("RItem", rtl::FormatFloat("0000000000", Campo(ixITEM_NUMEROITEM).AsFloat()));
        RepParam("RAdicao", Campo(ixITEM_NUMEROADICAO).AsStringView());
        RepParam("RDescricao", chapa + Campo(ixITEM_DESCRPATRIMONIO).AsString());
        RepParam("RNroLcto", Campo(ixITEM_NROLCTO).AsStringView());
        RepParam("RTipoBaixa", TextoTipoBaixa(Campo(ixITEM_TIPOBAIXA).AsInteger()));
        RepParam("RQtde", Campo(ixITEM_QUANTIDADE).AsStringView());
        RepParam("RValorBaixa", Moeda(Campo(ixITEM_VALORBAIXA).AsFloat()));
        RepParam("REncargo", Moeda(encargos));
        RepParam("RValorResidual", Moeda(Campo(ixITEM_VALORRESIDUAL).AsFloat()));
        RepParam("RDataBaixa", Campo(ixITEM_DATABAIXA).AsStringView());
        RepParam("RTaxaItem", Moeda(taxa));
        RepParam("RDataAquisicao", Campo(ixITEM_DATALCTOPAT).AsStringView());
        RepParam("REncargoPeriodo", Moeda(Campo(ixITEM_VALORENCARGOPERIODO).AsFloat()));
        // Charges as a percent of the value: charges 250 on value 1000 give 25,00.
        RepParam("RPorcentEncargo", Moeda(korm::Dividir(encargos * 100, valor)));
        // Value over (100 / rate) × 12: rate 10 and value 1200 give 100 / 10 = 10, × 12 = 120, and
        // 1200 / 120 = 10,00.
        RepParam("RQuotaEncargo", Moeda(korm::Dividir(valor, korm::Dividir(100, taxa) * 12)));
        Report->RepPrintSection(kSecaoRegistro);
        LinhaEmBranco();
        Report->RepPrintSection(kSecaoValores);
        // The summary section prints only when the row has a SUMARIABAIXA.
        if (!Campo(ixITEM_SUMARIA).IsNull()) {
            RepParam("rSumaria", Campo(ixITEM_SUMARIA).AsStringView());
            Report->RepPrintSection(kSecaoSumaria);
        }
        LinhaEmBranco();

        // Built from the same fields that were just printed, so the totals match the printed
        // lines.
        TRecTotal linha;
        linha.ValorBaixa = Campo(ixITEM_VALORBAIXA).AsFloat();
        linha.ValorEncargo = encargos;
        linha.ValorResidual = Campo(ixITEM_VALORRESIDUAL).AsFloat();
        linha.ValorEncargoPeriodo = Campo(ixITEM_VALORENCARGOPERIODO).AsFloat();
        totalConta.Somar(linha);
        totalFilial.Somar(linha);
        FTotalPeriodo.Somar(linha);

        // The cursor moves first, so the account total prints after the account's last row and
        // before the next heading. Eof is tested first so no field is read past the end.
        curDados->Next();
        if (curDados->Eof() || Campo(ixITEM_CONTACTB).AsInteger() != contaAtual) {
            ImprimirTotal("Conta Contábil " + rtl::IntToStr(contaAtual), totalConta);
            LinhaEmBranco();
        }
    }
    // The establishment total is printed even when it is zero.
    ImprimirTotal("Filial " + apelido, totalFilial);
    LinhaEmBranco();
}

void TVaelORPatrimonioBaixado::ImprimirTotal(const std::string& texto, const TRecTotal& total) {
    RepParam("RTexto", texto);
    RepParam("RTotalBaixa", Moeda(total.ValorBaixa));
    RepParam("RTotalEncargo", Moeda(total.ValorEncargo));
    RepParam("RTotalEncargoPeriodo", Moeda(total.ValorEncargoPeriodo));
    // Both period-charge parameters carry the same value.
    RepParam("RValorEncargoPeriodo", Moeda(total.ValorEncargoPeriodo));
    RepParam("RTotalResidual", Moeda(total.ValorResidual));
    Report->RepPrintSection(kSecaoTotal);
}

}  // namespace vael::VaelORPatrimonioBaixado
