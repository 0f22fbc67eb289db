// Query module "TVaelDPRazaoCentroCusto": the item ledger rows by cost centre. Parameters, component and
// columns: suite/RazaoBem.h; how each row is derived: suite/README.md.
#pragma once

#include "suite/RazaoBem.h"

namespace vael::suite {

class TVaelDPRazaoCentroCusto : public TRazaoBem {
public:
    TVaelDPRazaoCentroCusto() : TRazaoBem(TTipoRazaoBem::CentroCusto) {}
};

// Registers the class under its name; called from RegistrarModulos.
void RegistrarTVaelDPRazaoCentroCusto();

}  // namespace vael::suite
