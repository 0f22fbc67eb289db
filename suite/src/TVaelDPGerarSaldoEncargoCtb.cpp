/*
 * Sets up the ledger-account charge-balance module with pContaCtb as its filter and two named
 * datasets, then hands them to the shared GerarSaldoEncargo routine on each run.
 */
#include "suite/TVaelDPGerarSaldoEncargoCtb.h"

#include "GerarSaldoEncargo.h"

namespace vael::suite {

TVaelDPGerarSaldoEncargoCtb::TVaelDPGerarSaldoEncargoCtb() {
    detail::DeclararSaldoEncargo(*this, "pContaCtb");
    AddComponent("nClientDataSet");
    AddComponent("cdsDetalhamento");
}

void TVaelDPGerarSaldoEncargoCtb::ExecutarConsulta() {
    // The filter name must match the one declared in the constructor.
    detail::GerarSaldoEncargo(*this, detail::TAlocacao::Conta, "pContaCtb", Componente("nClientDataSet"),
                              Componente("cdsDetalhamento"));
}

void RegistrarTVaelDPGerarSaldoEncargoCtb() {
    korm::RegisterDataModule("TVaelDPGerarSaldoEncargoCtb",
                             [] { return std::make_unique<TVaelDPGerarSaldoEncargoCtb>(); });
}

}  // namespace vael::suite
