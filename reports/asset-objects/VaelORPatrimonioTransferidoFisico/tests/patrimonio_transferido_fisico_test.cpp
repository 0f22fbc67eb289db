// The location transfer list on the company of transferencia_fixture.h (the location records of
// records 10 and 11), through the tests it shares with its twin list.
#include <gtest/gtest.h>

#include "VaelORPatrimonioTransferidoFisico.h"
#include "tests/transferencia_destino_tests.h"

namespace {

struct Fisico {
    using Classe = vael::VaelORPatrimonioTransferidoFisico::TVaelORPatrimonioTransferidoFisico;
    static constexpr const char* kNome = "VaelORPatrimonioTransferidoFisico";
    static constexpr const char* kClasse = "TVaelORPatrimonioTransferidoFisico";
    static constexpr const char* kFiltro = "pLocalFisico";
};

}  // namespace

namespace transferencia_test {
INSTANTIATE_TYPED_TEST_SUITE_P(TransferidoFisico, TransferenciaDestino, Fisico);
}  // namespace transferencia_test
