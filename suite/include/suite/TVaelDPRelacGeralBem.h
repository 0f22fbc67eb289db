// The general register of the asset items, one query module per allocation kind:
// "TVaelDPRelacGeralBemContaContabil" (ledger account), "TVaelDPRelacGeralBemCentroCusto" (cost
// centre) and "TVaelDPRelacGeralBemLocalFisico" (physical location). The three share this one
// implementation and differ only in which allocation code groups the rows (CODIGOCONTA).
//
// Parameters (all set as text; an empty interval or date text means no filter):
//   pCodigoEmpresa        the company (integer)
//   pCodigoEstab          establishments, an interval text ("1", "1,3", "1-4"; "0" = all)
//   pDataInicial, pDataFinal   the period (dd/mm/yyyy, strict)
//   pCodigoLocal          codes of the class's own kind (account, cost centre or location), interval
//   pContaContabil        ledger accounts, interval (always on the ledger account)
//   pCodigoBem            item codes, interval
//   pModelo               1 analytic (default), 2 synthetic
//   pFormaDeprec          basis: 0 fiscal (default), 1 corporate, 2 fair value
//   pListarMesAMes        "1": one row per item (and addition) and month of the period
//   pRelacionarContaCtb   "1": CONTACTBREL holds the item's ledger account (else 0)
//   pDataAquisicaoInicial, pDataAquisicaoFinal   acquisition dates (dd/mm/yyyy, strict)
//   pIncluirBaixados      "1": allocations ended by a write-off stay listed after it, with their
//                         figures at the write-off, each on a line of its own
// Interval texts go through the strict korm::FilterInterval; dates are converted strictly (a bad
// text raises the runtime's conversion error) and bound. Nothing the caller gives is spliced.
//
// The rule: an item counts once, with its value and accumulated charges, in the group where it is
// at the period's end, or where it left during the period, at its write-off figures; its
// accumulated charges travel with it on a move; its period charges count where they were booked.
//
// Result: the component "nClientDataSet", typed by TIPOREGISTRO (1 title of the related ledger
// account, 2 title of an allocation code, 3 item or addition, 3 with EHTOTALBEM an item's total,
// 4 total of an allocation code, 5 of the related account, 6 of an establishment, 7 of the
// company). The rows and each column's derivation are in suite/README.md.
#pragma once

#include <memory>
#include <string>

#include "dataaccess/datamodule.h"

namespace vael::suite {

// The allocation kind a class groups by.
enum class TAlocacaoBem { ContaContabil, CentroCusto, LocalFisico };

class TVaelDPRelacGeralBem : public korm::TnDMPowerParam {
public:
    explicit TVaelDPRelacGeralBem(TAlocacaoBem alocacao);
    void ExecutarConsulta() override;

private:
    TAlocacaoBem alocacao_;
    korm::TnClientDataSet& dados_;
    // The company's side of the register, kept between the calls of one run for the next
    // establishment of the same company (it is read for a company, period end and basis).
    std::shared_ptr<void> empresa_;
};

void RegistrarTVaelDPRelacGeralBemContaContabil();
void RegistrarTVaelDPRelacGeralBemCentroCusto();
void RegistrarTVaelDPRelacGeralBemLocalFisico();

}  // namespace vael::suite
