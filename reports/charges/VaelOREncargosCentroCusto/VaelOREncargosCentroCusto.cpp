/*
 * Cost-centre variant of the charge-balance listing: it maps the report's parameters onto the
 * cost-centre module's parameters and prints the lines through the shared listing, optionally with
 * account lines under each line.
 */
#include "VaelOREncargosCentroCusto.h"

#include "runtime/convert.h"
#include "runtime/strings.h"

namespace vael::VaelOREncargosCentroCusto {

std::string TVaelOREncargosCentroCusto::Versao() { return "[versao: 1.1.26.0]"; }

void TVaelOREncargosCentroCusto::DefinirParametrosModulo(korm::TnDMParams& p) {
    // Any pRelacConta other than 1 counts as off. The flag is kept for RelacionarConta and also
    // sent to the module as "1" or "0".
    FRelacConta = rtl::StrToIntDef(RepParam("pRelacConta"), 0) == 1;
    p.ParamByName("pCodigoPatrimonio").SetValue("");
    // The cost-centre and establishment filters are trimmed before they reach the module, so " 1-2
    // " is sent as "1-2". pCodigoPatrimonio is always sent empty.
    p.ParamByName("pCCusto").SetValue(rtl::Trim(RepParam("pCodigoCentroCusto")));
    p.ParamByName("pRelacionarEstab").SetValue(RepParam("pRelacionarEstab"));
    p.ParamByName("pTotalizarSintetica").SetValue("1");
    p.ParamByName("pListarMovimentoZero").SetValue(RepParam("pListarMovimentoZero"));
    p.ParamByName("pCodigoEstab").SetValue(rtl::Trim(RepParam("pCodigoEstab")));
    // Short-date text in the pinned dd/mm/yyyy form, which the module reads back strictly.
    p.ParamByName("pDataInicial").SetValue(rtl::DateToStr(FDataInicial));
    p.ParamByName("pDataFinal").SetValue(rtl::DateToStr(FDataFinal));
    p.ParamByName("pClassif").SetAsString(RepParam("pClassif"));
    p.ParamByName("pRelacConta").SetAsString(FRelacConta ? "1" : "0");
}

void TVaelOREncargosCentroCusto::ListarEncargosCentroCusto() { ListarLinhas(); }

bool TVaelOREncargosCentroCusto::LinhaSintetica() { return cdsDados->Fields(ixTipo).AsString() == "1"; }

}  // namespace vael::VaelOREncargosCentroCusto
