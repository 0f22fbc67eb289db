// Shared implementation of the ledger modules over the asset-object tables
// (TVaelDPGerarRazaoContaCtb, TVaelDPGerarRazaoCentroCusto, TVaelDPGerarRazaoLocalFisico): the
// movements of each ledger account, cost centre or physical location of one company, per
// establishment, in a period. suite/README.md says how every row is derived.
//
// Parameters (set by name before ExecutarConsulta):
//   pDataInicial, pDataFinal   the period (dates; both ends included)
//   <code parameter>           pContaCtb, pCentroCusto or pLocalFisico: an interval text of codes
//                              parsed by the strict korm::FilterInterval; "" = every code
//   pRelacConta                cost centre and location only: fill cdsRelacConta (Boolean)
//   pCodigoEmpresa             the company (integer)
//   pCodigoEstab               the establishment (integer), or "" for every establishment
// Every value is bound; a code text that is no interval raises "Intervalo inválido: '<text>'".
//
// Components, both kept across runs (their rows are replaced):
//   nClientDataSet  Classificacao, Codigo, Descricao, CodigoEstab, Origem, Tipo, Data, Valor
//   cdsRelacConta   Codigo, Data, Tipo, Origem, Conta, Descricao, Valor (empty unless asked)
#pragma once

#include <string>

#include "dataaccess/datamodule.h"

namespace vael::suite {

enum class TTipoRazao { ContaCtb, CentroCusto, LocalFisico };

class TGerarRazao : public korm::TnDMPowerParam {
public:
    explicit TGerarRazao(TTipoRazao tipo);
    void ExecutarConsulta() override;

    // The name of the code parameter of a kind ("pContaCtb", "pCentroCusto", "pLocalFisico").
    static const char* ParametroCodigo(TTipoRazao tipo);

private:
    TTipoRazao tipo_;
    korm::TnClientDataSet& razao_;
    korm::TnClientDataSet& relac_;
};

}  // namespace vael::suite
