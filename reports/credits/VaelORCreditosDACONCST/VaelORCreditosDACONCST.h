// DACON statement by tax situation code: the PIS/COFINS credits on fixed assets of one month at
// the PIS rates the user chose (1,65 % and/or 2,10 %), by company, PIS CST, establishment, rule,
// account and rate with totals at each level (analytic), or one line per CST and a company
// total (synthetic).
#pragma once

#include <string>

#include "CreditosDACON.h"

namespace vael::VaelORCreditosDACONCST {

// The amounts of one open group, and the codes of the last credit added to it.
struct TDaconRecTotal : credits::TDaconRecTotal {
    int CSTPIS = 0;
    int CSTCofins = 0;
};

class TVaelORCreditosDACON : public credits::TCreditosDACON {
    KORM_REPORT_CLASS(TVaelORCreditosDACON, credits::TCreditosDACON)

public:
    std::string Versao() override;
    void ImprimirInterno() override;

private:
    void IniciarExecucao() override;
    void ListarAnalitico() override;
    void ListarSintetico() override;
    void VariaveisDetalhe() override;
    // Every total the statement hands to the family is one of its own records.
    void VariaveisTotal(const credits::TDaconRecTotal& total) override;
    void ZerarTotal(credits::TDaconRecTotal& total) override;
    static void IniciarTotal(TDaconRecTotal& total);
    void SomarCredito(TDaconRecTotal& total) const;
    bool AceitarAliquota() const;
    // Prints a heading; `abertos` headings of the inner levels follow it before its first line.
    void Titulo(const std::string& texto, int abertos);
    void QuebraEmpresa();
    void QuebraCST();
    void QuebraEstab();
    void QuebraRegra();
    void QuebraConta();
    void QuebraAliquota();
    void ImprimirTotalAliquota();
    void ImprimirTotalConta();
    void ImprimirTotalRegra();
    void ImprimirTotalEstab();
    void ImprimirTotalCST();
    void ImprimirTotalEmpresa();

    bool FImprimirAliq165 = false;
    bool FImprimirAliq210 = false;
    int FOldCST = -1;
    double FOldAliquota = -1;
    TDaconRecTotal FTotalAliq, FTotalConta, FTotalRegra, FTotalEstab, FTotalCST, FTOtalEmpresa;
};

}  // namespace vael::VaelORCreditosDACONCST
