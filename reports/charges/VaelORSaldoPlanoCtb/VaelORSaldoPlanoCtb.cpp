#include "VaelORSaldoPlanoCtb.h"

namespace vael::VaelORSaldoPlanoCtb {

std::string TVaelORSaldoPlanoCtb::Versao() { return "[versao: 1.1.40.0]"; }

void TVaelORSaldoPlanoCtb::DefinirParametrosModulo(korm::TnDMParams& p) { DefinirParametrosContaCtb(p); }

void TVaelORSaldoPlanoCtb::ListarContaContabil() {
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
