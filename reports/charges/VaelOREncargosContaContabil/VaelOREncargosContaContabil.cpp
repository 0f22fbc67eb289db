#include "VaelOREncargosContaContabil.h"

namespace vael::VaelOREncargosContaContabil {

std::string TVaelOREncargosContaContabil::Versao() { return "[versao: 1.1.26.0]"; }

void TVaelOREncargosContaContabil::DefinirParametrosModulo(korm::TnDMParams& p) { DefinirParametrosContaCtb(p); }

void TVaelOREncargosContaContabil::ListarEncargosContaContabil() { ListarLinhas(); }

}  // namespace vael::VaelOREncargosContaContabil
