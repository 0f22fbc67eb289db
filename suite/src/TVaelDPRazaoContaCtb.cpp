/*
 * Registers a factory that builds a new TVaelDPRazaoContaCtb on every call.
 */
#include "suite/TVaelDPRazaoContaCtb.h"

namespace vael::suite {

void RegistrarTVaelDPRazaoContaCtb() {
    korm::RegisterDataModule("TVaelDPRazaoContaCtb", [] { return std::make_unique<TVaelDPRazaoContaCtb>(); });
}

}  // namespace vael::suite
