// General relation of assets: every live accounting record of the selected establishments with
// its value, charges, residual, rate, share charged and monthly quota, by ledger account (kind 1),
// cost centre (2) or physical location (3), analytic (one line per record, item, group and
// account totals) or synthetic (one total line per account, cost centre or location), with
// establishment and period totals and optional book numbering.
#pragma once

#include <string>

#include "RelacaoPorFilial.h"
#include "dataaccess/datamodule.h"
#include "dataset/dataset.h"
#include "runtime/core.h"

namespace vael::VaelORRelacaoGeral {

constexpr int kSecaoTitulosAnalitico = 8;   // column captions of the analytic model
constexpr int kSecaoRegistro = 9;           // a record: numbers, date, description
constexpr int kSecaoValores = 10;           // a record: quantity, rate and figures
constexpr int kSecaoTotalAnalitico = 11;    // a total line of the analytic model
constexpr int kSecaoTexto = 12;             // captions and blank lines
constexpr int kSecaoTitulosSintetico = 13;  // column captions of the synthetic model
constexpr int kSecaoTotalSintetico = 14;    // a total line of the synthetic model

// Money totals of a group: acquisition value, charges, residual, charges of the period.
struct TRecTotal {
    double ValorPatrimonio = 0;
    double ValorEncargo = 0;
    double ValorResidual = 0;
    double ValorEncargoPeriodo = 0;

    // One row's totals from its value, charges and charges of the period; the residual is the
    // value less the charges.
    static TRecTotal De(double valorPatrimonio, double valorEncargo, double valorEncargoPeriodo);

    void Zerar() { *this = TRecTotal{}; }
    void Somar(const TRecTotal& outro);
};

class TVaelORRelacaoGeral final : public asset_objects::TRelacaoPorFilial {
    KORM_REPORT_CLASS(TVaelORRelacaoGeral, asset_objects::TRelacaoPorFilial)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    void DoParamChange(void* sender, korm::TnpqParamItem* item) override;
    void DoParamEnter(void* sender, korm::TnpqParamItem* item) override;
    void DoParamExit(void* sender, korm::TnpqParamItem* item) override;

private:
    void ListarFilial() override;
    void FecharEmpresa() override;
    int SecaoTexto() const override { return kSecaoTexto; }

    void CarregarDados();
    void MontarTotaisConta();
    void ListarSinteticoConta();
    void ListarAnaliticoConta();
    void ListarSinteticoTipo();
    void ListarAnaliticoTipo();
    void PreencherItem();

    void ImprimirTotal(const std::string& texto, const TRecTotal& total);
    void SomarAoFilialEPeriodo(const TRecTotal& total);
    std::string LegendaConta();
    TRecTotal TotalDaLinhaCtb();
    std::string TextoSQLMestre() const;
    // Kinds 2 and 3: curTipo := one row per live record and code holding it at the end date.
    void CarregarTipo();

    korm::TnDMPowerParam* FDMConsultaItem = nullptr;
    korm::TnClientDataSet* curItem = nullptr;      // owned by FDMConsultaItem
    korm::TnClientDataSet* curTotalCtb = nullptr;  // the run's work table of account totals
    korm::TnClientDataSet* curTipo = nullptr;      // kinds 2 and 3: one establishment's rows

    TRecTotal FTotalFilial;
    TRecTotal FTotalPeriodo;
    int FModelo = 0;
    int FTipo = 0;
    std::string FContaCtb;
    // The account condition on P.CONTACTB for the cost-centre and location SQL, rebuilt by the
    // strict interval parser from FContaCtb while the parameters are read; empty means none.
    std::string FFiltroContaCtb;
    bool FExibirLivro = false;
    bool FRelacionarContaCtb = false;
    bool FPrimeiraLegenda = true;  // no blank line above the run's first establishment caption
    int FNumFolha = 1;
    int FNumLivro = 1;

    int ixITEM_NUMEROITEM = -1;
    int ixITEM_NUMEROADICAO = -1;
    int ixITEM_DATALCTOPAT = -1;
    int ixITEM_QUANTIDADE = -1;
    int ixITEM_VALORPATRIMONIO = -1;
    int ixITEM_VALORENCARGO = -1;
    int ixITEM_VALORENCARGOPERIODO = -1;
    int ixITEM_DESCRPATRIMONIO = -1;
    int ixITEM_NUMEROCHAP = -1;
    int ixITEM_TAXA = -1;
    int ixITEM_CLASSIF = -1;
    int ixITEM_CONTACTB = -1;
    int ixITEM_NROLCTO = -1;
    int ixITEM_TIPOCONTA = -1;
    int ixITEM_DESCRCONTA = -1;

    int ixTOT_QUANTIDADE = -1;
    int ixTOT_CODIGO = -1;
    int ixTOT_VALORPATRIMONIO = -1;
    int ixTOT_VALORENCARGO = -1;
    int ixTOT_VALORENCARGOPERIODO = -1;
    int ixTOT_TIPO = -1;
    int ixTOT_CLASSIFCONTA = -1;
    int ixTOT_DESCRCONTA = -1;
};

}  // namespace vael::VaelORRelacaoGeral
