// Query module "TVaelDPGerarRazaoLocalFisico": the ledger rows of the asset-object tables by
// physical location. Parameters, components and columns: suite/GerarRazao.h; how each row
// is derived: suite/README.md.
#pragma once

#include "suite/GerarRazao.h"

namespace vael::suite {

class TVaelDPGerarRazaoLocalFisico : public TGerarRazao {
public:
    TVaelDPGerarRazaoLocalFisico() : TGerarRazao(TTipoRazao::LocalFisico) {}
};

// Registers the class under its name; called from RegistrarModulos.
void RegistrarTVaelDPGerarRazaoLocalFisico();

}  // namespace vael::suite
