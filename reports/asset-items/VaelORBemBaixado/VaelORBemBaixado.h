// List of the asset items written off in a period, per company and establishment, grouped by
// ledger account: before each item a caption naming its allocation (account, cost centre or
// physical location, as chosen), the item line, on request its document lines, the write-off's
// summary; totals of the written-off value, accumulated charge, period charge and residual value
// per group, establishment and company. Rows from the suite module TVaelDPConsultaBaixasPeriodo.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ListaBens.h"
#include "dataaccess/datamodule.h"
#include "engine/header.h"
#include "engine/report.h"

namespace vael::VaelORBemBaixado {

// The four amounts a total line sums.
struct TRecTotal {
    double ValorBaixa = 0;
    double ValorEncargo = 0;
    double ValorEncargoPeriodo = 0;
    double ValorResidual = 0;

    void IniciarTotal() { *this = TRecTotal(); }
    void SomarTotal(const TRecTotal& outro) {
        ValorBaixa += outro.ValorBaixa;
        ValorEncargo += outro.ValorEncargo;
        ValorEncargoPeriodo += outro.ValorEncargoPeriodo;
        ValorResidual += outro.ValorResidual;
    }
};

class TVaelORBemBaixado : public asset_items::TListaBens {
    KORM_REPORT_CLASS(TVaelORBemBaixado, asset_items::TListaBens)

public:
    std::string Versao() override;
    std::vector<int> CriarListaSectionsParaZebrar() override;
    std::vector<int> CriarListaSectionsTrocaCor() override;
    void ImprimirInterno() override;
    void BeforeDestruction() override;

    // The rate text of the current row: by its depreciation method, a percentage, months or
    // units of production.
    std::string ObterTaxaBem();

private:
    const asset_items::TValoresLista& Valores() const override;
    void CarregarFilial() override;
    void ListarFilial() override;
    void AposFilial() override;
    void CarregarBaixas();
    void CarregarIndicesCampos();
    void AplicarFiltro();
    void ListarBaixas();
    void SelecionarAlocacao();
    void ImprimirItem();
    bool MudouBem();
    bool MesmaBaixa();
    bool MudouConta();
    void ImprimirCabecalhoAlocacao();
    void ImprimirDetalhe();
    void ImprimirDocumento();
    void ImprimirSumaria();
    void ImprimirTotalAlocacao();
    void ImprimirTotalFilial();
    void ImprimirTotalPeriodo();
    void AtribuirTotais(const std::string& Texto, const TRecTotal& Total);

    std::unique_ptr<korm::TnDMPowerParam> FDMConsultaBaixas;
    int FTipoBaixa = 0, FTipoDepreciacao = 0, FTipoRelatorio = 0;
    int ixCODIGOCONTROLEBAIXA = -1, ixCONTACTB = -1, ixCODIGOBEM = -1, ixDESCRPATRIMONIO = -1, ixNUMEROBEM = -1,
        ixADICAO = -1, ixQUANTIDADE = -1, ixDATABAIXA = -1, ixDATAAQUISICAO = -1, ixVALORBEM = -1, ixENCARGOMES = -1,
        ixNUMEROCHAP = -1, ixTAXA = -1, ixTIPOBAIXA = -1, ixVALORBAIXA = -1, ixSUMARIA = -1, ixQuotaMensal = -1,
        ixEncargoAcumulado = -1, ixValorResidual = -1, ixTipoDepreciacao = -1, ixUnidadeMedida = -1,
        ixDataGarantia = -1;
    int ixCODIGOCONTROLEBAIXA_DET = -1, ixCODIGOLOCACAO = -1, ixDESCRALOCACAO = -1, ixTIPOCONTA = -1,
        ixQUANTIDADEDET = -1;
    rtl::TDateTime FDataInicial{}, FDataFinal{};
    std::string FAlocacao;
    std::string FDescricaoSumaria;
    bool FExibirLivro = false, FListarDadosAdicionais = false;
    TRecTotal FTotal, FTotalFilial, FTotalConta, FTotalPeriodo;
    int FOrdem = 1;
    int FBandaDados = 11;
    double FPercEncargo = 0;
    double FUltimoCodigoBem = -1, FUltimaConta = -1;
    // The write-off of the last processed row: an item written off twice in one establishment has
    // two lines, so rows belong to the same line only when item and write-off both repeat.
    int FUltimaBaixa = -1;
    // The group total names the allocation of the group's first write-off.
    std::string FAlocacaoDoGrupo;
    bool FInicioDoGrupo = true;
    korm::TnClientDataSet* curDadosDet = nullptr;  // owned by the data module
};

}  // namespace vael::VaelORBemBaixado
