// Query module "TVaelDPGerarRazaoContaCtb": the ledger rows of the asset-object tables by
// ledger account. Parameters, components and columns: suite/GerarRazao.h; how each row
// is derived: suite/README.md.
#pragma once

#include "suite/GerarRazao.h"

namespace vael::suite {

class TVaelDPGerarRazaoContaCtb : public TGerarRazao {
public:
    TVaelDPGerarRazaoContaCtb() : TGerarRazao(TTipoRazao::ContaCtb) {}
};

// Registers the class under its name; called from RegistrarModulos.
void RegistrarTVaelDPGerarRazaoContaCtb();

}  // namespace vael::suite
