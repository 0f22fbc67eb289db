/*
 * Ledger-account variant of the charge-balance listing: it passes the report's filters and period
 * to the ledger-account module and prints through the shared listing.
 */
#include "VaelOREncargosContaContabil.h"

namespace vael::VaelOREncargosContaContabil {

std::string TVaelOREncargosContaContabil::Versao() { return "[versao: 1.1.26.0]"; }

void TVaelOREncargosContaContabil::DefinirParametrosModulo(korm::TnDMParams& p) {
    p.ParamByName("pRelacionarEstab").SetValue(RepParam("pRelacionarEstab"));
    p.ParamByName("pCodigoEstab").SetAsString(RepParam("pCodigoEstab"));
    // Synthetic totals are always requested. The establishment and account filters are passed
    // untrimmed.
    p.ParamByName("pTotalizarSintetica").SetValue("1");
    p.ParamByName("pListarMovimentoZero").SetValue(RepParam("pListarMovimentoZero"));
    // The period bounds are sent as date values, not as text.
    p.ParamByName("pDataInicial").SetAsDate(FDataInicial);
    p.ParamByName("pDataFinal").SetAsDate(FDataFinal);
    p.ParamByName("pContaCtb").SetAsString(RepParam("pContaCtb"));
    p.ParamByName("pClassif").SetAsString(RepParam("pClassif"));
}

void TVaelOREncargosContaContabil::ListarEncargosContaContabil() { ListarLinhas(); }

}  // namespace vael::VaelOREncargosContaContabil
