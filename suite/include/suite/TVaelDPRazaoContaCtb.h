// Query module "TVaelDPRazaoContaCtb": the item ledger rows by ledger account. Parameters, component and
// columns: suite/RazaoBem.h; how each row is derived: suite/README.md.
#pragma once

#include "suite/RazaoBem.h"

namespace vael::suite {

class TVaelDPRazaoContaCtb : public TRazaoBem {
public:
    TVaelDPRazaoContaCtb() : TRazaoBem(TTipoRazaoBem::ContaCtb) {}
};

// Registers the class under its name; called from RegistrarModulos.
void RegistrarTVaelDPRazaoContaCtb();

}  // namespace vael::suite
