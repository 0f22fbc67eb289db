#include "VaelORCreditosDACON.h"

#include "dataaccess/datamodule.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"
#include "suite/TVaelServicosDACON.h"

namespace vael::VaelORCreditosDACON {

namespace {

constexpr int kSecaoAntesTotalEmpresa = 9;  // just before the company total
constexpr int kSecaoTitulos = 10;           // column captions under the header
constexpr int kSecaoDetalhe = 11;           // one credit (analytic)
constexpr int kSecaoEstab = 12;             // establishment heading
constexpr int kSecaoRegra = 13;             // rule heading
constexpr int kSecaoConta = 14;             // account heading (analytic)
constexpr int kSecaoTotal = 15;             // a total line, also each synthetic line
constexpr int kSecaoAposTotal = 16;         // after a printed establishment or rule total

const char* const kOrdemSintetico = "order by BC.CODIGOEMPRESA, bc.CONTACTB";

}  // namespace

std::string TVaelORCreditosDACON::Versao() { return "[versao: 1.0.0.0]"; }

void TVaelORCreditosDACON::DoBeforeSection(void*, int) {}

std::string TVaelORCreditosDACON::DaconCredito(int regra) {
    switch (regra) {
    case 2: return "1/12 avos";
    case 3: return "1/24 avos";
    case 4: return "1/48 avos";
    case 5: return "Lei 11.529/2007 - Integral";
    case 6: return "Depreciação";
    case 7: return "Amortização";
    case 8: return "1/6 avos";
    default: return "";
    }
}

int TVaelORCreditosDACON::MesesAApropriar(const vael::suite::IDACONCredito& credito) {
    int prazo = 0;
    switch (credito.DACON()->TipoDaconCredito()) {
    case 2: prazo = 12; break;
    case 3: prazo = 24; break;
    case 4: prazo = 48; break;
    case 8: prazo = 6; break;
    case 6:
    case 7:
    case 9: prazo = credito.PrazoMeses(); break;
    default: prazo = 0;
    }
    return prazo > 0 ? prazo - credito.NumeroMeses() : 0;
}

void TVaelORCreditosDACON::CriarCabecalho(korm::TRunScope& execucao) {
    execucao.CriarCabecalho({.Larguras = {8, 8, 8},
                             .SecaoTitulos = kSecaoTitulos,
                             .PrimeiraFolha = 0,
                             .NumeroLivro = 0,
                             .TextoEstab = rtl::Trim(RepParam("pCodigoEstab")),
                             .Texto = "",
                             .Flag = false});
}

void TVaelORCreditosDACON::RepParamData(const std::string& nome, rtl::TDateTime data) {
    RepParam(nome, rtl::FormatDateTime("dd/mm/yyyy", data));
}

void TVaelORCreditosDACON::RepParamValor(const std::string& nome, double valor) {
    RepParam(nome, rtl::FormatFloat("###,###,##0.00", valor));
}

void TVaelORCreditosDACON::IniciarTotal(TDaconRecTotal& total) { total = TDaconRecTotal{}; }

void TVaelORCreditosDACON::SomarCredito(TDaconRecTotal& total) const {
    const auto dacon = FCredito->DACON();
    total.Valor += dacon->Valor();
    total.Quota += FCredito->QuotaMensal();
    total.ValorApropriado += FCredito->ValorApropriado();
    total.SaldoApropriar += dacon->BaseCalculo() - FCredito->ValorApropriado();
    total.BaseCalculo += dacon->BaseCalculo();
    total.CreditoPIS += FCredito->CreditoPIS();
    total.CreditoCOFINS += FCredito->CreditoCOFINS();
}

// Read at each break that depends on it, as the listing was chosen by it.
bool TVaelORCreditosDACON::Analitico() const { return rtl::StrToIntDef(RepParam("pListar"), 0) == 0; }

void TVaelORCreditosDACON::ImprimirInterno() {
    korm::TRunScope execucao(*this);
    FExecucao = &execucao;
    struct TFimExecucao {
        korm::TRunScope*& ref;
        korm::TnDMClientDataSet*& dm;
        ~TFimExecucao() {
            ref = nullptr;
            dm = nullptr;  // released by the scope with the run
        }
    } fim{FExecucao, FDMConsultaConta};
    execucao.InstalarAntesDaSecao([this](void* s, int n) { DoBeforeSection(s, n); });

    FOldCodigoEstab = 0;
    FOldTipoDaconCredito = 0;
    FOldContaCtb = 0;
    IniciarTotal(FTotalConta);
    IniciarTotal(FTotalRegra);
    IniciarTotal(FTotalEstab);
    IniciarTotal(FTOtalEmpresa);

    // A period that is no date raises the runtime's conversion error before anything prints.
    RepParamData("pCompetBase", rtl::StrToDate(RepParam("pPeriodo")));
    CriarCabecalho(execucao);

    if (rtl::StrToIntDef(RepParam("pListar"), 0) == 0)
        ListarAnalitico();
    else
        ListarSintetico();
}

std::shared_ptr<vael::suite::IList<vael::suite::IDACONCredito>> TVaelORCreditosDACON::Creditos(
    const std::string& ordem) {
    const rtl::TDateTime periodo = rtl::StrToDateDef(RepParam("pPeriodo"), rtl::TDateTime(0));
    return vael::suite::TVaelServicosDACON::CreditosDaconPeriodo(RepParam("pCodigoEmpresa"), RepParam("pCodigoEstab"),
                                                                 periodo, RepParam("pContaCtb"),
                                                                 RepParam("pTipoDaconCredito"), ordem, "", "", false);
}

void TVaelORCreditosDACON::ListarAnalitico() {
    FCreditos = Creditos("");
    auto e = FCreditos->GetEnumerator();
    bool algum = false;
    while (e.MoveNext()) {
        algum = true;
        FCredito = e.Current();
        QuebraEmpresa();
        QuebraEstab();
        QuebraRegra();
        QuebraConta();
        ImprimirDetalhe();
        SomarCredito(FTotalConta);
        SomarCredito(FTotalEstab);
        SomarCredito(FTotalRegra);
        SomarCredito(FTOtalEmpresa);
    }
    if (!algum) return;
    ImprimirTotalConta();
    ImprimirTotalRegra();
    ImprimirTotalEstab();
    ImprimirTotalEmpresa();
}

void TVaelORCreditosDACON::ListarSintetico() {
    FCreditos = Creditos(kOrdemSintetico);
    auto e = FCreditos->GetEnumerator();
    bool algum = false;
    while (e.MoveNext()) {
        algum = true;
        FCredito = e.Current();
        QuebraEmpresa();
        QuebraConta();
        SomarCredito(FTotalConta);
        SomarCredito(FTOtalEmpresa);
    }
    if (!algum) return;
    ImprimirTotalConta();
    ImprimirTotalEmpresa();
}

void TVaelORCreditosDACON::QuebraEmpresa() {
    const int empresa = FCredito->DACON()->CodigoEmpresa();
    if (empresa == FOldCodigoEmpresa) return;
    ImprimirTotalConta();
    if (Analitico()) {
        ImprimirTotalRegra();
        ImprimirTotalEstab();
    }
    ImprimirTotalEmpresa();
    if (!Report->CSLIsPageEnd()) Report->SetCSLIsPageEnd(true);
    FCabecalho->Executar(empresa);
    FOldCodigoEmpresa = empresa;
    FOldCodigoEstab = 0;
    FOldContaCtb = 0;
    FOldTipoDaconCredito = 0;
}

void TVaelORCreditosDACON::QuebraEstab() {
    const int estab = FCredito->CodigoEstab();
    if (estab == FOldCodigoEstab) return;
    ImprimirTotalConta();
    ImprimirTotalRegra();
    ImprimirTotalEstab();
    RepParam("pCodigoEstabelecimento", estab);
    RepParam("pApelidoEstab", "");
    RepPrintSection(kSecaoEstab);
    FOldCodigoEstab = estab;
    FOldContaCtb = 0;
    FOldTipoDaconCredito = 0;
}

void TVaelORCreditosDACON::QuebraRegra() {
    const int regra = FCredito->DACON()->TipoDaconCredito();
    if (regra == FOldTipoDaconCredito) return;
    ImprimirTotalConta();
    ImprimirTotalRegra();
    RepParam("pRegra", DaconCredito(regra));
    RepPrintSection(kSecaoRegra);
    FOldTipoDaconCredito = regra;
    FOldContaCtb = 0;
}

void TVaelORCreditosDACON::QuebraConta() {
    const double conta = FCredito->ContaCtb();
    if (conta == FOldContaCtb) return;
    ImprimirTotalConta();
    if (Analitico()) {
        RepParam("pContaCtb", conta);
        RepParam("pDescrConta", DescricaoConta());
        RepPrintSection(kSecaoConta);
    }
    FOldContaCtb = conta;
}

void TVaelORCreditosDACON::ImprimirDetalhe() {
    const auto dacon = FCredito->DACON();
    RepParam("pCODIGOBEM", dacon->CodigoBem());
    RepParam("pDescricaoBem", dacon->Descricao());
    RepParam("pNumeroMeses", FCredito->NumeroMeses());
    RepParam("pMesesAprop", MesesAApropriar(*FCredito));
    RepParamData("pDataAquisicao", dacon->DataAquisicao());
    RepParamValor("pValorBem", dacon->Valor());
    RepParamValor("pQuotaMensal", FCredito->QuotaMensal());
    RepParamValor("pValorApropriado", FCredito->ValorApropriado());
    RepParamValor("pSaldoAApropriar", dacon->BaseCalculo() - FCredito->ValorApropriado());
    RepParamValor("pBaseCalculo", dacon->BaseCalculo());
    RepParamValor("pCreditoPIS", FCredito->CreditoPIS());
    RepParamValor("pCreditoCOFINS", FCredito->CreditoCOFINS());
    RepPrintSection(kSecaoDetalhe);
}

std::string TVaelORCreditosDACON::DescricaoConta() {
    if (!FDMConsultaConta) {
        FDMConsultaConta = &FExecucao->Adotar(korm::CriarDM("TDrunDCPlanoEspec", nullptr, "")).AsClientDataSet();
    }
    korm::TnClientDataSet* ds = FDMConsultaConta->ClientDataSet();
    if (!ds->Active()) FDMConsultaConta->Abrir();
    if (!ds->FindKey({FCredito->DACON()->CodigoEmpresa(), FCredito->ContaCtb()})) return "";
    return ds->FieldByName("DESCRCONTAAUX").AsString();
}

void TVaelORCreditosDACON::ImprimirTotalConta() {
    const std::string titulo = Analitico() ? "          ** Total Conta " : "Conta ";
    ImprimirTotal(FTotalConta, titulo + rtl::FloatToStr(FOldContaCtb), false);
}

void TVaelORCreditosDACON::ImprimirTotalEstab() {
    if (ImprimirTotal(FTotalEstab, "** Total Estabelecimento " + rtl::FloatToStr(FOldCodigoEstab), false))
        RepPrintSection(kSecaoAposTotal);
}

void TVaelORCreditosDACON::ImprimirTotalRegra() {
    if (ImprimirTotal(FTotalRegra, "    ** Total Regra " + DaconCredito(FOldTipoDaconCredito), false))
        RepPrintSection(kSecaoAposTotal);
}

void TVaelORCreditosDACON::ImprimirTotalEmpresa() { ImprimirTotal(FTOtalEmpresa, "** Total", true); }

bool TVaelORCreditosDACON::ImprimirTotal(TDaconRecTotal& total, const std::string& titulo, bool empresa) {
    // A group that sums to nothing prints nothing, yet its amounts must not reach the next
    // group of its level: the record starts again at every break.
    const bool imprime = total.Valor > 0;
    if (imprime) {
        RepParam("pDescrTotal", titulo);
        RepParamValor("pValorBem", total.Valor);
        RepParamValor("pQuotaMensal", total.Quota);
        RepParamValor("pValorApropriado", total.ValorApropriado);
        RepParamValor("pSaldoAApropriar", total.SaldoApropriar);
        RepParamValor("pBaseCalculo", total.BaseCalculo);
        RepParamValor("pCreditoPIS", total.CreditoPIS);
        RepParamValor("pCreditoCOFINS", total.CreditoCOFINS);
        if (empresa) RepPrintSection(kSecaoAntesTotalEmpresa);
        RepPrintSection(kSecaoTotal);
    }
    IniciarTotal(total);
    return imprime;
}

}  // namespace vael::VaelORCreditosDACON
