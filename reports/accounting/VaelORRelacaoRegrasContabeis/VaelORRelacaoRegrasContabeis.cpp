/*
 * Lists one company's accounting rules from PatTabelaCtbLcto, grouped by the CONTACTB account.
 * ImprimirInterno reads the report parameters into the F* fields. MontarSQL and ValorDescricao
 * turn those fields into the query text and its bound values. The resulting dataset is sorted by
 * its own index and read through the TMapTabela field map. ImprimirRegistros then walks it once:
 * it prints a group header whenever CONTACTB changes, and for each rule a detail section followed
 * by extra sections for the rest of the history that QuebrarLinhas wrapped.
 */
#include "VaelORRelacaoRegrasContabeis.h"

#include <array>
#include <utility>

#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "dataaccess/valuehelpers.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

namespace vael::VaelORRelacaoRegrasContabeis {

namespace {

constexpr int kSecaoTitulos = 8;      // column captions, printed by the header under it
constexpr int kSecaoRegra = 9;        // one rule
constexpr int kSecaoGrupo = 10;       // group header: the asset account
constexpr int kSecaoGrupoLinha = 12;  // group header: the line under the account
constexpr int kSecaoHistorico = 11;   // a further line of a rule's history

// Every join is a left join, so a rule whose account, history or establishment has no match is
// still listed, with empty names. The single placeholder :pCodigoEmpresa appears twice and takes
// the one company value bound first.
const char* const kSqlRegras =
    "select distinct Lcto.CONTACTB, Lcto.Seq, Lcto.CodigoEstab, Lcto.TIPOLANCAMENTO, Lcto.Natureza, "
    "Lcto.REGRAVALORLCTOCTB, Lcto.CONTACTBLCTO, Pla.ClassifConta, Pla.DescrConta DescCONTACTBLCTO, "
    "TabCTB.Descrisao DescCONTACTB, Lcto.CODIGOHISTCTB, Historico.DESCRHISTCTB, Lcto.COMPLHISTCTB, "
    "ESTAB.NomeEstab, ESTAB.InscrFederal  from PatTabelaCtbLcto Lcto  left join PATTABELACTB TabCTB    on "
    "TABCTB.contactb = Lcto.contactb    and TabCTB.codigoempresa = Lcto.CodigoEmpresa  left join PLANOESPEC Pla    "
    "on Pla.contactb = Lcto.CONTACTBLCTO    and Pla.codigoempresa = Lcto.CodigoEmpresa  left join HISTORICOCTB "
    "Historico    on Historico.CODIGOHISTCTB = Lcto.CODIGOHISTCTB  left join ESTAB    on ESTAB.CodigoEstab = "
    "Lcto.CodigoEstab    and ESTAB.CodigoEmpresa = :pCodigoEmpresa  where    Lcto.CodigoEmpresa = :pCodigoEmpresa ";

// Lower- and upper-case forms of the accented letters both databases fold alike: their upper()
// folds ASCII only on these text columns, so the SQL replaces these first.
constexpr std::array<std::pair<const char*, const char*>, 24> kAcentos{{
    {"á", "Á"}, {"à", "À"}, {"â", "Â"}, {"ã", "Ã"}, {"ä", "Ä"}, {"é", "É"}, {"è", "È"}, {"ê", "Ê"},
    {"ë", "Ë"}, {"í", "Í"}, {"ì", "Ì"}, {"î", "Î"}, {"ï", "Ï"}, {"ó", "Ó"}, {"ò", "Ò"}, {"ô", "Ô"},
    {"õ", "Õ"}, {"ö", "Ö"}, {"ú", "Ú"}, {"ù", "Ù"}, {"û", "Û"}, {"ü", "Ü"}, {"ç", "Ç"}, {"ñ", "Ñ"},
}};

// The SQL expression folding a column as DobrarCaixa folds a text.
std::string ExpressaoDobrada(const std::string& coluna) {
    // Each accent pair wraps the previous expression, so the first pair gives replace(coluna, 'á',
    // 'Á') and the last pair is outermost. upper() is applied only after all 24 replacements.
    std::string e = coluna;
    for (const auto& [minuscula, maiuscula] : kAcentos)
        e = std::string("replace(") + e + ", '" + minuscula + "', '" + maiuscula + "')";
    return "upper(" + e + ")";
}

// Used both in the SQL escape clause and when ValorDescricao escapes the pattern, so the two
// always agree.
constexpr char kEscape = '\\';

}  // namespace

std::string DobrarCaixa(const std::string& texto) {
    std::string t = rtl::UpperCase(texto);
    for (const auto& [minuscula, maiuscula] : kAcentos) t = rtl::StringReplaceAll(t, minuscula, maiuscula);
    return t;
}

void TMapTabela::DeclararCampos(korm::TFieldBinder& b) {
    b.Campo("Seq", Seq);
    b.Campo("TIPOLANCAMENTO", TIPOLANCAMENTO);
    b.Campo("Natureza", Natureza);
    b.Campo("CONTACTBLCTO", CONTACTBLCTO);
    b.Campo("ClassifConta", ClassifConta);
    b.Campo("DescCONTACTBLCTO", DescCONTACTBLCTO);
    b.Campo("CONTACTB", CONTACTB);
    b.Campo("DescCONTACTB", DescCONTACTB);
    b.Campo("CODIGOHISTCTB", CODIGOHISTCTB);
    b.Campo("DESCRHISTCTB", DESCRHISTCTB);
    b.Campo("COMPLHISTCTB", COMPLHISTCTB);
    b.Campo("REGRAVALORLCTOCTB", REGRAVALORLCTOCTB);
    b.Campo("CodigoEstab", CodigoEstab);
    b.Campo("NomeEstab", NomeEstab);
    b.Campo("InscrFederal", InscrFederal);
}

std::string TVaelORRelacaoRegrasContabeis::Versao() { return "[versao: 1.1.25.0]"; }

void TVaelORRelacaoRegrasContabeis::DoParamChange(void*, korm::TnpqParamItem*) {}
void TVaelORRelacaoRegrasContabeis::DoParamEnter(void*, korm::TnpqParamItem*) {}
void TVaelORRelacaoRegrasContabeis::DoParamExit(void*, korm::TnpqParamItem*) {}

std::string TVaelORRelacaoRegrasContabeis::MontarSQL() const {
    std::string sql = kSqlRegras;
    // Both interval texts are parsed strictly: only their numbers reach the SQL.
    if (!FCodigoEstab.empty()) sql += korm::FilterInterval({"Lcto.CODIGOESTAB"}, FCodigoEstab, {1}, true, 1);
    // An empty interval text adds no condition, so every establishment or every posted account is
    // listed.
    if (!FTabelaContabil.empty()) sql += korm::FilterInterval({"Lcto.CONTACTBLCTO"}, FTabelaContabil, {1}, true, 1);
    // The user's text is a bound value, never part of the SQL.
    if (!FDescricaoHistorico.empty())
        sql += "   and " + ExpressaoDobrada("Historico.DESCRHISTCTB") + " like :pDescricao escape '" + kEscape + "'";
    // Only the value 1 gives the kind-first order. Any other number, such as 2 or 7, sorts by
    // establishment right after the account.
    if (FOrdenacao == 1)
        sql +=
            "  order by Lcto.CONTACTB, Lcto.TIPOLANCAMENTO, Lcto.REGRAVALORLCTOCTB, Lcto.Natureza, Lcto.CodigoEstab ";
    else
        sql += " order by Lcto.CONTACTB, Lcto.CodigoEstab, Lcto.TIPOLANCAMENTO, Lcto.REGRAVALORLCTOCTB, Lcto.Natureza ";
    return sql;
}

// Example: the text "10%" folds to "10%" and becomes "%10\%%". The "%" that was typed matches a
// literal percent sign, and only the outer two act as wildcards.
std::string TVaelORRelacaoRegrasContabeis::ValorDescricao() const {
    std::string padrao = "%";
    for (char c : DobrarCaixa(FDescricaoHistorico)) {
        if (c == '%' || c == '_' || c == kEscape) padrao += kEscape;
        padrao += c;
    }
    return padrao + "%";
}

void TVaelORRelacaoRegrasContabeis::ImprimirInterno() {
    // The list names the company of the main query's current row; without a row the company
    // does not exist and there is nothing to list (nor a name for the header).
    if (Query == nullptr || Query->IsEmpty()) return;
    // The company is read as an integer from the report's own parameters. StrToInt on pOrdenacao
    // raises on a non-integer before any query runs.
    FCodigoEmpresa = Report->GetParams().Param("pCodigoEmpresa")->GetAsInteger();
    FCodigoEstab = rtl::Trim(RepParamDef("pCodigoEstab", ""));
    FTabelaContabil = rtl::Trim(RepParamDef("pContaCTB", ""));
    FOrdenacao = rtl::StrToInt(RepParamDef("pOrdenacao", "1"));
    FDescricaoHistorico = rtl::Trim(RepParamDef("pDescricao", ""));

    const std::string sql = MontarSQL();
    rtl::VariantArray valores{FCodigoEmpresa};
    if (!FDescricaoHistorico.empty()) valores.push_back(ValorDescricao());

    korm::TRunScope execucao(*this);
    FCdsRegrasContabeis = nullptr;
    // The pointer is nulled and registered with the run scope before it is assigned, so the scope
    // releases whatever ExecutarSQL returns.
    execucao.LiberarAoFim(FCdsRegrasContabeis);
    FCdsRegrasContabeis = korm::ExecutarSQL(sql, valores, true, false, -1, "", nullptr, true);
    // The two databases place a rule without establishment at opposite ends of its group; the
    // dataset's own index puts it first on both, and the sequence settles the remaining ties.
    FCdsRegrasContabeis->SetIndexFieldNames(FOrdenacao == 1
                                                ? "CONTACTB;TIPOLANCAMENTO;REGRAVALORLCTOCTB;Natureza;CodigoEstab;Seq"
                                                : "CONTACTB;CodigoEstab;TIPOLANCAMENTO;REGRAVALORLCTOCTB;Natureza;Seq");
    // The map belongs to the dataset. Mapeado makes MapearFields bind its fields only the first
    // time this dataset's map is requested.
    FTabela = &FCdsRegrasContabeis->ObterMapeamento<TMapTabela>();
    if (!FTabela->Mapeado) {
        korm::FieldMapper::MapearFields(*FTabela, *FCdsRegrasContabeis);
        FTabela->Mapeado = true;
    }
    ImprimirRegistros(execucao);
}

void TVaelORRelacaoRegrasContabeis::ImprimirRegistros(korm::TRunScope& execucao) {
    FCdsRegrasContabeis->First();
    korm::TArgsCabecalho cabecalho;
    cabecalho.Larguras = {11, 11};
    cabecalho.SecaoTitulos = kSecaoTitulos;
    cabecalho.TextoEstab = rtl::Trim(RepParam("pCodigoEstab"));
    execucao.CriarCabecalho(cabecalho);

    PreencherEmpresa();
    // Seeding the previous account from the first row keeps MudouConta false there, so the first
    // group header prints once before the loop. With no rows, that header still prints as " - ".
    FContaCTBLctoAnterior = FTabela->CONTACTB->AsInteger();
    PreencherGrupo();
    ImprimirCabecalhoGrupo();
    while (!FCdsRegrasContabeis->Eof()) {
        if (MudouConta()) {
            FContaCTBLctoAnterior = FTabela->CONTACTB->AsInteger();
            PreencherGrupo();
            ImprimirCabecalhoGrupo();
        }
        PreencherDetalhe();
        ImprimirDetalhe();
        FCdsRegrasContabeis->Next();
    }
}

void TVaelORRelacaoRegrasContabeis::PreencherEmpresa() {
    RepParam("pNomeEmpresa", Query->FieldByName("NOMEEstab").AsString());
    RepParam("pInscrFederal", Query->FieldByName("InscrFederal").AsString());
    RepParam("pPag", rtl::IntToStr(Report->GetPageNo() + 1));
}

void TVaelORRelacaoRegrasContabeis::PreencherGrupo() {
    RepParam("pContaContabilLcto", FTabela->CONTACTB->AsString() + " - " + FTabela->DescCONTACTB->AsString());
}

void TVaelORRelacaoRegrasContabeis::ImprimirCabecalhoGrupo() {
    RepPrintSection(kSecaoGrupo);
    RepPrintSection(kSecaoGrupoLinha);
}

void TVaelORRelacaoRegrasContabeis::PreencherDetalhe() {
    RepParam("pSeq", FTabela->Seq->AsString());
    RepParam("pEstabelecimento", FTabela->CodigoEstab->AsString() + " - " + FTabela->NomeEstab->AsString());
    RepParam("pTipoLancamento", GetTipoLancamento());
    RepParam("pNatureza", GetNatureza());
    RepParam("pContaContabil", FTabela->CONTACTBLCTO->AsString() + " - " + FTabela->DescCONTACTBLCTO->AsString());
    // QuebrarLinhas never returns an empty vector, so front() always finds a line, even for an
    // empty history.
    FLinhasHistorico = QuebrarLinhas(MontarHistorico(), kLarguraHistorico);
    RepParam("pHistoricoContabil", FLinhasHistorico.front());
    RepParam("pRegraContabil", FTabela->REGRAVALORLCTOCTB->AsString());
}

// The rule's own section carries the first history line. Each further line reuses
// pHistoricoContabil and prints in section 11.
void TVaelORRelacaoRegrasContabeis::ImprimirDetalhe() {
    RepPrintSection(kSecaoRegra);
    for (std::size_t i = 1; i < FLinhasHistorico.size(); ++i) {
        RepParam("pHistoricoContabil", FLinhasHistorico[i]);
        RepPrintSection(kSecaoHistorico);
    }
}

// Example: "abcde fghij" at width 5 has 11 code points. A blank sits exactly at 5, so the first
// line is "abcde". That blank is skipped to reach 6, and the five characters left fit as "fghij".
std::vector<std::string> TVaelORRelacaoRegrasContabeis::QuebrarLinhas(const std::string& texto, std::size_t largura) {
    // Byte offset of each code point, so that a line never ends inside a character.
    std::vector<std::size_t> inicio;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so only lead bytes get an entry. The
    // extra entry at texto.size() lets inicio[ate] mark the end of the last character.
    for (std::size_t i = 0; i < texto.size(); ++i)
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) inicio.push_back(i);
    inicio.push_back(texto.size());
    const std::size_t total = inicio.size() - 1;
    std::vector<std::string> linhas;
    std::size_t de = 0;  // code point where the current line starts
    while (total - de > largura) {
        std::size_t ate = de + largura;  // the line is [de, ate); a blank at `ate` ends it exactly
        std::size_t quebra = ate;
        while (quebra > de && texto[inicio[quebra]] != ' ') --quebra;
        // With no blank after de within reach, quebra falls back to de and the word is cut at
        // exactly largura characters.
        if (quebra > de) ate = quebra;
        std::string linha = texto.substr(inicio[de], inicio[ate] - inicio[de]);
        while (!linha.empty() && linha.back() == ' ') linha.pop_back();
        linhas.push_back(std::move(linha));
        de = ate;
        while (de < total && texto[inicio[de]] == ' ') ++de;
    }
    // An empty text never enters the loop and still yields one empty line.
    if (de < total || linhas.empty()) linhas.push_back(texto.substr(inicio[de]));
    return linhas;
}

std::string TVaelORRelacaoRegrasContabeis::GetTipoLancamento() const {
    // Case is folded first, so "lf" also reads as "Fiscal". Any other code, such as "LS" or "XX",
    // prints "Societário".
    return rtl::UpperCase(FTabela->TIPOLANCAMENTO->AsString()) == "LF" ? "Fiscal" : "Societário";
}

std::string TVaelORRelacaoRegrasContabeis::GetNatureza() const {
    return FTabela->Natureza->AsInteger() == 1 ? "Debito" : "Credito";
}

// Each "|"-separated complement piece replaces the first remaining "[DICTEXTO]" in turn. So "mes"
// against two placeholders gives "Deprec. mes de [DICTEXTO]".
std::string TVaelORRelacaoRegrasContabeis::MontarHistorico() const {
    std::string t = korm::SubstituirDic(FTabela->DESCRHISTCTB->AsString(), "", "");
    for (const std::string& peca : korm::StrToStrArray(FTabela->COMPLHISTCTB->AsString(), "|"))
        t = rtl::StringReplaceFirst(t, "[DICTEXTO]", peca);
    return t;
}

bool TVaelORRelacaoRegrasContabeis::MudouConta() const {
    return FTabela->CONTACTB->AsInteger() != FContaCTBLctoAnterior;
}

}  // namespace vael::VaelORRelacaoRegrasContabeis
