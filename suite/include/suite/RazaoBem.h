// Shared implementation of the ledger modules over the asset-item tables (TVaelDPRazaoContaCtb,
// TVaelDPRazaoCentroCusto, TVaelDPRazaoLocalFisico), created with CriarDM(..., "Relatorio"):
// the value and charge movements of each ledger account, cost centre or physical location of
// one company and establishment in a period, under one valuation basis. suite/README.md says
// how every row is derived.
//
// Parameters (set by name before ExecutarConsulta):
//   pDataInicial, pDataFinal  the period (dates; both ends included)
//   pParamTabela              an interval text of codes, parsed by the strict korm::FilterInterval;
//                             "" = every code
//   pTipoEncargo              the valuation basis: "" or 0 fiscal, 1 corporate, 2 fair value (any
//                             other integer: a non-fiscal basis of configuration 1); a text that
//                             is no integer raises the runtime's conversion error
//   pCodigoEmpresa            the company (integer)
//   pCodigoEstab              the establishment, as text ("" = every establishment); no integer
//                             raises the runtime's conversion error
//   pRelacionarConta          cost centre and location: "1" adds a ledger-account row under
//                             every ledger line
//
// Component cdsRazao (kept across runs; its rows are replaced): Origem, Operacao, TipoRegistro,
// CodigoLocal, DescrLocal, CodigoEstab, ApelidoEstab, Data, Valor, ContaCtb, DescrConta, in the
// order they print. The field Operacao carries its value list ("text=code", PegarDefinicao).
#pragma once

#include "dataaccess/datamodule.h"

namespace vael::suite {

enum class TTipoRazaoBem { ContaCtb, CentroCusto, LocalFisico };

// Origins, record kinds and operations of the rows.
namespace razao_bem {
constexpr int kOrigemValor = 0;
constexpr int kOrigemEncargo = 1;
constexpr int kRegistroMovimento = 2;
constexpr int kRegistroConta = 3;
constexpr int kRegistroSaldo = 4;
constexpr int kSaldoAnterior = 0;
constexpr int kAquisicao = 1;
constexpr int kEntradaTransf = 2;
constexpr int kSaidaTransf = 3;
constexpr int kBaixa = 4;
constexpr int kEncargo = 5;
constexpr int kBaixaEncargo = 6;
constexpr int kEncargoRecebido = 7;
constexpr int kEncargoAnterior = 8;
constexpr int kEncargoTransferido = 9;
constexpr int kSaldoAtual = 13;
}  // namespace razao_bem

class TRazaoBem : public korm::TnDMPowerParam {
public:
    explicit TRazaoBem(TTipoRazaoBem tipo);
    void ExecutarConsulta() override;

private:
    TTipoRazaoBem tipo_;
    korm::TnClientDataSet& razao_;
};

}  // namespace vael::suite
