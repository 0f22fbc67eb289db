// DACON statement of the PIS/COFINS credits on fixed assets for one month, as the DACON service
// computes them: one line per credit under company, establishment, rule and account headings
// with totals at each level (analytic), or one line per account and a company total (synthetic).
#pragma once

#include <string>

#include "CreditosDACON.h"

namespace vael::VaelORCreditosDACON {

// The amounts of one open group.
using TDaconRecTotal = credits::TDaconRecTotal;

class TVaelORCreditosDACON : public credits::TCreditosDACON {
    KORM_REPORT_CLASS(TVaelORCreditosDACON, credits::TCreditosDACON)

public:
    std::string Versao() override;
    void ImprimirInterno() override;

    // Months still to appropriate: the rule's term (12, 24, 48, 6 for rule 8, the credit's own
    // term for 6, 7 and 9, else none) less the months counted; 0 without a term.
    static int MesesAApropriar(const vael::suite::IDACONCredito& credito);

private:
    void IniciarExecucao() override;
    void ListarAnalitico() override;
    void ListarSintetico() override;
    void VariaveisDetalhe() override;
    static void IniciarTotal(TDaconRecTotal& total);
    void QuebraEmpresa();
    void QuebraEstab();
    void QuebraRegra();
    void QuebraConta();
    void ImprimirTotalConta();
    void ImprimirTotalEstab();
    void ImprimirTotalRegra();
    void ImprimirTotalEmpresa();

    TDaconRecTotal FTotalConta, FTotalRegra, FTotalEstab, FTOtalEmpresa;
};

}  // namespace vael::VaelORCreditosDACON
