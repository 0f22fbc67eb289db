/*
 * For each row of the main query, which names a company and an establishment, prints that
 * establishment's asset accounting tables from TABELACTBPAT. Each asset account gets a heading,
 * then one line for each posting event in kEventos. Each line shows the event's account, its
 * classification and description, the event title, and the history text that the schema function
 * fisVMontarHist builds. The chart of accounts is reloaded only when the company changes, and the
 * tables dataset is refreshed for each establishment. The history table is read once, at the first
 * establishment that has tables. The run scope frees all three datasets when ImprimirInterno ends.
 */
#include "VaelORTabelaCtbPat.h"

#include <array>

#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

namespace vael::VaelORTabelaCtbPat {

namespace {

constexpr int kSecaoTitulos = 8;  // column captions, printed by the header under it
constexpr int kSecaoConta = 9;    // account heading
constexpr int kSecaoEvento = 10;  // one posting event
constexpr int kSecaoTexto = 11;   // establishment caption or blank line

// The three column names of one event in TABELACTBPAT. ImprimirTabela resolves them to field
// indexes by name, so each must appear in kSqlTabela's select list.
struct TEvento {
    const char* titulo;
    const char* conta;
    const char* historico;
    const char* complemento;
};

// The posting events in the order they print.
constexpr std::array<TEvento, 12> kEventos{{
    {"Débito Encargo", "CONTACTBDEBENC", "CODIGOHISTCTBDEBENC", "COMPLHISTCTBDEBENC"},
    {"Crédito Encargo", "CONTACTBCREDENC", "CODIGOHISTCTBCREDENC", "COMPLHISTCTBCREDENC"},
    {"Custo de Reavaliação", "CONTACTBREAVCUSTO", "CODIGOHISTCTBREAVCUSTO", "COMPLHISTCTBREAVCUSTO"},
    {"Custo Venda", "CONTACTBVENDACUSTO", "CODIGOHISTCTBVENDACUSTO", "COMPLHISTCTBVENDACUSTO"},
    {"Custo Perda", "CONTACTBPERDACUSTO", "CODIGOHISTCTBPERDACUSTO", "COMPLHISTCTBPERDACUSTO"},
    {"Baixa Encargo", "CONTACTBBAIXAENC", "CODIGOHISTCTBBAIXAENC", "COMPLHISTCTBBAIXAENC"},
    {"Transf. de Encargo Filiais", "CONTACTBTRANSFENCFILIAIS", "CODIGOHISTCTBTRANSFENC", "COMPLHISTCTBTRANSFENC"},
    {"Transf. de Custo Filiais", "CONTACTBTRANSFCUSTOFILIAIS", "CODIGOHISTCTBTRANSFCUSTO", "COMPLHISTCTBTRANSFCUSTO"},
    {"Debite PIS", "CONTACTBDEBITOPIS", "CODIGOHISTCTBDEBITOPIS", "COMPLHISTCTBDEBITOPIS"},
    {"Credite PIS", "CONTACTBCREDITOPIS", "CODIGOHISTCTBCREDITOPIS", "COMPLHISTCTBCREDITOPIS"},
    {"Debite COFINS", "CONTACTBDEBITOCOFINS", "CODIGOHISTCTBDEBITOCOFINS", "COMPLHISTCTBDEBITOCOFINS"},
    {"Credite COFINS", "CONTACTBCREDITOCOFINS", "CODIGOHISTCTBCREDITOCOFINS", "COMPLHISTCTBCREDITOCOFINS"},
}};

// The inner join drops a table whose CONTACTB has no chart entry for the company. The placeholders
// take the company and establishment that CarregarTabelaCtbPat binds.
const char* const kSqlTabela =
    "select T.CONTACTB ,T.CONTACTBDEBENC ,T.COMPLHISTCTBDEBENC ,T.CODIGOHISTCTBDEBENC ,T.CONTACTBCREDENC "
    ",T.COMPLHISTCTBCREDENC ,T.CODIGOHISTCTBCREDENC ,T.CONTACTBREAVCUSTO ,T.CODIGOHISTCTBREAVCUSTO "
    ",T.COMPLHISTCTBREAVCUSTO ,T.CONTACTBVENDACUSTO ,T.CODIGOHISTCTBVENDACUSTO ,T.COMPLHISTCTBVENDACUSTO "
    ",T.CONTACTBPERDACUSTO ,T.CODIGOHISTCTBPERDACUSTO ,T.COMPLHISTCTBPERDACUSTO ,T.CONTACTBBAIXAENC "
    ",T.CODIGOHISTCTBBAIXAENC ,T.COMPLHISTCTBBAIXAENC ,T.CONTACTBTRANSFENCFILIAIS ,T.CODIGOHISTCTBTRANSFENC "
    ",T.COMPLHISTCTBTRANSFENC ,T.CONTACTBTRANSFCUSTOFILIAIS ,T.CODIGOHISTCTBTRANSFCUSTO "
    ",T.COMPLHISTCTBTRANSFCUSTO ,T.CONTACTBDEBITOPIS ,T.CODIGOHISTCTBDEBITOPIS ,T.COMPLHISTCTBDEBITOPIS "
    ",T.CONTACTBDEBITOCOFINS ,T.CODIGOHISTCTBDEBITOCOFINS ,T.COMPLHISTCTBDEBITOCOFINS ,T.CONTACTBCREDITOPIS "
    ",T.CODIGOHISTCTBCREDITOPIS ,T.COMPLHISTCTBCREDITOPIS ,T.CONTACTBCREDITOCOFINS "
    ",T.CODIGOHISTCTBCREDITOCOFINS ,T.COMPLHISTCTBCREDITOCOFINS ,P.CLASSIFCONTA ,P.DESCRCONTA from TABELACTBPAT "
    "T join PLANOESPEC P on P.CODIGOEMPRESA = T.CODIGOEMPRESA and P.CONTACTB = T.CONTACTB where "
    "T.CODIGOEMPRESA = :CodigoEmpresa and T.CODIGOESTAB = :CodigoEstab ";

const char* const kSqlPlano =
    "select CONTACTB ,DESCRCONTA ,CLASSIFCONTA from PLANOESPEC  where CODIGOEMPRESA = :CodigoEmpresa ";

// Not filtered by company, so one load serves every row of the run.
const char* const kSqlHistorico = "select CODIGOHISTCTB ,DESCRHISTCTB from HISTORICOCTB ";

}  // namespace

std::string TVaelORTabelaCtbPat::Versao() { return "[versao: 1.1.25.0]"; }

void TVaelORTabelaCtbPat::DoParamChange(void*, korm::TnpqParamItem*) {}
void TVaelORTabelaCtbPat::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TVaelORTabelaCtbPat::DoParamExit(void*, korm::TnpqParamItem*) {}

void TVaelORTabelaCtbPat::ImprimirInterno() {
    if (Query == nullptr || Query->IsEmpty()) return;

    const int ixCodigoEstab = Query->FieldByName("CODIGOESTAB").Index();
    const int ixCodigoEmpresa = Query->FieldByName("CODIGOEMPRESA").Index();
    // ixApelidoEstab is a member because ImprimirTabela reads the establishment's short name
    // through it.
    ixApelidoEstab = Query->FieldByName("APELIDOESTAB").Index();
    const std::string textoEstab = RepParam("pCodigoEstab");
    // StrToIntDef yields 0 for an empty text, for "0", and for anything that is not one integer,
    // such as "1-3". All of these count as several establishments, and then each table starts with
    // a "Filial:" caption.
    FMultiplaSelecaoFilial = rtl::StrToIntDef(textoEstab, 0) == 0;
    // Only numbers parsed out of the text reach the SQL; a text that is no interval raises here,
    // before the header exists.
    FFiltroConta = korm::FilterInterval({"T.CONTACTB"}, rtl::Trim(RepParam("pCodigoTabCtb")), {1}, true, 0);
    // The pointers are nulled before the scope registers them, so the Carregar methods see null
    // and create their datasets on first use.
    curTabelaCtbPat = curHistoricoCtb = curPlanoEspec = nullptr;

    korm::TRunScope execucao(*this);
    execucao.LiberarAoFim(curTabelaCtbPat);
    execucao.LiberarAoFim(curPlanoEspec);
    execucao.LiberarAoFim(curHistoricoCtb);
    korm::TArgsCabecalho cabecalho;
    cabecalho.Larguras = {12, 12};
    cabecalho.SecaoTitulos = kSecaoTitulos;
    cabecalho.TextoEstab = rtl::Trim(textoEstab);
    execucao.CriarCabecalho(cabecalho);

    // total and contador only feed CSLShowProgress.
    const int total = Query->RecordCount();
    int contador = 0;
    // -1 matches no company, so the first row always loads the chart. After that, the chart is
    // reloaded only when consecutive rows change company.
    FCodigoEmpresa = -1;
    Query->First();
    while (!Query->Eof()) {
        const int empresa = Query->Fields(ixCodigoEmpresa).AsInteger();
        if (empresa != FCodigoEmpresa) {
            FCodigoEmpresa = empresa;
            CarregarPlanoEspec();
        }
        FCodigoEstab = Query->Fields(ixCodigoEstab).AsInteger();
        FCabecalho->Executar(FCodigoEmpresa);
        CarregarTabelaCtbPat();
        ImprimirTabela();
        Report->CSLShowProgress(++contador, total);
        Query->Next();
    }
}

void TVaelORTabelaCtbPat::CarregarPlanoEspec() {
    // Later calls rerun the same query for the new company, keeping the index and the field
    // indexes cached on the first call.
    if (curPlanoEspec != nullptr) {
        korm::RefreshSQL(curPlanoEspec, {FCodigoEmpresa}, true);
        return;
    }
    curPlanoEspec = korm::ExecutarSQL(kSqlPlano, {FCodigoEmpresa}, true, true, -1, "", nullptr, true);
    curPlanoEspec->SetIndexFieldNames("CONTACTB");
    ixPE_DescrConta = curPlanoEspec->FieldByName("DESCRCONTA").Index();
    ixPE_ClassifConta = curPlanoEspec->FieldByName("CLASSIFCONTA").Index();
}

void TVaelORTabelaCtbPat::CarregarTabelaCtbPat() {
    const rtl::VariantArray valores{FCodigoEmpresa, FCodigoEstab};
    if (curTabelaCtbPat != nullptr) {
        korm::RefreshSQL(curTabelaCtbPat, valores, true);
        return;
    }
    std::string sql = kSqlTabela;
    // The account filter is joined only when the dataset is first built. Later refreshes keep that
    // SQL and change only the company and establishment, which works because FFiltroConta is fixed
    // for the whole run.
    if (!FFiltroConta.empty()) sql += FFiltroConta + "\r\n";
    curTabelaCtbPat = korm::ExecutarSQL(sql, valores, true, true, -1, "", nullptr, true);
    // Accounts print in classification order.
    curTabelaCtbPat->SetIndexFieldNames("CLASSIFCONTA");
}

void TVaelORTabelaCtbPat::CarregarHistoricoCtb() {
    if (curHistoricoCtb != nullptr) return;
    curHistoricoCtb = korm::ExecutarSQL(kSqlHistorico, {}, true, true, -1, "", nullptr, true);
    curHistoricoCtb->SetIndexFieldNames("CODIGOHISTCTB");
    ixHC_DescrHistCtb = curHistoricoCtb->FieldByName("DESCRHISTCTB").Index();
}

void TVaelORTabelaCtbPat::ImprimirTabela() {
    // An establishment with no tables prints nothing, not even its "Filial:" caption.
    if (curTabelaCtbPat->IsEmpty()) return;
    CarregarHistoricoCtb();

    korm::TnClientDataSet& t = *curTabelaCtbPat;
    const int ixConta = t.FieldByName("CONTACTB").Index();
    const int ixClassif = t.FieldByName("CLASSIFCONTA").Index();
    const int ixDescr = t.FieldByName("DESCRCONTA").Index();
    struct TIndices {
        int conta, historico, complemento;
    };
    std::array<TIndices, kEventos.size()> ix{};
    for (std::size_t i = 0; i < kEventos.size(); ++i)
        ix[i] = {t.FieldByName(kEventos[i].conta).Index(), t.FieldByName(kEventos[i].historico).Index(),
                 t.FieldByName(kEventos[i].complemento).Index()};

    korm::TnpqSchema& schema = Report->Schema().RepVar();
    auto ImprimirEvento = [&](const TEvento& evento, const TIndices& i) {
        RepParam("RContaContabil", t.Fields(i.conta).AsStringView());
        // The event's account is looked up in the chart. An account absent from the chart prints
        // an empty classification.
        RepParam("RClassificacao", DescricaoConta(t.Fields(i.conta).AsFloat()));
        RepParam("RHistorico", evento.titulo);
        const int fn = schema.FindFunction("fisVMontarHist");
        // fisVMontarHist receives the description for the event's history code and the event's
        // complement. Its result, as text, fills RComplemento.
        const rtl::Variant texto = schema.CallFunction(
            fn, nullptr, {GetDescrHistorico(t.Fields(i.historico).AsInteger()), t.Fields(i.complemento).AsString()});
        RepParam("RComplemento", rtl::VarToStr(texto));
        RepPrintSection(kSecaoEvento);
    };

    if (FMultiplaSelecaoFilial) {
        RepParam("RTexto", "Filial: " + Query->Fields(ixApelidoEstab).AsString());
        RepPrintSection(kSecaoTexto);
        LinhaEmBranco();
    }
    t.First();
    while (!t.Eof()) {
        // The heading is the account, " - ", its classification, two blanks and its description.
        RepParam("RContaContabil", t.Fields(ixConta).AsString() + " - " + t.Fields(ixClassif).AsString() + "  " +
                                       t.Fields(ixDescr).AsString());
        RepPrintSection(kSecaoConta);
        // Every account prints all twelve events in kEventos order, whether or not the event's
        // account column holds a value.
        for (std::size_t i = 0; i < kEventos.size(); ++i) ImprimirEvento(kEventos[i], ix[i]);
        LinhaEmBranco();
        t.Next();
    }
}

std::string TVaelORTabelaCtbPat::DescricaoConta(double conta) {
    // FindKey searches the CONTACTB index set in CarregarPlanoEspec. A miss gives an empty string.
    if (!curPlanoEspec->FindKey({conta})) return std::string();
    return curPlanoEspec->Fields(ixPE_ClassifConta).AsString() + "  " +
           curPlanoEspec->Fields(ixPE_DescrConta).AsString();
}

std::string TVaelORTabelaCtbPat::GetDescrHistorico(int codigo) {
    // Keyed on CODIGOHISTCTB. A code that is not found yields an empty description.
    if (!curHistoricoCtb->FindKey({codigo})) return std::string();
    return curHistoricoCtb->Fields(ixHC_DescrHistCtb).AsString();
}

void TVaelORTabelaCtbPat::LinhaEmBranco() {
    RepParam("RTexto", std::string());
    // The blank separator prints only when CanPrintSection allows section 11. Otherwise it is
    // skipped.
    if (Report->CanPrintSection(kSecaoTexto)) RepPrintSection(kSecaoTexto);
}

}  // namespace vael::VaelORTabelaCtbPat
