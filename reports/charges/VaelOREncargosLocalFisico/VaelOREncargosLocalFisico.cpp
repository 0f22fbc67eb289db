/*
 * Fills the charge-balance module's parameters for the physical-location listing from this
 * report's own parameters, then lists its lines through the base class.
 */
#include "VaelOREncargosLocalFisico.h"

#include "runtime/convert.h"

namespace vael::VaelOREncargosLocalFisico {

std::string TVaelOREncargosLocalFisico::Versao() { return "[versao: 1.1.26.0]"; }

void TVaelOREncargosLocalFisico::DefinirParametrosModulo(korm::TnDMParams& p) {
    // Only "1" turns the account lines on; an empty or non-numeric text falls back to 0, so it
    // reads as off.
    FRelacConta = rtl::StrToIntDef(RepParam("pRelacConta"), 0) == 1;
    p.ParamByName("pRelacionarEstab").SetValue(RepParam("pRelacionarEstab"));
    p.ParamByName("pCodigoEstab").SetAsString(RepParam("pCodigoEstab"));
    // Always "1", whatever the report's parameters say.
    p.ParamByName("pTotalizarSintetica").SetValue("1");
    p.ParamByName("pListarMovimentoZero").SetValue(RepParam("pListarMovimentoZero"));
    p.ParamByName("pDataInicial").SetAsDate(FDataInicial);
    p.ParamByName("pDataFinal").SetAsDate(FDataFinal);
    // The report's pCodigoLocalFisico reaches the module under the name pLFisico.
    p.ParamByName("pLFisico").SetAsString(RepParam("pCodigoLocalFisico"));
    p.ParamByName("pClassif").SetAsString(RepParam("pClassif"));
    p.ParamByName("pRelacConta").SetAsString(FRelacConta ? "1" : "0");
}

void TVaelOREncargosLocalFisico::ListarEncargosLocalFisico() { ListarLinhas(); }

}  // namespace vael::VaelOREncargosLocalFisico
