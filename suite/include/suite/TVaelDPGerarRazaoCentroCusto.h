// Query module "TVaelDPGerarRazaoCentroCusto": the ledger rows of the asset-object tables by
// cost centre. Parameters, components and columns: suite/GerarRazao.h; how each row
// is derived: suite/README.md.
#pragma once

#include "suite/GerarRazao.h"

namespace vael::suite {

class TVaelDPGerarRazaoCentroCusto : public TGerarRazao {
public:
    TVaelDPGerarRazaoCentroCusto() : TGerarRazao(TTipoRazao::CentroCusto) {}
};

// Registers the class under its name; called from RegistrarModulos.
void RegistrarTVaelDPGerarRazaoCentroCusto();

}  // namespace vael::suite
