#include "GerarSaldoEncargo.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"

namespace vael::suite::detail {

namespace {

// The acquisition value of the asset accounts at a moment, per account and establishment, as
// the account-balance report takes it: every allocation open at the moment adds its own VALOR
// (fiscal basis) when the item has a fiscal configuration; the lowest CODIGOCFGBEM of the basis
// decides, as there.
const char* const kSqlAquisicoes =
    "select CC.CONTACTB , CC.CODIGOESTAB , S.APELIDOESTAB ,"
    " SUM(case when CF.TIPODEPRECIACAO = 1 then COALESCE(CC.VALOR,0) else COALESCE(CF.VALORSOCIETARIO,0) end) VALOR"
    " from patbemcontacontabil CC"
    " join ESTAB S on S.CODIGOEMPRESA = CC.CODIGOEMPRESA and S.CODIGOESTAB = CC.CODIGOESTAB"
    " join patcfgbem CF on CF.CODIGOBEM = CC.CODIGOBEM and CF.TIPODEPRECIACAO = 1"
    " and CF.TIPOCONFIGURACAO = 1"
    " and CF.CODIGOCFGBEM = (select min(M.CODIGOCFGBEM) from patcfgbem M where M.codigobem = CC.CODIGOBEM"
    " and M.TIPODEPRECIACAO = 1 and M.TIPOCONFIGURACAO = CF.TIPOCONFIGURACAO)"
    " where CC.CODIGOEMPRESA = :pCodigoEmpresa"
    " and ((CC.DATAFINAL is null and CC.DATAINICIAL <= :pData) or (CC.DATAFINAL >= :pData and CC.DATAINICIAL <= "
    ":pData))";

struct TValores {
    double anterior = 0, saldo = 0, aquisicao = 0;
    void Somar(const TValores& v) {
        anterior += v.anterior;
        saldo += v.saldo;
        aquisicao += v.aquisicao;
    }
};

struct TConta {
    std::string descr;
    TValores v;
};

struct TEstab {
    std::string apelido;
    bool encargos = false;  // has charge rows (not only an acquisition)
    TValores v;
    std::map<int, TConta> contas;
};

// Cents: the sums are of two-decimal amounts, and a balance of -0,00 must not print in brackets.
double Centavos(double x) {
    const double r = std::round(x * 100.0) / 100.0;
    return r == 0 ? 0.0 : r;
}

rtl::TDateTime FimDoDia(rtl::TDateTime d) { return rtl::TDateTime(rtl::DateOf(d).serial + 1.0 - 1.0 / 86400000.0); }

bool Ligado(const korm::TnDMParams& p, const char* nome) { return rtl::Trim(p.ParamByName(nome).GetAsString()) == "1"; }

bool NoIntervalo(const std::vector<korm::TIntervalItem>& itens, double codigo) {
    if (itens.empty()) return true;
    const auto c = static_cast<std::int64_t>(std::llround(codigo));
    for (const auto& i : itens)
        if (c >= i.first && c <= i.last) return true;
    return false;
}

void Definir(korm::TnClientDataSet& ds, const std::vector<std::pair<const char*, korm::TFieldType>>& campos) {
    ds.Close();
    ds.FieldDefs().Clear();
    for (const auto& [nome, tipo] : campos) ds.FieldDefs().Add(nome, tipo, tipo == korm::TFieldType::ftString ? 60 : 0);
    ds.CreateDataSet();
}

}  // namespace

void DeclararSaldoEncargo(korm::TnDMPowerParam& modulo, const char* filtro) {
    for (const char* nome :
         {"pCodigoEmpresa", "pDataInicial", "pDataFinal", "pCodigoEstab", filtro, "pClassif", "pRelacionarEstab",
          "pListarMovimentoZero", "pTotalizarSintetica", "pRelacConta", "pCodigoPatrimonio"})
        modulo.Params().Add(nome);
}

void GerarSaldoEncargo(korm::TnDMPowerParam& modulo, TAlocacao alocacao, const char* filtro,
                       korm::TnClientDataSet& resultado, korm::TnClientDataSet& detalhe) {
    const korm::TnDMParams& p = modulo.Params();
    const int empresa = static_cast<int>(p.ParamByName("pCodigoEmpresa").GetAsInteger());
    const rtl::TDateTime inicio = rtl::DateOf(p.ParamByName("pDataInicial").GetAsDate());
    const rtl::TDateTime fim = FimDoDia(p.ParamByName("pDataFinal").GetAsDate());
    const std::string estabs = p.ParamByName("pCodigoEstab").GetAsString();
    const std::string itens = p.ParamByName(filtro).GetAsString();
    const std::string classif = rtl::Trim(p.ParamByName("pClassif").GetAsString());
    const bool relacEstab = Ligado(p, "pRelacionarEstab");
    const bool movimentoZero = Ligado(p, "pListarMovimentoZero");
    const bool totalizar = Ligado(p, "pTotalizarSintetica");
    const bool relacConta = Ligado(p, "pRelacConta");
    // Parsed first, so that a bad text raises before anything is read.
    const std::vector<korm::TIntervalItem> filtroItens = korm::ParseInterval(itens);
    const std::string fEstabAq = korm::FilterInterval("CC.CODIGOESTAB", estabs, 1, true);

    TConsultaEncargos c;
    c.alocacao = alocacao;
    c.empresas = std::to_string(empresa);
    c.estabs = estabs;
    c.itens = itens;
    c.bens = p.ParamByName("pCodigoPatrimonio").GetAsString();
    c.tipoConfiguracao = 1;  // the fiscal basis
    c.tipoDepreciacao = 0;
    c.porConta = true;
    c.inicio = inicio;
    c.anterior = FimDoDia(rtl::IncDay(inicio, -1));
    c.fim = fim;

    // Amounts per node code, establishment and account.
    std::map<double, std::map<int, TEstab>> porNo;
    korm::TnClientDataSet* ds = nullptr;
    try {
        ds = ConsultarEncargos(c);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TEstab& e = porNo[ds->FieldByName("CodigoAlocacao").AsFloat()][ds->FieldByName("CodigoEstab").AsInteger()];
            e.apelido = ds->FieldByName("ApelidoEstab").AsString();
            e.encargos = true;
            TConta& conta = e.contas[ds->FieldByName("contactb").AsInteger()];
            conta.descr = ds->FieldByName("DESCRISAOCONTA").AsString();
            conta.v.anterior += ds->FieldByName("SALDOANTERIOR").AsFloat();
            conta.v.saldo += ds->FieldByName("SALDO").AsFloat();
        }
        korm::DestruirSQL(ds);
        if (alocacao == TAlocacao::Conta) {
            const std::string fConta = korm::FilterInterval("CC.CONTACTB", itens, 1, true);
            ds = korm::ExecutarSQL(std::string(kSqlAquisicoes) + fEstabAq + fConta +
                                       " group by CC.CONTACTB , CC.CODIGOESTAB , S.APELIDOESTAB order by 1, 2",
                                   {empresa, fim});
            for (ds->First(); !ds->Eof(); ds->Next()) {
                TEstab& e = porNo[ds->Fields(0).AsFloat()][ds->Fields(1).AsInteger()];
                e.apelido = ds->Fields(2).AsString();
                e.v.aquisicao += ds->Fields(3).AsFloat();
            }
            korm::DestruirSQL(ds);
        }
    } catch (...) {
        korm::DestruirSQL(ds);
        throw;
    }
    for (auto& [codigo, porEstab] : porNo)
        for (auto& [estab, e] : porEstab)
            for (auto& [conta, v] : e.contas) {
                e.v.anterior += v.v.anterior;
                e.v.saldo += v.v.saldo;
            }

    const std::vector<TNoArvore> nos = CarregarArvore(alocacao, empresa);
    std::vector<bool> listado(nos.size(), false);
    std::vector<TValores> total(nos.size());
    for (std::size_t i = 0; i < nos.size(); ++i) {
        const TNoArvore& n = nos[i];
        if (n.tipo == 1) continue;
        if (!NoIntervalo(filtroItens, n.codigo) || n.classif.compare(0, classif.size(), classif) != 0) continue;
        auto it = porNo.find(n.codigo);
        bool encargos = false;
        if (it != porNo.end())
            for (const auto& [estab, e] : it->second) encargos = encargos || e.encargos;
        if (!encargos && !movimentoZero) continue;
        TValores v;
        if (it != porNo.end())
            for (const auto& [estab, e] : it->second) v.Somar(e.v);
        // The node and the synthetic nodes above it are listed; synthetic totals are the sums of
        // their analytic descendants.
        for (int k = static_cast<int>(i); k >= 0; k = nos[static_cast<std::size_t>(k)].pai) {
            listado[static_cast<std::size_t>(k)] = true;
            if (k == static_cast<int>(i) || totalizar) total[static_cast<std::size_t>(k)].Somar(v);
        }
    }

    Definir(resultado, {{"CLASSIF", korm::TFieldType::ftString},
                        {"TIPO", korm::TFieldType::ftInteger},
                        {"DESCR", korm::TFieldType::ftString},
                        {"CODIGOESTAB", korm::TFieldType::ftInteger},
                        {"APELIDOESTAB", korm::TFieldType::ftString},
                        {"CODIGO", korm::TFieldType::ftInteger},
                        {"TOTALANTERIOR", korm::TFieldType::ftFloat},
                        {"TOTALPERIODO", korm::TFieldType::ftFloat},
                        {"VALORENCARGO", korm::TFieldType::ftFloat},
                        {"ValorAquisicao", korm::TFieldType::ftFloat}});
    Definir(detalhe, {{"CodigoEstab", korm::TFieldType::ftInteger},
                      {"Codigo", korm::TFieldType::ftInteger},
                      {"Conta", korm::TFieldType::ftInteger},
                      {"DescrConta", korm::TFieldType::ftString},
                      {"ValorTotal", korm::TFieldType::ftFloat},
                      {"ValorTotalAcum", korm::TFieldType::ftFloat}});

    auto linha = [&](const TNoArvore& n, int estab, const std::string& apelido, const TValores& v) {
        resultado.Append();
        resultado.FieldByName("CLASSIF").SetAsString(n.classif);
        resultado.FieldByName("TIPO").SetAsInteger(n.tipo);
        resultado.FieldByName("DESCR").SetAsString(n.descr);
        resultado.FieldByName("CODIGOESTAB").SetAsInteger(estab);
        resultado.FieldByName("APELIDOESTAB").SetAsString(apelido);
        resultado.FieldByName("CODIGO").SetAsInteger(std::llround(n.codigo));
        resultado.FieldByName("TOTALANTERIOR").SetAsFloat(Centavos(v.anterior));
        resultado.FieldByName("TOTALPERIODO").SetAsFloat(Centavos(v.saldo - v.anterior));
        resultado.FieldByName("VALORENCARGO").SetAsFloat(Centavos(v.saldo));
        resultado.FieldByName("ValorAquisicao").SetAsFloat(Centavos(v.aquisicao));
        resultado.Post();
    };
    // The detail amounts stand in the columns they print under (previous total, period
    // movement), so the account lines of a node add up to the node's line.
    auto contas = [&](const TNoArvore& n, int estab, const std::map<int, TConta>& porConta) {
        for (const auto& [conta, v] : porConta) {
            detalhe.Append();
            detalhe.FieldByName("CodigoEstab").SetAsInteger(estab);
            detalhe.FieldByName("Codigo").SetAsInteger(std::llround(n.codigo));
            detalhe.FieldByName("Conta").SetAsInteger(conta);
            detalhe.FieldByName("DescrConta").SetAsString(v.descr);
            detalhe.FieldByName("ValorTotal").SetAsFloat(Centavos(v.v.anterior));
            detalhe.FieldByName("ValorTotalAcum").SetAsFloat(Centavos(v.v.saldo - v.v.anterior));
            detalhe.Post();
        }
    };

    for (std::size_t i = 0; i < nos.size(); ++i) {
        if (!listado[i]) continue;
        const TNoArvore& n = nos[i];
        linha(n, 0, "", total[i]);
        if (n.tipo == 1) continue;
        auto it = porNo.find(n.codigo);
        if (it == porNo.end()) continue;
        if (relacConta) {
            std::map<int, TConta> todas;
            for (const auto& [estab, e] : it->second)
                for (const auto& [conta, v] : e.contas) {
                    todas[conta].descr = v.descr;
                    todas[conta].v.Somar(v.v);
                }
            contas(n, 0, todas);
        }
        if (!relacEstab) continue;
        for (const auto& [estab, e] : it->second) {
            if (!e.encargos && !movimentoZero) continue;
            linha(n, estab, e.apelido, e.v);
            if (relacConta) contas(n, estab, e.contas);
        }
    }
    resultado.First();
    detalhe.First();
}

}  // namespace vael::suite::detail
