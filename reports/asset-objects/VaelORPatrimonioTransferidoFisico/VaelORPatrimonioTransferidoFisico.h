// Transfers of asset records between physical locations, grouped per asset within each company.
#pragma once

#include "PatrimonioTransferido.h"

namespace vael::VaelORPatrimonioTransferidoFisico {

class TVaelORPatrimonioTransferidoFisico final : public asset_objects::TPatrimonioTransferido {
    KORM_REPORT_CLASS(TVaelORPatrimonioTransferidoFisico, asset_objects::TPatrimonioTransferido)

public:
    std::string Versao() override;

protected:
    const asset_objects::TVarianteTransferencia& Variante() const override;
};

}  // namespace vael::VaelORPatrimonioTransferidoFisico
