// Query module "TVaelDPRazaoLocalFisico": the item ledger rows by physical location. Parameters, component and
// columns: suite/RazaoBem.h; how each row is derived: suite/README.md.
#pragma once

#include "suite/RazaoBem.h"

namespace vael::suite {

class TVaelDPRazaoLocalFisico : public TRazaoBem {
public:
    TVaelDPRazaoLocalFisico() : TRazaoBem(TTipoRazaoBem::LocalFisico) {}
};

// Registers the class under its name; called from RegistrarModulos.
void RegistrarTVaelDPRazaoLocalFisico();

}  // namespace vael::suite
