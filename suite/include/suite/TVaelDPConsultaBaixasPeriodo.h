// The write-offs of the item model in a period ("TVaelDPConsultaBaixasPeriodo"), for the
// written-off items list.
//
// Parameters: pCodigoEmpresa, pCodigoEstab (integers or their decimal text, bound), pDataInicial,
// pDataFinal (dates, typed or strict dd/mm/yyyy texts; an empty one leaves that end open),
// pFormaDepreciacao (text: "1" the fiscal basis, any other integer the other bases; an empty or
// non-numeric text is 0, the other bases), pContaContabil, pCentroCusto, pLocalFisico (interval
// texts on the written-off allocation's account, cost centre and location, through the strict
// korm::FilterInterval; empty = no filter).
//
// Results: "nClientDataSet", one row per write-off line (write-off x basis configuration x
// document of the item); "nClientDataSetDet", the allocation rows of those write-offs, one per
// write-off and kind ("Conta Contábil", "Centro Custo", "Local Físico") that has a code. Columns
// and derivations: suite/README.md.
#pragma once

#include "dataaccess/datamodule.h"

namespace vael::suite {

class TVaelDPConsultaBaixasPeriodo : public korm::TnDMPowerParam {
public:
    TVaelDPConsultaBaixasPeriodo();
    void ExecutarConsulta() override;

private:
    korm::TnClientDataSet& baixas_;
    korm::TnClientDataSet& alocacoes_;
};

void RegistrarTVaelDPConsultaBaixasPeriodo();

}  // namespace vael::suite
