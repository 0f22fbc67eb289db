/*
 * Registers under this name a factory that builds a new TVaelDPRazaoLocalFisico on every call.
 */
#include "suite/TVaelDPRazaoLocalFisico.h"

namespace vael::suite {

void RegistrarTVaelDPRazaoLocalFisico() {
    korm::RegisterDataModule("TVaelDPRazaoLocalFisico", [] { return std::make_unique<TVaelDPRazaoLocalFisico>(); });
}

}  // namespace vael::suite
