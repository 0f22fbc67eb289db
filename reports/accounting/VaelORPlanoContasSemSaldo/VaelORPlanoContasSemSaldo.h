// Chart of accounts without balances: the asset accounts of the chart and the synthetic
// accounts above them, printed from the engine's main query result.
#pragma once

#include <string>

#include "engine/report.h"

namespace vael::VaelORPlanoContasSemSaldo {

class TVaelORPlanoContasSemSaldo : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORPlanoContasSemSaldo)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    void DoParamChange(void* Sender, korm::TnpqParamItem* Item) override;
    void DoParamEnter(void* Sender, korm::TnpqParamItem* Item) override;
    void DoParamExit(void* Sender, korm::TnpqParamItem* Item) override;

    // Restricts Query to the analytic asset accounts and the synthetic accounts, then deletes
    // the synthetic accounts with no asset account beneath them. Index, filter and deletions
    // stay on Query.
    void FiltrarContas();
};

// Whether the account classified `conta` lies beneath the synthetic account classified
// `sintetica` in the tree: the same classification, or one that continues it after a ".".
// "1.1.01" is beneath "1.1" and "1", but not beneath "1.10" nor "11"; an empty synthetic
// classification has nothing beneath it.
bool ContaAbaixoDe(const std::string& conta, const std::string& sintetica);

}  // namespace vael::VaelORPlanoContasSemSaldo
