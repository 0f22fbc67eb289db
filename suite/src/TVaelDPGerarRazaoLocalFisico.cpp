/*
 * Registers under this name a factory that builds a new TVaelDPGerarRazaoLocalFisico on every
 * call.
 */
#include "suite/TVaelDPGerarRazaoLocalFisico.h"

namespace vael::suite {

void RegistrarTVaelDPGerarRazaoLocalFisico() {
    korm::RegisterDataModule("TVaelDPGerarRazaoLocalFisico",
                             [] { return std::make_unique<TVaelDPGerarRazaoLocalFisico>(); });
}

}  // namespace vael::suite
