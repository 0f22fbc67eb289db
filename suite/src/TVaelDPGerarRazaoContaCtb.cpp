/*
 * Registers a factory that builds a new TVaelDPGerarRazaoContaCtb on every call.
 */
#include "suite/TVaelDPGerarRazaoContaCtb.h"

namespace vael::suite {

void RegistrarTVaelDPGerarRazaoContaCtb() {
    korm::RegisterDataModule("TVaelDPGerarRazaoContaCtb", [] { return std::make_unique<TVaelDPGerarRazaoContaCtb>(); });
}

}  // namespace vael::suite
