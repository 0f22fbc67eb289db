// The cost-centre transfer list on the company of transferencia_fixture.h (the cost-centre records of
// records 10 and 11), through the tests it shares with its twin list.
#include <gtest/gtest.h>

#include "VaelORPatrimonioTransferidoCusto.h"
#include "tests/transferencia_destino_tests.h"

namespace {

struct Custo {
    using Classe = vael::VaelORPatrimonioTransferidoCusto::TVaelORPatrimonioTransferidoCusto;
    static constexpr const char* kNome = "VaelORPatrimonioTransferidoCusto";
    static constexpr const char* kClasse = "TVaelORPatrimonioTransferidoCusto";
    static constexpr const char* kFiltro = "pCentroCusto";
};

}  // namespace

namespace transferencia_test {
INSTANTIATE_TYPED_TEST_SUITE_P(TransferidoCusto, TransferenciaDestino, Custo);
}  // namespace transferencia_test
