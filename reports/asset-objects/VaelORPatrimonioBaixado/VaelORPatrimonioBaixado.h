// Written-off assets: the write-offs of asset records within a period, per selected
// establishment and ledger account, with type, quantity, value, charges, residual, dates, rate,
// share charged, monthly quota and summary, then account, establishment and period totals.
#pragma once

#include <string>

#include "dataaccess/datamodule.h"
#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"

namespace vael::VaelORPatrimonioBaixado {

constexpr int kSecaoTexto = 9;      // captions and blank lines
constexpr int kSecaoRegistro = 10;  // a write-off: numbers and description
constexpr int kSecaoValores = 11;   // a write-off: dates, type and figures
constexpr int kSecaoTotal = 12;     // a total line
constexpr int kSecaoSumaria = 14;   // the write-off's summary

// Money totals: written-off value, charges, residual, charges of the period.
struct TRecTotal {
    double ValorBaixa = 0;
    double ValorEncargo = 0;
    double ValorResidual = 0;
    double ValorEncargoPeriodo = 0;

    void Zerar() { *this = TRecTotal{}; }
    void Somar(const TRecTotal& outro);
};

class TVaelORPatrimonioBaixado final : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORPatrimonioBaixado)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    void DoParamChange(void* sender, korm::TnpqParamItem* item) override;
    void DoParamEnter(void* sender, korm::TnpqParamItem* item) override;
    void DoParamExit(void* sender, korm::TnpqParamItem* item) override;

private:
    void CarregarBaixas();
    void ListarBaixas();
    void LinhaEmBranco();
    void ImprimirDescricao(const std::string& texto);
    void ImprimirTotal(const std::string& texto, const TRecTotal& total);

    korm::TnDMPowerParam* FDMConsultaItem = nullptr;
    korm::TnClientDataSet* curDados = nullptr;  // owned by FDMConsultaItem
    TRecTotal FTotalPeriodo;
    int FTipoBaixa = 0;
    int FCodigoEmpresa = 0;
    int FCodigoEstab = 0;
    rtl::TDateTime FDataInicial;
    rtl::TDateTime FDataFinal;
    std::string FContaCtb;
    bool FExibirLivro = false;
    bool FMultiplaSelecaoFilial = false;

    int ixCodigoEmpresa = -1;
    int ixCodigoEstab = -1;
    int ixApelidoEstab = -1;

    int ixITEM_CONTACTB = -1;
    int ixITEM_NUMEROITEM = -1;
    int ixITEM_NUMEROADICAO = -1;
    int ixITEM_DATALCTOPAT = -1;
    int ixITEM_QUANTIDADE = -1;
    int ixITEM_DATABAIXA = -1;
    int ixITEM_VALORPATRIMONIO = -1;
    int ixITEM_VALORENCARGO = -1;
    int ixITEM_CLASSIF = -1;
    int ixITEM_DESCRCONTA = -1;
    int ixITEM_TIPOCONTA = -1;
    int ixITEM_DESCRPATRIMONIO = -1;
    int ixITEM_NUMEROCHAP = -1;
    int ixITEM_TAXA = -1;
    int ixITEM_NROLCTO = -1;
    int ixITEM_TIPOBAIXA = -1;
    int ixITEM_VALORENCARGOPERIODO = -1;
    int ixITEM_BAIXAPARCIAL = -1;
    int ixITEM_VALORBAIXA = -1;
    int ixITEM_VALORRESIDUAL = -1;
    int ixITEM_SUMARIA = -1;

    korm::TField& Campo(int index) { return curDados->Fields(index); }
};

}  // namespace vael::VaelORPatrimonioBaixado
