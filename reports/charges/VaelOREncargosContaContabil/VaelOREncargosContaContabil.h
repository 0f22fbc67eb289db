// Charges per ledger account: previous total and period total of each node of the chart, from the charge-balance module
// of the ledger accounts.
#pragma once

#include "SaldoEncargoListagem.h"

namespace vael::VaelOREncargosContaContabil {

class TVaelOREncargosContaContabil final : public charges::TSaldoEncargoListagem {
    KORM_REPORT_CLASS(TVaelOREncargosContaContabil, charges::TSaldoEncargoListagem)

public:
    std::string Versao() override;
    void ListarEncargosContaContabil();

protected:
    const char* NomeModulo() const override { return "TVaelDPGerarSaldoEncargoCtb"; }
    int LarguraCabecalho() const override { return 11; }
    void DefinirParametrosModulo(korm::TnDMParams& p) override;
    void Listar() override { ListarEncargosContaContabil(); }
};

}  // namespace vael::VaelOREncargosContaContabil
