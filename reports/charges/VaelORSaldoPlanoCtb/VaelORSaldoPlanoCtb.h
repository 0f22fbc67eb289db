// Balances of the chart of accounts: charge balance, acquisition value and period movement of each node of the chart,
// from the charge-balance module of the ledger accounts.
#pragma once

#include "SaldoEncargoListagem.h"

namespace vael::VaelORSaldoPlanoCtb {

class TVaelORSaldoPlanoCtb final : public charges::TSaldoEncargoListagem {
    KORM_REPORT_CLASS(TVaelORSaldoPlanoCtb, charges::TSaldoEncargoListagem)

public:
    std::string Versao() override;
    void ListarContaContabil();

protected:
    const char* NomeModulo() const override { return "TVaelDPGerarSaldoEncargoCtb"; }
    int LarguraCabecalho() const override { return 11; }
    void DefinirParametrosModulo(korm::TnDMParams& p) override;
    void Listar() override { ListarContaContabil(); }
    // RValorEncargo (label 0), RValorAquisicao (1), RTotalPeriodo (2).
    void PreencherValores() override;

    int ixValorEncargo = -1, ixValorAquisicao = -1;
};

}  // namespace vael::VaelORSaldoPlanoCtb
