#include "VaelORCreditosDACONCST.h"

#include "dataaccess/datamodule.h"
#include "dataaccess/valuehelpers.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"
#include "suite/TVaelServicosDACON.h"

namespace vael::VaelORCreditosDACONCST {

namespace {

constexpr int kSecaoAntesTotalEmpresa = 9;  // just before the company total
constexpr int kSecaoTitulos = 10;           // column captions under the header
constexpr int kSecaoDetalhe = 11;           // one credit (analytic)
constexpr int kSecaoTitulo = 12;            // every heading, through pDescrTotal
constexpr int kSecaoTotal = 15;             // a total line, also each synthetic line
constexpr int kSecaoAposTotal = 16;         // after a printed CST, establishment or rule total

const char* const kOrdemAnalitico =
    "order by BC.CODIGOEMPRESA , C.CDSITUATRIBUTPIS, BC.CODIGOESTAB, CF.TIPODACONCREDITO, BC.CONTACTB";
// By company first, as the listing breaks: a CST group never mixes companies.
const char* const kOrdemSintetico = "order by BC.CODIGOEMPRESA, C.CDSITUATRIBUTPIS, BC.CONTACTB";

std::string TextoCST(int cst) { return cst == 0 ? "Não configurada" : std::to_string(cst); }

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
    total.CSTPIS = FCredito->CSTPIS();
    total.CSTCofins = FCredito->CSTCOFINS();
}

bool TVaelORCreditosDACON::AceitarAliquota() const {
    const double aliquota = korm::RoundValor(FCredito->AliquotaPIS(), 2);
    return (FImprimirAliq165 && aliquota == korm::RoundValor(1.65, 2)) ||
           (FImprimirAliq210 && aliquota == korm::RoundValor(2.1, 2));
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

    const std::string aliquotas = rtl::Trim(RepParam("pCredPisCofins"));
    FImprimirAliq165 = aliquotas.empty() || aliquotas.find('0') != std::string::npos;
    FImprimirAliq210 = aliquotas.empty() || aliquotas.find('1') != std::string::npos;

    FOldCST = -1;
    FOldAliquota = -1;
    FOldCodigoEstab = 0;
    FOldTipoDaconCredito = 0;
    FOldContaCtb = 0;
    for (TDaconRecTotal* t : {&FTotalAliq, &FTotalConta, &FTotalRegra, &FTotalEstab, &FTotalCST, &FTOtalEmpresa})
        IniciarTotal(*t);

    // A period that is no date raises the runtime's conversion error before anything prints.
    RepParamData("pCompetBase", rtl::StrToDate(RepParam("pPeriodo")));
    CriarCabecalho(execucao);

    if (rtl::StrToIntDef(RepParam("pListar"), 0) == 0)
        ListarAnalitico();
    else
        ListarSintetico();
}

std::shared_ptr<vael::suite::IList<vael::suite::IDACONCredito>> TVaelORCreditosDACON::Creditos(const std::string& ordem,
                                                                                               bool opcao) {
    const rtl::TDateTime periodo = rtl::StrToDateDef(RepParam("pPeriodo"), rtl::TDateTime(0));
    return vael::suite::TVaelServicosDACON::CreditosDaconPeriodo(
        RepParam("pCodigoEmpresa"), RepParam("pCodigoEstab"), periodo, RepParam("pContaCtb"),
        RepParam("pTipoDaconCredito"), ordem, RepParam("pCSTPISCOFINS"), RepParam("pOrigem"), opcao);
}

void TVaelORCreditosDACON::ListarAnalitico() {
    FCreditos = Creditos(kOrdemAnalitico, true);
    auto e = FCreditos->GetEnumerator();
    while (e.MoveNext()) {
        FCredito = e.Current();
        if (!AceitarAliquota()) continue;
        QuebraEmpresa();
        QuebraCST();
        QuebraEstab();
        QuebraRegra();
        QuebraConta();
        QuebraAliquota();
        ImprimirDetalhe();
        for (TDaconRecTotal* t : {&FTotalAliq, &FTotalCST, &FTotalConta, &FTotalEstab, &FTotalRegra, &FTOtalEmpresa})
            SomarCredito(*t);
    }
    ImprimirTotalAliquota();
    ImprimirTotalConta();
    ImprimirTotalRegra();
    ImprimirTotalEstab();
    ImprimirTotalCST();
    ImprimirTotalEmpresa();
}

void TVaelORCreditosDACON::ListarSintetico() {
    FCreditos = Creditos(kOrdemSintetico, false);
    auto e = FCreditos->GetEnumerator();
    while (e.MoveNext()) {
        FCredito = e.Current();
        if (!AceitarAliquota()) continue;
        QuebraEmpresa();
        QuebraCST();
        SomarCredito(FTotalCST);
        SomarCredito(FTOtalEmpresa);
    }
    ImprimirTotalCST();
    ImprimirTotalEmpresa();
}

void TVaelORCreditosDACON::Titulo(const std::string& texto) {
    RepParam("pDescrTotal", texto);
    RepPrintSection(kSecaoTitulo);
}

void TVaelORCreditosDACON::QuebraEmpresa() {
    const int empresa = FCredito->DACON()->CodigoEmpresa();
    if (empresa == FOldCodigoEmpresa) return;
    if (Analitico()) {
        ImprimirTotalAliquota();
        ImprimirTotalConta();
        ImprimirTotalRegra();
        ImprimirTotalEstab();
        ImprimirTotalCST();
    } else {
        ImprimirTotalConta();
        // One company's CST line must not take the next company's credits.
        ImprimirTotalCST();
    }
    ImprimirTotalEmpresa();
    if (!Report->CSLIsPageEnd()) Report->SetCSLIsPageEnd(true);
    FCabecalho->Executar(empresa);
    FOldCodigoEmpresa = empresa;
    FOldCodigoEstab = 0;
    FOldContaCtb = 0;
    FOldTipoDaconCredito = 0;
    FOldAliquota = -1;
    FOldCST = -1;
}

void TVaelORCreditosDACON::QuebraCST() {
    const int cst = FCredito->CSTPIS();
    if (cst == FOldCST) return;
    if (Analitico()) {
        ImprimirTotalAliquota();
        ImprimirTotalConta();
        ImprimirTotalRegra();
        ImprimirTotalEstab();
        ImprimirTotalCST();
        Titulo("CST " + TextoCST(cst));
    } else {
        ImprimirTotalCST();
    }
    FOldCST = cst;
    FOldCodigoEstab = 0;
    FOldContaCtb = 0;
    FOldTipoDaconCredito = 0;
    FOldAliquota = -1;
}

void TVaelORCreditosDACON::QuebraEstab() {
    const int estab = FCredito->CodigoEstab();
    if (estab == FOldCodigoEstab) return;
    ImprimirTotalAliquota();
    ImprimirTotalConta();
    ImprimirTotalRegra();
    ImprimirTotalEstab();
    Titulo("   Estabelecimento " + std::to_string(estab) + " - ");
    FOldCodigoEstab = estab;
    FOldContaCtb = 0;
    FOldTipoDaconCredito = 0;
    FOldAliquota = -1;
}

void TVaelORCreditosDACON::QuebraRegra() {
    const int regra = FCredito->DACON()->TipoDaconCredito();
    if (regra == FOldTipoDaconCredito) return;
    ImprimirTotalAliquota();
    ImprimirTotalConta();
    ImprimirTotalRegra();
    Titulo("      Regra : " + DaconCredito(regra));
    FOldTipoDaconCredito = regra;
    FOldContaCtb = 0;
    FOldAliquota = -1;
}

void TVaelORCreditosDACON::QuebraConta() {
    const double conta = FCredito->ContaCtb();
    if (conta == FOldContaCtb) return;
    const bool analitico = Analitico();
    if (analitico) ImprimirTotalAliquota();
    ImprimirTotalConta();
    if (analitico) Titulo("         Conta : " + rtl::FloatToStr(conta) + " - " + DescricaoConta());
    FOldContaCtb = conta;
    FOldAliquota = -1;
}

void TVaelORCreditosDACON::QuebraAliquota() {
    const double aliquota = FCredito->AliquotaPIS();
    if (aliquota == FOldAliquota) return;
    ImprimirTotalAliquota();
    Titulo("           Alíquota PIS: " + rtl::FormatFloat("0.00", aliquota) +
           " - COFINS: " + rtl::FormatFloat("0.00", FCredito->AliquotaCOFINS()));
    FOldAliquota = aliquota;
}

void TVaelORCreditosDACON::ImprimirDetalhe() {
    const auto dacon = FCredito->DACON();
    RepParam("pCODIGOBEM", dacon->CodigoBem());
    RepParam("pDescricaoBem", dacon->Descricao());
    RepParam("pNumeroMeses", FCredito->NumeroMeses());
    RepParamData("pDataAquisicao", dacon->DataAquisicao());
    RepParamValor("pValorBem", dacon->Valor());
    RepParamValor("pQuotaMensal", FCredito->QuotaMensal());
    RepParamValor("pValorApropriado", FCredito->ValorApropriado());
    RepParamValor("pSaldoAApropriar", dacon->BaseCalculo() - FCredito->ValorApropriado());
    RepParamValor("pBaseCalculo", dacon->BaseCalculo());
    RepParamValor("pCreditoPIS", FCredito->CreditoPIS());
    RepParamValor("pCreditoCOFINS", FCredito->CreditoCOFINS());
    RepParam("pCSTPIS", FCredito->CSTPIS());
    RepParam("pCSTCOFINS", FCredito->CSTCOFINS());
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

void TVaelORCreditosDACON::ImprimirTotalAliquota() {
    ImprimirTotal(FTotalAliq, "           ** Total Alíquota PIS/COFINS", false);
}

void TVaelORCreditosDACON::ImprimirTotalConta() {
    const std::string titulo = Analitico() ? "         ** Total Conta " : "Conta ";
    ImprimirTotal(FTotalConta, titulo + rtl::FloatToStr(FOldContaCtb), false);
}

void TVaelORCreditosDACON::ImprimirTotalRegra() {
    if (ImprimirTotal(FTotalRegra, "      ** Total Regra " + DaconCredito(FOldTipoDaconCredito), false))
        RepPrintSection(kSecaoAposTotal);
}

void TVaelORCreditosDACON::ImprimirTotalEstab() {
    if (ImprimirTotal(FTotalEstab, "   ** Total Estabelecimento " + rtl::FloatToStr(FOldCodigoEstab), false))
        RepPrintSection(kSecaoAposTotal);
}

void TVaelORCreditosDACON::ImprimirTotalCST() {
    if (Analitico()) {
        if (ImprimirTotal(FTotalCST, "** Total CST " + TextoCST(FOldCST), false)) RepPrintSection(kSecaoAposTotal);
    } else {
        ImprimirTotal(FTotalCST, "CST " + TextoCST(FOldCST), false);
    }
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
        RepParam("pCSTPIS", total.CSTPIS);
        RepParam("pCSTCOFINS", total.CSTCofins);
        if (empresa) RepPrintSection(kSecaoAntesTotalEmpresa);
        RepPrintSection(kSecaoTotal);
    }
    IniciarTotal(total);
    return imprime;
}

}  // namespace vael::VaelORCreditosDACONCST
