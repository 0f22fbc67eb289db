// Query module "TVaelDPConsultaItem": the accounting records of the asset objects of one
// establishment, or their write-offs, with their charges, for the general relation of assets
// and the written-off assets list.
//
// Parameters (set by name before ExecutarConsulta):
//   pCodigoEmpresa, pCodigoEstab  the company and establishment, integers or their decimal text;
//   pItem                         1 the records, 2 the write-offs;
//   pDataInicial, pDataFinal      the period (dates);
//   pContaCtb                     an interval text of ledger accounts ("1201,1203-1205"), empty
//                                 for all; parsed strictly, the condition rebuilt from its numbers.
// Result: the component "nClientDataSet", the same dataset object on every run of the module
// (each run defines its fields anew and refills it). Columns and their derivation: suite/README.md.
//   pItem 1: one row per record of the establishment (and accounts) dated on or before
//            pDataFinal and still held then (no write-off by then, or partial ones that left
//            value), with what the object ledger carries of it then, ordered by record.
//   pItem 2: one row per write-off dated within the period, both ends included, of a record of the
//            establishment (and accounts), ordered by write-off.
// Errors: a pItem other than 1 or 2 raises naming it; a pContaCtb that is no interval raises
// "Intervalo inválido: '<text>'"; a code or date text that does not convert raises the runtime's
// conversion error; database errors pass unchanged. Nothing is read before the checks pass.
#pragma once

#include "dataaccess/datamodule.h"

namespace vael::suite {

class TVaelDPConsultaItem : public korm::TnDMPowerParam {
public:
    TVaelDPConsultaItem();
    void ExecutarConsulta() override;

private:
    korm::TnClientDataSet& resultado_;
};

// Registers the class under its name; called from RegistrarModulos.
void RegistrarTVaelDPConsultaItem();

}  // namespace vael::suite
