/*
 * Plain DACON statement built on TCreditosDACON. The analytic listing breaks on company,
 * establishment, rule and account, in that order, printing a heading at each break after closing
 * every open inner total. The synthetic listing asks the service for credits ordered by company
 * and account and breaks only on those two, printing total lines alone. Each credit is added to
 * every open level's record after its line prints. The last group's totals close after the loop
 * only when at least one credit came.
 */
#include "VaelORCreditosDACON.h"

#include "runtime/convert.h"

namespace vael::VaelORCreditosDACON {

namespace {

constexpr int kSecaoEstab = 12;  // establishment heading
constexpr int kSecaoRegra = 13;  // rule heading
constexpr int kSecaoConta = 14;  // account heading (analytic)

// Groups by company then account, so the synthetic listing gets one total line per account; the
// analytic listing passes an empty order and leaves the order to the service.
const char* const kOrdemSintetico = "order by BC.CODIGOEMPRESA, bc.CONTACTB";

}  // namespace

std::string TVaelORCreditosDACON::Versao() { return "[versao: 1.0.0.0]"; }

void TVaelORCreditosDACON::ImprimirInterno() { ImprimirExtrato(); }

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
    // Term less months counted: rule 3 after 5 months gives 24 - 5 = 19, and rule 7 with a
    // 60-month term after 10 gives 50. Rule 6 with a term of 0, rule 1, rule 5 and unknown codes
    // give 0.
    return prazo > 0 ? prazo - credito.NumeroMeses() : 0;
}

void TVaelORCreditosDACON::IniciarTotal(TDaconRecTotal& total) { total = TDaconRecTotal{}; }

// Keys start at 0, so the first credit breaks on every level whose code is not 0; the totals are
// cleared so a second print on the same instance starts empty.
void TVaelORCreditosDACON::IniciarExecucao() {
    FOldCodigoEstab = 0;
    FOldTipoDaconCredito = 0;
    FOldContaCtb = 0;
    IniciarTotal(FTotalConta);
    IniciarTotal(FTotalRegra);
    IniciarTotal(FTotalEstab);
    IniciarTotal(FTOtalEmpresa);
}

void TVaelORCreditosDACON::ListarAnalitico() {
    FCreditos = Creditos("", "", "", false);
    auto e = FCreditos->GetEnumerator();
    bool algum = false;
    while (e.MoveNext()) {
        algum = true;
        FCredito = e.Current();
        // Breaks run outermost first, and each one closes the totals below it before its heading,
        // so totals always close from the inside out.
        QuebraEmpresa();
        QuebraEstab();
        QuebraRegra();
        QuebraConta();
        ImprimirDetalhe();
        // Summed after the line prints, so a break raised by the next credit closes totals that
        // already include this one.
        SomarCredito(FTotalConta);
        SomarCredito(FTotalEstab);
        SomarCredito(FTotalRegra);
        SomarCredito(FTOtalEmpresa);
    }
    // With no credit nothing prints at all: no company opens, so there is no header page and no
    // zero totals.
    if (!algum) return;
    // The last open group of each level closes here, innermost first.
    ImprimirTotalConta();
    ImprimirTotalRegra();
    ImprimirTotalEstab();
    ImprimirTotalEmpresa();
}

void TVaelORCreditosDACON::ListarSintetico() {
    FCreditos = Creditos(kOrdemSintetico, "", "", false);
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
    // The analytic listing also closes rule and establishment here; the synthetic one never fills
    // those records, so only account and company close.
    ImprimirTotalConta();
    if (Analitico()) {
        ImprimirTotalRegra();
        ImprimirTotalEstab();
    }
    ImprimirTotalEmpresa();
    AbrirEmpresa(empresa);
}

void TVaelORCreditosDACON::QuebraEstab() {
    const int estab = FCredito->CodigoEstab();
    if (estab == FOldCodigoEstab) return;
    ImprimirTotalConta();
    ImprimirTotalRegra();
    ImprimirTotalEstab();
    // The nickname label is always set empty.
    RepParam("pCodigoEstabelecimento", estab);
    RepParam("pApelidoEstab", "");
    RepPrintSection(kSecaoEstab);
    FOldCodigoEstab = estab;
    // A new establishment forces the rule and account headings again, even when their codes match
    // the ones just printed.
    FOldContaCtb = 0;
    FOldTipoDaconCredito = 0;
}

void TVaelORCreditosDACON::QuebraRegra() {
    const int regra = FCredito->DACON()->TipoDaconCredito();
    if (regra == FOldTipoDaconCredito) return;
    ImprimirTotalConta();
    ImprimirTotalRegra();
    // Rule 9 prints an empty caption, since DaconCredito has none for it.
    RepParam("pRegra", DaconCredito(regra));
    RepPrintSection(kSecaoRegra);
    FOldTipoDaconCredito = regra;
    FOldContaCtb = 0;
}

void TVaelORCreditosDACON::QuebraConta() {
    const double conta = FCredito->ContaCtb();
    if (conta == FOldContaCtb) return;
    ImprimirTotalConta();
    // In the synthetic listing no heading prints; the account only marks where its total line
    // closes.
    if (Analitico()) {
        RepParam("pContaCtb", conta);
        RepParam("pDescrConta", DescricaoConta());
        RepPrintSection(kSecaoConta);
    }
    FOldContaCtb = conta;
}

void TVaelORCreditosDACON::VariaveisDetalhe() { RepParam("pMesesAprop", MesesAApropriar(*FCredito)); }

void TVaelORCreditosDACON::ImprimirTotalConta() {
    // Runs before the key moves on, so the caption names the closing account: "Conta 1201" when
    // synthetic, the indented "** Total Conta 1201" when analytic.
    const std::string titulo = Analitico() ? "          ** Total Conta " : "Conta ";
    ImprimirTotal(FTotalConta, titulo + rtl::FloatToStr(FOldContaCtb), false);
}

void TVaelORCreditosDACON::ImprimirTotalEstab() {
    // Section 16 follows only a printed total, so a group that sums to nothing leaves no spacer.
    if (ImprimirTotal(FTotalEstab, "** Total Estabelecimento " + rtl::FloatToStr(FOldCodigoEstab), false))
        RepPrintSection(credits::kSecaoAposTotal);
}

void TVaelORCreditosDACON::ImprimirTotalRegra() {
    if (ImprimirTotal(FTotalRegra, "    ** Total Regra " + DaconCredito(FOldTipoDaconCredito), false))
        RepPrintSection(credits::kSecaoAposTotal);
}

// Passes true, so section 9 comes just before the company total.
void TVaelORCreditosDACON::ImprimirTotalEmpresa() { ImprimirTotal(FTOtalEmpresa, "** Total", true); }

}  // namespace vael::VaelORCreditosDACON
