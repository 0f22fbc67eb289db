// Comparison of depreciation bases: for one company and period, each posting of the comparison
// service with its value, depreciation and residual value under the fiscal, corporate and fair
// value bases (all three, one chosen basis, or the three values alone), closed by a grand total.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "dataset/dataset.h"
#include "engine/report.h"
#include "engine/runscope.h"
#include "suite/TMapEncargoComparativo.h"

namespace vael::VaelORComparativoDepreciacoes {

// The run's parameter items, bound by name to the report's parameter set (ParamMapper): the
// inputs first, then the outputs the lines print. pCodigoEstab and pContaContabil are both.
class TnReportParams {
public:
    korm::TnpqParamItem *pFormaDepreciacao = nullptr, *pCOdigoEmpresa = nullptr, *pCodigoEstab = nullptr,
                        *pContaContabil = nullptr, *pPeriodo = nullptr, *pNumero = nullptr;
    korm::TnpqParamItem *pChaveLancamento = nullptr, *pNumeroBem = nullptr, *pAdicao = nullptr, *pDescrisao = nullptr,
                        *pDataAquisicao = nullptr, *pValorFiscal = nullptr, *pDepreciacaoFiscal = nullptr,
                        *pResidualFiscal = nullptr, *pValorSocietario = nullptr, *pDepreciacaoSocietaria = nullptr,
                        *pResidualSocietario = nullptr, *pValorJusto = nullptr, *pDepreciacaoJusta = nullptr,
                        *pResidualJusto = nullptr, *pTituloValor = nullptr, *pTituloDepreciacao = nullptr,
                        *pTituloResidual = nullptr;

    void Mapear(korm::TnpqPowerParam& params);
};

class TVaelORComparativoDepreciacoes final : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORComparativoDepreciacoes)

public:
    std::string Versao() override;
    void ImprimirInterno() override;

    void CriarCabecalho(korm::TRunScope& execucao);
    // Does nothing; never hooked.
    void DoBeforeSection(void* Sender, int Section);

private:
    bool ImprimirDetalhe(korm::TnClientDataSet& ds);
    void AcumularTotais(korm::TnClientDataSet& ds);
    void SomarTotalCampo(korm::TField& campo);
    void ImprimirTotalGeral();
    // The fiscal items and, except for layout 0 and unknown values, the titles.
    void PreencherFiscais(double vf, double df, double vs, double ds, double vj, double dj);
    double Total(const std::string& coluna) const;

    std::unique_ptr<TnReportParams> FParams;
    std::unique_ptr<suite::TMapEncargoComparativo> FMapDados;
    std::map<std::string, double> FTotais;
    int FSectionCabecalho = 0, FSectionDetalhe = 0, FSectionTotal = 0;
};

}  // namespace vael::VaelORComparativoDepreciacoes
