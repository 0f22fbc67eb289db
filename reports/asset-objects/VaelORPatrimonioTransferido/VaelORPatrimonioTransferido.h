// Transfers of asset records between ledger accounts and branches, grouped per asset within each company.
#pragma once

#include "PatrimonioTransferido.h"

namespace vael::VaelORPatrimonioTransferido {

class TVaelORPatrimonioTransferido final : public asset_objects::TPatrimonioTransferido {
    KORM_REPORT_CLASS(TVaelORPatrimonioTransferido, asset_objects::TPatrimonioTransferido)

public:
    std::string Versao() override;

protected:
    const asset_objects::TVarianteTransferencia& Variante() const override;
};

}  // namespace vael::VaelORPatrimonioTransferido
