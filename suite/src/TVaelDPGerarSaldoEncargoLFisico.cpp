/*
 * Sets up the physical-location charge-balance module with pLFisico as its filter and two named
 * datasets, then hands them to the shared GerarSaldoEncargo routine on each run.
 */
#include "suite/TVaelDPGerarSaldoEncargoLFisico.h"

#include "GerarSaldoEncargo.h"

namespace vael::suite {

TVaelDPGerarSaldoEncargoLFisico::TVaelDPGerarSaldoEncargoLFisico() {
    detail::DeclararSaldoEncargo(*this, "pLFisico");
    AddComponent("nClientDataSet");
    AddComponent("cdsDetalhamento");
}

void TVaelDPGerarSaldoEncargoLFisico::ExecutarConsulta() {
    // The filter name must match the one declared in the constructor.
    detail::GerarSaldoEncargo(*this, detail::TAlocacao::LocalFisico, "pLFisico", Componente("nClientDataSet"),
                              Componente("cdsDetalhamento"));
}

void RegistrarTVaelDPGerarSaldoEncargoLFisico() {
    korm::RegisterDataModule("TVaelDPGerarSaldoEncargoLFisico",
                             [] { return std::make_unique<TVaelDPGerarSaldoEncargoLFisico>(); });
}

}  // namespace vael::suite
