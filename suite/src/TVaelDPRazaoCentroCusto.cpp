/*
 * Registers under this name a factory that builds a new TVaelDPRazaoCentroCusto on every call.
 */
#include "suite/TVaelDPRazaoCentroCusto.h"

namespace vael::suite {

void RegistrarTVaelDPRazaoCentroCusto() {
    korm::RegisterDataModule("TVaelDPRazaoCentroCusto", [] { return std::make_unique<TVaelDPRazaoCentroCusto>(); });
}

}  // namespace vael::suite
