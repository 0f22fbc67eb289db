// The agglutinated items of a period and their components ("TVaelDPConsultaAglutinacao").
//
// Parameters: pDataInicial, pDataFinal (dates, set typed or as dd/mm/yyyy text, strict),
// pCodigoEmpresa (integer), pCodigoEstab (interval text; empty or "0" = all), pContaCtb (interval
// text on the ledger account; empty = all). Intervals go through the strict korm::FilterInterval
// and every value is bound.
//
// Results: "cdsBemAglutinado", one row per agglutinated item whose agglutination date lies in the
// period and whose allocation on that date passes the filters (documents never multiply it);
// "cdsItensBemAglutinado", one row per component of those items, keyed by CODIGOBEMAGLUTINADO,
// each with its own allocation's account and classification whatever the filters. Columns and
// derivations: suite/README.md.
#pragma once

#include "dataaccess/datamodule.h"

namespace vael::suite {

class TVaelDPConsultaAglutinacao : public korm::TnDMPowerParam {
public:
    TVaelDPConsultaAglutinacao();
    void ExecutarConsulta() override;

private:
    // Returns nothing; (re)creates both result datasets, empty, with their columns.
    void CriarResultados();

    korm::TnClientDataSet& bens_;
    korm::TnClientDataSet& itens_;
};

void RegistrarTVaelDPConsultaAglutinacao();

}  // namespace vael::suite
