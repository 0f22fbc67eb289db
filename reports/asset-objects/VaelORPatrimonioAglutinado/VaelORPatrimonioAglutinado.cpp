/*
 * Lists, for each establishment handed over by PercorrerFiliais, the accounting asset records
 * dated within the period that were formed by merging others, each followed by the records merged
 * into it. ImprimirInterno reads and checks the parameters, builds the account filter and the
 * header inside a run scope, then starts the walk over establishments. ListarFilial loads two
 * datasets for the current company and establishment. The first holds the merged records and the
 * second holds their origins. Both datasets are created on first use and only refreshed with new
 * values afterwards, so they carry over from one establishment to the next. ListarAglutinacoes
 * walks the merged records and, for each one, narrows the origins to its group by an index range.
 */
#include "VaelORPatrimonioAglutinado.h"

#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORPatrimonioAglutinado {

namespace {

// Origins: the group table is joined on its origin column, so each row is a record that went into
// a merge, labelled CODIGOAGLUTINADO with the merged record's code. There is no date condition, so
// origins are listed whatever their date. The trailing blank lets the ORDER BY be appended
// directly.
const char* const kSQLObjetos =
    "select G.CODIGOPATRIMONIOOBJCTB CODIGOAGLUTINADO ,A.CONTACTB ,P.CLASSIFCONTA ,O.DESCRPATRIMONIO "
    ",A.VALORPATRIMONIO from PATRIMONIOOBJCTB A join PATRIMONIOOBJ O on O.CODIGOEMPRESA = A.CODIGOEMPRESA and "
    "O.CODIGOPATRIMONIOOBJ = A.CODIGOPATRIMONIOOBJ join PLANOESPEC P on P.CODIGOEMPRESA = A.CODIGOEMPRESA and "
    "P.CONTACTB = A.CONTACTB join PATRIMONIOOBJGRUPO G on G.CODIGOEMPRESA = A.CODIGOEMPRESA and "
    "G.CODIGOPATRIMONIOOBJCTBORI = A.CODIGOPATRIMONIOOBJCTB where A.CODIGOEMPRESA = :pCodigoEmpresa and "
    "A.CODIGOESTAB = :pCodigoEstab ";

// Merged records: the group table is joined on its merged column, and distinct collapses the one
// row per origin that join yields, so a merge of three origins gives one row. The value is the
// asset's (O.VALORPATRIMONIO), not the record's. The trailing blank lets the account filter be
// appended.
const char* const kSQLAglutinacao =
    "select distinct G.CODIGOPATRIMONIOOBJCTB CODIGOAGLUTINADO ,A.CONTACTB ,A.DATALCTOPAT ,A.NUMERONF "
    ",P.CLASSIFCONTA ,O.DESCRPATRIMONIO ,O.VALORPATRIMONIO from PATRIMONIOOBJCTB A join PLANOESPEC P on "
    "P.CODIGOEMPRESA = A.CODIGOEMPRESA and P.CONTACTB = A.CONTACTB join PATRIMONIOOBJ O on O.CODIGOEMPRESA = "
    "A.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = A.CODIGOPATRIMONIOOBJ join PATRIMONIOOBJGRUPO G on "
    "G.CODIGOEMPRESA = A.CODIGOEMPRESA and G.CODIGOPATRIMONIOOBJCTB = A.CODIGOPATRIMONIOOBJCTB where "
    "A.CODIGOEMPRESA = :pCodigoEmpresa and A.CODIGOESTAB = :pCodigoEstab and A.DATALCTOPAT between :pDataInicial "
    "and :pDataFinal ";

}  // namespace

std::string TVaelORPatrimonioAglutinado::Versao() { return "[versao: 1.1.26.0]"; }

void TVaelORPatrimonioAglutinado::DoParamChange(void*, korm::TnpqParamItem* item) {
    korm::DoParamChangeLivro(Report, item);
}
void TVaelORPatrimonioAglutinado::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TVaelORPatrimonioAglutinado::DoParamExit(void*, korm::TnpqParamItem*) {}

void TVaelORPatrimonioAglutinado::ImprimirInterno() {
    if (Query == nullptr || Query->IsEmpty()) return;

    const std::string textoEstab = LerPeriodoEFiliais();
    // This list judges the text as typed: a number with blanks after it is a multiple selection.
    FMultiplaSelecaoFilial = rtl::StrToIntDef(RepParam("pCodigoEstab"), 0) == 0;
    // Only the text "1" turns book mode on; a missing or non-numeric value gives 0 and leaves it
    // off.
    FExibirLivro = rtl::StrToIntDef(RepParam("pExibirLivro"), 0) == 1;
    // Sheet and book numbers fall back to 1 when missing or not a number.
    const int numFolha = rtl::StrToIntDef(RepParam("pNumFolha"), 1);
    const int numLivro = rtl::StrToIntDef(RepParam("pNumLivro"), 1);
    // Checked here, before the run scope and the header exist, like the account interval below.
    ValidarPeriodo();
    // Parsed before anything exists, so that a text that is no interval stops the run at once.
    FFiltroContaCtb = korm::FilterInterval({"A.CONTACTB"}, rtl::Trim(RepParam("pContaCTB")), {1}, true, 3);

    LocalizarCamposFilial();
    // Nulled so that the first establishment of this run creates both datasets instead of
    // refreshing ones left from an earlier run.
    curObjetos = nullptr;
    curAglutinacao = nullptr;

    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(curObjetos);
    execucao.LiberarAoFim(curAglutinacao);
    // In book mode the header also uses four-digit numbering and the sheet legend. The column
    // captions come from kSecaoTitulos.
    execucao.CriarCabecalho({.ModoLivro = FExibirLivro,
                             .QuatroDigitos = FExibirLivro,
                             .LegendaFolha = FExibirLivro,
                             .Larguras = {11, 11},
                             .SecaoTitulos = kSecaoTitulos,
                             .PrimeiraFolha = numFolha,
                             .NumeroLivro = numLivro,
                             .TextoEstab = textoEstab});
    PercorrerFiliais();
}

// The merged records are loaded first. If there are none, the origins are never queried. If either
// set is empty, the header is not printed, so an establishment with nothing to show leaves no
// trace on the page.
void TVaelORPatrimonioAglutinado::ListarFilial() {
    CarregarAglutinacao();
    if (curAglutinacao->IsEmpty()) return;
    CarregarObjetos();
    if (curObjetos->IsEmpty()) return;
    FCabecalho->Executar(FCodigoEmpresa);
    ListarAglutinacoes();
}

void TVaelORPatrimonioAglutinado::CarregarAglutinacao() {
    // Values follow the placeholder order of kSQLAglutinacao: company, establishment, period start
    // and end.
    const rtl::VariantArray valores = {FCodigoEmpresa, FCodigoEstab, FDataInicial, FDataFinal};
    if (curAglutinacao != nullptr) {
        korm::RefreshSQL(curAglutinacao, valores, true);
        return;
    }
    // The account filter is appended only when the dataset is first created. Refreshes reuse that
    // SQL with new values, and the filter is fixed for the whole run.
    std::string sql = kSQLAglutinacao;
    if (!FFiltroContaCtb.empty()) sql += " " + FFiltroContaCtb;
    curAglutinacao = korm::ExecutarSQL(sql, valores, true, true, -1, "", nullptr, true);
    // This is the print order: by date first, so a merge of 15/01 lists before one of 01/03, then
    // classification, account and code.
    curAglutinacao->SetIndexFieldNames("DATALCTOPAT;CLASSIFCONTA;CONTACTB;CODIGOAGLUTINADO");
    // Field positions are looked up once, because refreshes keep the same SQL and so the same
    // columns.
    auto indice = [this](const char* nome) { return curAglutinacao->FieldByName(nome).Index(); };
    ixAgl_CodigoAglutinado = indice("CODIGOAGLUTINADO");
    ixAgl_ContaCtb = indice("CONTACTB");
    ixAgl_DataLctoPat = indice("DATALCTOPAT");
    ixAgl_NumeroNF = indice("NUMERONF");
    ixAgl_ClassifConta = indice("CLASSIFCONTA");
    ixAgl_DescrPatrimonio = indice("DESCRPATRIMONIO");
    ixAgl_ValorPatrimonio = indice("VALORPATRIMONIO");
}

void TVaelORPatrimonioAglutinado::CarregarObjetos() {
    // Only company and establishment are bound, since origins are not limited to the period.
    const rtl::VariantArray valores = {FCodigoEmpresa, FCodigoEstab};
    if (curObjetos != nullptr) {
        // The refresh drops the range of the last group listed, so the next establishment's
        // origins are all seen again.
        korm::RefreshSQL(curObjetos, valores, true);
        return;
    }
    // Origins of one group that share classification and account keep the order they arrive in;
    // the ORDER BY makes that order the same on every database.
    curObjetos = korm::ExecutarSQL(std::string(kSQLObjetos) + "order by A.CODIGOPATRIMONIOOBJCTB", valores, true, true,
                                   -1, "", nullptr, true);
    // CODIGOAGLUTINADO leads the index, so a one-value range selects a single group. Within it,
    // classification orders the origins, so 1.0 comes before 1.1 and 1.2.
    curObjetos->SetIndexFieldNames("CODIGOAGLUTINADO;CLASSIFCONTA;CONTACTB");
    auto indice = [this](const char* nome) { return curObjetos->FieldByName(nome).Index(); };
    ixObj_CodigoAglutinado = indice("CODIGOAGLUTINADO");
    ixObj_ContaCtb = indice("CONTACTB");
    ixObj_ClassifConta = indice("CLASSIFCONTA");
    ixObj_DescrPatrimonio = indice("DESCRPATRIMONIO");
    ixObj_ValorPatrimonio = indice("VALORPATRIMONIO");
}

void TVaelORPatrimonioAglutinado::ListarAglutinacoes() {
    // The establishment caption is printed only when several establishments were selected.
    if (FMultiplaSelecaoFilial) {
        ImprimirDescricao("Filial: " + ApelidoFilial());
        LinhaEmBranco();
    }
    auto agl = [this](int ix) -> korm::TField& { return curAglutinacao->Fields(ix); };
    auto obj = [this](int ix) -> korm::TField& { return curObjetos->Fields(ix); };
    // The cursor advances at the end of the body, after the group's origins, instead of in the for
    // header.
    for (curAglutinacao->First(); !curAglutinacao->Eof();) {
        RepParam("RData", agl(ixAgl_DataLctoPat).AsStringView());
        // The invoice is zero-padded to six digits, so 123 prints 000123. A record with no invoice
        // prints 000000.
        RepParam("RNumeroNF", rtl::FormatFloat("000000", agl(ixAgl_NumeroNF).AsInteger()));
        RepParam("RContabil", agl(ixAgl_ContaCtb).AsStringView());
        RepParam("RDescricao", agl(ixAgl_ClassifConta).AsString() + "  " + agl(ixAgl_DescrPatrimonio).AsString());
        RepParam("RValor", rtl::FormatFloat("#,##0.00", agl(ixAgl_ValorPatrimonio).AsFloat()));
        Report->RepPrintSection(kSecaoRegistro);
        LinhaEmBranco();
        // Origin lines reuse the same section, so date and invoice are cleared to print blank
        // there. The next merged record sets them again.
        RepParam("RData", std::string());
        RepParam("RNumeroNF", std::string());

        // The group's origins: a range of the index that leads with the group's code, found by
        // binary search instead of a filter looked at on every origin of the establishment.
        const rtl::Variant codigo = agl(ixAgl_CodigoAglutinado).AsVariant();
        curObjetos->SetRange({codigo}, {codigo});
        for (curObjetos->First(); !curObjetos->Eof(); curObjetos->Next()) {
            RepParam("RContabil", obj(ixObj_ContaCtb).AsStringView());
            RepParam("RDescricao", obj(ixObj_ClassifConta).AsString() + "  " + obj(ixObj_DescrPatrimonio).AsString());
            RepParam("RValor", rtl::FormatFloat("#,##0.00", obj(ixObj_ValorPatrimonio).AsFloat()));
            Report->RepPrintSection(kSecaoRegistro);
            LinhaEmBranco();
        }
        curAglutinacao->Next();
        // One extra blank line closes each group, after the blank that follows its last origin.
        LinhaEmBranco();
    }
}

}  // namespace vael::VaelORPatrimonioAglutinado
