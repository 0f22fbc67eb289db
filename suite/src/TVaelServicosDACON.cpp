#include "suite/TVaelServicosDACON.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "dataaccess/interval.h"
#include "dataaccess/sql.h"
#include "dataaccess/valuehelpers.h"
#include "dataset/dataset.h"
#include "runtime/datetime.h"

namespace vael::suite {

namespace {

// The asset data of a credit, as read from PATBEM and PATCFGDACON.
class TDACON final : public IDACON {
public:
    int empresa = 0;
    double bem = 0;
    std::string descricao;
    rtl::TDateTime aquisicao;
    int regra = 0;
    double valor = 0, base = 0;

    int CodigoEmpresa() const override { return empresa; }
    double CodigoBem() const override { return bem; }
    std::string Descricao() const override { return descricao; }
    rtl::TDateTime DataAquisicao() const override { return aquisicao; }
    int TipoDaconCredito() const override { return regra; }
    double Valor() const override { return valor; }
    double BaseCalculo() const override { return base; }
};

class TDACONCredito final : public IDACONCredito {
public:
    std::shared_ptr<TDACON> dacon;
    int estab = 0;
    double conta = 0, quota = 0, apropriado = 0, aliqPis = 0, aliqCofins = 0, pis = 0, cofins = 0;
    int meses = 0, cstPis = 0, cstCofins = 0, prazo = 0;

    std::shared_ptr<IDACON> DACON() const override { return dacon; }
    int CodigoEstab() const override { return estab; }
    double ContaCtb() const override { return conta; }
    double QuotaMensal() const override { return quota; }
    int NumeroMeses() const override { return meses; }
    double ValorApropriado() const override { return apropriado; }
    double AliquotaPIS() const override { return aliqPis; }
    double AliquotaCOFINS() const override { return aliqCofins; }
    double CreditoPIS() const override { return pis; }
    double CreditoCOFINS() const override { return cofins; }
    int CSTPIS() const override { return cstPis; }
    int CSTCOFINS() const override { return cstCofins; }
    int PrazoMeses() const override { return prazo; }
};

// The allocations an item is in during a month ("in force"): those begun on or before the month's
// last day, taken from the newest (latest start, then highest code) back until they hold the
// item's quantity. So an item moved within the month is where it ended the month, once (its
// newer allocation holds all its units, whether or not the old one was closed), and an item of
// two units allocated to two establishments at once is in both. A quantity that is not positive
// counts as 1.
std::string EmVigor(const std::string& x) {
    return x + ".CODIGOBEM = C.CODIGOBEM and " + x +
           ".DATAINICIAL <= :pDataFinal and coalesce((select sum(case when N.QUANTIDADE > 0 then N.QUANTIDADE"
           " else 1 end) from PATBEMCONTACONTABIL N where N.CODIGOBEM = " +
           x + ".CODIGOBEM and N.DATAINICIAL <= :pDataFinal and (N.DATAINICIAL > " + x +
           ".DATAINICIAL or (N.DATAINICIAL = " + x + ".DATAINICIAL and N.CODIGOBEMCONTACONTABIL > " + x +
           ".CODIGOBEMCONTACONTABIL))), 0) < (case when B.QUANTIDADE > 0 then B.QUANTIDADE else 1 end)";
}

// The weight of an allocation in the item's share (its VALOR; its quantity when the values of
// the allocations in force add up to nothing), summed over the item's allocations in force with
// a lower code (ANTES) and over all of them (TOTAL): each credit line takes the slice of the
// item's amounts between the two, so the lines of an item add up to its amounts to the cent.
std::string Pesos() {
    const std::string valor = "coalesce(Y.VALOR, 0)";
    const std::string quantidade = "(case when Y.QUANTIDADE > 0 then Y.QUANTIDADE else 1 end)";
    const std::string vigor = " from PATBEMCONTACONTABIL Y where " + EmVigor("Y");
    const std::string antes = vigor + " and Y.CODIGOBEMCONTACONTABIL < BC.CODIGOBEMCONTACONTABIL";
    return ", coalesce(BC.VALOR, 0) VPESO, (case when BC.QUANTIDADE > 0 then BC.QUANTIDADE else 1 end) QPESO,"
           " coalesce((select sum(" +
           valor + ")" + antes +
           "), 0) VANTES,"
           " coalesce((select sum(" +
           valor + ")" + vigor +
           "), 0) VTOTAL,"
           " coalesce((select sum(" +
           quantidade + ")" + antes +
           "), 0) QANTES,"
           " coalesce((select sum(" +
           quantidade + ")" + vigor + "), 0) QTOTAL";
}

// The month's stored credits, one row per allocation in force. ValorApropriado sums the asset's
// quotas from the start of the configuration whose credit is printed up to and including the
// month: an earlier configuration (another rule, another base) is another credit.
std::string Selecao() {
    return "select BC.CODIGOEMPRESA, BC.CODIGOESTAB, BC.CONTACTB, B.CODIGOBEM, B.DESCRISAO, B.DATAAQUISICAO, B.VALOR,"
           " CF.TIPODACONCREDITO, CF.BASECALCULO, CF.PRAZOMESES, C.PARCELA, C.QUOTAMENSAL, C.VALORPIS,"
           " C.VALORCOFINS, C.CDSITUATRIBUTPIS, C.CDSITUATRIBUTCOFINS, C.ALIQUOTAPIS, C.ALIQUOTACOFINS,"
           " (select sum(C2.QUOTAMENSAL) from PATCREDITODACON C2 where C2.CODIGOBEM = C.CODIGOBEM"
           " and C2.PERIODO >= CF.DATAINICIAL and C2.PERIODO <= C.PERIODO) APROPRIADO" +
           Pesos() +
           " from PATCREDITODACON C"
           " join PATBEM B on B.CODIGOBEM = C.CODIGOBEM"
           " join PATCFGDACON CF on CF.CODIGOBEM = C.CODIGOBEM and CF.TIPODACONCREDITO <> 1"
           " and C.PERIODO between CF.DATAINICIAL and CF.DATAFINAL"
           " join PATBEMCONTACONTABIL BC on " +
           EmVigor("BC") + " where C.PERIODO between :pDataInicial and :pDataFinal";
}

// The origin of an asset is the person of its purchase document (TIPODOCUMENTO 0).
const char* const kOrigemAntes =
    " and exists (select 1 from PATBEMDOCUMENTOFISCAL D join LCTODOCUMENTOFISCAL L"
    " on L.CODIGODOCUMENTOFISCAL = D.CODIGODOCUMENTOFISCAL where D.CODIGOBEM = B.CODIGOBEM"
    " and D.TIPODOCUMENTO = 0";

// Within an account, credits come by PIS rate, then asset code, in every ordering.
struct TOrdem {
    const char* clausula;  // as the statements send it
    const char* sql;       // what it means here
};
const TOrdem kOrdens[] = {
    {"",
     " order by BC.CODIGOEMPRESA, BC.CODIGOESTAB, CF.TIPODACONCREDITO, BC.CONTACTB, C.ALIQUOTAPIS, B.CODIGOBEM, "
     "BC.CODIGOBEMCONTACONTABIL"},
    {"order by BC.CODIGOEMPRESA, bc.CONTACTB",
     " order by BC.CODIGOEMPRESA, BC.CONTACTB, C.ALIQUOTAPIS, B.CODIGOBEM, BC.CODIGOBEMCONTACONTABIL"},
    {"order by BC.CODIGOEMPRESA , C.CDSITUATRIBUTPIS, BC.CODIGOESTAB, CF.TIPODACONCREDITO, BC.CONTACTB",
     " order by BC.CODIGOEMPRESA, C.CDSITUATRIBUTPIS, BC.CODIGOESTAB, CF.TIPODACONCREDITO, BC.CONTACTB,"
     " C.ALIQUOTAPIS, B.CODIGOBEM, BC.CODIGOBEMCONTACONTABIL"},
    {"order by BC.CODIGOEMPRESA, C.CDSITUATRIBUTPIS, BC.CONTACTB",
     " order by BC.CODIGOEMPRESA, C.CDSITUATRIBUTPIS, BC.CONTACTB, C.ALIQUOTAPIS, B.CODIGOBEM, "
     "BC.CODIGOBEMCONTACONTABIL"},
};

std::string SemBrancosMaiusculo(const std::string& s) {
    std::string r;
    for (unsigned char ch : s)
        if (!std::isspace(ch)) r += static_cast<char>(std::toupper(ch));
    return r;
}

const char* OrdemSql(const std::string& ordem) {
    const std::string chave = SemBrancosMaiusculo(ordem);
    for (const TOrdem& o : kOrdens)
        if (SemBrancosMaiusculo(o.clausula) == chave) return o.sql;
    throw rtl::Exception("Ordenação não aceita pelo serviço de créditos DACON: '" + ordem + "'");
}

// The slice of an item's amount that one of its allocations in force carries: the weights of
// the allocations before it (antes), its own (peso) and of all of them (total). Cut at whole
// cents from the running weight, so the slices of an item add up to the amount exactly; the
// only allocation of an item carries the whole amount.
struct TFatia {
    double antes = 0, peso = 0, total = 0;
    double De(double valor) const {
        if (total <= 0 || peso >= total) return valor;
        const double centavos = std::round(valor * 100.0);
        const double ate = std::round(centavos * (antes + peso) / total);
        const double desde = std::round(centavos * antes / total);
        return (ate - desde) / 100.0;
    }
};

struct TLiberar {
    korm::TnClientDataSet* ds = nullptr;
    ~TLiberar() { korm::DestruirSQL(ds); }
};

}  // namespace

std::shared_ptr<IList<IDACONCredito>> TVaelServicosDACON::CreditosDaconPeriodo(
    const std::string& codigoEmpresa, const std::string& codigoEstab, rtl::TDateTime periodo,
    const std::string& contaCtb, const std::string& tipoDaconCredito, const std::string& ordem, const std::string& cst,
    const std::string& origem, bool /*opcao*/) {
    // Every text is checked before anything is read: the conditions are rebuilt from the
    // parsed numbers, and the order clause only selects one of ours.
    std::string sql = Selecao();
    sql += korm::FilterInterval("BC.CODIGOEMPRESA", codigoEmpresa, 1, true);
    sql += korm::FilterInterval("BC.CODIGOESTAB", codigoEstab, 1, true);
    sql += korm::FilterInterval("BC.CONTACTB", contaCtb, 1, true);
    sql += korm::FilterInterval("CF.TIPODACONCREDITO", tipoDaconCredito, 1, true);
    sql += korm::FilterInterval("C.CDSITUATRIBUTPIS", cst, 1, true);
    const std::string filtroOrigem = korm::FilterInterval("L.CODIGOPESSOA", origem, 1, true);
    if (!filtroOrigem.empty()) sql += kOrigemAntes + filtroOrigem + ")";
    sql += OrdemSql(ordem);

    const rtl::TDateTime inicio = rtl::StartOfTheMonth(periodo);
    const rtl::TDateTime fim = rtl::DateOf(rtl::EndOfTheMonth(periodo));

    auto lista = std::make_shared<TList<IDACONCredito>>();
    TLiberar cds;
    cds.ds = korm::ExecutarSQL(sql, {fim, inicio});
    korm::TnClientDataSet& d = *cds.ds;
    auto f = [&d](const char* nome) -> korm::TField& { return d.FieldByName(nome); };
    korm::TField &fEmpresa = f("CODIGOEMPRESA"), &fEstab = f("CODIGOESTAB"), &fConta = f("CONTACTB"),
                 &fBem = f("CODIGOBEM"), &fDescr = f("DESCRISAO"), &fAquisicao = f("DATAAQUISICAO"),
                 &fValor = f("VALOR"), &fRegra = f("TIPODACONCREDITO"), &fBase = f("BASECALCULO"),
                 &fPrazo = f("PRAZOMESES"), &fParcela = f("PARCELA"), &fQuota = f("QUOTAMENSAL"), &fPis = f("VALORPIS"),
                 &fCofins = f("VALORCOFINS"), &fCstPis = f("CDSITUATRIBUTPIS"), &fCstCofins = f("CDSITUATRIBUTCOFINS"),
                 &fAliqPis = f("ALIQUOTAPIS"), &fAliqCofins = f("ALIQUOTACOFINS"), &fApropriado = f("APROPRIADO"),
                 &fVPeso = f("VPESO"), &fVAntes = f("VANTES"), &fVTotal = f("VTOTAL"), &fQPeso = f("QPESO"),
                 &fQAntes = f("QANTES"), &fQTotal = f("QTOTAL");
    for (d.First(); !d.Eof(); d.Next()) {
        const TFatia fatia = fVTotal.AsFloat() > 0 ? TFatia{fVAntes.AsFloat(), fVPeso.AsFloat(), fVTotal.AsFloat()}
                                                   : TFatia{fQAntes.AsFloat(), fQPeso.AsFloat(), fQTotal.AsFloat()};
        auto dacon = std::make_shared<TDACON>();
        dacon->empresa = fEmpresa.AsInteger();
        dacon->bem = fBem.AsFloat();
        dacon->descricao = fDescr.AsString();
        dacon->aquisicao = fAquisicao.AsDateTime();
        dacon->regra = fRegra.AsInteger();
        dacon->valor = fatia.De(fValor.AsFloat());
        dacon->base = fatia.De(fBase.AsFloat());
        auto c = std::make_shared<TDACONCredito>();
        c->dacon = dacon;
        c->estab = fEstab.AsInteger();
        c->conta = fConta.AsFloat();
        c->quota = fatia.De(fQuota.AsFloat());
        c->meses = fParcela.AsInteger();
        // The sum of stored cents, which floating addition may leave a hair off.
        c->apropriado = fatia.De(korm::RoundValor(fApropriado.AsFloat(), 2));
        c->aliqPis = fAliqPis.AsFloat();
        c->aliqCofins = fAliqCofins.AsFloat();
        c->pis = fatia.De(fPis.AsFloat());
        c->cofins = fatia.De(fCofins.AsFloat());
        c->cstPis = fCstPis.AsInteger();
        c->cstCofins = fCstCofins.AsInteger();
        const int regra = dacon->regra;
        c->prazo = regra == 6 || regra == 7 || regra == 9 ? fPrazo.AsInteger() : 0;
        lista->Add(std::move(c));
    }
    return lista;
}

}  // namespace vael::suite
