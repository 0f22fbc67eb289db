// Query module "TVaelDPGerarSaldoEncargoLFisico": the charge balances of a company's asset items for a
// period over the tree of its physical locations (LOCALFISICO), for the charge-balance listings.
//
// Parameters (declared by the module; set them by name, then ExecutarConsulta):
// pCodigoEmpresa (integer), pDataInicial and pDataFinal (dates, or date texts "dd/mm/yyyy" read
// strictly), pCodigoEstab and pLFisico (interval texts, parsed with the strict FilterInterval;
// empty: all), pClassif (a classification prefix, compared as plain text), pRelacionarEstab,
// pListarMovimentoZero, pTotalizarSintetica and pRelacConta ("1" on, anything else off).
//
// Result, component "nClientDataSet": node lines (CODIGOESTAB 0) for the nodes with charge rows
// and the synthetic nodes above them (every node with pListarMovimentoZero), and with
// pRelacionarEstab one branch line per establishment under each analytic node. Columns CLASSIF,
// TIPO, DESCR, CODIGOESTAB, APELIDOESTAB, CODIGO, TOTALANTERIOR, TOTALPERIODO, VALORENCARGO,
// ValorAquisicao. Detail, component "cdsDetalhamento": per analytic node line and branch line,
// one row per ledger account (CodigoEstab, Codigo, Conta, DescrConta, ValorTotal,
// ValorTotalAcum). How each column is derived: suite/README.md. Database errors pass through.
#pragma once

#include "dataaccess/datamodule.h"

namespace vael::suite {

class TVaelDPGerarSaldoEncargoLFisico : public korm::TnDMPowerParam {
public:
    TVaelDPGerarSaldoEncargoLFisico();
    void ExecutarConsulta() override;
};

// Registers the class under its name; called from RegistrarModulos.
void RegistrarTVaelDPGerarSaldoEncargoLFisico();

}  // namespace vael::suite
