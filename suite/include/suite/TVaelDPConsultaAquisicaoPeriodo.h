// The items acquired in a period ("TVaelDPConsultaAquisicaoPeriodo"), for the included-items list.
//
// Parameters: pDataInicial, pDataFinal (dates, set typed or as dd/mm/yyyy text, strict; an empty
// one leaves that end open), pContaContabil (interval text of ledger accounts, strict
// korm::FilterInterval; empty = all), pTipoDepreciacao (the basis: accepted, the rows are the same
// on every basis), pCodigoEmpresa, pCodigoEstab (integers, bound).
//
// Result "nClientDataSet": one row (TipoItemGrid 2) per allocation an item of the company was
// acquired with (the PATBEMCONTACONTABIL row naming no origin) in the establishment, whose item's
// acquisition date lies in the period, both ends included; ordered by ledger account, then item
// code. Columns and derivations: suite/README.md.
#pragma once

#include "dataaccess/datamodule.h"

namespace vael::suite {

class TVaelDPConsultaAquisicaoPeriodo : public korm::TnDMPowerParam {
public:
    TVaelDPConsultaAquisicaoPeriodo();
    void ExecutarConsulta() override;

private:
    korm::TnClientDataSet& aquisicoes_;
};

void RegistrarTVaelDPConsultaAquisicaoPeriodo();

}  // namespace vael::suite
