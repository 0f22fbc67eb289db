/*
 * Feeds the chart-of-accounts balance listing from the ledger charge-balance module.
 * DefinirParametrosModulo passes the report's own filters and the period dates to the module and
 * forces synthetic totals. ListarContaContabil resolves the column positions before the rows are
 * listed, and PreencherValores then formats three money labels for each row.
 */
#include "VaelORSaldoPlanoCtb.h"

namespace vael::VaelORSaldoPlanoCtb {

std::string TVaelORSaldoPlanoCtb::Versao() { return "[versao: 1.1.40.0]"; }

void TVaelORSaldoPlanoCtb::DefinirParametrosModulo(korm::TnDMParams& p) {
    p.ParamByName("pRelacionarEstab").SetValue(RepParam("pRelacionarEstab"));
    p.ParamByName("pCodigoEstab").SetAsString(RepParam("pCodigoEstab"));
    // Synthetic accounts are always totalled here, whatever the report's own parameters say, so
    // each node of the chart carries its children's sums.
    p.ParamByName("pTotalizarSintetica").SetValue("1");
    p.ParamByName("pListarMovimentoZero").SetValue(RepParam("pListarMovimentoZero"));
    p.ParamByName("pDataInicial").SetAsDate(FDataInicial);
    p.ParamByName("pDataFinal").SetAsDate(FDataFinal);
    p.ParamByName("pContaCtb").SetAsString(RepParam("pContaCtb"));
    p.ParamByName("pClassif").SetAsString(RepParam("pClassif"));
}

void TVaelORSaldoPlanoCtb::ListarContaContabil() {
    // Indexes are looked up once, before ListarLinhas walks the rows, so PreencherValores reads
    // each row by position instead of by name.
    ixValorEncargo = cdsDados->FieldByName("VALORENCARGO").Index();
    ixValorAquisicao = cdsDados->FieldByName("ValorAquisicao").Index();
    ListarLinhas();
}

void TVaelORSaldoPlanoCtb::PreencherValores() {
    RepParam("RValorEncargo", FormatarValor(cdsDados->Fields(ixValorEncargo).AsFloat(), 0));
    RepParam("RValorAquisicao", FormatarValor(cdsDados->Fields(ixValorAquisicao).AsFloat(), 1));
    RepParam("RTotalPeriodo", FormatarValor(cdsDados->Fields(ixTotalPeriodo).AsFloat(), 2));
}

}  // namespace vael::VaelORSaldoPlanoCtb
