/*
 * Shared run of the DACON credit statements. ImprimirExtrato opens a run scope and installs the
 * before-section hook. It then lets the derived statement reset its state, converts the period,
 * builds the header and dispatches to the analytic or synthetic listing. The derived listing walks
 * FCreditos, sets FCredito, and calls AbrirEmpresa, ImprimirDetalhe, SomarCredito and
 * ImprimirTotal at its breaks; these read the current credit and fill report parameters before
 * printing numbered sections. FExecucao and FDMConsultaConta are valid only while ImprimirExtrato
 * runs, and the account lookup module is made on first need and owned by that scope.
 */
#include "CreditosDACON.h"

#include "dataaccess/datamodule.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"
#include "suite/TVaelServicosDACON.h"

namespace vael::credits {

void TCreditosDACON::DoBeforeSection(void*, int) {}

// Rule 1 and any code above 8, such as rule 9, get an empty caption, which is why a rule-9 heading
// prints as "Regra:|" with nothing after it.
std::string TCreditosDACON::DaconCredito(int regra) {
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

void TCreditosDACON::ImprimirExtrato() {
    // The scope lives on the stack for the whole run; FExecucao points at it so DescricaoConta can
    // adopt its lookup module into it.
    korm::TRunScope execucao(*this);
    FExecucao = &execucao;
    // The guard's destructor clears both pointers on every exit, exceptions included; being
    // declared after execucao, it runs before the scope is destroyed, so no member is left
    // pointing into a dead scope.
    struct TFimExecucao {
        korm::TRunScope*& ref;
        korm::TnDMClientDataSet*& dm;
        ~TFimExecucao() {
            ref = nullptr;
            dm = nullptr;  // released by the scope with the run
        }
    } fim{FExecucao, FDMConsultaConta};
    // Installed before IniciarExecucao and before any section prints; FalhasPassamSemGancho
    // expects both hooks null again after a failed run.
    execucao.InstalarAntesDaSecao([this](void* s, int n) { DoBeforeSection(s, n); });

    // The derived state is reset before the period is parsed, so it starts clean even when
    // StrToDate then throws.
    IniciarExecucao();

    // A period that is no date raises the runtime's conversion error before anything prints.
    RepParamData("pCompetBase", rtl::StrToDate(RepParam("pPeriodo")));
    // The header is built only after the period parses, so a bad date leaves the page log empty.
    CriarCabecalho(execucao);

    // StrToIntDef maps any text that is no integer to 0, so pListar "x" lists analytically like
    // "0"; every other integer, -1 included, lists synthetically.
    if (rtl::StrToIntDef(RepParam("pListar"), 0) == 0)
        ListarAnalitico();
    else
        ListarSintetico();
}

void TCreditosDACON::CriarCabecalho(korm::TRunScope& execucao) {
    // Three columns of width 8, with section 10 as the column captions under the header; the
    // establishment filter is trimmed before it reaches the header text.
    execucao.CriarCabecalho({.Larguras = {8, 8, 8},
                             .SecaoTitulos = kSecaoTitulos,
                             .PrimeiraFolha = 0,
                             .NumeroLivro = 0,
                             .TextoEstab = rtl::Trim(RepParam("pCodigoEstab")),
                             .Texto = "",
                             .Flag = false});
}

void TCreditosDACON::RepParamData(const std::string& nome, rtl::TDateTime data) {
    RepParam(nome, rtl::FormatDateTime("dd/mm/yyyy", data));
}

void TCreditosDACON::RepParamValor(const std::string& nome, double valor) {
    // Always two decimals with thousands grouped; with the separators the tests show, 8720 prints
    // as 8.720,00.
    RepParam(nome, rtl::FormatFloat("###,###,##0.00", valor));
}

// SaldoApropriar is derived rather than read: base less appropriated, e.g. item 12's 3.600,00 base
// less 200,00 gives 3.400,00, whatever the asset's value.
void TCreditosDACON::SomarCredito(TDaconRecTotal& total) const {
    const auto dacon = FCredito->DACON();
    total.Valor += dacon->Valor();
    total.Quota += FCredito->QuotaMensal();
    total.ValorApropriado += FCredito->ValorApropriado();
    total.SaldoApropriar += dacon->BaseCalculo() - FCredito->ValorApropriado();
    total.BaseCalculo += dacon->BaseCalculo();
    total.CreditoPIS += FCredito->CreditoPIS();
    total.CreditoCOFINS += FCredito->CreditoCOFINS();
}

// The same test as the dispatch in ImprimirExtrato, so a shared break can tell which listing is
// running; text that is no integer counts as analytic.
bool TCreditosDACON::Analitico() const { return rtl::StrToIntDef(RepParam("pListar"), 0) == 0; }

std::shared_ptr<vael::suite::IList<vael::suite::IDACONCredito>> TCreditosDACON::Creditos(const std::string& ordem,
                                                                                         const std::string& cst,
                                                                                         const std::string& origem,
                                                                                         bool opcao) {
    // An unparsable period falls back to date zero here, but ImprimirExtrato has already thrown on
    // such a period before any listing calls this.
    const rtl::TDateTime periodo = rtl::StrToDateDef(RepParam("pPeriodo"), rtl::TDateTime(0));
    return vael::suite::TVaelServicosDACON::CreditosDaconPeriodo(
        RepParam("pCodigoEmpresa"), RepParam("pCodigoEstab"), periodo, RepParam("pContaCtb"),
        RepParam("pTipoDaconCredito"), ordem, cst, origem, opcao);
}

void TCreditosDACON::AbrirEmpresa(int empresa) {
    // Marks the page as ended before the company header unless it already is, so each company
    // starts a page of its own (two pages in the analytic test).
    if (!Report->CSLIsPageEnd()) Report->SetCSLIsPageEnd(true);
    FCabecalho->Executar(empresa);
    FOldCodigoEmpresa = empresa;
    // Inner keys go back to 0, so the first credit of the new company breaks on establishment,
    // rule and account even when its codes repeat the last company's.
    FOldCodigoEstab = 0;
    FOldContaCtb = 0;
    FOldTipoDaconCredito = 0;
}

void TCreditosDACON::ImprimirDetalhe() {
    const auto dacon = FCredito->DACON();
    RepParam("pCODIGOBEM", dacon->CodigoBem());
    RepParam("pDescricaoBem", dacon->Descricao());
    RepParam("pNumeroMeses", FCredito->NumeroMeses());
    RepParamData("pDataAquisicao", dacon->DataAquisicao());
    RepParamValor("pValorBem", dacon->Valor());
    RepParamValor("pQuotaMensal", FCredito->QuotaMensal());
    RepParamValor("pValorApropriado", FCredito->ValorApropriado());
    // Same derivation as in SomarCredito, so a detail line and its group total always agree:
    // 5.000,00 value on a 3.600,00 base with 200,00 appropriated shows 3.400,00.
    RepParamValor("pSaldoAApropriar", dacon->BaseCalculo() - FCredito->ValorApropriado());
    RepParamValor("pBaseCalculo", dacon->BaseCalculo());
    RepParamValor("pCreditoPIS", FCredito->CreditoPIS());
    RepParamValor("pCreditoCOFINS", FCredito->CreditoCOFINS());
    // The statement's own variables (pMesesAprop in the plain statement) are set after the shared
    // ones and before the section prints.
    VariaveisDetalhe();
    RepPrintSection(kSecaoDetalhe);
}

std::string TCreditosDACON::DescricaoConta() {
    // Made on the first account heading and adopted by the run's scope, which frees it with the
    // run; the guard in ImprimirExtrato clears this pointer.
    if (!FDMConsultaConta) {
        FDMConsultaConta = &FExecucao->Adotar(korm::CriarDM("TDrunDCPlanoEspec", nullptr, "")).AsClientDataSet();
    }
    korm::TnClientDataSet* ds = FDMConsultaConta->ClientDataSet();
    // Opened once, then left open for the later accounts of the same run.
    if (!ds->Active()) FDMConsultaConta->Abrir();
    // Keyed by company and account; an account the chart lacks gives "", as the hand-built test
    // shows with "Conta:|1201|-|".
    if (!ds->FindKey({FCredito->DACON()->CodigoEmpresa(), FCredito->ContaCtb()})) return "";
    return ds->FieldByName("DESCRCONTAAUX").AsString();
}

bool TCreditosDACON::ImprimirTotal(TDaconRecTotal& total, const std::string& titulo, bool empresa) {
    // A group that sums to nothing prints nothing, yet its amounts must not reach the next
    // group of its level: the record starts again at every break.
    const bool imprime = total.Valor > 0;
    // Only a positive Valor prints, so a group whose asset values sum to 0 stays silent even with
    // nonzero quotas and credits, as the donated asset's account shows.
    if (imprime) {
        RepParam("pDescrTotal", titulo);
        RepParamValor("pValorBem", total.Valor);
        RepParamValor("pQuotaMensal", total.Quota);
        RepParamValor("pValorApropriado", total.ValorApropriado);
        RepParamValor("pSaldoAApropriar", total.SaldoApropriar);
        RepParamValor("pBaseCalculo", total.BaseCalculo);
        RepParamValor("pCreditoPIS", total.CreditoPIS);
        RepParamValor("pCreditoCOFINS", total.CreditoCOFINS);
        VariaveisTotal(total);
        // Only the company total is preceded by section 9.
        if (empresa) RepPrintSection(kSecaoAntesTotalEmpresa);
        RepPrintSection(kSecaoTotal);
    }
    // Zeroed whether printed or skipped; ZerarTotal is virtual, so a statement with a wider record
    // clears its extra fields too.
    ZerarTotal(total);
    return imprime;
}

}  // namespace vael::credits
