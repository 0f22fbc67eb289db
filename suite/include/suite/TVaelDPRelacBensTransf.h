// The transferred items of a period, one query module per allocation kind:
// "TVaelDPRelacBensTransfContaContabil", "TVaelDPRelacBensTransfCentroCusto" and
// "TVaelDPRelacBensTransfLocalFisico" (one implementation; the suffix names which code a
// transfer moves: ledger account, cost centre or physical location).
//
// Parameters: pCodigoEmpresa (integer), pCodigoEstab (interval on the origin establishment; empty
// or "0" = all; blanks around it are ignored), pDataInicial, pDataFinal (typed dates or strict
// dd/mm/yyyy texts), pCodigoLocal (interval on the origin code of the class's kind). Intervals go
// through the strict korm::FilterInterval; every value is bound.
//
// Results: "nClientDataSet", the listed items, one row per purchase document (one row without a
// document), ordered by CODIGOBEM; "nClientDataSetReg", one transfer record per listed item
// ordered by CODIGOBEM, and first the record CODIGOBEM -1 holding the sums of the listed records.
// Columns and derivations: suite/README.md.
#pragma once

#include "dataaccess/datamodule.h"
#include "suite/TVaelDPRelacGeralBem.h"

namespace vael::suite {

class TVaelDPRelacBensTransf : public korm::TnDMPowerParam {
public:
    explicit TVaelDPRelacBensTransf(TAlocacaoBem alocacao);
    void ExecutarConsulta() override;

private:
    TAlocacaoBem alocacao_;
    korm::TnClientDataSet& itens_;
    korm::TnClientDataSet& registros_;
};

void RegistrarTVaelDPRelacBensTransfContaContabil();
void RegistrarTVaelDPRelacBensTransfCentroCusto();
void RegistrarTVaelDPRelacBensTransfLocalFisico();

}  // namespace vael::suite
