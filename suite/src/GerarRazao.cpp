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

// Origins and movement types of the ledger rows (the history gives the others).
using historico::kBaixa;
using historico::kBaixaEncargo;
using historico::kOrigemEncargo;
using historico::kOrigemValor;
using historico::kSaidaTransf;
constexpr int kSaldoAnterior = 1;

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
        historico::CorrerRazao(r, pedido.fim.serial, [&](int linha, int origem, int tipo, double data, std::int64_t v) {
            linhas.Lancar(r.alocacoes[linha].codigo, r.estab, origem, tipo, data, v, r.conta);
        });

    TCadastro cadastro, contas;
    detail::LerCadastro(f.cadastro, pedido.empresa, Connection(), cadastro);
    if (pedido.relacionar)
        detail::LerCadastro(Fonte(TTipoRazao::ContaCtb).cadastro, pedido.empresa, Connection(), contas);
    GravarLinhas(razao_, linhas.linhas, cadastro);
    GravarRelacionadas(relac_, linhas.relacionadas, contas);
}

}  // namespace vael::suite
