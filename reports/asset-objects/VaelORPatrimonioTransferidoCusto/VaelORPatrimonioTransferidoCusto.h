// Transfers of asset records between cost centres, grouped per asset within each company.
#pragma once

#include "PatrimonioTransferido.h"

namespace vael::VaelORPatrimonioTransferidoCusto {

class TVaelORPatrimonioTransferidoCusto final : public asset_objects::TPatrimonioTransferido {
    KORM_REPORT_CLASS(TVaelORPatrimonioTransferidoCusto, asset_objects::TPatrimonioTransferido)

public:
    std::string Versao() override;

protected:
    const asset_objects::TVarianteTransferencia& Variante() const override;
};

}  // namespace vael::VaelORPatrimonioTransferidoCusto
