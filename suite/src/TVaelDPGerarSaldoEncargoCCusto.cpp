/*
 * Sets up the cost-centre charge-balance module with pCCusto as its filter and two named datasets,
 * then hands them to the shared GerarSaldoEncargo routine on each run.
 */
#include "suite/TVaelDPGerarSaldoEncargoCCusto.h"

#include "GerarSaldoEncargo.h"

namespace vael::suite {

TVaelDPGerarSaldoEncargoCCusto::TVaelDPGerarSaldoEncargoCCusto() {
    detail::DeclararSaldoEncargo(*this, "pCCusto");
    AddComponent("nClientDataSet");
    AddComponent("cdsDetalhamento");
}

void TVaelDPGerarSaldoEncargoCCusto::ExecutarConsulta() {
    // The filter name must match the one declared in the constructor.
    detail::GerarSaldoEncargo(*this, detail::TAlocacao::CentroCusto, "pCCusto", Componente("nClientDataSet"),
                              Componente("cdsDetalhamento"));
}

void RegistrarTVaelDPGerarSaldoEncargoCCusto() {
    korm::RegisterDataModule("TVaelDPGerarSaldoEncargoCCusto",
                             [] { return std::make_unique<TVaelDPGerarSaldoEncargoCCusto>(); });
}

}  // namespace vael::suite
