/*
 * Lists the asset records of each selected establishment that are fully charged: their value does
 * not exceed their accumulated charges plus the charges of the period. ImprimirInterno reads the
 * period, establishments, model and account filter, then sets up a run scope that frees both
 * cursors at the end and builds the header. ListarFilial loads one establishment's two cursors
 * through CarregarDados, where ManterDepreciados removes records that still have a residual, and
 * ListarDados prints them by account and item. FTotalFilial collects the establishment's account
 * totals, and FTotalPeriodo collects every account total until FecharEmpresa prints it and clears
 * it. Model 1 prints every record (analytic); any other model prints only the totals.
 */
#include "VaelORPatrimonioDepreciado.h"

#include <vector>

#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "dataaccess/valuehelpers.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORPatrimonioDepreciado {

namespace {

// Money mask: thousands grouping and two decimals, rendered with the locale's separators, as in
// "1.000,00".
constexpr const char* kMoeda = "#,##0.00";
// Pads the item number to ten digits, so item 1 prints as "0000000001".
constexpr const char* kItem = "0000000000";

std::string Moeda(double v) { return rtl::FormatFloat(kMoeda, v); }

// The subquery's :pDataInicial and :pDataFinal come before the other placeholders, so the argument
// list in CarregarDados starts with the period dates and repeats them at the end. The text ends
// with a space so that the account filter and the ORDER BY can be appended directly.
const char* const kSQLPatrimonios =
    "select C.CONTACTB ,C.NUMEROITEM ,C.NUMEROADICAO ,C.DATALCTOPAT ,C.QUANTIDADE ,C.VALORPATRIMONIO "
    ",C.PERCENTENCARGO ,C.VALORENCARGOACUM ,O.DESCRPATRIMONIO ,O.NUMEROCHAP ,(select sum(PE.VALORENCARGO) from "
    "PATRIMONIOENCCTB PE where PE.CODIGOEMPRESA = C.CODIGOEMPRESA and PE.CODIGOPATRIMONIOOBJCTB = "
    "C.CODIGOPATRIMONIOOBJCTB and PE.DATAINICIAL between :pDataInicial and :pDataFinal) as ENCARGOTOTAL "
    ",C.CODIGOPATRIMONIOOBJCTB from PATRIMONIOOBJCTB C join PATRIMONIOOBJ O on O.CODIGOEMPRESA = C.CODIGOEMPRESA "
    "and O.CODIGOPATRIMONIOOBJ = C.CODIGOPATRIMONIOOBJ where C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = "
    ":pCodigoEstab and C.DATALCTOPAT between :pDataInicial and :pDataFinal ";

// Uses the same WHERE as kSQLPatrimonios, so both cursors hold the same records, one row each,
// keyed by CODIGOPATRIMONIOOBJCTB. This cursor supplies the account caption for each record.
const char* const kSQLContaCtb =
    "select C.CONTACTB ,P.CLASSIFCONTA ,P.DESCRCONTA ,C.CODIGOPATRIMONIOOBJCTB from PATRIMONIOOBJCTB C join "
    "PLANOESPEC P on P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CONTACTB = C.CONTACTB where C.CODIGOEMPRESA = "
    ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOPAT between :pDataInicial and :pDataFinal ";

}  // namespace

std::string TVaelORPatrimonioDepreciado::Versao() { return "[versao: 1.1.28.0]"; }

void TVaelORPatrimonioDepreciado::DoParamChange(void*, korm::TnpqParamItem*) {}
void TVaelORPatrimonioDepreciado::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TVaelORPatrimonioDepreciado::DoParamExit(void*, korm::TnpqParamItem*) {}

void TVaelORPatrimonioDepreciado::ImprimirInterno() {
    // With no query, or an empty one, the run returns before any parameter is read or anything is
    // printed.
    if (Query == nullptr || Query->IsEmpty()) return;

    const std::string textoEstab = LerPeriodoEFiliais();
    // Text that is not a number falls back to 0. Only 1 selects the analytic layout.
    FModelo = rtl::StrToIntDef(RepParam("pModelo"), 0);
    ValidarPeriodo();
    // Parsed before anything exists, so that a text that is no interval stops the run at once.
    FFiltroContaCtb = korm::FilterInterval("C.CONTACTB", rtl::Trim(RepParam("pContaCTB")), {1}, true, 3);

    // The cursors are set to null before they are handed to the scope: CarregarDados destroys
    // whatever they point to before it loads, so on the first call they must not point anywhere.
    LocalizarCamposFilial();
    curPatrimonios = nullptr;
    curContaCtb = nullptr;

    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(curPatrimonios);
    execucao.LiberarAoFim(curContaCtb);
    // The title section follows the model: analytic for 1, summary for anything else.
    execucao.CriarCabecalho({.Larguras = {15, 15},
                             .SecaoTitulos = FModelo == 1 ? kSecaoTitulosAnalitico : kSecaoTitulosSintetico,
                             .PrimeiraFolha = 1,
                             .NumeroLivro = 1,
                             .TextoEstab = textoEstab});

    // The period total starts at zero before the establishments are walked. From then on only
    // FecharEmpresa clears it.
    FTotalPeriodo.Zerar();
    PercorrerFiliais();
}

void TVaelORPatrimonioDepreciado::ListarFilial() {
    CarregarDados();
    // An establishment with no fully charged record prints nothing, not even its header.
    if (curPatrimonios->IsEmpty()) return;
    FCabecalho->Executar(FCodigoEmpresa);
    FTotalFilial.Zerar();
    // Establishment captions and totals appear only when several establishments are selected.
    if (FMultiplaSelecaoFilial) ImprimirDescricao(LegendaFilial());
    ListarDados();
    if (FMultiplaSelecaoFilial) ImprimirTotal("*** Total " + LegendaFilial(), FTotalFilial);
}

void TVaelORPatrimonioDepreciado::FecharEmpresa() {
    // Each company closes its own period: a total that is not above zero is not printed and
    // does not carry into the next company's.
    if (rtl::MoneySign(FTotalPeriodo.ValorPatrimonio) > 0) {
        if (FMultiplaSelecaoFilial) LinhaEmBranco();
        ImprimirTotal("*** Total Período " + rtl::DateToStr(FDataInicial) + " a " + rtl::DateToStr(FDataFinal),
                      FTotalPeriodo);
    }
    FTotalPeriodo.Zerar();
}

// Runs once per establishment. It replaces both cursors and re-reads every field index from the
// new result set.
void TVaelORPatrimonioDepreciado::CarregarDados() {
    korm::DestruirSQL(curPatrimonios);
    korm::DestruirSQL(curContaCtb);
    // Records that share account, item and addition keep the order they arrive in; the ORDER BY
    // makes that order the same on every database.
    curPatrimonios =
        korm::ExecutarSQL(kSQLPatrimonios + FFiltroContaCtb + " order by C.CODIGOPATRIMONIOOBJCTB",
                          {FDataInicial, FDataFinal, FCodigoEmpresa, FCodigoEstab, FDataInicial, FDataFinal}, true,
                          true, -1, "", nullptr, true);
    curContaCtb =
        korm::ExecutarSQL(kSQLContaCtb + FFiltroContaCtb, {FCodigoEmpresa, FCodigoEstab, FDataInicial, FDataFinal},
                          true, true, -1, "", nullptr, true);
    // Both cursors are first indexed on the record key, so the FindKey calls in ManterDepreciados
    // and LegendaConta can locate a record.
    curPatrimonios->SetIndexFieldNames("CODIGOPATRIMONIOOBJCTB");
    curContaCtb->SetIndexFieldNames("CODIGOPATRIMONIOOBJCTB");

    auto p = [this](const char* nome) { return curPatrimonios->FieldByName(nome).Index(); };
    ixPATRIMONIO_CONTACTB = p("CONTACTB");
    ixPATRIMONIO_NUMEROITEM = p("NUMEROITEM");
    ixPATRIMONIO_NUMEROADICAO = p("NUMEROADICAO");
    ixPATRIMONIO_DATALCTOPAT = p("DATALCTOPAT");
    ixPATRIMONIO_QUANTIDADE = p("QUANTIDADE");
    ixPATRIMONIO_VALORPATRIMONIO = p("VALORPATRIMONIO");
    ixPATRIMONIO_PERCENTENCARGO = p("PERCENTENCARGO");
    ixPATRIMONIO_VALORENCARGOACUM = p("VALORENCARGOACUM");
    ixPATRIMONIO_DESCRPATRIMONIO = p("DESCRPATRIMONIO");
    ixPATRIMONIO_NUMEROCHAP = p("NUMEROCHAP");
    ixPATRIMONIO_ENCARGOTOTAL = p("ENCARGOTOTAL");
    ixPATRIMONIO_CODPATOBJCTB = p("CODIGOPATRIMONIOOBJCTB");
    ixCONTACTB_CLASSIFCONTA = curContaCtb->FieldByName("CLASSIFCONTA").Index();
    ixCONTACTB_DESCRCONTA = curContaCtb->FieldByName("DESCRCONTA").Index();
    ixCONTACTB_CONTACTB = curContaCtb->FieldByName("CONTACTB").Index();

    // Filtering happens while the record-key index is active. Only afterwards is the order
    // switched to account, item and addition, so ListarDados meets each account and item as one
    // run of consecutive rows. curContaCtb stays on the record key.
    ManterDepreciados();
    curPatrimonios->SetIndexFieldNames("CONTACTB;NUMEROITEM;NUMEROADICAO");
}

// Residual = value − (accumulated charges + period charges). For example, 1000 − (200 + 100) = 700
// is positive, so that record is removed, while 300 − (200 + 100) = 0 keeps it. Each removal
// deletes the row from both cursors so they stay in step. A key that is not found in one cursor is
// skipped there.
void TVaelORPatrimonioDepreciado::ManterDepreciados() {
    // The second cursor only reads; the records to leave out are deleted once it is done, so
    // that no deletion moves it.
    std::vector<int> retirar;
    korm::TnClientDataSet* copia = korm::CloneCDS(curPatrimonios, false);
    for (copia->First(); !copia->Eof(); copia->Next()) {
        const double residual = copia->Fields(ixPATRIMONIO_VALORPATRIMONIO).AsFloat() -
                                (copia->Fields(ixPATRIMONIO_VALORENCARGOACUM).AsFloat() +
                                 copia->Fields(ixPATRIMONIO_ENCARGOTOTAL).AsFloat());
        // Judged in cents: a value that equals its charges stays, one cent more leaves.
        if (rtl::MoneySign(residual) > 0) retirar.push_back(copia->Fields(ixPATRIMONIO_CODPATOBJCTB).AsInteger());
    }
    korm::DestruirSQL(copia);
    for (int chave : retirar) {
        if (curPatrimonios->FindKey({chave})) curPatrimonios->Delete();
        if (curContaCtb->FindKey({chave})) curContaCtb->Delete();
    }
}

// Looks up the current record of curPatrimonios, for example "1.1 - 1101  Maquinas". It returns an
// empty text when the record has no account row.
std::string TVaelORPatrimonioDepreciado::LegendaConta() {
    if (!curContaCtb->FindKey({Campo(ixPATRIMONIO_CODPATOBJCTB).AsInteger()})) return std::string();
    return curContaCtb->Fields(ixCONTACTB_CLASSIFCONTA).AsString() + " - " +
           curContaCtb->Fields(ixCONTACTB_CONTACTB).AsString() + "  " +
           curContaCtb->Fields(ixCONTACTB_DESCRCONTA).AsString();
}

// The outer loop starts one account. The inner loop walks that account's rows, accumulating item
// and account totals, and breaks back to the outer loop at the first row of the next account or at
// the end.
void TVaelORPatrimonioDepreciado::ListarDados() {
    const bool analitico = FModelo == 1;
    LinhaEmBranco();
    curPatrimonios->First();
    while (!curPatrimonios->Eof()) {
        const int conta = Campo(ixPATRIMONIO_CONTACTB).AsInteger();
        TRecTotal totalConta, totalItem;
        if (analitico) {
            ImprimirDescricao("Conta Contábil: " + LegendaConta());
            LinhaEmBranco();
        }
        // Starts at -1, which no real item uses, so the first row always opens a new item.
        // contador counts the rows of the current item.
        int itemAtual = -1;
        int contador = 0;
        std::string legendaUltimo;
        while (!curPatrimonios->Eof() && Campo(ixPATRIMONIO_CONTACTB).AsInteger() == conta) {
            if (Campo(ixPATRIMONIO_NUMEROITEM).AsInteger() != itemAtual) {
                totalItem.Zerar();
                itemAtual = Campo(ixPATRIMONIO_NUMEROITEM).AsInteger();
                contador = 0;
            }
            ++contador;
            const double valor = Campo(ixPATRIMONIO_VALORPATRIMONIO).AsFloat();
            if (analitico) {
                const double encargoPeriodo = Campo(ixPATRIMONIO_ENCARGOTOTAL).AsFloat();
                const double taxa = Campo(ixPATRIMONIO_PERCENTENCARGO).AsFloat();
                const std::string chapa = Campo(ixPATRIMONIO_NUMEROCHAP).AsString();
                RepParam("RNroLcto", Campo(ixPATRIMONIO_CODPATOBJCTB).AsStringView());
                RepParam("RItem", rtl::FormatFloat(kItem, itemAtual));
                RepParam("RAdicao", Campo(ixPATRIMONIO_NUMEROADICAO).AsStringView());
                RepParam("RDescricao", (chapa.empty() ? std::string() : "Chap.:" + chapa + " - Desc.:") +
                                           Campo(ixPATRIMONIO_DESCRPATRIMONIO).AsString());
                RepParam("RDataAquisicao", Campo(ixPATRIMONIO_DATALCTOPAT).AsStringView());
                RepParam("RQuantidade", Campo(ixPATRIMONIO_QUANTIDADE).AsStringView());
                RepParam("RValorPatrimonio", Moeda(valor));
                RepParam("RValorEncargo", Moeda(Campo(ixPATRIMONIO_VALORENCARGOACUM).AsFloat()));
                RepParam("RValorEncargoPeriodo", Moeda(encargoPeriodo));
                RepParam("RValorResidual", Moeda(0));
                RepParam("RTaxaItem", rtl::FormatFloat("##0.00", taxa) + " %");
                // Monthly quota = value / ((100 / rate) × 12). At a rate of 10 this is 1200 / 120
                // = 10,00, and at a rate of 20 it is 1200 / 60.
                RepParam("RQuotaMensal", Moeda(korm::Dividir(valor, korm::Dividir(100, taxa) * 12)));
                // Share charged in the period, as a percentage of the value: 100 of charges on
                // 1000 gives 10,00.
                RepParam("RPercEncargo", Moeda(korm::Dividir(encargoPeriodo * 100, valor)));
                Report->RepPrintSection(kSecaoRegistro);
                LinhaEmBranco();
                Report->RepPrintSection(kSecaoValores);
            }
            totalItem.ValorPatrimonio += valor;
            totalConta.ValorPatrimonio += valor;
            // The caption is taken before Next, because afterwards the cursor sits on the next
            // account or at the end. The account total prints this caption.
            legendaUltimo = LegendaConta();

            curPatrimonios->Next();
            const bool fimConta = curPatrimonios->Eof() || Campo(ixPATRIMONIO_CONTACTB).AsInteger() != conta;
            // An item total prints only when the item had more than one row. It prints when the
            // next row starts another item or ends the account.
            if (contador > 1 && (fimConta || Campo(ixPATRIMONIO_NUMEROITEM).AsInteger() != itemAtual))
                ImprimirTotal("*** Total Item " + rtl::FormatFloat(kItem, itemAtual), totalItem);
            if (fimConta) {
                if (analitico) {
                    LinhaEmBranco();
                    ImprimirTotal("*** Total Conta Contábil  " + legendaUltimo, totalConta);
                } else {
                    ImprimirTotal("Conta Contábil: " + legendaUltimo, totalConta);
                }
                LinhaEmBranco();
                // The account total reaches the establishment total only when several
                // establishments are selected, but it always reaches the period total.
                if (FMultiplaSelecaoFilial) FTotalFilial.Somar(totalConta);
                FTotalPeriodo.Somar(totalConta);
                break;
            }
        }
    }
}

// Prints only the value column of the total; the section follows the model.
void TVaelORPatrimonioDepreciado::ImprimirTotal(const std::string& texto, const TRecTotal& total) {
    RepParam("RTexto", texto);
    RepParam("RValorPatrimonio", Moeda(total.ValorPatrimonio));
    Report->RepPrintSection(FModelo == 1 ? kSecaoTotalAnalitico : kSecaoTotalSintetico);
}

}  // namespace vael::VaelORPatrimonioDepreciado
