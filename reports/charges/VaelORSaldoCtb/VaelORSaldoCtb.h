// Balances of the asset accounts at a month's end: acquisition value and charge balance of each
// account of the company's chart, synthetic accounts with the totals below them, optionally one
// line per establishment and the analytic asset accounts without movement.
#pragma once

#include <memory>
#include <string>

#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"
#include "suite/IPlano.h"

namespace vael::VaelORSaldoCtb {

class TVaelORSaldoCtb final : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORSaldoCtb)

public:
    std::string Versao() override;
    void ImprimirInterno() override;

    void ListarContaContabil();
    std::string FormatarValor(double _AValor, int _ARx);

private:
    void ProcessarEmpresa();
    void AbrirEncargosConta();
    void AbrirAquisicoesConta();
    void AbrirBaixasConta();
    std::string FiltroEstab(const std::string& coluna);
    std::string FiltroConta(const std::string& coluna);
    void MontarPlano();
    void IncluirContasSemMovimento();
    void ImprimirNo(const std::shared_ptr<suite::IItemPlano>& item);
    void ImprimirSintetica(const std::shared_ptr<suite::IItemPlano>& item);
    void ImprimirAnalitica(const std::shared_ptr<suite::IItemPlano>& item);
    void LinhaEmBranco();
    // The run's SQL text with its "%s" places filled (the fragments are arguments, never the
    // pattern), run through the data layer.
    korm::TnClientDataSet* Abrir(const std::string& texto, const std::vector<std::string>& lugares,
                                 const rtl::VariantArray& valores);
    // Valor of a linked detail on the master's current row; 0 when it has no row there.
    static double ValorDetalhe(korm::TnClientDataSet* detalhe);
    void LiberarDados();

    int FCodigoEmpresa = 0;
    bool FListarMovimentoZero = false;
    rtl::TDateTime FDataFinal;
    std::shared_ptr<suite::IPlano> FPlano;
    int FTipoDepreciacao = 0, FTipoConfiguracao = 1;
    korm::TnClientDataSet* cdsEncargosConta = nullptr;
    korm::TnClientDataSet* cdsBaixasConta = nullptr;
    korm::TnClientDataSet* cdsAquisicoesConta = nullptr;
    bool FRelacConta = false;
};

}  // namespace vael::VaelORSaldoCtb
