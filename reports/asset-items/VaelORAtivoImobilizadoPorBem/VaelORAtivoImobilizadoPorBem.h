// Record sheet of fixed assets of the item model: for one company and one month, one sheet per
// selected asset number with six blocks in a fixed order (the main item with its group and
// details, its additions, its fiscal documents with their additional values, its movements, its
// depreciation per valuation basis for the month, its PIS/COFINS credit for the month).
//
// The asset numbers come from the interval text pNumeroBem over the item codes (CODIGOBEM),
// parsed strictly; each asset number prints once, in number order, however many of its items
// (main item and additions) the interval covers. pCodigoEmpresa must be one company code (a
// text that is no integer raises the runtime's conversion error before anything prints);
// pPeriodo names the month, whose first and last days the report writes into pDataInicial and
// pDataFinal for the header.
#pragma once

#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "engine/header.h"
#include "engine/params.h"
#include "engine/report.h"

namespace vael::VaelORAtivoImobilizadoPorBem {

// The parameters and layout variables the sheet reads and writes, bound by name to the report's
// parameter set at the start of the run, so that writing a member writes the variable.
class TReportParams {
public:
    korm::TnpqParamItem* pNumeroBem = nullptr;
    korm::TnpqParamItem* pCodigoEmpresa = nullptr;
    korm::TnpqParamItem* pPeriodo = nullptr;
    korm::TnpqParamItem* pNumeroLcto = nullptr;
    korm::TnpqParamItem* pGarantia = nullptr;
    korm::TnpqParamItem* pValor = nullptr;
    korm::TnpqParamItem* pQuantidade = nullptr;
    korm::TnpqParamItem* pAquisicao = nullptr;
    korm::TnpqParamItem* pNumero = nullptr;
    korm::TnpqParamItem* pDescricaoBem = nullptr;
    korm::TnpqParamItem* pCHapeira = nullptr;
    korm::TnpqParamItem* pValorDoc = nullptr;
    korm::TnpqParamItem* pTipoDoc = nullptr;
    korm::TnpqParamItem* pEmitenteDoc = nullptr;
    korm::TnpqParamItem* pNumeroDoc = nullptr;
    korm::TnpqParamItem* pEspecieDoc = nullptr;
    korm::TnpqParamItem* pSerieDoc = nullptr;
    korm::TnpqParamItem* pSubSerieDoc = nullptr;
    korm::TnpqParamItem* pDataDoc = nullptr;
    korm::TnpqParamItem* pModeloDoc = nullptr;
    korm::TnpqParamItem* pLocalMov = nullptr;
    korm::TnpqParamItem* pCentroMov = nullptr;
    korm::TnpqParamItem* pContaMov = nullptr;
    korm::TnpqParamItem* pEstabMov = nullptr;
    korm::TnpqParamItem* pTipoMov = nullptr;
    korm::TnpqParamItem* pDataMov = nullptr;
    korm::TnpqParamItem* pTipoDepre = nullptr;
    korm::TnpqParamItem* pAcumulado = nullptr;
    korm::TnpqParamItem* pValorAno = nullptr;
    korm::TnpqParamItem* pValorMes = nullptr;
    korm::TnpqParamItem* pDataIniDepre = nullptr;
    korm::TnpqParamItem* pResidual = nullptr;
    korm::TnpqParamItem* pValorDepre = nullptr;
    korm::TnpqParamItem* pInfoDepre = nullptr;
    korm::TnpqParamItem* pTituloItem = nullptr;
    korm::TnpqParamItem* pQuotaDACON = nullptr;
    korm::TnpqParamItem* pValorDACON = nullptr;
    korm::TnpqParamItem* pParcelaDACON = nullptr;
    korm::TnpqParamItem* pDataFimDACON = nullptr;
    korm::TnpqParamItem* pDataInicioDACON = nullptr;
    korm::TnpqParamItem* pDataFinal = nullptr;
    korm::TnpqParamItem* pDataInicial = nullptr;
    korm::TnpqParamItem* pCreditoCOFINS = nullptr;
    korm::TnpqParamItem* pCreditoPIS = nullptr;
    korm::TnpqParamItem* pTipoDACON = nullptr;

    // Binds every member to the item of the same name (a name new to the set becomes a variable).
    void Mapear(korm::TnpqPowerParam& params);
};

class TVaelORBemAglutinado : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORBemAglutinado)

public:
    std::string Versao() override;
    void ImprimirInterno() override;

    // Text of a fiscal-document type code; an unknown code gives "Tipo não Encontrado".
    static std::string DescricaoTipoDocumento(int Tipo);

private:
    void CriarCabecalho(korm::TRunScope& Execucao);
    void GerarListaBens();
    void ImprimirDadosBem();
    void ImprimirAdicoes();
    void ImprimirDocumentosFiscais();
    void ImprimirHistoricoMovimentacao();
    void ImprimirDepreciacao();
    void ImprimirDACON();
    void ImprimirDetalhesBem();
    void ImprimirValoresAdicionaisDocumento(double CodigoDocumento);
    void LimparValoresAdicionais();
    // Prints a pair query's rows as rows of up to five title/value pairs.
    template <class TituloValor>
    void ImprimirPares(korm::TnClientDataSet& Pares, TituloValor&& Par);
    void AtribuirItem(korm::TnClientDataSet& Item);
    int CodigoEmpresa() const;
    double CodigoBemPrincipal() const;

    korm::TnClientDataSet* cdsBens = nullptr;
    korm::TnClientDataSet* cdsDadosBem = nullptr;
    double FNumeroBem = 0;
    TReportParams RepParams;
};

}  // namespace vael::VaelORAtivoImobilizadoPorBem
