#include "suite/HistoricoAlocacao.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <unordered_map>

#include "CadastroRazao.h"

namespace vael::suite::historico {

namespace {

using detail::Centavos;
using detail::TDataSetSQL;

struct TTabelas {
    const char* alocacao;  // "" by account: the record is its own allocation
    const char* codigo;
    const char* origem;
};

TTabelas Tabelas(TGrupoAlocacao grupo) {
    switch (grupo) {
    case TGrupoAlocacao::CentroCusto: return {"PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", "CODIGOCENTROCUSTOORIG"};
    case TGrupoAlocacao::LocalFisico: return {"PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", "CODIGOLOCALFISICOORIG"};
    default: return {"", "CONTACTB", ""};
    }
}

// The join that ties a row of another table to a record of the selection.
constexpr const char* kJuntaRegistro =
    " join PATRIMONIOOBJCTB A on A.CODIGOEMPRESA = T.CODIGOEMPRESA and A.CODIGOPATRIMONIOOBJCTB = "
    "T.CODIGOPATRIMONIOOBJCTB";

struct TLeitura {
    korm::TConnection* conexao;
    rtl::VariantArray valores;
    std::string filtroEstab;

    korm::TnClientDataSet* Executar(const std::string& sql) const {
        return korm::ExecutarSQL(sql, valores, true, false, -1, "", conexao, true);
    }
};

// The records of the selection, in code order; `indice` maps a record code to its position.
std::vector<TRegistroHistorico> LerRegistros(const TLeitura& l, std::unordered_map<int, std::size_t>& indice) {
    TDataSetSQL q(l.Executar(
        "select A.CODIGOPATRIMONIOOBJCTB, A.CODIGOESTAB, A.CONTACTB, A.TIPOENTRADA, A.QUANTIDADE, A.DATALCTOPAT, "
        "A.VALORPATRIMONIO, A.VALORENCARGOACUM from PATRIMONIOOBJCTB A where A.CODIGOEMPRESA = :emp and "
        "A.DATALCTOPAT <= :ate" +
        l.filtroEstab + " order by A.CODIGOPATRIMONIOOBJCTB"));
    korm::TnClientDataSet& d = *q.ds;
    korm::TField &codigo = d.Fields(0), &estab = d.Fields(1), &conta = d.Fields(2), &entrada = d.Fields(3),
                 &qtd = d.Fields(4), &data = d.Fields(5), &valor = d.Fields(6), &acum = d.Fields(7);
    std::vector<TRegistroHistorico> registros;
    for (d.First(); !d.Eof(); d.Next()) {
        TRegistroHistorico r;
        r.codigo = codigo.AsInteger();
        r.estab = estab.AsInteger();
        r.conta = conta.AsInteger();
        r.tipoEntrada = entrada.AsInteger();
        r.quantidade = qtd.AsInteger();
        r.data = data.AsDateTime().serial;
        r.valor = Centavos(valor.AsFloat());
        r.acumulado = Centavos(acum.AsFloat());
        indice[r.codigo] = registros.size();
        registros.push_back(std::move(r));
    }
    return registros;
}

// Each row's origin: the latest row of the code it names begun on or before it. Rows are looked
// at in date order, originals before moves, and an origin is taken only among rows already seen,
// so no chain of origins can loop. A row whose origin is not found counts as original.
void LigarOrigens(std::vector<TLinhaAlocacao>& linhas, const std::vector<int>& codigosOrigem) {
    std::vector<int> ordem(linhas.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        const bool ma = codigosOrigem[a] >= 0, mb = codigosOrigem[b] >= 0;
        return linhas[a].inicio != linhas[b].inicio ? linhas[a].inicio < linhas[b].inicio : ma < mb;
    });
    for (std::size_t k = 0; k < ordem.size(); ++k) {
        TLinhaAlocacao& l = linhas[ordem[k]];
        if (codigosOrigem[ordem[k]] < 0) continue;
        int melhor = -1;
        for (std::size_t j = 0; j < k; ++j) {
            const TLinhaAlocacao& o = linhas[ordem[j]];
            if (o.codigo == codigosOrigem[ordem[k]] && (melhor < 0 || o.inicio >= linhas[melhor].inicio))
                melhor = ordem[j];
        }
        l.origem = melhor;
    }
    // Subtree sums: children were seen after their origin, so walking back adds them up first.
    for (auto& l : linhas) {
        l.valorSubarvore = l.valor;
        l.quantidadeSubarvore = l.quantidade;
    }
    for (auto k = ordem.rbegin(); k != ordem.rend(); ++k) {
        const TLinhaAlocacao& l = linhas[*k];
        if (l.origem >= 0) {
            linhas[l.origem].valorSubarvore += l.valorSubarvore;
            linhas[l.origem].quantidadeSubarvore += l.quantidadeSubarvore;
        }
    }
}

// The allocation rows of the grouping for every record of the selection, whatever their date.
void LerAlocacoes(const TLeitura& l, TGrupoAlocacao grupo, std::vector<TRegistroHistorico>& registros,
                  const std::unordered_map<int, std::size_t>& indice) {
    if (grupo == TGrupoAlocacao::ContaCtb) {
        for (auto& r : registros)
            r.alocacoes.push_back({r.conta, r.data, r.valor, r.quantidade, -1, r.valor, r.quantidade});
        return;
    }
    const TTabelas t = Tabelas(grupo);
    TDataSetSQL q(l.Executar(std::string("select T.CODIGOPATRIMONIOOBJCTB, T.") + t.codigo + ", T." + t.origem +
                             ", T.DATALCTOPAT, T.QUANTIDADE, T.VALORPATRIMONIO from " + t.alocacao + " T" +
                             kJuntaRegistro + " where T.CODIGOEMPRESA = :emp and A.DATALCTOPAT <= :ate" +
                             l.filtroEstab + " order by T.CODIGOPATRIMONIOOBJCTB, T.DATALCTOPAT, T." + t.codigo));
    korm::TnClientDataSet& d = *q.ds;
    korm::TField &reg = d.Fields(0), &codigo = d.Fields(1), &origem = d.Fields(2), &data = d.Fields(3),
                 &qtd = d.Fields(4), &valor = d.Fields(5);
    std::unordered_map<int, std::vector<int>> origens;
    for (d.First(); !d.Eof(); d.Next()) {
        const auto it = indice.find(reg.AsInteger());
        if (it == indice.end()) continue;
        TRegistroHistorico& r = registros[it->second];
        r.alocacoes.push_back(
            {codigo.AsInteger(), data.AsDateTime().serial, Centavos(valor.AsFloat()), qtd.AsInteger(), -1, 0, 0});
        origens[r.codigo].push_back(origem.IsNull() ? -1 : origem.AsInteger());
    }
    for (auto& r : registros) LigarOrigens(r.alocacoes, origens[r.codigo]);
}

void LerEncargos(const TLeitura& l, std::vector<TRegistroHistorico>& registros,
                 const std::unordered_map<int, std::size_t>& indice) {
    TDataSetSQL q(l.Executar(std::string("select T.CODIGOPATRIMONIOOBJCTB, T.DATAINICIAL, T.DATAFINAL, "
                                         "T.VALORENCARGO from PATRIMONIOENCCTB T") +
                             kJuntaRegistro + " where T.CODIGOEMPRESA = :emp and T.DATAINICIAL <= :ate" +
                             l.filtroEstab + " order by T.CODIGOPATRIMONIOOBJCTB, T.DATAFINAL, T.DATAINICIAL"));
    korm::TnClientDataSet& d = *q.ds;
    korm::TField &reg = d.Fields(0), &inicial = d.Fields(1), &final = d.Fields(2), &valor = d.Fields(3);
    for (d.First(); !d.Eof(); d.Next()) {
        const auto it = indice.find(reg.AsInteger());
        if (it == indice.end()) continue;
        registros[it->second].encargos.push_back(
            {inicial.AsDateTime().serial, final.AsDateTime().serial, Centavos(valor.AsFloat())});
    }
}

void LerBaixas(const TLeitura& l, std::vector<TRegistroHistorico>& registros,
               const std::unordered_map<int, std::size_t>& indice) {
    TDataSetSQL q(l.Executar(std::string("select T.CODIGOPATRIMONIOOBJCTB, T.DATABAIXA, T.VALORBAIXA, T.TIPOBAIXA, "
                                         "T.BAIXAPARCIAL from PATRIMONIOOBJBAIXA T") +
                             kJuntaRegistro + " where T.CODIGOEMPRESA = :emp and T.DATABAIXA <= :ate" + l.filtroEstab +
                             " order by T.CODIGOPATRIMONIOOBJCTB, T.DATABAIXA, T.CODIGOPATRIMONIOOBJBAIXA"));
    korm::TnClientDataSet& d = *q.ds;
    korm::TField &reg = d.Fields(0), &data = d.Fields(1), &valor = d.Fields(2), &tipo = d.Fields(3),
                 &parcial = d.Fields(4);
    for (d.First(); !d.Eof(); d.Next()) {
        const auto it = indice.find(reg.AsInteger());
        if (it == indice.end()) continue;
        registros[it->second].baixas.push_back(
            {data.AsDateTime().serial, Centavos(valor.AsFloat()), tipo.AsInteger(), parcial.AsString() == "1"});
    }
}

}  // namespace

std::vector<TRegistroHistorico> Ler(korm::TConnection* conexao, TGrupoAlocacao grupo, int empresa,
                                    std::optional<int> estab, rtl::TDateTime ate) {
    TLeitura l{conexao, {empresa, ate}, ""};
    if (estab) {
        l.valores.push_back(*estab);
        l.filtroEstab = " and A.CODIGOESTAB = :estab";
    }
    std::unordered_map<int, std::size_t> indice;
    std::vector<TRegistroHistorico> registros = LerRegistros(l, indice);
    LerAlocacoes(l, grupo, registros, indice);
    LerEncargos(l, registros, indice);
    LerBaixas(l, registros, indice);
    return registros;
}

std::vector<TParte> EmVigor(const TRegistroHistorico& r, double data) {
    std::vector<TParte> partes;
    std::vector<int> posicao(r.alocacoes.size(), -1);
    for (std::size_t i = 0; i < r.alocacoes.size(); ++i) {
        const TLinhaAlocacao& l = r.alocacoes[i];
        if (l.inicio > data) continue;
        posicao[i] = static_cast<int>(partes.size());
        partes.push_back({static_cast<int>(i), l.codigo, l.valor, l.quantidade});
    }
    // A row begun after `data` hands its whole subtree back to its origin; one begun by then
    // holds its own subtree part itself.
    for (const TLinhaAlocacao& l : r.alocacoes) {
        if (l.inicio <= data || l.origem < 0 || r.alocacoes[l.origem].inicio > data) continue;
        TParte& p = partes[posicao[l.origem]];
        p.valor += l.valorSubarvore;
        p.quantidade += l.quantidadeSubarvore;
    }
    return partes;
}

std::vector<TParte> PorCodigo(const std::vector<TParte>& partes) {
    std::map<int, TParte> porCodigo;
    for (const TParte& p : partes) {
        auto [it, novo] = porCodigo.try_emplace(p.codigo, p);
        if (!novo) {
            it->second.valor += p.valor;
            it->second.quantidade += p.quantidade;
        }
    }
    std::vector<TParte> saida;
    for (const auto& [codigo, p] : porCodigo) saida.push_back(p);
    return saida;
}

std::vector<std::int64_t> Repartir(std::int64_t total, const std::vector<TParte>& partes) {
    std::vector<std::int64_t> cotas(partes.size(), 0);
    if (partes.empty()) return cotas;
    std::vector<long double> pesos(partes.size());
    long double soma = 0;
    for (std::size_t i = 0; i < partes.size(); ++i) soma += pesos[i] = static_cast<long double>(partes[i].valor);
    if (soma == 0) {
        soma = 0;
        for (std::size_t i = 0; i < partes.size(); ++i) soma += pesos[i] = partes[i].quantidade;
    }
    if (soma == 0) {
        cotas[0] = total;
        return cotas;
    }
    std::vector<long double> restos(partes.size());
    std::int64_t distribuido = 0;
    for (std::size_t i = 0; i < partes.size(); ++i) {
        const long double exata = static_cast<long double>(total) * pesos[i] / soma;
        cotas[i] = static_cast<std::int64_t>(std::floor(exata));
        restos[i] = exata - static_cast<long double>(cotas[i]);
        distribuido += cotas[i];
    }
    // The cents left over go one by one to the largest remainders (the first part on a tie).
    std::vector<std::size_t> ordem(partes.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) { return restos[a] > restos[b]; });
    for (std::size_t k = 0; distribuido < total; k = (k + 1) % ordem.size(), ++distribuido) ++cotas[ordem[k]];
    // Rounding of the exact shares can overshoot by a cent; it comes back from the smallest remainder.
    for (std::size_t k = ordem.size(); distribuido > total; --distribuido) {
        k = (k == 0 ? ordem.size() : k) - 1;
        --cotas[ordem[k]];
    }
    return cotas;
}

std::vector<TMovimentacao> Movimentacoes(const TRegistroHistorico& r) {
    const std::size_t n = r.alocacoes.size();
    std::vector<int> profundidade(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (int o = r.alocacoes[i].origem; o >= 0; o = r.alocacoes[o].origem) ++profundidade[i];
    std::vector<int> ordem;
    for (std::size_t i = 0; i < n; ++i)
        if (r.alocacoes[i].origem >= 0 && r.alocacoes[i].inicio > r.data) ordem.push_back(static_cast<int>(i));
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        return r.alocacoes[a].inicio != r.alocacoes[b].inicio ? r.alocacoes[a].inicio < r.alocacoes[b].inicio
                                                              : profundidade[a] < profundidade[b];
    });
    // What each row holds as the moves happen, from what it held on the record's date.
    std::vector<std::int64_t> valor(n, 0);
    std::vector<int> quantidade(n, 0);
    for (const TParte& p : EmVigor(r, r.data)) {
        valor[p.linha] = p.valor;
        quantidade[p.linha] = p.quantidade;
    }
    std::vector<TMovimentacao> movs;
    for (int i : ordem) {
        const TLinhaAlocacao& l = r.alocacoes[i];
        movs.push_back(
            {l.inicio, l.origem, i, l.valorSubarvore, valor[l.origem], l.quantidadeSubarvore, quantidade[l.origem]});
        valor[l.origem] -= l.valorSubarvore;
        quantidade[l.origem] -= l.quantidadeSubarvore;
        valor[i] = l.valorSubarvore;
        quantidade[i] = l.quantidadeSubarvore;
    }
    return movs;
}

bool Vivo(const TRegistroHistorico& r, double data) {
    if (r.data > data) return false;
    for (const TBaixaRegistro& b : r.baixas)
        if (b.data <= data) return false;
    return true;
}

std::vector<TSaldoAlocacao> SaldosEmVigor(const TRegistroHistorico& r, double inicio, double fim) {
    std::vector<TParte> partes;
    for (const TParte& p : PorCodigo(EmVigor(r, fim)))
        if (p.valor != 0 || p.quantidade != 0) partes.push_back(p);
    // A record of no value and no quantity still shows, in the codes it began in.
    if (partes.empty()) partes = PorCodigo(EmVigor(r, fim));
    std::int64_t encargos = r.acumulado, periodo = 0;
    for (const TEncargoRegistro& e : r.encargos) {
        if (e.inicial > fim) continue;
        encargos += e.valor;
        if (e.inicial >= inicio) periodo += e.valor;
    }
    const auto valores = Repartir(r.valor, partes);
    const auto cotasEncargo = Repartir(encargos, partes);
    const auto cotasPeriodo = Repartir(periodo, partes);
    std::vector<TSaldoAlocacao> saldos;
    for (std::size_t i = 0; i < partes.size(); ++i)
        saldos.push_back({partes[i].codigo, valores[i], partes[i].quantidade, cotasEncargo[i], cotasPeriodo[i]});
    return saldos;
}

}  // namespace vael::suite::historico
