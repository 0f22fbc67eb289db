#include "suite/TVaelDPRelacGeralBem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "Consulta.h"
#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"

// The rule (suite/README.md, the general register): an item counts once, with its value and its
// accumulated charges, in the group where it is at the end of the period, or, when it left the
// company during the period, where it left, with its figures at the write-off; its accumulated
// charges travel with it on a move; its period charges count where they were booked. Every
// figure below is the sum, over the allocations of one line, of what each allocation gives under
// that rule (`Contribuicao`).

namespace vael::suite {

namespace {

using detail::TConsulta;
using rtl::TDateTime;

// Group codes of the rows that close a level; sorted after every real code.
constexpr int kDepoisDeTodos = 999999999;

// Column of the allocation code, caption of its title and total, table of its descriptions.
struct TTipo {
    const char* coluna;
    const char* titulo;
    const char* total;
    const char* sqlDescricoes;
};

const TTipo& Tipo(TAlocacaoBem a) {
    static const TTipo conta{"D.CONTACTB", "Conta: ", "Total da conta ",
                             "select CONTACTB, CLASSIFCONTA, DESCRCONTA from PLANOESPEC where CODIGOEMPRESA = :e"};
    static const TTipo centro{"D.CODIGOCENTROCUSTO", "Centro de custo: ", "Total do centro de custo ",
                              "select CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO from CENTROCUSTO"
                              " where CODIGOEMPRESA = :e"};
    static const TTipo local{"D.CODIGOLOCALFISICO", "Local físico: ", "Total do local físico ",
                             "select CODIGOLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO from LOCALFISICO"
                             " where CODIGOEMPRESA = :e"};
    switch (a) {
    case TAlocacaoBem::CentroCusto: return centro;
    case TAlocacaoBem::LocalFisico: return local;
    default: return conta;
    }
}

// The charges and configuration rows of one valuation basis.
std::string CondicaoBase(int forma, const char* t) {
    const std::string p = t;
    switch (forma) {
    case 1: return "(" + p + ".TIPODEPRECIACAO <> 1 and " + p + ".TIPOCONFIGURACAO = 1)";
    case 2: return "(" + p + ".TIPOCONFIGURACAO = 2)";
    default: return "(" + p + ".TIPODEPRECIACAO = 1)";
    }
}

double Arred(double v) { return std::round(v * 100.0) / 100.0; }

TDateTime DataEstrita(const std::string& texto) { return rtl::StrToDate(rtl::Trim(texto)); }

struct TParametros {
    int empresa = 0, modelo = 1, forma = 0;
    TDateTime inicio, fim;
    bool mesAMes = false, relacionar = false, baixados = false;
    std::string estab, local, conta, bem, aqIni, aqFim;
};

// One allocation of the company (a PATBEMCONTACONTABIL row) and the allocations moved out of it.
struct TAlocacao {
    int id = 0, origem = 0, bem = 0, estab = 0, contaCtb = 0, quantidade = 0;
    TDateTime inicio;
    bool encerrada = false;  // DATAFINAL given
    TDateTime fim;
    double valor = 0;
    std::vector<int> destinos;
};
using TAlocacoes = std::unordered_map<int, TAlocacao>;

// The charges of one allocation in date order, as running sums, so that every figure at a date
// is one binary search (month mode asks for hundreds of dates).
struct TEncargos {
    std::vector<TDateTime> datas;
    std::vector<double> saldo;                         // signed: 1, 5, 6 add; 2, 3, 4, 7 carry the balance out
    std::vector<double> mensal;                        // monthly charges (1)
    std::vector<double> baixas;                        // carry-outs of a write-off (2, 3, 7)
    std::vector<double> saidas;                        // carry-outs of a move or an agglutination (4)
    std::vector<std::pair<TDateTime, double>> quotas;  // each monthly charge
    bool recebeuSaldo = false;                         // a carry-in (5): a move brought its accumulated charges in

    void Somar(int tipo, TDateTime data, double valor) {
        const bool soma = tipo == 1 || tipo == 5 || tipo == 6;
        const bool baixa = tipo == 2 || tipo == 3 || tipo == 7;
        datas.push_back(data);
        saldo.push_back((saldo.empty() ? 0 : saldo.back()) + (soma ? valor : -valor));
        mensal.push_back((mensal.empty() ? 0 : mensal.back()) + (tipo == 1 ? valor : 0));
        baixas.push_back((baixas.empty() ? 0 : baixas.back()) + (baixa ? valor : 0));
        saidas.push_back((saidas.empty() ? 0 : saidas.back()) + (tipo == 4 ? valor : 0));
        if (tipo == 1) quotas.push_back({data, valor});
        if (tipo == 5) recebeuSaldo = true;
    }
    // Number of charges ending on or before `d`.
    std::size_t Ate(TDateTime d) const {
        return static_cast<std::size_t>(std::upper_bound(datas.begin(), datas.end(), d) - datas.begin());
    }
    static double Soma(const std::vector<double>& v, std::size_t n) { return n == 0 ? 0 : v[n - 1]; }
    double SaldoAte(TDateTime d) const { return Soma(saldo, Ate(d)); }
    double BaixasAte(TDateTime d) const { return Soma(baixas, Ate(d)); }
    double SaidasAte(TDateTime d) const { return Soma(saidas, Ate(d)); }
    double MensalEntre(TDateTime desde, TDateTime ate) const {
        return Soma(mensal, Ate(ate)) - Soma(mensal, Ate(desde - 1));
    }
};
using TMapaEncargos = std::unordered_map<int, TEncargos>;

// What an item line shows of PATBEM and its configuration.
struct TBem {
    int numero = 0, adicao = 0, grupo = 0;
    std::string descricao, chapa, descrGrupo;
    TDateTime aquisicao, garantia;
    bool temGarantia = false;
};

struct TCfg {
    int tipo = 0;
    double taxa = 0, vida = 0, producao = 0;
};

struct TDocumento {
    int numero = 0;
    std::string especie, serie, nome, inscricao;
    TDateTime data{};
    int pessoa = 0;
    bool tem = false;
};

struct TSituacao {
    int codigo = 0;
    TDateTime data{};
};

// What the company holds around the listed allocations, read once per run.
struct TCadastro {
    TAlocacoes alocacoes;
    TMapaEncargos encargos;
    std::map<int, TBem> bens;
    std::map<int, TCfg> cfg;
    std::map<int, std::vector<TDocumento>> documentos;
    std::map<int, double> venda;
    std::map<int, TSituacao> baixaDaAlocacao, aglutinacao;
    std::map<int, std::string> descricoes, contas;
};

// The group a line is listed under: establishment, related ledger account (0 unless asked) and
// the allocation code of the module's kind.
struct TGrupo {
    int estab = 0, rel = 0, codigo = 0;
    auto Chave() const { return std::tuple(estab, rel, codigo); }
    bool operator==(const TGrupo& o) const { return Chave() == o.Chave(); }
};

// One item in one group, and the allocations of that item the group holds.
struct TLinha {
    TGrupo grupo;
    int bem = 0;
    std::vector<int> alocacoes;
};

struct TFiguras {
    double valor = 0, acumulado = 0, periodo = 0, residual = 0;
    int quantidade = 0;
    bool presente = false;  // some allocation of the line was live in the span
    bool conta = false;     // the line holds the item's value (in force at the end, or left)
    int saiu = 0;           // the allocation that left the company in the span, 0 when none
    void Somar(const TFiguras& o) {
        valor += o.valor;
        acumulado += o.acumulado;
        periodo += o.periodo;
        residual += o.residual;
        quantidade += o.quantidade;
        presente = presente || o.presente;
        conta = conta || o.conta;
        if (o.saiu) saiu = o.saiu;
    }
    void Arredondar() {
        valor = Arred(valor);
        acumulado = Arred(acumulado);
        periodo = Arred(periodo);
        residual = Arred(valor - acumulado);
    }
};

// ---- the steps -------------------------------------------------------------------------------

// Returns the module's parameters, dates converted strictly (a bad text raises the runtime's
// conversion error).
TParametros LerParametros(korm::TnDMParams& params) {
    auto texto = [&](const char* n) { return rtl::Trim(params.ParamByName(n).GetAsString()); };
    auto inteiro = [&](const char* n, int def) {
        const std::string t = texto(n);
        return t.empty() ? def : rtl::StrToInt(t);
    };
    TParametros p;
    p.empresa = inteiro("pCodigoEmpresa", 0);
    p.inicio = DataEstrita(texto("pDataInicial"));
    p.fim = DataEstrita(texto("pDataFinal"));
    p.modelo = inteiro("pModelo", 1);
    p.forma = inteiro("pFormaDeprec", 0);
    p.mesAMes = texto("pListarMesAMes") == "1";
    p.relacionar = texto("pRelacionarContaCtb") == "1";
    p.baixados = texto("pIncluirBaixados") == "1";
    p.estab = texto("pCodigoEstab");
    p.local = texto("pCodigoLocal");
    p.conta = texto("pContaContabil");
    p.bem = texto("pCodigoBem");
    p.aqIni = texto("pDataAquisicaoInicial");
    p.aqFim = texto("pDataAquisicaoFinal");
    return p;
}

// Returns every allocation of the company with the allocations moved out of each (CODIGOORIGEM),
// whatever the filters: a move out of the filter still ends the allocation it leaves.
TAlocacoes AlocacoesDaEmpresa(const TParametros& p, korm::TConnection* c) {
    TAlocacoes todas;
    TConsulta q(
        "select D.CODIGOBEMCONTACONTABIL, D.CODIGOORIGEM, D.CODIGOBEM, D.CODIGOESTAB, D.CONTACTB, D.QUANTIDADE,"
        " D.DATAINICIAL, D.DATAFINAL, D.VALOR, B.VALOR from PATBEMCONTACONTABIL D"
        " join PATBEM B on B.CODIGOBEM = D.CODIGOBEM where D.CODIGOEMPRESA = :e",
        {p.empresa}, c);
    korm::TnClientDataSet& d = *q.ds;
    for (d.First(); !d.Eof(); d.Next()) {
        TAlocacao a;
        a.id = d.Fields(0).AsInteger();
        a.origem = d.Fields(1).IsNull() ? 0 : d.Fields(1).AsInteger();
        a.bem = d.Fields(2).AsInteger();
        a.estab = d.Fields(3).AsInteger();
        a.contaCtb = d.Fields(4).AsInteger();
        a.quantidade = d.Fields(5).AsInteger();
        a.inicio = d.Fields(6).AsDateTime();
        a.encerrada = !d.Fields(7).IsNull();
        if (a.encerrada) a.fim = d.Fields(7).AsDateTime();
        a.valor = d.Fields(8).IsNull() ? d.Fields(9).AsFloat() : d.Fields(8).AsFloat();
        todas[a.id] = a;
    }
    for (auto& [id, a] : todas)
        if (a.origem != 0 && a.origem != id)
            if (auto o = todas.find(a.origem); o != todas.end()) o->second.destinos.push_back(id);
    for (auto& [id, a] : todas) std::sort(a.destinos.begin(), a.destinos.end());
    return todas;
}

// Returns the listed allocations (id and group, with the item's own data filled into `bens`):
// those inside the filters, of an item acquired by the period's end, with a code of the module's
// kind, and live in the period (started by its end, not ended before its start); with
// pIncluirBaixados also those ended by a write-off before the period.
std::vector<std::pair<int, TGrupo>> AlocacoesListadas(const TParametros& p, const TTipo& tipo, TCadastro& cad,
                                                      korm::TConnection* c) {
    std::string sql = "select D.CODIGOBEMCONTACONTABIL, D.CODIGOESTAB, D.CONTACTB, " + std::string(tipo.coluna) +
                      ", B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.NUMEROCHAPEIRA, B.DATAAQUISICAO,"
                      " B.DATAGARANTIA, B.CODIGOGRUPO, G.DESCRICAO"
                      " from PATBEMCONTACONTABIL D join PATBEM B on B.CODIGOBEM = D.CODIGOBEM"
                      " left join PATGRUPO G on G.CODIGOGRUPO = B.CODIGOGRUPO"
                      " where D.CODIGOEMPRESA = :e and B.DATAAQUISICAO <= :f and D.DATAINICIAL <= :f"
                      " and (D.DATAFINAL is null or D.DATAFINAL >= :i" +
                      std::string(p.baixados ? " or exists (select 1 from PATBAIXABEMCONTACONTABIL X"
                                               " where X.CODIGOBEMCONTACONTABIL = D.CODIGOBEMCONTACONTABIL)"
                                             : "") +
                      ") and " + std::string(tipo.coluna) + " is not null";
    // Placeholders in order of first occurrence: :e, :f, :i, then the acquisition dates.
    rtl::VariantArray valores{p.empresa, p.fim, p.inicio};
    // "0" selects every establishment, as in the reports' own selection.
    if (rtl::StrToIntDef(p.estab, -1) != 0) sql += korm::FilterInterval({"D.CODIGOESTAB"}, p.estab, {1}, true);
    sql += korm::FilterInterval({tipo.coluna}, p.local, {1}, true);
    sql += korm::FilterInterval({"D.CONTACTB"}, p.conta, {1}, true);
    sql += korm::FilterInterval({"B.CODIGOBEM"}, p.bem, {1}, true);
    if (!p.aqIni.empty()) {
        sql += " and B.DATAAQUISICAO >= :ai";
        valores.push_back(DataEstrita(p.aqIni));
    }
    if (!p.aqFim.empty()) {
        sql += " and B.DATAAQUISICAO <= :af";
        valores.push_back(DataEstrita(p.aqFim));
    }
    sql += " order by D.CODIGOBEMCONTACONTABIL";
    std::vector<std::pair<int, TGrupo>> listadas;
    TConsulta q(sql, valores, c);
    korm::TnClientDataSet& d = *q.ds;
    for (d.First(); !d.Eof(); d.Next()) {
        const int bem = d.Fields(4).AsInteger();
        listadas.push_back(
            {d.Fields(0).AsInteger(),
             TGrupo{d.Fields(1).AsInteger(), p.relacionar ? d.Fields(2).AsInteger() : 0, d.Fields(3).AsInteger()}});
        TBem& b = cad.bens[bem];
        b.numero = d.Fields(5).AsInteger();
        b.adicao = d.Fields(6).AsInteger();
        b.descricao = d.Fields(7).AsString();
        b.chapa = d.Fields(8).AsString();
        b.aquisicao = d.Fields(9).AsDateTime();
        b.temGarantia = !d.Fields(10).IsNull();
        if (b.temGarantia) b.garantia = d.Fields(10).AsDateTime();
        b.grupo = d.Fields(11).IsNull() ? 0 : d.Fields(11).AsInteger();
        b.descrGrupo = d.Fields(12).AsString();
    }
    return listadas;
}

// Returns the charges of the basis up to the period's end, per allocation, in date order (ties
// in the order they were booked). The rows are read unordered and each allocation's few charges
// sorted here: an ORDER BY over the company's whole charge history is a sort of millions of rows
// that SQLite spills to disk, half the statement's time at size, and it grows faster than the
// rows do.
TMapaEncargos EncargosAte(const TParametros& p, korm::TConnection* c) {
    struct TEncargo {
        TDateTime data;
        int codigo = 0, tipo = 0;
        double valor = 0;
    };
    std::unordered_map<int, std::vector<TEncargo>> lidos;
    {
        TConsulta q(
            "select E.CODIGOBEMCONTACONTABIL, E.TIPOENCARGO, E.DATAFINAL, E.VALOR, E.CODIGOENCCONTACONTABIL"
            " from PATENCCONTACONTABIL E"
            " join PATBEMCONTACONTABIL D on D.CODIGOBEMCONTACONTABIL = E.CODIGOBEMCONTACONTABIL"
            " where D.CODIGOEMPRESA = :e and E.DATAFINAL <= :f and " +
                CondicaoBase(p.forma, "E"),
            {p.empresa, p.fim}, c);
        korm::TnClientDataSet& d = *q.ds;
        for (d.First(); !d.Eof(); d.Next())
            lidos[d.Fields(0).AsInteger()].push_back(
                {d.Fields(2).AsDateTime(), d.Fields(4).AsInteger(), d.Fields(1).AsInteger(), d.Fields(3).AsFloat()});
    }
    TMapaEncargos encargos;
    encargos.reserve(lidos.size());
    for (auto& [id, lista] : lidos) {
        std::sort(lista.begin(), lista.end(), [](const TEncargo& x, const TEncargo& y) {
            return x.data != y.data ? x.data < y.data : x.codigo < y.codigo;
        });
        TEncargos& e = encargos[id];
        for (const TEncargo& x : lista) e.Somar(x.tipo, x.data, x.valor);
    }
    return encargos;
}

// Fills the item-level data of the company: configurations of the basis (the latest per item),
// purchase documents, sale values, write-offs and agglutinations by the period's end, and the
// descriptions of the module's codes and of the ledger accounts.
void LerCadastro(const TParametros& p, const TTipo& tipo, TCadastro& cad, korm::TConnection* c) {
    {
        TConsulta q(
            "select F.CODIGOBEM, F.TIPODEPRECIACAO, F.PERCENTUALENCARGO, F.VIDAUTIL, F.PRODUCAOMENSALUNIDADES"
            " from PATCFGBEM F join PATBEM B on B.CODIGOBEM = F.CODIGOBEM where B.CODIGOEMPRESA = :e and " +
                CondicaoBase(p.forma, "F") + " order by F.CODIGOCFGBEM",
            {p.empresa}, c);
        korm::TnClientDataSet& d = *q.ds;
        for (d.First(); !d.Eof(); d.Next())
            cad.cfg[d.Fields(0).AsInteger()] = {d.Fields(1).AsInteger(), d.Fields(2).AsFloat(), d.Fields(3).AsFloat(),
                                                d.Fields(4).AsFloat()};
    }
    {
        TConsulta q(
            "select P.CODIGOBEM, P.TIPODOCUMENTO, L.NUMERONF, L.ESPECIENF, L.SERIENF, L.DATALCTO,"
            " L.CODIGOPESSOA, L.VALORCONTABIL, S.NOMEPESSOA, S.INSCRFEDERAL from PATBEMDOCUMENTOFISCAL P"
            " join LCTODOCUMENTOFISCAL L on L.CODIGODOCUMENTOFISCAL = P.CODIGODOCUMENTOFISCAL"
            " join PATBEM B on B.CODIGOBEM = P.CODIGOBEM left join PESSOA S on S.CODIGOPESSOA = L.CODIGOPESSOA"
            " where B.CODIGOEMPRESA = :e and P.TIPODOCUMENTO in (0, 1)"
            " order by P.CODIGOBEM, L.DATALCTO, L.CODIGODOCUMENTOFISCAL",
            {p.empresa}, c);
        korm::TnClientDataSet& d = *q.ds;
        for (d.First(); !d.Eof(); d.Next()) {
            const int bem = d.Fields(0).AsInteger();
            if (d.Fields(1).AsInteger() == 1) {
                cad.venda[bem] += d.Fields(7).AsFloat();
                continue;
            }
            TDocumento doc;
            doc.tem = true;
            doc.numero = d.Fields(2).AsInteger();
            doc.especie = d.Fields(3).AsString();
            doc.serie = d.Fields(4).AsString();
            doc.data = d.Fields(5).AsDateTime();
            doc.pessoa = d.Fields(6).AsInteger();
            doc.nome = d.Fields(8).AsString();
            doc.inscricao = d.Fields(9).AsString();
            cad.documentos[bem].push_back(std::move(doc));
        }
    }
    {
        TConsulta q(
            "select X.CODIGOBEMCONTACONTABIL, X.TIPOBAIXA, X.DATABAIXA from PATBAIXABEMCONTACONTABIL X"
            " join PATBEMCONTACONTABIL D on D.CODIGOBEMCONTACONTABIL = X.CODIGOBEMCONTACONTABIL"
            " where D.CODIGOEMPRESA = :e and X.DATABAIXA <= :f",
            {p.empresa, p.fim}, c);
        korm::TnClientDataSet& d = *q.ds;
        for (d.First(); !d.Eof(); d.Next()) {
            const int t = d.Fields(1).AsInteger();
            const int codigo = t == 2 ? 1 : t == 3 ? 2 : t == 7 ? 7 : 0;
            cad.baixaDaAlocacao[d.Fields(0).AsInteger()] = {codigo, d.Fields(2).AsDateTime()};
        }
        TConsulta a(
            "select A.CODIGOBEM, A.DATAAGLUTINACAO from PATBEMAGLUTINACAO A join PATBEM B on"
            " B.CODIGOBEM = A.CODIGOBEM where B.CODIGOEMPRESA = :e and A.DATAAGLUTINACAO <= :f",
            {p.empresa, p.fim}, c);
        korm::TnClientDataSet& g = *a.ds;
        for (g.First(); !g.Eof(); g.Next()) cad.aglutinacao[g.Fields(0).AsInteger()] = {3, g.Fields(1).AsDateTime()};
    }
    {
        TConsulta q(tipo.sqlDescricoes, {p.empresa}, c);
        korm::TnClientDataSet& d = *q.ds;
        for (d.First(); !d.Eof(); d.Next())
            cad.descricoes[d.Fields(0).AsInteger()] = d.Fields(1).AsString() + " - " + d.Fields(2).AsString();
    }
    if (p.relacionar) {
        TConsulta q(Tipo(TAlocacaoBem::ContaContabil).sqlDescricoes, {p.empresa}, c);
        korm::TnClientDataSet& d = *q.ds;
        for (d.First(); !d.Eof(); d.Next())
            cad.contas[d.Fields(0).AsInteger()] = d.Fields(1).AsString() + " - " + d.Fields(2).AsString();
    }
}

const TEncargos& EncargosDe(const TCadastro& cad, int id) {
    static const TEncargos nenhum;
    auto it = cad.encargos.find(id);
    return it == cad.encargos.end() ? nenhum : it->second;
}

// Returns the accumulated charges of allocation `id` at the end of `ate`, its own carry-outs
// included, with what it brought from the allocation it was moved out of. A move that carried
// the balance (a carry-out on the origin, a carry-in here) leaves the origin at zero; a move that
// carried nothing (a new cost centre or location) hands the origin's balance on, split over its
// destinations without a carry-in by their values.
double Acumulado(const TCadastro& cad, int id, TDateTime ate, int profundidade = 0) {
    auto it = cad.alocacoes.find(id);
    if (it == cad.alocacoes.end()) return 0;
    const TAlocacao& a = it->second;
    const TEncargos& proprios = EncargosDe(cad, id);
    double total = proprios.SaldoAte(ate);
    auto o = cad.alocacoes.find(a.origem);
    if (o == cad.alocacoes.end() || a.origem == id || profundidade > 1000 || proprios.recebeuSaldo) return total;
    double soma = 0;
    int herdeiros = 0;
    for (int d : o->second.destinos) {
        const TAlocacao& destino = cad.alocacoes.at(d);
        if (destino.inicio > ate || EncargosDe(cad, d).recebeuSaldo) continue;
        soma += destino.valor;
        ++herdeiros;
    }
    if (herdeiros == 0) return total;
    const double parte = soma > 0 ? a.valor / soma : 1.0 / herdeiros;
    return total + parte * Acumulado(cad, a.origem, ate, profundidade + 1);
}

// Returns the latest monthly charge by `ate` of allocation `id` or of the ones it came from, with
// its date.
std::pair<TDateTime, double> UltimaQuota(const TCadastro& cad, int id, TDateTime ate) {
    std::pair<TDateTime, double> ultima{TDateTime(-1e9), 0.0};
    for (int atual = id, passos = 0; atual != 0 && passos < 1000; ++passos) {
        const auto& q = EncargosDe(cad, atual).quotas;
        auto fim = std::upper_bound(q.begin(), q.end(), std::pair{ate, 1e300},
                                    [](const auto& x, const auto& y) { return x.first < y.first; });
        if (fim != q.begin() && std::prev(fim)->first >= ultima.first) ultima = *std::prev(fim);
        auto a = cad.alocacoes.find(atual);
        if (a == cad.alocacoes.end() || a->second.origem == atual) break;
        atual = a->second.origem;
    }
    return ultima;
}

// Returns what allocation `id` gives its line over [desde, ate]: its monthly charges booked in
// the span always; its value and accumulated charges when it is in force at the end of `ate`
// (not ended, or ended after it) or when it left the company by then without a destination
// (a write-off or an agglutination: the figures at the leaving, its own carry-out not summed);
// nothing more when it was moved out by then, since its destination holds the item.
TFiguras Contribuicao(const TCadastro& cad, int id, TDateTime desde, TDateTime ate) {
    TFiguras f;
    const TAlocacao& a = cad.alocacoes.at(id);
    if (a.inicio > ate) return f;
    f.presente = true;
    f.periodo = EncargosDe(cad, id).MensalEntre(desde, ate);
    const bool emVigor = !a.encerrada || a.fim > ate;
    const bool movida =
        std::any_of(a.destinos.begin(), a.destinos.end(), [&](int d) { return cad.alocacoes.at(d).inicio <= ate; });
    if (!emVigor && movida) return f;
    f.conta = true;
    f.valor = a.valor;
    f.quantidade = a.quantidade;
    f.acumulado = Acumulado(cad, id, ate);
    if (!emVigor) {
        // The leaving's own carry-out is not summed: a write-off's (2, 3, 7), whatever its date,
        // or the move-out (4) of the day it ended (an agglutination); an earlier move-out (part
        // of the item moved on with its share) stays subtracted.
        const TEncargos& e = EncargosDe(cad, id);
        f.acumulado += e.BaixasAte(ate) + e.SaidasAte(ate) - e.SaidasAte(a.fim - 1);
        f.saiu = id;
    }
    return f;
}

// Returns a line's figures over [desde, ate]: the sum of what its allocations live in the span
// give (`presente` false when none was: the item was not yet there, or had gone).
TFiguras FigurasDaLinha(const TCadastro& cad, const TLinha& l, TDateTime desde, TDateTime ate, bool baixados) {
    TFiguras f;
    for (int id : l.alocacoes) {
        const TAlocacao& a = cad.alocacoes.at(id);
        const bool viva = !a.encerrada || a.fim >= desde;
        if (!viva && !(baixados && cad.baixaDaAlocacao.count(id))) continue;
        f.Somar(Contribuicao(cad, id, desde, ate));
    }
    f.Arredondar();
    return f;
}

// Returns the work lines: one per group and item, ordered by group, item number and addition;
// a line that holds neither the item's value nor a charge of the period is dropped (an
// allocation moved out before the period's first charge). With pIncluirBaixados each allocation
// written off by the period's end is a line of its own, after the item's line of what it still
// holds there: a part sold or lost must not lend its situation to the part that stays.
std::vector<TLinha> LinhasDoTrabalho(const TParametros& p, const TCadastro& cad,
                                     const std::vector<std::pair<int, TGrupo>>& listadas) {
    std::map<std::tuple<int, int, int, int, int, int, int>, TLinha> porChave;
    for (const auto& [id, grupo] : listadas) {
        auto a = cad.alocacoes.find(id);
        if (a == cad.alocacoes.end()) continue;  // not in the company's allocations read after it
        const int bem = a->second.bem;
        const TBem& b = cad.bens.at(bem);
        const int baixa = p.baixados && cad.baixaDaAlocacao.count(id) ? id : 0;
        TLinha& l = porChave[{grupo.estab, grupo.rel, grupo.codigo, b.numero, b.adicao, bem, baixa}];
        l.grupo = grupo;
        l.bem = bem;
        l.alocacoes.push_back(id);
    }
    std::vector<TLinha> linhas;
    for (auto& [chave, l] : porChave) {
        const TFiguras f = FigurasDaLinha(cad, l, p.inicio, p.fim, p.baixados);
        if (f.conta || f.periodo != 0) linhas.push_back(std::move(l));
    }
    return linhas;
}

// Returns the months of a line in month mode: for each month of the period in which one of its
// allocations was live, the last day of the month and the figures of that month (the month's
// charges, the values at its end). Months before the item came or after it went have no row.
std::vector<std::pair<TDateTime, TFiguras>> LinhasDoMes(const TParametros& p, const TCadastro& cad, const TLinha& l) {
    std::vector<std::pair<TDateTime, TFiguras>> meses;
    for (TDateTime mes = rtl::StartOfTheMonth(p.inicio); mes <= p.fim; mes = rtl::IncMonth(mes, 1)) {
        const TDateTime ultimo = rtl::EndOfTheMonth(mes);
        TFiguras f = FigurasDaLinha(cad, l, mes, ultimo, false);
        if (f.presente) meses.push_back({ultimo, f});
    }
    return meses;
}

// The result's columns, taken once.
struct TColunas {
    korm::TField *codigoBem, *numeroBem, *adicao, *descricao, *chapeira, *numeroChapeira, *aquisicao, *quantidade,
        *valor, *acumulado, *periodo, *residual, *quota, *percDepreciado, *descrTipo, *valTipo, *tipoRegistro,
        *garantia, *numeroNf, *especieNf, *serieNf, *dataLcto, *pessoa, *nomePessoa, *inscricao, *familia,
        *descrFamilia, *mes, *codigoConta, *percentualEnc, *estab, *situacao, *dataSituacao, *contaRel, *totalBem,
        *valorContabil;
};

TColunas CriarResultado(korm::TnClientDataSet& dados) {
    using FT = korm::TFieldType;
    auto& defs = dados.FieldDefs();
    defs.Clear();
    const std::pair<const char*, FT> colunas[] = {
        {"CODIGOBEM", FT::ftInteger},
        {"NUMEROBEM", FT::ftInteger},
        {"ADICAO", FT::ftInteger},
        {"DESCRICAO", FT::ftString},
        {"CHAPEIRA", FT::ftString},
        {"NUMEROCHAPEIRA", FT::ftString},
        {"DATAAQUISICAO", FT::ftDate},
        {"QUANTIDADE", FT::ftInteger},
        {"VALAQUISICAO", FT::ftFloat},
        {"ENCACUMULADO", FT::ftFloat},
        {"ENCPERIODO", FT::ftFloat},
        {"VALRESIDUAL", FT::ftFloat},
        {"QUOTAMENSAL", FT::ftFloat},
        {"PERCDEPRECIADO", FT::ftFloat},
        {"DESCTIPODEPRECIACAO", FT::ftString},
        {"VALTIPODEPRECIACAO", FT::ftFloat},
        {"TIPOREGISTRO", FT::ftInteger},
        {"DATAGARANTIA", FT::ftDate},
        {"NUMERONF", FT::ftInteger},
        {"ESPECIENF", FT::ftString},
        {"SERIENF", FT::ftString},
        {"DATALCTO", FT::ftDate},
        {"CODIGOPESSOA", FT::ftInteger},
        {"NOMEPESSOA", FT::ftString},
        {"INSCRFEDERAL", FT::ftString},
        {"CODIGOFAMILIA", FT::ftInteger},
        {"DESCRICAOFAMILIA", FT::ftString},
        {"PERIODO", FT::ftDate},
        {"CODIGOCONTA", FT::ftInteger},
        {"PERCENTUALENC", FT::ftFloat},
        {"CODIGOESTAB", FT::ftInteger},
        {"SITUACAO", FT::ftInteger},
        {"DATASITUACAO", FT::ftDate},
        {"CONTACTBREL", FT::ftInteger},
        {"EHTOTALBEM", FT::ftBoolean},
        {"VALORCONTABIL", FT::ftFloat},
    };
    for (const auto& [nome, t] : colunas) defs.Add(nome, t);
    dados.CreateDataSet();
    auto F = [&](const char* n) { return &dados.FieldByName(n); };
    return {F("CODIGOBEM"),
            F("NUMEROBEM"),
            F("ADICAO"),
            F("DESCRICAO"),
            F("CHAPEIRA"),
            F("NUMEROCHAPEIRA"),
            F("DATAAQUISICAO"),
            F("QUANTIDADE"),
            F("VALAQUISICAO"),
            F("ENCACUMULADO"),
            F("ENCPERIODO"),
            F("VALRESIDUAL"),
            F("QUOTAMENSAL"),
            F("PERCDEPRECIADO"),
            F("DESCTIPODEPRECIACAO"),
            F("VALTIPODEPRECIACAO"),
            F("TIPOREGISTRO"),
            F("DATAGARANTIA"),
            F("NUMERONF"),
            F("ESPECIENF"),
            F("SERIENF"),
            F("DATALCTO"),
            F("CODIGOPESSOA"),
            F("NOMEPESSOA"),
            F("INSCRFEDERAL"),
            F("CODIGOFAMILIA"),
            F("DESCRICAOFAMILIA"),
            F("PERIODO"),
            F("CODIGOCONTA"),
            F("PERCENTUALENC"),
            F("CODIGOESTAB"),
            F("SITUACAO"),
            F("DATASITUACAO"),
            F("CONTACTBREL"),
            F("EHTOTALBEM"),
            F("VALORCONTABIL")};
}

// Writes the rows of the result: per group its title, its lines (month rows in month mode) with
// each item's total, and its total; with pRelacionarContaCtb a title and total per related
// account; a total per establishment and one for the company.
class TEscrita {
public:
    TEscrita(const TParametros& p, const TTipo& tipo, bool porConta, const TCadastro& cad, korm::TnClientDataSet& dados)
        : p_(p),
          tipo_(tipo),
          porConta_(porConta),
          cad_(cad),
          dados_(dados),
          c_(CriarResultado(dados)),
          fimDoMes_(rtl::EndOfTheMonth(p.fim)) {}

    void Escrever(const std::vector<TLinha>& linhas) {
        TFiguras empresa, estab, rel;
        std::size_t i = 0;
        while (i < linhas.size()) {
            const TGrupo g = linhas[i].grupo;
            std::size_t j = i;
            while (j < linhas.size() && linhas[j].grupo == g) ++j;
            const bool novaRel = i == 0 || linhas[i - 1].grupo.estab != g.estab || linhas[i - 1].grupo.rel != g.rel;
            if (novaRel && RelacionadaComTitulo()) TituloRelacionada(g);
            const TFiguras grupo = EscreverGrupo(linhas, i, j);
            rel.Somar(grupo);
            estab.Somar(grupo);
            empresa.Somar(grupo);
            const bool fimRel = j == linhas.size() || linhas[j].grupo.estab != g.estab || linhas[j].grupo.rel != g.rel;
            if (fimRel && RelacionadaComTitulo()) {
                Total(5, g.estab, g.rel, kDepoisDeTodos,
                      "Total da conta contábil " + rtl::IntToStr(g.rel) + Filial(g.estab), rel);
                rel = {};
            }
            if (j == linhas.size() || linhas[j].grupo.estab != g.estab) {
                Total(6, g.estab, kDepoisDeTodos, kDepoisDeTodos, "Total da filial " + rtl::IntToStr(g.estab), estab);
                estab = {};
            }
            i = j;
        }
        if (!linhas.empty())
            Total(7, kDepoisDeTodos, kDepoisDeTodos, kDepoisDeTodos, "Total da empresa " + rtl::IntToStr(p_.empresa),
                  empresa);
    }

private:
    // The ledger-account kind already names the account in its own titles.
    bool RelacionadaComTitulo() const { return p_.relacionar && !porConta_; }
    static std::string Filial(int estab) { return " (Filial " + rtl::IntToStr(estab) + ")"; }

    void Linha(int tipoRegistro, int estab, int rel, int codigo, const std::string& descricao, const TFiguras& s,
               TDateTime periodo) {
        dados_.Append();
        c_.tipoRegistro->SetAsInteger(tipoRegistro);
        c_.estab->SetAsInteger(estab);
        c_.codigoConta->SetAsInteger(codigo);
        c_.contaRel->SetAsInteger(rel);
        c_.descricao->SetAsString(descricao);
        c_.valor->SetAsFloat(Arred(s.valor));
        c_.acumulado->SetAsFloat(Arred(s.acumulado));
        c_.periodo->SetAsFloat(Arred(s.periodo));
        c_.residual->SetAsFloat(Arred(s.valor - s.acumulado));
        c_.mes->SetAsDateTime(periodo);
        c_.totalBem->SetAsBoolean(false);
        for (korm::TField* f :
             {c_.codigoBem, c_.numeroBem, c_.adicao, c_.quantidade, c_.numeroNf, c_.pessoa, c_.familia, c_.situacao})
            f->SetAsInteger(0);
        for (korm::TField* f : {c_.quota, c_.percDepreciado, c_.valTipo, c_.percentualEnc, c_.valorContabil})
            f->SetAsFloat(0);
    }

    void Total(int tipoRegistro, int estab, int rel, int codigo, const std::string& descricao, const TFiguras& s) {
        Linha(tipoRegistro, estab, rel, codigo, descricao, s, fimDoMes_);
        dados_.Post();
    }

    void TituloRelacionada(const TGrupo& g) {
        auto d = cad_.contas.find(g.rel);
        Linha(1, g.estab, g.rel, 0,
              "Conta contábil: " + rtl::IntToStr(g.rel) + (d == cad_.contas.end() ? "" : " - " + d->second) +
                  Filial(g.estab),
              {}, fimDoMes_);
        dados_.Post();
    }

    // Writes one group (lines [i, j)) and returns its sums.
    TFiguras EscreverGrupo(const std::vector<TLinha>& linhas, std::size_t i, std::size_t j) {
        const TGrupo g = linhas[i].grupo;
        auto d = cad_.descricoes.find(g.codigo);
        const std::string filial = Filial(g.estab);
        if (p_.modelo != 2)
            Total(
                2, g.estab, g.rel, g.codigo,
                tipo_.titulo + rtl::IntToStr(g.codigo) + (d == cad_.descricoes.end() ? "" : " - " + d->second) + filial,
                {});
        TFiguras soma;
        std::size_t k = i;
        while (k < j) {
            // One item and its additions: lines k..m-1 share NUMEROBEM.
            const int numero = cad_.bens.at(linhas[k].bem).numero;
            std::size_t m = k;
            TFiguras somaBem;
            for (; m < j && cad_.bens.at(linhas[m].bem).numero == numero; ++m) {
                const TFiguras f = FigurasDaLinha(cad_, linhas[m], p_.inicio, p_.fim, p_.baixados);
                somaBem.Somar(f);
                if (p_.modelo != 2) EscreverItem(linhas[m], f);
            }
            soma.Somar(somaBem);
            // The item's total over its own line and its additions (ADICAO 9999 sorts it last).
            if (p_.modelo != 2 && !p_.mesAMes) {
                Linha(3, g.estab, g.rel, g.codigo, "Total do bem " + rtl::FormatFloat("0000000000", numero), somaBem,
                      fimDoMes_);
                c_.codigoBem->SetAsInteger(linhas[k].bem);
                c_.numeroBem->SetAsInteger(numero);
                c_.adicao->SetAsInteger(9999);
                c_.totalBem->SetAsBoolean(true);
                dados_.Post();
            }
            k = m;
        }
        if (p_.modelo == 2) {
            const std::string curta = d == cad_.descricoes.end() ? "" : d->second.substr(d->second.find(" - ") + 3);
            Total(3, g.estab, g.rel, g.codigo, rtl::IntToStr(g.codigo) + (curta.empty() ? "" : " - " + curta) + filial,
                  soma);
        } else {
            Total(4, g.estab, g.rel, g.codigo, tipo_.total + rtl::IntToStr(g.codigo) + filial, soma);
        }
        return soma;
    }

    // Writes a line's item rows: one per purchase document (one without), or one per month;
    // every row carries the line's situation over the whole period.
    void EscreverItem(const TLinha& l, const TFiguras& f) {
        const TSituacao sit = Situacao(l, f);
        static const std::vector<TDocumento> semDocumento{TDocumento{}};
        auto docs = cad_.documentos.find(l.bem);
        const std::vector<TDocumento>& lista = docs == cad_.documentos.end() ? semDocumento : docs->second;
        if (p_.mesAMes) {
            for (const auto& [mes, fm] : LinhasDoMes(p_, cad_, l)) ItemRow(l, fm, sit, mes, lista.front());
        } else {
            for (const TDocumento& doc : lista) ItemRow(l, f, sit, fimDoMes_, doc);
        }
    }

    // The line's situation: the write-off of the allocation that left, or the item's
    // agglutination, else fully depreciated (4 to 6 by basis) when nothing is left to charge.
    TSituacao Situacao(const TLinha& l, const TFiguras& f) const {
        TSituacao sit;
        if (auto b = cad_.baixaDaAlocacao.find(f.saiu); f.saiu && b != cad_.baixaDaAlocacao.end()) sit = b->second;
        if (auto a = cad_.aglutinacao.find(l.bem); a != cad_.aglutinacao.end()) sit = a->second;
        if (sit.codigo == 0 && f.valor > 0 && f.valor - f.acumulado <= 0.005)
            sit.codigo = 4 + std::clamp(p_.forma, 0, 2);
        return sit;
    }

    void ItemRow(const TLinha& l, const TFiguras& f, const TSituacao& sit, TDateTime periodo, const TDocumento& doc) {
        const TBem& b = cad_.bens.at(l.bem);
        auto cfg = cad_.cfg.find(l.bem);
        const TCfg c = cfg == cad_.cfg.end() ? TCfg{} : cfg->second;
        std::pair<TDateTime, double> quota{TDateTime(-1e9), 0.0};
        for (int id : l.alocacoes) {
            const auto q = UltimaQuota(cad_, id, p_.fim);
            if (q.first >= quota.first) quota = q;
        }
        Linha(3, l.grupo.estab, l.grupo.rel, l.grupo.codigo, b.descricao, f, periodo);
        c_.codigoBem->SetAsInteger(l.bem);
        c_.numeroBem->SetAsInteger(b.numero);
        c_.adicao->SetAsInteger(b.adicao);
        c_.chapeira->SetAsString(b.chapa);
        c_.numeroChapeira->SetAsString(b.chapa);
        c_.aquisicao->SetAsDateTime(b.aquisicao);
        if (b.temGarantia) c_.garantia->SetAsDateTime(b.garantia);
        c_.quantidade->SetAsInteger(f.quantidade);
        c_.quota->SetAsFloat(Arred(quota.second));
        c_.percDepreciado->SetAsFloat(f.valor > 0 ? Arred(f.acumulado / f.valor * 100.0) : 0.0);
        const char* descrTipo = c.tipo == 1                                 ? "Taxa anual (%)"
                                : c.tipo == 2 || c.tipo == 3 || c.tipo == 5 ? "Vida útil (meses)"
                                : c.tipo == 4                               ? "Produção mensal"
                                                                            : "";
        c_.descrTipo->SetAsString(descrTipo);
        c_.valTipo->SetAsFloat(c.tipo == 1 ? c.taxa : c.tipo == 4 ? c.producao : c.vida);
        c_.percentualEnc->SetAsFloat(c.taxa);
        c_.familia->SetAsInteger(b.grupo);
        c_.descrFamilia->SetAsString(b.descrGrupo);
        c_.situacao->SetAsInteger(sit.codigo);
        if ((sit.codigo >= 1 && sit.codigo <= 3) || sit.codigo == 7) c_.dataSituacao->SetAsDateTime(sit.data);
        auto v = cad_.venda.find(l.bem);
        c_.valorContabil->SetAsFloat(sit.codigo == 2 && v != cad_.venda.end() ? v->second : 0.0);
        if (doc.tem) {
            c_.numeroNf->SetAsInteger(doc.numero);
            c_.especieNf->SetAsString(doc.especie);
            c_.serieNf->SetAsString(doc.serie);
            c_.dataLcto->SetAsDateTime(doc.data);
            c_.pessoa->SetAsInteger(doc.pessoa);
            c_.nomePessoa->SetAsString(doc.nome);
            c_.inscricao->SetAsString(doc.inscricao);
        }
        dados_.Post();
    }

    const TParametros& p_;
    const TTipo& tipo_;
    bool porConta_;
    const TCadastro& cad_;
    korm::TnClientDataSet& dados_;
    TColunas c_;
    TDateTime fimDoMes_;
};

}  // namespace

TVaelDPRelacGeralBem::TVaelDPRelacGeralBem(TAlocacaoBem alocacao)
    : alocacao_(alocacao), dados_(AddComponent("nClientDataSet")) {
    for (const char* nome : {"pCodigoEmpresa", "pCodigoEstab", "pDataInicial", "pDataFinal", "pCodigoLocal",
                             "pContaContabil", "pCodigoBem", "pModelo", "pFormaDeprec", "pListarMesAMes",
                             "pRelacionarContaCtb", "pDataAquisicaoInicial", "pDataAquisicaoFinal", "pIncluirBaixados"})
        Params().Add(nome);
}

namespace {

// The company's side of the register (allocations, charges, configurations, documents,
// write-offs, descriptions) and what it was read for: it depends on the company, the period's
// end, the basis and the related accounts only, never on the establishment, and the reports ask
// the module once per establishment. Reading it again for each one read the company's whole
// charge history as many times.
struct TEmpresaLida {
    const korm::TConnection* conexao = nullptr;
    int empresa = 0, forma = 0;
    TDateTime fim;
    bool relacionar = false;
    TCadastro cad;

    bool Serve(const TParametros& p, const korm::TConnection* c) const {
        return conexao == c && empresa == p.empresa && forma == p.forma && fim == p.fim && relacionar == p.relacionar;
    }
};

// Returns the company's side of the register for `p`: the one in `lida` when it was read for
// the same company, period end, basis and related accounts on this connection, else read anew.
TCadastro& CadastroDaEmpresa(std::shared_ptr<void>& lida, const TParametros& p, const TTipo& tipo,
                             korm::TConnection* c) {
    auto atual = std::static_pointer_cast<TEmpresaLida>(lida);
    if (!atual || !atual->Serve(p, c)) {
        lida.reset();  // the old company's charges go before the new ones are read
        atual = std::make_shared<TEmpresaLida>();
        atual->conexao = c;
        atual->empresa = p.empresa;
        atual->forma = p.forma;
        atual->fim = p.fim;
        atual->relacionar = p.relacionar;
        atual->cad.alocacoes = AlocacoesDaEmpresa(p, c);  // where each item went
        atual->cad.encargos = EncargosAte(p, c);          // what each accumulated
        LerCadastro(p, tipo, atual->cad, c);
        lida = atual;
    }
    atual->cad.bens.clear();  // the listed items are the establishment's own
    return atual->cad;
}

}  // namespace

void TVaelDPRelacGeralBem::ExecutarConsulta() {
    const TTipo& tipo = Tipo(alocacao_);
    const TParametros p = LerParametros(Params());
    TCadastro& cad = CadastroDaEmpresa(empresa_, p, tipo, Connection());
    const auto listadas = AlocacoesListadas(p, tipo, cad, Connection());    // what the filters select
    const std::vector<TLinha> linhas = LinhasDoTrabalho(p, cad, listadas);  // one per group and item
    TEscrita(p, tipo, alocacao_ == TAlocacaoBem::ContaContabil, cad, dados_).Escrever(linhas);
    dados_.First();
}

void RegistrarTVaelDPRelacGeralBemContaContabil() {
    korm::RegisterDataModule("TVaelDPRelacGeralBemContaContabil",
                             [] { return std::make_unique<TVaelDPRelacGeralBem>(TAlocacaoBem::ContaContabil); });
}

void RegistrarTVaelDPRelacGeralBemCentroCusto() {
    korm::RegisterDataModule("TVaelDPRelacGeralBemCentroCusto",
                             [] { return std::make_unique<TVaelDPRelacGeralBem>(TAlocacaoBem::CentroCusto); });
}

void RegistrarTVaelDPRelacGeralBemLocalFisico() {
    korm::RegisterDataModule("TVaelDPRelacGeralBemLocalFisico",
                             [] { return std::make_unique<TVaelDPRelacGeralBem>(TAlocacaoBem::LocalFisico); });
}

}  // namespace vael::suite
