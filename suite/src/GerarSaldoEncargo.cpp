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
    bool encargos = false;  // has charge rows of types 1, 5 or 6 (not only an acquisition)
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

// What one run of the module reads from its parameters.
struct TParametrosSaldo {
    int empresa = 0;
    rtl::TDateTime inicio, fim;
    std::string estabs, itens, classif, bens;
    bool relacEstab = false, movimentoZero = false, totalizar = false, relacConta = false;
    std::vector<korm::TIntervalItem> filtroItens;
};

// Amounts per node code, then establishment.
using TPorNo = std::map<double, std::map<int, TEstab>>;

// The run's parameters; a bad interval text raises here, before anything is read.
TParametrosSaldo LerParametros(const korm::TnDMParams& p, const char* filtro) {
    TParametrosSaldo r;
    r.empresa = static_cast<int>(p.ParamByName("pCodigoEmpresa").GetAsInteger());
    r.inicio = rtl::DateOf(p.ParamByName("pDataInicial").GetAsDate());
    r.fim = FimDoDia(p.ParamByName("pDataFinal").GetAsDate());
    r.estabs = p.ParamByName("pCodigoEstab").GetAsString();
    r.itens = p.ParamByName(filtro).GetAsString();
    r.classif = rtl::Trim(p.ParamByName("pClassif").GetAsString());
    r.bens = p.ParamByName("pCodigoPatrimonio").GetAsString();
    r.relacEstab = Ligado(p, "pRelacionarEstab");
    r.movimentoZero = Ligado(p, "pListarMovimentoZero");
    r.totalizar = Ligado(p, "pTotalizarSintetica");
    r.relacConta = Ligado(p, "pRelacConta");
    r.filtroItens = korm::ParseInterval(r.itens);
    korm::FilterInterval("CC.CODIGOESTAB", r.estabs, 1, true);
    return r;
}

// The balances before the period and at its end per node, establishment and account, from the
// one charge query every reader shares (fiscal basis).
void LerEncargos(const TParametrosSaldo& p, TAlocacao alocacao, TPorNo& porNo) {
    TConsultaEncargos c;
    c.alocacao = alocacao;
    c.empresas = std::to_string(p.empresa);
    c.estabs = p.estabs;
    c.itens = p.itens;
    c.bens = p.bens;
    c.tipoConfiguracao = 1;
    c.tipoDepreciacao = 0;
    c.porConta = true;
    c.inicio = p.inicio;
    c.anterior = FimDoDia(rtl::IncDay(p.inicio, -1));
    c.fim = p.fim;
    korm::TnClientDataSet* ds = ConsultarEncargos(c);
    try {
        korm::TField &fCodigo = ds->FieldByName("CodigoAlocacao"), &fEstab = ds->FieldByName("CodigoEstab"),
                     &fApelido = ds->FieldByName("ApelidoEstab"), &fConta = ds->FieldByName("contactb"),
                     &fDescrConta = ds->FieldByName("DESCRISAOCONTA"), &fEncargos = ds->FieldByName("ENCARGOS"),
                     &fAnterior = ds->FieldByName("SALDOANTERIOR"), &fSaldo = ds->FieldByName("SALDO");
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TEstab& e = porNo[fCodigo.AsFloat()][fEstab.AsInteger()];
            e.apelido = fApelido.AsString();
            e.encargos = e.encargos || fEncargos.AsInteger() > 0;
            TConta& conta = e.contas[fConta.AsInteger()];
            conta.descr = fDescrConta.AsString();
            conta.v.anterior += fAnterior.AsFloat();
            conta.v.saldo += fSaldo.AsFloat();
        }
    } catch (...) {
        korm::DestruirSQL(ds);
        throw;
    }
    korm::DestruirSQL(ds);
    for (auto& [codigo, porEstab] : porNo)
        for (auto& [estab, e] : porEstab)
            for (auto& [conta, v] : e.contas) {
                e.v.anterior += v.v.anterior;
                e.v.saldo += v.v.saldo;
            }
}

// The acquisition value at the period's end per account and establishment (ledger-account
// module only: a cost centre or location has none).
void LerAquisicoes(const TParametrosSaldo& p, TPorNo& porNo) {
    const std::string fEstab = korm::FilterInterval("CC.CODIGOESTAB", p.estabs, 1, true);
    const std::string fConta = korm::FilterInterval("CC.CONTACTB", p.itens, 1, true);
    korm::TnClientDataSet* ds =
        korm::ExecutarSQL(std::string(kSqlAquisicoes) + fEstab + fConta +
                              " group by CC.CONTACTB , CC.CODIGOESTAB , S.APELIDOESTAB order by 1, 2",
                          {p.empresa, p.fim});
    try {
        korm::TField &fConta = ds->Fields(0), &fEstab = ds->Fields(1), &fApelido = ds->Fields(2),
                     &fValor = ds->Fields(3);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            TEstab& e = porNo[fConta.AsFloat()][fEstab.AsInteger()];
            e.apelido = fApelido.AsString();
            e.v.aquisicao += fValor.AsFloat();
        }
    } catch (...) {
        korm::DestruirSQL(ds);
        throw;
    }
    korm::DestruirSQL(ds);
}

// Whether an establishment of a node is listed: it has charges, or zero movement is asked for.
// The account-balance report's rule: an acquisition without any charge yet is left out of both
// the branch line and the node line unless pListarMovimentoZero, so the branch lines always add
// up to their node's line.
bool EstabListado(const TEstab& e, const TParametrosSaldo& p) { return e.encargos || p.movimentoZero; }

// The amounts of each tree node and whether it is listed: analytic nodes with a listed
// establishment (every analytic node with pListarMovimentoZero) that pass the item filter and the
// classification prefix, and the synthetic nodes above them, which sum their listed descendants.
void TotalizarArvore(const std::vector<TNoArvore>& nos, const TPorNo& porNo, const TParametrosSaldo& p,
                     std::vector<bool>& listado, std::vector<TValores>& total) {
    listado.assign(nos.size(), false);
    total.assign(nos.size(), TValores{});
    for (std::size_t i = 0; i < nos.size(); ++i) {
        const TNoArvore& n = nos[i];
        if (n.tipo == 1) continue;
        if (!NoIntervalo(p.filtroItens, n.codigo) || n.classif.compare(0, p.classif.size(), p.classif) != 0) continue;
        auto it = porNo.find(n.codigo);
        TValores v;
        bool algum = false;
        if (it != porNo.end())
            for (const auto& [estab, e] : it->second)
                if (EstabListado(e, p)) {
                    v.Somar(e.v);
                    algum = true;
                }
        if (!algum && !p.movimentoZero) continue;
        for (int k = static_cast<int>(i); k >= 0; k = nos[static_cast<std::size_t>(k)].pai) {
            listado[static_cast<std::size_t>(k)] = true;
            if (k == static_cast<int>(i) || p.totalizar) total[static_cast<std::size_t>(k)].Somar(v);
        }
    }
}

// The two result datasets, empty, with their columns.
void DefinirResultados(korm::TnClientDataSet& resultado, korm::TnClientDataSet& detalhe) {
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
}

// Appends the rows to the two results; fields are taken once, by position of definition.
class TEscritor {
public:
    TEscritor(korm::TnClientDataSet& resultado, korm::TnClientDataSet& detalhe) : r_(resultado), d_(detalhe) {}

    // One node line (estab 0) or branch line. TOTALPERIODO is the period's movement, so that
    // TOTALANTERIOR + TOTALPERIODO = VALORENCARGO on every line.
    void Linha(const TNoArvore& n, int estab, const std::string& apelido, const TValores& v) {
        r_.Append();
        r_.Fields(0).SetAsString(n.classif);
        r_.Fields(1).SetAsInteger(n.tipo);
        r_.Fields(2).SetAsString(n.descr);
        r_.Fields(3).SetAsInteger(estab);
        r_.Fields(4).SetAsString(apelido);
        r_.Fields(5).SetAsInteger(std::llround(n.codigo));
        r_.Fields(6).SetAsFloat(Centavos(v.anterior));
        r_.Fields(7).SetAsFloat(Centavos(v.saldo - v.anterior));
        r_.Fields(8).SetAsFloat(Centavos(v.saldo));
        r_.Fields(9).SetAsFloat(Centavos(v.aquisicao));
        r_.Post();
    }

    // The account rows of a line, in the columns the listing prints them under (previous total,
    // period movement), so they add up to their line.
    void Contas(const TNoArvore& n, int estab, const std::map<int, TConta>& porConta) {
        for (const auto& [conta, v] : porConta) {
            d_.Append();
            d_.Fields(0).SetAsInteger(estab);
            d_.Fields(1).SetAsInteger(std::llround(n.codigo));
            d_.Fields(2).SetAsInteger(conta);
            d_.Fields(3).SetAsString(v.descr);
            d_.Fields(4).SetAsFloat(Centavos(v.v.anterior));
            d_.Fields(5).SetAsFloat(Centavos(v.v.saldo - v.v.anterior));
            d_.Post();
        }
    }

private:
    korm::TnClientDataSet& r_;
    korm::TnClientDataSet& d_;
};

// The listed nodes in tree order, each analytic one followed by its account rows and its
// branch lines.
void EscreverLinhas(const std::vector<TNoArvore>& nos, const std::vector<bool>& listado,
                    const std::vector<TValores>& total, const TPorNo& porNo, const TParametrosSaldo& p,
                    TEscritor& saida) {
    for (std::size_t i = 0; i < nos.size(); ++i) {
        if (!listado[i]) continue;
        const TNoArvore& n = nos[i];
        saida.Linha(n, 0, "", total[i]);
        if (n.tipo == 1) continue;
        auto it = porNo.find(n.codigo);
        if (it == porNo.end()) continue;
        if (p.relacConta) {
            std::map<int, TConta> todas;
            for (const auto& [estab, e] : it->second) {
                if (!EstabListado(e, p)) continue;
                for (const auto& [conta, v] : e.contas) {
                    todas[conta].descr = v.descr;
                    todas[conta].v.Somar(v.v);
                }
            }
            saida.Contas(n, 0, todas);
        }
        if (!p.relacEstab) continue;
        for (const auto& [estab, e] : it->second) {
            if (!EstabListado(e, p)) continue;
            saida.Linha(n, estab, e.apelido, e.v);
            if (p.relacConta) saida.Contas(n, estab, e.contas);
        }
    }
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
    const TParametrosSaldo p = LerParametros(modulo.Params(), filtro);
    TPorNo porNo;
    LerEncargos(p, alocacao, porNo);
    if (alocacao == TAlocacao::Conta) LerAquisicoes(p, porNo);
    const std::vector<TNoArvore> nos = CarregarArvore(alocacao, p.empresa);
    std::vector<bool> listado;
    std::vector<TValores> total;
    TotalizarArvore(nos, porNo, p, listado, total);
    DefinirResultados(resultado, detalhe);
    TEscritor saida(resultado, detalhe);
    EscreverLinhas(nos, listado, total, porNo, p, saida);
    resultado.First();
    detalhe.First();
}

}  // namespace vael::suite::detail
