#include "suite/TVaelDPConsultaAglutinacao.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "Consulta.h"
#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

namespace vael::suite {

namespace {

using rtl::TDateTime;

using detail::TConsulta;

struct TAlocacao {
    int bem, estab, conta;
    TDateTime inicio, fim;
    bool aberta;
};

// Allocations ordered by item, then start and code, so that one item's allocations are one range.
using TAlocacoes = std::vector<TAlocacao>;

struct TDocumento {
    bool tem = false;
    int numero = 0, pessoa = 0;
    std::string especie, serie, nome, inscricao;
    TDateTime data{};
};

// What a listed item or component row takes from PATBEM (and, for a component, PATBEMAGLUTINACAO).
struct TBem {
    int bem = 0, numero = 0, quantidade = 0;
    std::string descricao, chapa;
    TDateTime aquisicao{};
    bool temGarantia = false;
    TDateTime garantia{};
    double valor = 0;
};

struct TComponente {
    TBem bem;  // quantity and value: what the component brought in
    int aglutinado = 0;
    TDateTime data{};
};

// A date set typed, or as a dd/mm/yyyy text (strict: anything else raises the conversion error).
TDateTime Data(const korm::TnDMParam& p) { return p.GetAsDate(); }

void Definir(korm::TnClientDataSet& ds, const std::vector<std::pair<const char*, korm::TFieldType>>& colunas) {
    ds.FieldDefs().Clear();
    for (const auto& [n, t] : colunas) ds.FieldDefs().Add(n, t);
    ds.CreateDataSet();
}

// Returns the company's allocations that pass `filtros` (SQL conditions on PATBEMCONTACONTABIL
// built by FilterInterval; empty: all), ordered by item, start and code.
TAlocacoes Alocacoes(korm::TConnection* c, int empresa, const std::string& filtros) {
    TAlocacoes alocacoes;
    TConsulta q(
        "select CODIGOBEM, CODIGOESTAB, CONTACTB, DATAINICIAL, DATAFINAL from PATBEMCONTACONTABIL"
        " where CODIGOEMPRESA = :e" +
            filtros + " order by CODIGOBEM, DATAINICIAL, CODIGOBEMCONTACONTABIL",
        {empresa}, c);
    for (q->First(); !q->Eof(); q->Next()) {
        const bool aberta = q->Fields(4).IsNull();
        alocacoes.push_back({q->Fields(0).AsInteger(), q->Fields(1).AsInteger(), q->Fields(2).AsInteger(),
                             q->Fields(3).AsDateTime(), aberta ? TDateTime{} : q->Fields(4).AsDateTime(), aberta});
    }
    return alocacoes;
}

// Returns the latest of the item's allocations live on the date (begun on or before it, not ended
// before it), or null; a binary search finds the item's range.
const TAlocacao* AlocacaoEm(const TAlocacoes& alocacoes, int bem, TDateTime data) {
    const auto porBem = [](const TAlocacao& a, int b) { return a.bem < b; };
    const TAlocacao* achada = nullptr;
    for (auto it = std::lower_bound(alocacoes.begin(), alocacoes.end(), bem, porBem);
         it != alocacoes.end() && it->bem == bem && it->inicio <= data; ++it)
        if (it->aberta || it->fim >= data) achada = &*it;
    return achada;
}

// Returns the classification (CLASSIFCONTA) of each account of the company's chart.
std::unordered_map<int, std::string> Classificacoes(korm::TConnection* c, int empresa) {
    std::unordered_map<int, std::string> classif;
    TConsulta q("select CONTACTB, CLASSIFCONTA from PLANOESPEC where CODIGOEMPRESA = :e", {empresa}, c);
    for (q->First(); !q->Eof(); q->Next()) classif[q->Fields(0).AsInteger()] = q->Fields(1).AsString();
    return classif;
}

// Returns, per item of the company, its first purchase document (TIPODOCUMENTO 0, by posting date,
// then code) with its person.
std::unordered_map<int, TDocumento> PrimeirosDocumentos(korm::TConnection* c, int empresa) {
    std::unordered_map<int, TDocumento> documento;
    TConsulta q(
        "select P.CODIGOBEM, L.NUMERONF, L.ESPECIENF, L.SERIENF, L.DATALCTO, L.CODIGOPESSOA, S.NOMEPESSOA,"
        " S.INSCRFEDERAL from PATBEMDOCUMENTOFISCAL P"
        " join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = P.CODIGODOCUMENTOFISCAL"
        " join PATBEM B on B.CODIGOBEM = P.CODIGOBEM left join PESSOA S on S.CODIGOPESSOA = L.CODIGOPESSOA"
        " where B.CODIGOEMPRESA = :e and P.TIPODOCUMENTO = 0"
        " order by P.CODIGOBEM, L.DATALCTO, L.CODIGODOCUMENTOFISCAL",
        {empresa}, c);
    for (q->First(); !q->Eof(); q->Next()) {
        TDocumento& d = documento[q->Fields(0).AsInteger()];
        if (d.tem) continue;
        d = {true,
             q->Fields(1).AsInteger(),
             q->Fields(5).AsInteger(),
             q->Fields(2).AsString(),
             q->Fields(3).AsString(),
             q->Fields(6).AsString(),
             q->Fields(7).AsString(),
             q->Fields(4).AsDateTime()};
    }
    return documento;
}

// Reads the PATBEM columns of the current row: CODIGOBEM, NUMEROBEM (absent in a component's
// query: -1), DESCRISAO, DATAAQUISICAO (-1 likewise), QUANTIDADE, VALOR, DATAGARANTIA,
// NUMEROCHAPEIRA, by their positions.
TBem LerBem(korm::TnClientDataSet& q, const int (&ix)[8]) {
    TBem b;
    b.bem = q.Fields(ix[0]).AsInteger();
    if (ix[1] >= 0) b.numero = q.Fields(ix[1]).AsInteger();
    b.descricao = q.Fields(ix[2]).AsString();
    if (ix[3] >= 0) b.aquisicao = q.Fields(ix[3]).AsDateTime();
    b.quantidade = q.Fields(ix[4]).AsInteger();
    b.valor = q.Fields(ix[5]).AsFloat();
    b.temGarantia = !q.Fields(ix[6]).IsNull();
    if (b.temGarantia) b.garantia = q.Fields(ix[6]).AsDateTime();
    b.chapa = q.Fields(ix[7]).AsString();
    return b;
}

// Returns the components agglutinated in the period (PATBEMAGLUTINACAO rows of the company's items
// dated within it), by agglutinated item, then component.
std::vector<TComponente> ComponentesDoPeriodo(korm::TConnection* c, int empresa, TDateTime inicio, TDateTime fim) {
    std::vector<TComponente> componentes;
    TConsulta q(
        "select A.CODIGOBEM, A.CODIGOBEMAGLUTINADO, A.DATAAGLUTINACAO, A.QUANTIDADE, A.VALOR, B.DESCRISAO,"
        " B.DATAGARANTIA, B.NUMEROCHAPEIRA from PATBEMAGLUTINACAO A join PATBEM B on B.CODIGOBEM = A.CODIGOBEM"
        " where B.CODIGOEMPRESA = :e and A.DATAAGLUTINACAO >= :i and A.DATAAGLUTINACAO <= :f"
        " order by A.CODIGOBEMAGLUTINADO, A.CODIGOBEM",
        {empresa, inicio, fim}, c);
    const int ix[8] = {0, -1, 5, -1, 3, 4, 6, 7};
    for (q->First(); !q->Eof(); q->Next())
        componentes.push_back({LerBem(*q.ds, ix), q->Fields(1).AsInteger(), q->Fields(2).AsDateTime()});
    return componentes;
}

// Returns the agglutinated items of the components (PATBEM rows of the company), by CODIGOBEM.
std::vector<TBem> BensAglutinados(korm::TConnection* c, int empresa, const std::vector<TComponente>& componentes) {
    std::vector<TBem> bens;
    if (componentes.empty()) return bens;
    std::unordered_map<int, bool> aglutinados;
    for (const TComponente& k : componentes) aglutinados[k.aglutinado] = true;
    TConsulta q(
        "select CODIGOBEM, NUMEROBEM, DESCRISAO, DATAAQUISICAO, QUANTIDADE, VALOR, DATAGARANTIA, NUMEROCHAPEIRA"
        " from PATBEM where CODIGOEMPRESA = :e order by CODIGOBEM",
        {empresa}, c);
    const int ix[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (q->First(); !q->Eof(); q->Next())
        if (aglutinados.count(q->Fields(0).AsInteger())) bens.push_back(LerBem(*q.ds, ix));
    return bens;
}

// The columns of both result datasets and the writer of one row.
class TEscrita {
public:
    TEscrita(korm::TnClientDataSet& ds, const std::unordered_map<int, std::string>& classif,
             const std::unordered_map<int, TDocumento>& documentos)
        : ds_(ds), classif_(classif), documentos_(documentos) {}

    // Appends the row of `b` held in allocation `a` (null: account and establishment 0), with
    // the component's item when `aglutinado` is not 0 and the agglutination date.
    void Escrever(const TBem& b, const TAlocacao* a, int aglutinado, TDateTime data) {
        Posicionar();
        ds_.Append();
        Set(cEstab_, a ? a->estab : 0);
        ds_.Fields(cBem_).SetAsInteger(b.bem);
        if (cNumero_ >= 0) ds_.Fields(cNumero_).SetAsInteger(b.numero);
        const auto classif = a ? classif_.find(a->conta) : classif_.end();
        ds_.Fields(cClassif_).SetAsString(classif != classif_.end() ? classif->second : std::string());
        ds_.Fields(cDescricao_).SetAsString(b.descricao);
        if (cAquisicao_ >= 0) ds_.Fields(cAquisicao_).SetAsDateTime(b.aquisicao);
        ds_.Fields(cConta_).SetAsInteger(a ? a->conta : 0);
        ds_.Fields(cQuantidade_).SetAsInteger(b.quantidade);
        ds_.Fields(cValor_).SetAsFloat(b.valor);
        ds_.Fields(cData_).SetAsDateTime(data);
        if (cAglutinado_ >= 0) ds_.Fields(cAglutinado_).SetAsInteger(aglutinado);
        if (b.temGarantia) ds_.Fields(cGarantia_).SetAsDateTime(b.garantia);
        ds_.Fields(cChapa_).SetAsString(b.chapa);
        const auto it = documentos_.find(b.bem);
        const TDocumento d = it != documentos_.end() ? it->second : TDocumento{};
        ds_.Fields(cNF_).SetAsInteger(d.numero);
        ds_.Fields(cEspecie_).SetAsString(d.especie);
        ds_.Fields(cSerie_).SetAsString(d.serie);
        if (d.tem) ds_.Fields(cLcto_).SetAsDateTime(d.data);
        ds_.Fields(cPessoa_).SetAsInteger(d.pessoa);
        ds_.Fields(cNome_).SetAsString(d.nome);
        ds_.Fields(cInscr_).SetAsString(d.inscricao);
        ds_.Post();
    }

private:
    void Set(int c, int v) { ds_.Fields(c).SetAsInteger(v); }
    int Ix(const char* n) { return ds_.FindField(n) ? ds_.FieldByName(n).Index() : -1; }
    // Field positions, taken once per dataset.
    void Posicionar() {
        if (cBem_ >= 0) return;
        cEstab_ = Ix("CODIGOESTAB"), cBem_ = Ix("CODIGOBEM"), cNumero_ = Ix("NUMEROBEM");
        cClassif_ = Ix("CLASSIFCONTA"), cDescricao_ = Ix("DESCRISAO"), cAquisicao_ = Ix("DATAAQUISICAO");
        cConta_ = Ix("CONTACTB"), cQuantidade_ = Ix("QUANTIDADE"), cValor_ = Ix("VALOR");
        cData_ = Ix("DATAAGLUTINACAO"), cAglutinado_ = Ix("CODIGOBEMAGLUTINADO");
        cGarantia_ = Ix("DATAGARANTIA"), cChapa_ = Ix("NUMEROCHAPEIRA"), cNF_ = Ix("NUMERONF");
        cEspecie_ = Ix("ESPECIENF"), cSerie_ = Ix("SERIE"), cLcto_ = Ix("DATALCTO");
        cPessoa_ = Ix("CODIGOPESSOA"), cNome_ = Ix("NOMEPESSOA"), cInscr_ = Ix("INSCRFEDERAL");
    }

    korm::TnClientDataSet& ds_;
    const std::unordered_map<int, std::string>& classif_;
    const std::unordered_map<int, TDocumento>& documentos_;
    int cEstab_ = -1, cBem_ = -1, cNumero_ = -1, cClassif_ = -1, cDescricao_ = -1, cAquisicao_ = -1, cConta_ = -1,
        cQuantidade_ = -1, cValor_ = -1, cData_ = -1, cAglutinado_ = -1, cGarantia_ = -1, cChapa_ = -1, cNF_ = -1,
        cEspecie_ = -1, cSerie_ = -1, cLcto_ = -1, cPessoa_ = -1, cNome_ = -1, cInscr_ = -1;
};

}  // namespace

TVaelDPConsultaAglutinacao::TVaelDPConsultaAglutinacao()
    : bens_(AddComponent("cdsBemAglutinado")), itens_(AddComponent("cdsItensBemAglutinado")) {
    for (const char* n : {"pDataInicial", "pDataFinal", "pCodigoEmpresa", "pCodigoEstab", "pContaCtb"}) Params().Add(n);
}

void TVaelDPConsultaAglutinacao::CriarResultados() {
    using FT = korm::TFieldType;
    const std::vector<std::pair<const char*, FT>> doc = {
        {"DATAGARANTIA", FT::ftDate}, {"NUMEROCHAPEIRA", FT::ftString}, {"ESPECIENF", FT::ftString},
        {"SERIE", FT::ftString},      {"DATALCTO", FT::ftDate},         {"CODIGOPESSOA", FT::ftInteger},
        {"NOMEPESSOA", FT::ftString}, {"INSCRFEDERAL", FT::ftString},   {"NUMERONF", FT::ftInteger}};
    std::vector<std::pair<const char*, FT>> colBens = {{"CODIGOESTAB", FT::ftInteger}, {"CODIGOBEM", FT::ftInteger},
                                                       {"NUMEROBEM", FT::ftInteger},   {"CLASSIFCONTA", FT::ftString},
                                                       {"DESCRISAO", FT::ftString},    {"DATAAQUISICAO", FT::ftDate},
                                                       {"CONTACTB", FT::ftInteger},    {"QUANTIDADE", FT::ftInteger},
                                                       {"VALOR", FT::ftFloat},         {"DATAAGLUTINACAO", FT::ftDate}};
    std::vector<std::pair<const char*, FT>> colItens = {
        {"CODIGOBEM", FT::ftInteger},  {"DESCRISAO", FT::ftString},    {"DATAAGLUTINACAO", FT::ftDate},
        {"QUANTIDADE", FT::ftInteger}, {"VALOR", FT::ftFloat},         {"CODIGOBEMAGLUTINADO", FT::ftInteger},
        {"CONTACTB", FT::ftInteger},   {"CLASSIFCONTA", FT::ftString}, {"CODIGOESTAB", FT::ftInteger}};
    colBens.insert(colBens.end(), doc.begin(), doc.end());
    colItens.insert(colItens.end(), doc.begin(), doc.end());
    Definir(bens_, colBens);
    Definir(itens_, colItens);
}

void TVaelDPConsultaAglutinacao::ExecutarConsulta() {
    const TDateTime inicio = Data(Params().ParamByName("pDataInicial"));
    const TDateTime fim = Data(Params().ParamByName("pDataFinal"));
    const int empresa = static_cast<int>(Params().ParamByName("pCodigoEmpresa").GetAsInteger());
    const std::string estab = rtl::Trim(Params().ParamByName("pCodigoEstab").GetAsString());
    const std::string contas = rtl::Trim(Params().ParamByName("pContaCtb").GetAsString());
    // Refused before anything is read when they are no intervals.
    const std::string filtros =
        (rtl::StrToIntDef(estab, -1) == 0 ? std::string() : korm::FilterInterval({"CODIGOESTAB"}, estab, {1}, true)) +
        korm::FilterInterval({"CONTACTB"}, contas, {1}, true);

    // The filters choose the agglutinated items, by where each stands on its agglutination date;
    // a component is shown where it stood that day, whatever the filters.
    const TAlocacoes alocacoesFiltradas = Alocacoes(Connection(), empresa, filtros);
    const TAlocacoes alocacoes = filtros.empty() ? alocacoesFiltradas : Alocacoes(Connection(), empresa, "");
    const auto classif = Classificacoes(Connection(), empresa);
    const auto documentos = PrimeirosDocumentos(Connection(), empresa);
    const std::vector<TComponente> componentes = ComponentesDoPeriodo(Connection(), empresa, inicio, fim);
    std::map<int, TDateTime> dataDe;  // agglutinated item -> its agglutination date
    for (const TComponente& k : componentes) dataDe.emplace(k.aglutinado, k.data);

    CriarResultados();
    TEscrita escritaBens(bens_, classif, documentos), escritaItens(itens_, classif, documentos);
    std::unordered_map<int, bool> listados;
    for (const TBem& b : BensAglutinados(Connection(), empresa, componentes)) {
        const TDateTime data = dataDe[b.bem];
        const TAlocacao* a = AlocacaoEm(alocacoesFiltradas, b.bem, data);
        if (a == nullptr) continue;  // outside the filters on its agglutination date
        escritaBens.Escrever(b, a, 0, data);
        listados[b.bem] = true;
    }
    for (const TComponente& k : componentes)
        if (listados.count(k.aglutinado))
            escritaItens.Escrever(k.bem, AlocacaoEm(alocacoes, k.bem.bem, k.data), k.aglutinado, k.data);
    bens_.First();
    itens_.First();
}

void RegistrarTVaelDPConsultaAglutinacao() {
    korm::RegisterDataModule("TVaelDPConsultaAglutinacao",
                             [] { return std::make_unique<TVaelDPConsultaAglutinacao>(); });
}

}  // namespace vael::suite
