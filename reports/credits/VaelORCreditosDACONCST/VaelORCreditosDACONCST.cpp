/*
 * Prints the PIS/COFINS credits of one run, keeping only credits at the PIS rates chosen in
 * pCredPisCofins, either analytically or synthetically. The analytic listing nests headings by
 * company, CST, establishment, rule, account and rate, with a total at each level. The synthetic
 * listing prints one line per CST within each company. Both listings enumerate the credits and
 * call the Quebra* breaks from outer to inner level before a credit is added to the running
 * totals. Each break first closes the totals of its own level and the levels inside it, then
 * prints its heading and resets the inner break keys. IniciarExecucao must run before either
 * listing, since it sets the rate filter, the break keys and the six totals.
 */
#include "VaelORCreditosDACONCST.h"

#include "dataaccess/valuehelpers.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace vael::VaelORCreditosDACONCST {

namespace {

constexpr int kSecaoTitulo = 12;  // every heading, through pDescrTotal

// The sort follows the nesting of the analytic breaks, so each company, CST, establishment, rule
// and account arrives as one contiguous run of credits.
const char* const kOrdemAnalitico =
    "order by BC.CODIGOEMPRESA , C.CDSITUATRIBUTPIS, BC.CODIGOESTAB, CF.TIPODACONCREDITO, BC.CONTACTB";
// By company first, as the listing breaks: a CST group never mixes companies.
const char* const kOrdemSintetico = "order by BC.CODIGOEMPRESA, C.CDSITUATRIBUTPIS, BC.CONTACTB";

// A CST of 0 prints as "Não configurada"; TextoCST(50) gives "50".
std::string TextoCST(int cst) { return cst == 0 ? "Não configurada" : std::to_string(cst); }

}  // namespace

std::string TVaelORCreditosDACON::Versao() { return "[versao: 1.0.0.0]"; }

void TVaelORCreditosDACON::ImprimirInterno() { ImprimirExtrato(); }

void TVaelORCreditosDACON::IniciarTotal(TDaconRecTotal& total) { total = TDaconRecTotal{}; }

// The downcast also reaches the CST fields, so they are reset together with the amounts.
void TVaelORCreditosDACON::ZerarTotal(credits::TDaconRecTotal& total) {
    IniciarTotal(static_cast<TDaconRecTotal&>(total));
}

// The codes are overwritten, not summed, so a total shows the last credit's codes: company 1
// totals 56/56 after its CST 56 credit.
void TVaelORCreditosDACON::SomarCredito(TDaconRecTotal& total) const {
    credits::TCreditosDACON::SomarCredito(total);
    total.CSTPIS = FCredito->CSTPIS();
    total.CSTCofins = FCredito->CSTCOFINS();
}

bool TVaelORCreditosDACON::AceitarAliquota() const {
    // Both sides are rounded to two places, so a stored 1.6500001 still counts as 1,65.
    const double aliquota = korm::RoundValor(FCredito->AliquotaPIS(), 2);
    return (FImprimirAliq165 && aliquota == korm::RoundValor(1.65, 2)) ||
           (FImprimirAliq210 && aliquota == korm::RoundValor(2.1, 2));
}

void TVaelORCreditosDACON::IniciarExecucao() {
    // Blank or empty keeps both rates, "0" keeps 1,65, "1" keeps 2,10 and "01" keeps both. "2"
    // keeps neither, so nothing prints.
    const std::string aliquotas = rtl::Trim(RepParam("pCredPisCofins"));
    FImprimirAliq165 = aliquotas.empty() || aliquotas.find('0') != std::string::npos;
    FImprimirAliq210 = aliquotas.empty() || aliquotas.find('1') != std::string::npos;

    // -1 lies outside the range of real CSTs and rates, so the first credit always opens them,
    // even a CST of 0.
    FOldCST = -1;
    FOldAliquota = -1;
    FOldCodigoEstab = 0;
    FOldTipoDaconCredito = 0;
    FOldContaCtb = 0;
    for (TDaconRecTotal* t : {&FTotalAliq, &FTotalConta, &FTotalRegra, &FTotalEstab, &FTotalCST, &FTOtalEmpresa})
        IniciarTotal(*t);
}

void TVaelORCreditosDACON::ListarAnalitico() {
    FCreditos = Creditos(kOrdemAnalitico, RepParam("pCSTPISCOFINS"), RepParam("pOrigem"), true);
    auto e = FCreditos->GetEnumerator();
    while (e.MoveNext()) {
        FCredito = e.Current();
        // A filtered credit neither triggers a break nor adds to any total.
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
    // After the last credit, the open groups close from the innermost level to the outermost, just
    // as a break closes them.
    ImprimirTotalAliquota();
    ImprimirTotalConta();
    ImprimirTotalRegra();
    ImprimirTotalEstab();
    ImprimirTotalCST();
    ImprimirTotalEmpresa();
}

void TVaelORCreditosDACON::ListarSintetico() {
    // Only the company and CST levels are broken here, and no headings are printed.
    FCreditos = Creditos(kOrdemSintetico, RepParam("pCSTPISCOFINS"), RepParam("pOrigem"), false);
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

// For example, a CST heading with abertos 4 needs room for 5 heading sections and one detail line.
void TVaelORCreditosDACON::Titulo(const std::string& texto, int abertos) {
    // A heading is never left alone at a page's foot: unless the page is fresh, it goes to the
    // next page when it cannot take with it the inner headings it opens and its first line.
    if (!Report->CSLIsPageStart() &&
        !Report->CanPrintSection({{kSecaoTitulo, 1 + abertos}, {credits::kSecaoDetalhe, 1}}))
        Report->SetCSLIsPageEnd(true);
    // The heading section reads its text from this parameter, so it must be set before printing.
    RepParam("pDescrTotal", texto);
    RepPrintSection(kSecaoTitulo);
}

void TVaelORCreditosDACON::QuebraEmpresa() {
    const int empresa = FCredito->DACON()->CodigoEmpresa();
    if (empresa == FOldCodigoEmpresa) return;
    // Every open inner group is closed before the company total, so no company total includes
    // another company's lines.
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
    AbrirEmpresa(empresa);
    // Resetting these makes the next company reopen its first CST even when the code repeats, as
    // with CST 50 in both companies.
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
        Titulo("CST " + TextoCST(cst), 4);
    } else {
        ImprimirTotalCST();
    }
    FOldCST = cst;
    // The inner keys are cleared, so "Estabelecimento 1" is reopened under each new CST.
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
    Titulo("   Estabelecimento " + std::to_string(estab) + " - ", 3);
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
    Titulo("      Regra : " + DaconCredito(regra), 2);
    FOldTipoDaconCredito = regra;
    FOldContaCtb = 0;
    FOldAliquota = -1;
}

void TVaelORCreditosDACON::QuebraConta() {
    // The account is compared and stored as a double and printed with FloatToStr, e.g. 1202.
    const double conta = FCredito->ContaCtb();
    if (conta == FOldContaCtb) return;
    const bool analitico = Analitico();
    if (analitico) ImprimirTotalAliquota();
    ImprimirTotalConta();
    if (analitico) Titulo("         Conta : " + rtl::FloatToStr(conta) + " - " + DescricaoConta(), 1);
    FOldContaCtb = conta;
    FOldAliquota = -1;
}

void TVaelORCreditosDACON::QuebraAliquota() {
    const double aliquota = FCredito->AliquotaPIS();
    // The break is keyed on the PIS rate only; the COFINS rate shown is taken from the credit that
    // opens the group.
    if (aliquota == FOldAliquota) return;
    ImprimirTotalAliquota();
    // Level 0: the rate heading only has to keep its first detail line on the same page.
    Titulo("           Alíquota PIS: " + rtl::FormatFloat("0.00", aliquota) +
               " - COFINS: " + rtl::FormatFloat("0.00", FCredito->AliquotaCOFINS()),
           0);
    FOldAliquota = aliquota;
}

void TVaelORCreditosDACON::VariaveisDetalhe() {
    RepParam("pCSTPIS", FCredito->CSTPIS());
    RepParam("pCSTCOFINS", FCredito->CSTCOFINS());
}

// A total line shows the codes stored in its record, not those of the current credit.
void TVaelORCreditosDACON::VariaveisTotal(const credits::TDaconRecTotal& total) {
    const auto& codigos = static_cast<const TDaconRecTotal&>(total);
    RepParam("pCSTPIS", codigos.CSTPIS);
    RepParam("pCSTCOFINS", codigos.CSTCofins);
}

void TVaelORCreditosDACON::ImprimirTotalAliquota() {
    ImprimirTotal(FTotalAliq, "           ** Total Alíquota PIS/COFINS", false);
}

void TVaelORCreditosDACON::ImprimirTotalConta() {
    const std::string titulo = Analitico() ? "         ** Total Conta " : "Conta ";
    ImprimirTotal(FTotalConta, titulo + rtl::FloatToStr(FOldContaCtb), false);
}

void TVaelORCreditosDACON::ImprimirTotalRegra() {
    // The separator section follows only when ImprimirTotal returns true.
    if (ImprimirTotal(FTotalRegra, "      ** Total Regra " + DaconCredito(FOldTipoDaconCredito), false))
        RepPrintSection(credits::kSecaoAposTotal);
}

void TVaelORCreditosDACON::ImprimirTotalEstab() {
    if (ImprimirTotal(FTotalEstab, "   ** Total Estabelecimento " + rtl::FloatToStr(FOldCodigoEstab), false))
        RepPrintSection(credits::kSecaoAposTotal);
}

void TVaelORCreditosDACON::ImprimirTotalCST() {
    if (Analitico()) {
        if (ImprimirTotal(FTotalCST, "** Total CST " + TextoCST(FOldCST), false))
            RepPrintSection(credits::kSecaoAposTotal);
    } else {
        // The synthetic CST line is titled "CST 50", with no separator after it.
        ImprimirTotal(FTotalCST, "CST " + TextoCST(FOldCST), false);
    }
}

void TVaelORCreditosDACON::ImprimirTotalEmpresa() { ImprimirTotal(FTOtalEmpresa, "** Total", true); }

}  // namespace vael::VaelORCreditosDACONCST
