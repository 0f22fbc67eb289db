#include "suite/GerarRazao.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "CadastroRazao.h"
#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/strings.h"
#include "suite/HistoricoAlocacao.h"

namespace vael::suite {

namespace {

// Origins and movement types of the ledger rows.
constexpr int kOrigemValor = 1;
constexpr int kOrigemEncargo = 2;
constexpr int kSaldoAnterior = 1;
constexpr int kAquisicao = 2;
constexpr int kEntradaTransf = 3;
constexpr int kBaixa = 4;
constexpr int kSaidaTransf = 5;
constexpr int kEncargo = 7;
constexpr int kBaixaEncargo = 8;
constexpr int kTransferencia = 3;  // TIPOBAIXA of a transfer

// What differs between the three kinds: the code parameter and the master data of the codes
// (CODIGO, CLASSIF, DESCR of the company's accounts, cost centres or locations).
struct TFonte {
    const char* parametro;
    const char* cadastro;
};

const TFonte& Fonte(TTipoRazao tipo) {
    static const TFonte conta{"pContaCtb",
                              "select CONTACTB CODIGO, CLASSIFCONTA CLASSIF, DESCRCONTA DESCR from PLANOESPEC where "
                              "CODIGOEMPRESA = :emp"};
    static const TFonte centro{"pCentroCusto",
                               "select CODIGOCENTROCUSTO CODIGO, CLASSIFCENTROCUSTO CLASSIF, DESCRCENTROCUSTO DESCR "
                               "from CENTROCUSTO where CODIGOEMPRESA = :emp"};
    static const TFonte local{"pLocalFisico",
                              "select CODIGOLOCALFISICO CODIGO, CLASSIFLOCALFISICO CLASSIF, DESCRLOCALFISICO DESCR "
                              "from LOCALFISICO where CODIGOEMPRESA = :emp"};
    switch (tipo) {
    case TTipoRazao::CentroCusto: return centro;
    case TTipoRazao::LocalFisico: return local;
    default: return conta;
    }
}

using detail::TCadastro;

// One ledger row's key: code, establishment, origin, type, date (day serial), and for the
// related-account rows (which have no establishment: a consolidated line sums them) the account.
using TChave = std::tuple<int, int, int, int, double>;
using TChaveRelac = std::tuple<int, int, int, double, int>;

}  // namespace

const char* TGerarRazao::ParametroCodigo(TTipoRazao tipo) { return Fonte(tipo).parametro; }

TGerarRazao::TGerarRazao(TTipoRazao tipo)
    : tipo_(tipo), razao_(AddComponent("nClientDataSet")), relac_(AddComponent("cdsRelacConta")) {
    Params().Add("pDataInicial");
    Params().Add("pDataFinal");
    Params().Add(Fonte(tipo).parametro);
    if (tipo != TTipoRazao::ContaCtb) Params().Add("pRelacConta");
    Params().Add("pCodigoEmpresa");
    Params().Add("pCodigoEstab");

    auto& r = razao_.FieldDefs();
    r.Add("Classificacao", korm::TFieldType::ftString, 30);
    r.Add("Codigo", korm::TFieldType::ftInteger);
    r.Add("Descricao", korm::TFieldType::ftString, 50);
    r.Add("CodigoEstab", korm::TFieldType::ftInteger);
    r.Add("Origem", korm::TFieldType::ftInteger);
    r.Add("Tipo", korm::TFieldType::ftInteger);
    r.Add("Data", korm::TFieldType::ftDate);
    r.Add("Valor", korm::TFieldType::ftFloat);
    razao_.CreateDataSet();
    auto& c = relac_.FieldDefs();
    c.Add("Codigo", korm::TFieldType::ftInteger);
    c.Add("Data", korm::TFieldType::ftDate);
    c.Add("Tipo", korm::TFieldType::ftInteger);
    c.Add("Origem", korm::TFieldType::ftInteger);
    c.Add("Conta", korm::TFieldType::ftInteger);
    c.Add("Descricao", korm::TFieldType::ftString, 50);
    c.Add("Valor", korm::TFieldType::ftFloat);
    relac_.CreateDataSet();
}

namespace {

// What one run reads from its parameters.
struct TPedido {
    rtl::TDateTime inicio, fim;
    int empresa = 0;
    std::optional<int> estab;  // none: every establishment
    bool relacionar = false;
    std::vector<korm::TIntervalItem> codigos;  // none: every code
};

// The ledger lines being summed: per key the cents, and per key and account the related part.
struct TLinhas {
    rtl::TDateTime inicio;
    bool relacionar = false;
    const std::vector<korm::TIntervalItem>* codigos = nullptr;
    std::map<TChave, std::int64_t> linhas;
    std::map<TChaveRelac, std::int64_t> relacionadas;

    // Binary search over the ranges, sorted and joined by LerPedido.
    bool Aceita(int codigo) const {
        if (codigos->empty()) return true;
        auto it = std::upper_bound(codigos->begin(), codigos->end(), codigo,
                                   [](std::int64_t c, const korm::TIntervalItem& i) { return c < i.first; });
        return it != codigos->begin() && codigo <= std::prev(it)->last;
    }

    // One movement of a code; one before the period adds to the opening balance with its sign.
    void Lancar(int codigo, int estab, int origem, int tipo, double data, std::int64_t valor, int conta) {
        if (!Aceita(codigo)) return;
        const bool anterior = data < inicio.serial;
        const int t = anterior ? kSaldoAnterior : tipo;
        const double d = anterior ? inicio.serial : data;
        const std::int64_t v =
            anterior && (tipo == kBaixa || tipo == kSaidaTransf || tipo == kBaixaEncargo) ? -valor : valor;
        // Both openings exist for every code and establishment that moved up to the period's end.
        linhas[{codigo, estab, kOrigemValor, kSaldoAnterior, inicio.serial}] += 0;
        linhas[{codigo, estab, kOrigemEncargo, kSaldoAnterior, inicio.serial}] += 0;
        linhas[{codigo, estab, origem, t, d}] += v;
        if (relacionar) relacionadas[{codigo, origem, t, d, conta}] += v;
    }
};

TPedido LerPedido(const korm::TnDMParams& p, const char* parametroCodigo) {
    TPedido r;
    r.inicio = p.ParamByName("pDataInicial").GetAsDate();
    r.fim = p.ParamByName("pDataFinal").GetAsDate();
    r.empresa = static_cast<int>(p.ParamByName("pCodigoEmpresa").GetAsInteger());
    const korm::TnDMParam& pEstab = p.ParamByName("pCodigoEstab");
    if (!pEstab.IsNull() && !rtl::Trim(pEstab.GetAsString()).empty()) r.estab = static_cast<int>(pEstab.GetAsInteger());
    const korm::TnDMParam* pRelac = p.FindParam("pRelacConta");
    r.relacionar = pRelac != nullptr && pRelac->GetAsBoolean();
    // Parsed strictly: a text that is no interval stops the run before anything is read.
    std::vector<korm::TIntervalItem> itens =
        korm::ParseInterval(rtl::Trim(p.ParamByName(parametroCodigo).GetAsString()));
    std::sort(itens.begin(), itens.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& i : itens)
        if (!r.codigos.empty() && i.first <= r.codigos.back().last + 1)
            r.codigos.back().last = std::max(r.codigos.back().last, i.last);
        else
            r.codigos.push_back(i);
    return r;
}

// What each allocation row of a record holds in the ledger as its history runs: value and
// charges, in cents.
struct TSaldoLinha {
    std::int64_t valor = 0, encargo = 0;
};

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

// The ledger lines of one record: its entry, its moves, its charges and its write-offs, in date
// order (on one day: entry, moves, charges, write-offs), each shared over the allocation rows in
// force at its date.
class THistoriaRegistro {
public:
    THistoriaRegistro(const TRegistroHistorico& r, TLinhas& linhas)
        : r_(r), linhas_(linhas), saldos_(r.alocacoes.size()) {}

    void Lancar(rtl::TDateTime fim) {
        enum { kEntrada, kMovimento, kEncargoMes, kBaixaReg };
        struct TEvento {
            double data;
            int ordem;
            std::size_t indice;
        };
        const std::vector<TMovimentacao> movs = historico::Movimentacoes(r_);
        std::vector<TEvento> eventos{{r_.data, kEntrada, 0}};
        for (std::size_t i = 0; i < movs.size(); ++i)
            if (movs[i].data <= fim.serial) eventos.push_back({movs[i].data, kMovimento, i});
        for (std::size_t i = 0; i < r_.encargos.size(); ++i)
            if (r_.encargos[i].final <= fim.serial) eventos.push_back({r_.encargos[i].final, kEncargoMes, i});
        for (std::size_t i = 0; i < r_.baixas.size(); ++i) eventos.push_back({r_.baixas[i].data, kBaixaReg, i});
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
    }

private:
    // A line of one allocation row; shares of nothing make no line.
    void Linha(int linha, int origem, int tipo, double data, std::int64_t valor) {
        if (valor != 0) linhas_.Lancar(r_.alocacoes[linha].codigo, r_.estab, origem, tipo, data, valor, r_.conta);
    }

    // The record's value where it began, and the charges it brought with it, which belong to
    // the rows it began in and travel with them.
    void Entrada() {
        const auto partes = historico::EmVigor(r_, r_.data);
        const auto valores = historico::Repartir(r_.valor, partes);
        const auto acumulados = historico::Repartir(r_.acumulado, partes);
        const int tipo = r_.tipoEntrada == 1 ? kEntradaTransf : kAquisicao;
        for (std::size_t i = 0; i < partes.size(); ++i) {
            // The entry prints even at zero: the record began here.
            linhas_.Lancar(partes[i].codigo, r_.estab, kOrigemValor, tipo, r_.data, valores[i], r_.conta);
            saldos_[partes[i].linha].valor += valores[i];
            Linha(partes[i].linha, kOrigemEncargo, kEncargo, r_.data, acumulados[i]);
            saldos_[partes[i].linha].encargo += acumulados[i];
        }
    }

    // A move takes the moved share of what the origin holds, value and charges alike.
    void Movimento(const TMovimentacao& m) {
        TSaldoLinha& de = saldos_[m.de];
        TSaldoLinha& para = saldos_[m.para];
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
        const auto partes = historico::EmVigor(r_, e.final);
        const auto cotas = historico::Repartir(e.valor, partes);
        for (std::size_t i = 0; i < partes.size(); ++i) {
            Linha(partes[i].linha, kOrigemEncargo, kEncargo, e.final, cotas[i]);
            if (baixado_)
                Linha(partes[i].linha, kOrigemEncargo, kBaixaEncargo, e.final, cotas[i]);
            else
                saldos_[partes[i].linha].encargo += cotas[i];
        }
    }

    // A write-off's value shared by the rows in force at its date; a whole one carries out the
    // charges each row holds, which are the charges booked by that date.
    void Baixa(const TBaixaRegistro& b) {
        const auto partes = historico::EmVigor(r_, b.data);
        const auto cotas = historico::Repartir(b.valor, partes);
        const int tipo = b.tipo == kTransferencia ? kSaidaTransf : kBaixa;
        for (std::size_t i = 0; i < partes.size(); ++i) {
            Linha(partes[i].linha, kOrigemValor, tipo, b.data, cotas[i]);
            saldos_[partes[i].linha].valor -= cotas[i];
        }
        if (b.parcial || baixado_) return;
        baixado_ = true;
        for (std::size_t i = 0; i < saldos_.size(); ++i) {
            Linha(static_cast<int>(i), kOrigemEncargo, kBaixaEncargo, b.data, saldos_[i].encargo);
            saldos_[i].encargo = 0;
        }
    }

    const TRegistroHistorico& r_;
    TLinhas& linhas_;
    std::vector<TSaldoLinha> saldos_;
    bool baixado_ = false;
};

// The ledger rows, one per key, named from the master data (a code without one is left unnamed).
void GravarLinhas(korm::TnClientDataSet& razao_, const std::map<TChave, std::int64_t>& linhas,
                  const TCadastro& cadastro) {
    razao_.EmptyDataSet();
    korm::TField &classif = razao_.FieldByName("Classificacao"), &codigoF = razao_.FieldByName("Codigo"),
                 &descr = razao_.FieldByName("Descricao"), &estabF = razao_.FieldByName("CodigoEstab"),
                 &origemF = razao_.FieldByName("Origem"), &tipoF = razao_.FieldByName("Tipo"),
                 &dataF = razao_.FieldByName("Data"), &valorF = razao_.FieldByName("Valor");
    for (const auto& [chave, centavos] : linhas) {
        const auto& [codigo, codEstab, origem, tipo, data] = chave;
        const auto nome = cadastro.find(codigo);
        razao_.Append();
        classif.SetAsString(nome == cadastro.end() ? std::string() : nome->second.first);
        codigoF.SetAsInteger(codigo);
        descr.SetAsString(nome == cadastro.end() ? std::string() : nome->second.second);
        estabF.SetAsInteger(codEstab);
        origemF.SetAsInteger(origem);
        tipoF.SetAsInteger(tipo);
        dataF.SetAsDateTime(rtl::TDateTime(data));
        valorF.SetAsFloat(static_cast<double>(centavos) / 100.0);
        razao_.Post();
    }
    razao_.First();
}

// The related-account rows, one per ledger key and account.
void GravarRelacionadas(korm::TnClientDataSet& relac_, const std::map<TChaveRelac, std::int64_t>& linhas,
                        const TCadastro& contas) {
    relac_.EmptyDataSet();
    korm::TField &codigoF = relac_.FieldByName("Codigo"), &dataF = relac_.FieldByName("Data"),
                 &tipoF = relac_.FieldByName("Tipo"), &origemF = relac_.FieldByName("Origem"),
                 &contaF = relac_.FieldByName("Conta"), &descr = relac_.FieldByName("Descricao"),
                 &valorF = relac_.FieldByName("Valor");
    for (const auto& [chave, centavos] : linhas) {
        const auto& [codigo, origem, tipo, data, conta] = chave;
        const auto nome = contas.find(conta);
        relac_.Append();
        codigoF.SetAsInteger(codigo);
        dataF.SetAsDateTime(rtl::TDateTime(data));
        tipoF.SetAsInteger(tipo);
        origemF.SetAsInteger(origem);
        contaF.SetAsInteger(conta);
        descr.SetAsString(nome == contas.end() ? std::string() : nome->second.second);
        valorF.SetAsFloat(static_cast<double>(centavos) / 100.0);
        relac_.Post();
    }
    relac_.First();
}

TGrupoAlocacao Grupo(TTipoRazao tipo) {
    switch (tipo) {
    case TTipoRazao::CentroCusto: return TGrupoAlocacao::CentroCusto;
    case TTipoRazao::LocalFisico: return TGrupoAlocacao::LocalFisico;
    default: return TGrupoAlocacao::ContaCtb;
    }
}

}  // namespace

void TGerarRazao::ExecutarConsulta() {
    const TFonte& f = Fonte(tipo_);
    const TPedido pedido = LerPedido(Params(), f.parametro);
    TLinhas linhas{pedido.inicio, pedido.relacionar, &pedido.codigos, {}, {}};
    for (const TRegistroHistorico& r :
         historico::Ler(Connection(), Grupo(tipo_), pedido.empresa, pedido.estab, pedido.fim))
        THistoriaRegistro(r, linhas).Lancar(pedido.fim);

    TCadastro cadastro, contas;
    detail::LerCadastro(f.cadastro, pedido.empresa, Connection(), cadastro);
    if (pedido.relacionar)
        detail::LerCadastro(Fonte(TTipoRazao::ContaCtb).cadastro, pedido.empresa, Connection(), contas);
    GravarLinhas(razao_, linhas.linhas, cadastro);
    GravarRelacionadas(relac_, linhas.relacionadas, contas);
}

}  // namespace vael::suite
