#include "suite/GerarRazao.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "CadastroRazao.h"
#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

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

// What differs between the three kinds: where the code of a movement comes from.
struct TFonte {
    const char* parametro;
    const char* alocacao;  // allocation table ("" for the account: the record itself)
    const char* codigo;    // code column of the allocation table (or of the record)
    const char* origem;    // column naming the code a move came from
    const char* encargos;  // charge table
    const char* cadastro;  // master-data SELECT: CODIGO, CLASSIF, DESCR of the company's codes
};

const TFonte& Fonte(TTipoRazao tipo) {
    static const TFonte conta{"pContaCtb",
                              "",
                              "CONTACTB",
                              "",
                              "PATRIMONIOENCCTB",
                              "select CONTACTB CODIGO, CLASSIFCONTA CLASSIF, DESCRCONTA DESCR from PLANOESPEC where "
                              "CODIGOEMPRESA = :emp"};
    static const TFonte centro{"pCentroCusto",
                               "PATRIMONIOOBJCCUSTO",
                               "CODIGOCENTROCUSTO",
                               "CODIGOCENTROCUSTOORIG",
                               "PATRIMONIOENCCCUSTO",
                               "select CODIGOCENTROCUSTO CODIGO, CLASSIFCENTROCUSTO CLASSIF, DESCRCENTROCUSTO DESCR "
                               "from CENTROCUSTO where CODIGOEMPRESA = :emp"};
    static const TFonte local{"pLocalFisico",
                              "PATRIMONIOOBJLFISICO",
                              "CODIGOLOCALFISICO",
                              "CODIGOLOCALFISICOORIG",
                              "PATRIMONIOENCLFISICO",
                              "select CODIGOLOCALFISICO CODIGO, CLASSIFLOCALFISICO CLASSIF, DESCRLOCALFISICO DESCR "
                              "from LOCALFISICO where CODIGOEMPRESA = :emp"};
    switch (tipo) {
    case TTipoRazao::CentroCusto: return centro;
    case TTipoRazao::LocalFisico: return local;
    default: return conta;
    }
}

using detail::Centavos;
using detail::TCadastro;
using detail::TDataSetSQL;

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

void TGerarRazao::ExecutarConsulta() {
    const TFonte& f = Fonte(tipo_);
    const rtl::TDateTime inicio = Params().ParamByName("pDataInicial").GetAsDate();
    const rtl::TDateTime fim = Params().ParamByName("pDataFinal").GetAsDate();
    const int empresa = static_cast<int>(Params().ParamByName("pCodigoEmpresa").GetAsInteger());
    const korm::TnDMParam& pEstab = Params().ParamByName("pCodigoEstab");
    const bool todosEstab = pEstab.IsNull() || rtl::Trim(pEstab.GetAsString()).empty();
    const int estab = todosEstab ? 0 : static_cast<int>(pEstab.GetAsInteger());
    const korm::TnDMParam* pRelac = Params().FindParam("pRelacConta");
    const bool relacionar = pRelac != nullptr && pRelac->GetAsBoolean();
    const bool porConta = tipo_ == TTipoRazao::ContaCtb;
    const std::string colCodigo = porConta ? std::string("A.CONTACTB") : std::string("X.") + f.codigo;
    // Only numbers parsed out of the text reach the SQL.
    const std::string filtroCodigo =
        korm::FilterInterval({colCodigo}, rtl::Trim(Params().ParamByName(f.parametro).GetAsString()), {1}, true, 1);
    const std::string filtroEstab = todosEstab ? std::string() : std::string(" and A.CODIGOESTAB = :estab");
    rtl::VariantArray valores{empresa, fim};
    if (!todosEstab) valores.push_back(estab);

    std::map<TChave, std::int64_t> linhas;
    std::map<TChaveRelac, std::int64_t> relacionadas;
    // Every movement: code, establishment, origin, type, date, cents, and the record's account.
    auto Lancar = [&](int codigo, int codEstab, int origem, int tipo, rtl::TDateTime data, std::int64_t valor,
                      int conta) {
        const bool anterior = data < inicio;
        const int t = anterior ? kSaldoAnterior : tipo;
        const double d = anterior ? inicio.serial : data.serial;
        // A movement before the period adds to the opening balance with its sign.
        const std::int64_t v =
            anterior && (tipo == kBaixa || tipo == kSaidaTransf || tipo == kBaixaEncargo) ? -valor : valor;
        // Both openings exist for every code and establishment that moved up to the period's end.
        linhas[{codigo, codEstab, kOrigemValor, kSaldoAnterior, inicio.serial}] += 0;
        linhas[{codigo, codEstab, kOrigemEncargo, kSaldoAnterior, inicio.serial}] += 0;
        linhas[{codigo, codEstab, origem, t, d}] += v;
        if (relacionar) relacionadas[{codigo, origem, t, d, conta}] += v;
    };

    auto Executar = [&](const std::string& sql) {
        auto r = std::make_unique<TDataSetSQL>();
        r->ds = korm::ExecutarSQL(sql, valores, true, false, -1, "", Connection(), true);
        return r;
    };
    const std::string juntaAlocacao =
        porConta
            ? std::string()
            : std::string(" join ") + f.alocacao +
                  " X on X.CODIGOEMPRESA = A.CODIGOEMPRESA and X.CODIGOPATRIMONIOOBJCTB = A.CODIGOPATRIMONIOOBJCTB";

    // Entries: a record (account) or an allocation row (cost centre, location) at its date; the
    // accumulated charges a record brings with it are a charge of that date, shared by value.
    {
        const std::string sql =
            porConta
                ? "select A.CONTACTB CODIGO, A.CODIGOESTAB, A.DATALCTOPAT DATA, A.VALORPATRIMONIO VALOR, "
                  "A.VALORPATRIMONIO VALORREG, A.VALORENCARGOACUM ACUM, A.TIPOENTRADA, A.CONTACTB, 0 MOVIDO "
                  "from PATRIMONIOOBJCTB A where A.CODIGOEMPRESA = :emp and A.DATALCTOPAT <= :fim" +
                      filtroEstab + filtroCodigo
                : std::string("select X.") + f.codigo +
                      " CODIGO, A.CODIGOESTAB, X.DATALCTOPAT DATA, X.VALORPATRIMONIO " +
                      "VALOR, A.VALORPATRIMONIO VALORREG, A.VALORENCARGOACUM ACUM, A.TIPOENTRADA, A.CONTACTB, case " +
                      "when X." + f.origem + " is null then 0 else 1 end MOVIDO from PATRIMONIOOBJCTB A" +
                      juntaAlocacao + " where A.CODIGOEMPRESA = :emp and X.DATALCTOPAT <= :fim" + filtroEstab +
                      filtroCodigo;
        auto q = Executar(sql);
        korm::TnClientDataSet& d = *q->ds;
        for (d.First(); !d.Eof(); d.Next()) {
            const int codigo = d.FieldByName("CODIGO").AsInteger();
            const int codEstab = d.FieldByName("CODIGOESTAB").AsInteger();
            const rtl::TDateTime data = d.FieldByName("DATA").AsDateTime();
            const double valor = d.FieldByName("VALOR").AsFloat();
            const bool movido = d.FieldByName("MOVIDO").AsInteger() == 1;
            const int conta = d.FieldByName("CONTACTB").AsInteger();
            const int tipo = movido || d.FieldByName("TIPOENTRADA").AsInteger() == 1 ? kEntradaTransf : kAquisicao;
            Lancar(codigo, codEstab, kOrigemValor, tipo, data, Centavos(valor), conta);
            // A moved allocation row's charges are in the charge table already.
            const double registro = d.FieldByName("VALORREG").AsFloat();
            const double acum = d.FieldByName("ACUM").AsFloat();
            if (!movido && acum != 0 && registro != 0)
                Lancar(codigo, codEstab, kOrigemEncargo, kEncargo, data, Centavos(acum * valor / registro), conta);
        }
    }
    // Write-offs: the value written off (a transfer's goes out as a transfer) and, for a whole
    // write-off, the charges the record had accumulated (its value less its residual value);
    // by allocation in the share of each allocation row in force at the write-off.
    {
        const std::string sql =
            std::string("select ") + (porConta ? "A.CONTACTB" : std::string("X.") + f.codigo) +
            " CODIGO, A.CODIGOESTAB, B.DATABAIXA DATA, B.VALORBAIXA VALOR, B.VALORRESIDUAL RESIDUAL, B.TIPOBAIXA, " +
            "B.BAIXAPARCIAL, A.VALORPATRIMONIO VALORREG, " + (porConta ? "A.VALORPATRIMONIO" : "X.VALORPATRIMONIO") +
            " VALORALOC, A.CONTACTB from PATRIMONIOOBJBAIXA B join PATRIMONIOOBJCTB A on A.CODIGOEMPRESA = " +
            "B.CODIGOEMPRESA and A.CODIGOPATRIMONIOOBJCTB = B.CODIGOPATRIMONIOOBJCTB" + juntaAlocacao +
            " where B.CODIGOEMPRESA = :emp and B.DATABAIXA <= :fim" +
            (porConta ? "" : " and X.DATALCTOPAT <= B.DATABAIXA") + filtroEstab + filtroCodigo;
        auto q = Executar(sql);
        korm::TnClientDataSet& d = *q->ds;
        for (d.First(); !d.Eof(); d.Next()) {
            const double registro = d.FieldByName("VALORREG").AsFloat();
            const double parte = registro == 0 ? 0 : d.FieldByName("VALORALOC").AsFloat() / registro;
            const int codigo = d.FieldByName("CODIGO").AsInteger();
            const int codEstab = d.FieldByName("CODIGOESTAB").AsInteger();
            const rtl::TDateTime data = d.FieldByName("DATA").AsDateTime();
            const int conta = d.FieldByName("CONTACTB").AsInteger();
            const double valor = d.FieldByName("VALOR").AsFloat();
            const int tipo = d.FieldByName("TIPOBAIXA").AsInteger() == kTransferencia ? kSaidaTransf : kBaixa;
            Lancar(codigo, codEstab, kOrigemValor, tipo, data, Centavos(valor * parte), conta);
            if (d.FieldByName("BAIXAPARCIAL").AsString() != "1" && !d.FieldByName("RESIDUAL").IsNull()) {
                const double encargos = valor - d.FieldByName("RESIDUAL").AsFloat();
                if (encargos != 0)
                    Lancar(codigo, codEstab, kOrigemEncargo, kBaixaEncargo, data, Centavos(encargos * parte), conta);
            }
        }
    }
    // Monthly charges, dated with the last day of their month.
    {
        const std::string colEncargo = porConta ? std::string("E.CONTACTB") : std::string("E.") + f.codigo;
        std::string filtroEnc = filtroCodigo;
        if (!filtroEnc.empty())
            filtroEnc = korm::FilterInterval({colEncargo}, rtl::Trim(Params().ParamByName(f.parametro).GetAsString()),
                                             {1}, true, 1);
        const std::string sql = "select " + colEncargo + " CODIGO, A.CODIGOESTAB, E.DATAFINAL DATA, E.VALORENCARGO " +
                                "VALOR, A.CONTACTB from " + f.encargos + " E join PATRIMONIOOBJCTB A on " +
                                "A.CODIGOEMPRESA = E.CODIGOEMPRESA and A.CODIGOPATRIMONIOOBJCTB = " +
                                "E.CODIGOPATRIMONIOOBJCTB where E.CODIGOEMPRESA = :emp and E.DATAFINAL <= :fim" +
                                filtroEstab + filtroEnc;
        auto q = Executar(sql);
        korm::TnClientDataSet& d = *q->ds;
        for (d.First(); !d.Eof(); d.Next())
            Lancar(d.FieldByName("CODIGO").AsInteger(), d.FieldByName("CODIGOESTAB").AsInteger(), kOrigemEncargo,
                   kEncargo, d.FieldByName("DATA").AsDateTime(), Centavos(d.FieldByName("VALOR").AsFloat()),
                   d.FieldByName("CONTACTB").AsInteger());
    }

    // Names of the codes and of the accounts.
    TCadastro cadastro, contas;
    detail::LerCadastro(f.cadastro, empresa, Connection(), cadastro);
    if (relacionar) detail::LerCadastro(Fonte(TTipoRazao::ContaCtb).cadastro, empresa, Connection(), contas);

    razao_.EmptyDataSet();
    relac_.EmptyDataSet();
    for (const auto& [chave, centavos] : linhas) {
        const auto& [codigo, codEstab, origem, tipo, data] = chave;
        const auto& nome = cadastro[codigo];
        razao_.Append();
        razao_.FieldByName("Classificacao").SetAsString(nome.first);
        razao_.FieldByName("Codigo").SetAsInteger(codigo);
        razao_.FieldByName("Descricao").SetAsString(nome.second);
        razao_.FieldByName("CodigoEstab").SetAsInteger(codEstab);
        razao_.FieldByName("Origem").SetAsInteger(origem);
        razao_.FieldByName("Tipo").SetAsInteger(tipo);
        razao_.FieldByName("Data").SetAsDateTime(rtl::TDateTime(data));
        razao_.FieldByName("Valor").SetAsFloat(static_cast<double>(centavos) / 100.0);
        razao_.Post();
    }
    for (const auto& [chave, centavos] : relacionadas) {
        const auto& [codigo, origem, tipo, data, conta] = chave;
        relac_.Append();
        relac_.FieldByName("Codigo").SetAsInteger(codigo);
        relac_.FieldByName("Data").SetAsDateTime(rtl::TDateTime(data));
        relac_.FieldByName("Tipo").SetAsInteger(tipo);
        relac_.FieldByName("Origem").SetAsInteger(origem);
        relac_.FieldByName("Conta").SetAsInteger(conta);
        relac_.FieldByName("Descricao").SetAsString(contas[conta].second);
        relac_.FieldByName("Valor").SetAsFloat(static_cast<double>(centavos) / 100.0);
        relac_.Post();
    }
    razao_.First();
    relac_.First();
}

}  // namespace vael::suite
