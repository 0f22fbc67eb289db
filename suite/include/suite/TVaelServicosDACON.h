// DACON service: the PIS/COFINS credits on fixed assets of one period, already computed.
#pragma once

#include <memory>
#include <string>

#include "runtime/core.h"
#include "suite/IDACONCredito.h"
#include "suite/IList.h"

namespace vael::suite {

class TVaelServicosDACON {
public:
    TVaelServicosDACON() = delete;

    // The credits of the month that periodo designates.
    //
    // codigoEmpresa, codigoEstab, contaCtb, tipoDaconCredito, cst (the PIS CST) and origem are
    // interval texts parsed with the strict korm::FilterInterval and applied as conditions
    // rebuilt from the parsed numbers; empty means no filter; a bad text raises rtl::Exception
    // "Intervalo inválido: '<text>'" before anything is read. What origem filters is written in
    // suite/README.md with the implementation.
    //
    // ordem chooses the order of the credits. It is accepted only from the clauses the reports
    // send, compared ignoring case and blanks, each mapped to a fixed ordering of the service's
    // own: "" (company, establishment, rule, account together), "order by BC.CODIGOEMPRESA,
    // bc.CONTACTB", "order by BC.CODIGOEMPRESA , C.CDSITUATRIBUTPIS, BC.CODIGOESTAB,
    // CF.TIPODACONCREDITO, BC.CONTACTB" and "order by BC.CODIGOEMPRESA, C.CDSITUATRIBUTPIS,
    // BC.CONTACTB"; any other text raises rtl::Exception naming it. Within an account, credits
    // come by PIS rate, then asset code.
    //
    // opcao is what the CST statement passes true in its analytic listing; its effect is
    // written in suite/README.md with the implementation.
    //
    // Result: never null; empty when nothing matches. The caller shares the list and its
    // credits. Reads the stored credits through the default connection; database errors pass
    // through unchanged.
    static std::shared_ptr<IList<IDACONCredito>> CreditosDaconPeriodo(
        const std::string& codigoEmpresa, const std::string& codigoEstab, rtl::TDateTime periodo,
        const std::string& contaCtb, const std::string& tipoDaconCredito, const std::string& ordem,
        const std::string& cst, const std::string& origem, bool opcao);
};

}  // namespace vael::suite
