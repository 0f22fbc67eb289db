/*
 * Registers under this name a factory that builds a new TVaelDPGerarRazaoCentroCusto on every
 * call.
 */
#include "suite/TVaelDPGerarRazaoCentroCusto.h"

namespace vael::suite {

void RegistrarTVaelDPGerarRazaoCentroCusto() {
    korm::RegisterDataModule("TVaelDPGerarRazaoCentroCusto",
                             [] { return std::make_unique<TVaelDPGerarRazaoCentroCusto>(); });
}

}  // namespace vael::suite
