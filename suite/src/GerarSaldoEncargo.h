// Internal to the suite: what the three charge-balance modules (TVaelDPGerarSaldoEncargoCtb,
// ...CCusto, ...LFisico) share; they differ only in the tree and the name of the item filter.
#pragma once

#include "EncargosAlocacao.h"
#include "dataaccess/datamodule.h"

namespace vael::suite::detail {

// Declares the module's parameters; `filtro` names its item filter (pContaCtb, pCCusto, pLFisico).
void DeclararSaldoEncargo(korm::TnDMPowerParam& modulo, const char* filtro);

// One run: reads the parameters, fills `resultado` (nClientDataSet) and `detalhe`
// (cdsDetalhamento) anew, both on their first row.
void GerarSaldoEncargo(korm::TnDMPowerParam& modulo, TAlocacao alocacao, const char* filtro,
                       korm::TnClientDataSet& resultado, korm::TnClientDataSet& detalhe);

}  // namespace vael::suite::detail
