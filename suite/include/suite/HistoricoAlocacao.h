// The allocation history of the asset-object records, read once for the general relation of
// assets and the asset-object ledgers: at any moment, which ledger account, cost centres or
// physical locations hold each record, with the value and quantity each held then, and how the
// record's amounts (its value, the charges it brought in, its monthly charges, its write-offs)
// are shared among them. suite/README.md ("Allocation history of the asset objects") gives the
// rule and why it is read this way.
//
// A move keeps the origin allocation row with what did not move (0 after a whole move, dated at
// the record's own date) and adds a row dated at the move naming the code it came from. So the
// stored value of a row is what it holds after all of its own moves: before a move the origin
// row still held the moved amount, which the destination row (and whatever moved on from it
// later) holds now. EmVigor puts it back.
//
// Every value is bound; the caller owns nothing but the returned vectors.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "dataaccess/connection.h"
#include "runtime/core.h"

namespace vael::suite {

// How the records are grouped: by the record's own account, or by its cost-centre or location
// allocation rows (PATRIMONIOOBJCCUSTO, PATRIMONIOOBJLFISICO).
enum class TGrupoAlocacao { ContaCtb, CentroCusto, LocalFisico };

// One allocation row of a record (by account: one row, the record's account).
struct TLinhaAlocacao {
    int codigo = 0;
    double inicio = 0;       // DATALCTOPAT, day serial
    std::int64_t valor = 0;  // stored VALORPATRIMONIO in cents: what it kept after its own moves
    int quantidade = 0;
    int origem = -1;                  // index of the row a move took it from; -1 for a row the record began with
    std::int64_t valorSubarvore = 0;  // its value and that of every row moved on from it, in cents
    int quantidadeSubarvore = 0;
};

struct TEncargoRegistro {  // a PATRIMONIOENCCTB month of the record
    double inicial = 0, final = 0;
    std::int64_t valor = 0;
};

struct TBaixaRegistro {  // a PATRIMONIOOBJBAIXA row of the record
    double data = 0;
    std::int64_t valor = 0;
    int tipo = 0;
    bool parcial = false;
    int quantidade = 0;  // QUANTIDADEBAIXA
};

struct TRegistroHistorico {
    int codigo = 0, estab = 0, conta = 0, tipoEntrada = 0, quantidade = 0;
    double data = 0;                         // DATALCTOPAT
    std::int64_t valor = 0, acumulado = 0;   // VALORPATRIMONIO, VALORENCARGOACUM, cents
    std::vector<TLinhaAlocacao> alocacoes;   // never empty after Ler
    std::vector<TEncargoRegistro> encargos;  // ordered by DATAFINAL
    std::vector<TBaixaRegistro> baixas;      // ordered by date
};

// What one allocation row (or, after PorCodigo, one code) holds at a moment.
struct TParte {
    int linha = 0;  // index into alocacoes
    int codigo = 0;
    std::int64_t valor = 0;
    int quantidade = 0;
};

// A move: on `data`, row `para` takes `valor` and `quantidade` out of row `de`, which held
// `valorAntes` and `quantidadeAntes` just before.
struct TMovimentacao {
    double data = 0;
    int de = 0, para = 0;
    std::int64_t valor = 0, valorAntes = 0;
    int quantidade = 0, quantidadeAntes = 0;
};

// A record's figures at the end of a period in one code: the relation's line.
struct TSaldoAlocacao {
    int codigo = 0;
    std::int64_t valor = 0;  // cents
    int quantidade = 0;
    std::int64_t encargos = 0;         // brought in + months begun by the end, cents
    std::int64_t encargosPeriodo = 0;  // months begun within the period, cents
};

namespace historico {

// Origins and movement types of the asset-object ledger lines.
constexpr int kOrigemValor = 1;
constexpr int kOrigemEncargo = 2;
constexpr int kAquisicao = 2;
constexpr int kEntradaTransf = 3;
constexpr int kBaixa = 4;
constexpr int kSaidaTransf = 5;
constexpr int kEncargo = 7;
constexpr int kBaixaEncargo = 8;

// What the ledger carries on one allocation row as the record's history runs, in cents.
struct TSaldoLinha {
    std::int64_t valor = 0, encargo = 0;
};

// What the ledger carries of a record at a moment: per allocation row (index into alocacoes),
// and whether a whole write-off has taken it out.
struct TSaldosRazao {
    std::vector<TSaldoLinha> linhas;
    bool baixado = false;
};

// One ledger line of a record on allocation row `linha`: origin, type, date, cents.
using TDestinoLinha = std::function<void(int linha, int origem, int tipo, double data, std::int64_t valor)>;

// Every record of the company (and establishment, when given) dated on or before `ate`, with all
// of its allocation rows of the grouping whatever their date (a row's share before a later move
// depends on it), its monthly charges begun on or before `ate` and its write-offs up to `ate`.
// Ordered by record code.
std::vector<TRegistroHistorico> Ler(korm::TConnection* conexao, TGrupoAlocacao grupo, int empresa,
                                    std::optional<int> estab, rtl::TDateTime ate);

// The rows of `r` in force at the moment `data` (begun on or before it), each with the value and
// quantity it held then: its own plus whatever moved on from it only after `data`.
std::vector<TParte> EmVigor(const TRegistroHistorico& r, double data);

// The same parts summed by code (a record moved away and back holds one part), in code order.
std::vector<TParte> PorCodigo(const std::vector<TParte>& partes);

// `total` shared over `partes` in proportion to their values (their quantities when every value
// is 0; all to the first part when those are 0 too), by largest remainder, so that the shares add
// up to `total` exactly.
std::vector<std::int64_t> Repartir(std::int64_t total, const std::vector<TParte>& partes);

// The moves of `r` made after its own date, in date order (a row moved on the same day after the
// row it came from).
std::vector<TMovimentacao> Movimentacoes(const TRegistroHistorico& r);

// The ledger history of `r` up to `fim`: its entry, its moves, the months ended by `fim` and its
// write-offs dated by `fim`, in date order (on one day: entry, moves, charges, write-offs), each
// shared over the rows in force at its date. Every line goes to `destino` when one is given (the
// entry even at zero, other lines only when not zero); returns what each row holds at the end.
TSaldosRazao CorrerRazao(const TRegistroHistorico& r, double fim, const TDestinoLinha& destino = {});

// True when `r` is dated on or before `data` and still holds something there: no write-off dated
// by then, or write-offs by then that were all partial and left value in the ledger.
bool Vivo(const TRegistroHistorico& r, double data);

// The codes holding `r` at `fim`, each with what the ledger carries there at `fim` (value and
// booked charges, after the write-offs and moves by then), plus its share of the months begun by
// `fim` but ending after it, and its share of the months begun between `inicio` and `fim`; both
// shares by the value each code holds. Quantity: the allocation's, less its share (by value) of
// the units written off by `fim`. Codes that hold nothing are left out.
std::vector<TSaldoAlocacao> SaldosEmVigor(const TRegistroHistorico& r, double inicio, double fim);

}  // namespace historico
}  // namespace vael::suite
