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

struct TLeitura {
    korm::TConnection* conexao;
    rtl::VariantArray valores;
    std::string filtroEstab;

    korm::TnClientDataSet* Executar(const std::string& sql) const {
        return korm::ExecutarSQL(sql, valores, true, false, -1, "", conexao, true);
    }
};

// "from" the rows T of `tabela` tied to the selection's records A, with the company bound
// (:emp). For one establishment the records lead (SQLite keeps the left side of a cross join
// outside), so only that establishment's rows are read, not the company's for each establishment.
std::string DeRegistros(const TLeitura& l, const std::string& tabela) {
    if (l.filtroEstab.empty())
        return " from " + tabela +
               " T join PATRIMONIOOBJCTB A on A.CODIGOEMPRESA = T.CODIGOEMPRESA and A.CODIGOPATRIMONIOOBJCTB = "
               "T.CODIGOPATRIMONIOOBJCTB where T.CODIGOEMPRESA = :emp";
    return " from PATRIMONIOOBJCTB A cross join " + tabela +
           " T where T.CODIGOEMPRESA = A.CODIGOEMPRESA and T.CODIGOPATRIMONIOOBJCTB = A.CODIGOPATRIMONIOOBJCTB"
           " and A.CODIGOEMPRESA = :emp";
}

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
                             ", T.DATALCTOPAT, T.QUANTIDADE, T.VALORPATRIMONIO" + DeRegistros(l, t.alocacao) +
                             " and A.DATALCTOPAT <= :ate" +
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
                                         "T.VALORENCARGO") +
                             DeRegistros(l, "PATRIMONIOENCCTB") + " and T.DATAINICIAL <= :ate" +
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
                                         "T.BAIXAPARCIAL, T.QUANTIDADEBAIXA") +
                             DeRegistros(l, "PATRIMONIOOBJBAIXA") + " and T.DATABAIXA <= :ate" + l.filtroEstab +
                             " order by T.CODIGOPATRIMONIOOBJCTB, T.DATABAIXA, T.CODIGOPATRIMONIOOBJBAIXA"));
    korm::TnClientDataSet& d = *q.ds;
    korm::TField &reg = d.Fields(0), &data = d.Fields(1), &valor = d.Fields(2), &tipo = d.Fields(3),
                 &parcial = d.Fields(4), &qtd = d.Fields(5);
    for (d.First(); !d.Eof(); d.Next()) {
        const auto it = indice.find(reg.AsInteger());
        if (it == indice.end()) continue;
        registros[it->second].baixas.push_back({data.AsDateTime().serial, Centavos(valor.AsFloat()), tipo.AsInteger(),
                                                parcial.AsString() == "1", qtd.IsNull() ? 0 : qtd.AsInteger()});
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

namespace {

constexpr int kTransferencia = 3;  // TIPOBAIXA of a transfer

// The part of `saldo` that goes with `valor` of `antes` (quantities when the origin held no value).
std::int64_t ParteQueSegue(std::int64_t saldo, const TMovimentacao& m) {
    if (m.valorAntes != 0) {
        if (m.valor == m.valorAntes) return saldo;
        return std::llround(static_cast<long double>(saldo) * m.valor / m.valorAntes);
    }
    if (m.quantidadeAntes != 0 && m.quantidade != m.quantidadeAntes)
        return std::llround(static_cast<long double>(saldo) * m.quantidade / m.quantidadeAntes);
    return saldo;
}

class THistoria {
public:
    THistoria(const TRegistroHistorico& r, const TDestinoLinha& destino) : r_(r), destino_(destino) {
        saldos_.linhas.resize(r.alocacoes.size());
    }

    TSaldosRazao Correr(double fim) {
        enum { kEntrada, kMovimento, kEncargoMes, kBaixaReg };
        struct TEvento {
            double data;
            int ordem;
            std::size_t indice;
        };
        const std::vector<TMovimentacao> movs = Movimentacoes(r_);
        std::vector<TEvento> eventos{{r_.data, kEntrada, 0}};
        for (std::size_t i = 0; i < movs.size(); ++i)
            if (movs[i].data <= fim) eventos.push_back({movs[i].data, kMovimento, i});
        for (std::size_t i = 0; i < r_.encargos.size(); ++i)
            if (r_.encargos[i].final <= fim) eventos.push_back({r_.encargos[i].final, kEncargoMes, i});
        for (std::size_t i = 0; i < r_.baixas.size(); ++i)
            if (r_.baixas[i].data <= fim) eventos.push_back({r_.baixas[i].data, kBaixaReg, i});
        std::stable_sort(eventos.begin(), eventos.end(), [](const TEvento& a, const TEvento& b) {
            return a.data != b.data ? a.data < b.data : a.ordem < b.ordem;
        });
        for (const TEvento& e : eventos) {
            switch (e.ordem) {
            case kEntrada: Entrada(); break;
            case kMovimento: Movimento(movs[e.indice]); break;
            case kEncargoMes: EncargoDoMes(r_.encargos[e.indice]); break;
            default: Baixa(r_.baixas[e.indice]); break;
            }
        }
        return saldos_;
    }

private:
    // A line of one allocation row; shares of nothing make no line.
    void Linha(int linha, int origem, int tipo, double data, std::int64_t valor) {
        if (valor != 0 && destino_) destino_(linha, origem, tipo, data, valor);
    }

    // The record's value where it began, and the charges it brought with it, which belong to
    // the rows it began in and travel with them.
    void Entrada() {
        const auto partes = EmVigor(r_, r_.data);
        const auto valores = Repartir(r_.valor, partes);
        const auto acumulados = Repartir(r_.acumulado, partes);
        const int tipo = r_.tipoEntrada == 1 ? kEntradaTransf : kAquisicao;
        for (std::size_t i = 0; i < partes.size(); ++i) {
            // The entry prints even at zero: the record began here.
            if (destino_) destino_(partes[i].linha, kOrigemValor, tipo, r_.data, valores[i]);
            saldos_.linhas[partes[i].linha].valor += valores[i];
            Linha(partes[i].linha, kOrigemEncargo, kEncargo, r_.data, acumulados[i]);
            saldos_.linhas[partes[i].linha].encargo += acumulados[i];
        }
    }

    // A move takes the moved share of what the origin holds, value and charges alike.
    void Movimento(const TMovimentacao& m) {
        TSaldoLinha& de = saldos_.linhas[m.de];
        TSaldoLinha& para = saldos_.linhas[m.para];
        const std::int64_t valor = ParteQueSegue(de.valor, m), encargo = ParteQueSegue(de.encargo, m);
        Linha(m.de, kOrigemValor, kSaidaTransf, m.data, valor);
        Linha(m.para, kOrigemValor, kEntradaTransf, m.data, valor);
        Linha(m.de, kOrigemEncargo, kSaidaTransf, m.data, encargo);
        Linha(m.para, kOrigemEncargo, kEntradaTransf, m.data, encargo);
        de.valor -= valor;
        para.valor += valor;
        de.encargo -= encargo;
        para.encargo += encargo;
    }

    // A month's charge, at the month's last day, shared by the rows in force then. A month booked
    // after the record was written off whole goes out again the same day.
    void EncargoDoMes(const TEncargoRegistro& e) {
        const auto partes = EmVigor(r_, e.final);
        const auto cotas = Repartir(e.valor, partes);
        for (std::size_t i = 0; i < partes.size(); ++i) {
            Linha(partes[i].linha, kOrigemEncargo, kEncargo, e.final, cotas[i]);
            if (saldos_.baixado)
                Linha(partes[i].linha, kOrigemEncargo, kBaixaEncargo, e.final, cotas[i]);
            else
                saldos_.linhas[partes[i].linha].encargo += cotas[i];
        }
    }

    // A write-off's value shared by the rows in force at its date; a whole one carries out the
    // charges each row holds, which are the charges booked by that date. A partial one leaves the
    // charges where they are: the units left carry them on.
    void Baixa(const TBaixaRegistro& b) {
        const auto partes = EmVigor(r_, b.data);
        const auto cotas = Repartir(b.valor, partes);
        const int tipo = b.tipo == kTransferencia ? kSaidaTransf : kBaixa;
        for (std::size_t i = 0; i < partes.size(); ++i) {
            Linha(partes[i].linha, kOrigemValor, tipo, b.data, cotas[i]);
            saldos_.linhas[partes[i].linha].valor -= cotas[i];
        }
        if (b.parcial || saldos_.baixado) return;
        saldos_.baixado = true;
        for (std::size_t i = 0; i < saldos_.linhas.size(); ++i) {
            Linha(static_cast<int>(i), kOrigemEncargo, kBaixaEncargo, b.data, saldos_.linhas[i].encargo);
            saldos_.linhas[i].encargo = 0;
        }
    }

    const TRegistroHistorico& r_;
    const TDestinoLinha& destino_;
    TSaldosRazao saldos_;
};

}  // namespace

TSaldosRazao CorrerRazao(const TRegistroHistorico& r, double fim, const TDestinoLinha& destino) {
    return THistoria(r, destino).Correr(fim);
}

bool Vivo(const TRegistroHistorico& r, double data) {
    if (r.data > data) return false;
    bool baixas = false;
    for (const TBaixaRegistro& b : r.baixas) baixas = baixas || b.data <= data;
    if (!baixas) return true;
    // Written off in part: live while the ledger still carries value on it.
    const TSaldosRazao razao = CorrerRazao(r, data);
    if (razao.baixado) return false;
    std::int64_t valor = 0;
    for (const TSaldoLinha& l : razao.linhas) valor += l.valor;
    return valor > 0;
}

std::vector<TSaldoAlocacao> SaldosEmVigor(const TRegistroHistorico& r, double inicio, double fim) {
    const TSaldosRazao razao = CorrerRazao(r, fim);
    // Each row in force with what the ledger carries on it, summed by code.
    std::vector<TParte> emVigor = EmVigor(r, fim);
    for (TParte& p : emVigor) p.valor = razao.linhas[p.linha].valor;
    std::map<int, std::int64_t> encargoCodigo;
    for (const TParte& p : emVigor) encargoCodigo[p.codigo] += razao.linhas[p.linha].encargo;
    std::vector<TParte> partes;
    for (const TParte& p : PorCodigo(emVigor))
        if (p.valor != 0 || p.quantidade != 0) partes.push_back(p);
    // A record of no value and no quantity still shows, in the codes it began in.
    if (partes.empty()) partes = PorCodigo(emVigor);
    // Months begun by `fim` and not yet booked in the ledger, and the period's months.
    std::int64_t emAberto = 0, periodo = 0;
    for (const TEncargoRegistro& e : r.encargos) {
        if (e.inicial > fim) continue;
        if (e.final > fim) emAberto += e.valor;
        if (e.inicial >= inicio) periodo += e.valor;
    }
    int baixadas = 0;
    for (const TBaixaRegistro& b : r.baixas)
        if (b.data <= fim) baixadas += b.quantidade;
    const auto cotasAberto = Repartir(emAberto, partes);
    const auto cotasPeriodo = Repartir(periodo, partes);
    const auto cotasQuantidade = Repartir(baixadas, partes);
    std::vector<TSaldoAlocacao> saldos;
    for (std::size_t i = 0; i < partes.size(); ++i)
        saldos.push_back({partes[i].codigo, partes[i].valor,
                          partes[i].quantidade - static_cast<int>(cotasQuantidade[i]),
                          encargoCodigo[partes[i].codigo] + cotasAberto[i], cotasPeriodo[i]});
    return saldos;
}

}  // namespace vael::suite::historico
