// Fully depreciated assets: per selected establishment and ledger account, the asset records
// acquired within the period whose value is used up by their accumulated charges plus the
// charges of the period, analytic (one record per line, item and account totals) or synthetic
// (one line per account), with establishment and period totals of the acquisition value.
#pragma once

#include <string>

#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"

namespace vael::VaelORPatrimonioDepreciado {

constexpr int kSecaoTitulosAnalitico = 8;   // column captions of the analytic model
constexpr int kSecaoRegistro = 9;           // a record: numbers, date, description
constexpr int kSecaoValores = 10;           // a record: quantity, rate and figures
constexpr int kSecaoTotalAnalitico = 11;    // a total line of the analytic model
constexpr int kSecaoTexto = 12;             // captions and blank lines
constexpr int kSecaoTitulosSintetico = 13;  // column captions of the synthetic model
constexpr int kSecaoTotalSintetico = 14;    // a total line of the synthetic model

// The acquisition value of a group: the only figure this list totals.
struct TRecTotal {
    double ValorPatrimonio = 0;

    void Zerar() { ValorPatrimonio = 0; }
    void Somar(const TRecTotal& outro) { ValorPatrimonio += outro.ValorPatrimonio; }
};

class TVaelORPatrimonioDepreciado final : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORPatrimonioDepreciado)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    void DoParamChange(void* sender, korm::TnpqParamItem* item) override;
    void DoParamEnter(void* sender, korm::TnpqParamItem* item) override;
    void DoParamExit(void* sender, korm::TnpqParamItem* item) override;

private:
    void CarregarDados();
    void ManterDepreciados();
    void ListarDados();
    std::string LegendaConta();
    void ImprimirTexto(const std::string& texto);
    void LinhaEmBranco();
    void ImprimirTotal(const std::string& texto, const TRecTotal& total);

    TRecTotal FTotalFilial;
    TRecTotal FTotalPeriodo;
    int FModelo = 0;
    int FCodigoEstab = 0;
    int FCodigoEmpresa = 0;
    rtl::TDateTime FDataInicial;
    rtl::TDateTime FDataFinal;
    bool FMultiplaSelecaoFilial = false;
    korm::TnClientDataSet* curPatrimonios = nullptr;
    korm::TnClientDataSet* curContaCtb = nullptr;
    // The account condition on C.CONTACTB, rebuilt by the strict interval parser from
    // "pContaCTB" while the parameters are read; empty means none.
    std::string FFiltroContaCtb;

    int ixPATRIMONIO_CONTACTB = -1;
    int ixPATRIMONIO_NUMEROITEM = -1;
    int ixPATRIMONIO_NUMEROADICAO = -1;
    int ixPATRIMONIO_DATALCTOPAT = -1;
    int ixPATRIMONIO_QUANTIDADE = -1;
    int ixPATRIMONIO_VALORPATRIMONIO = -1;
    int ixPATRIMONIO_PERCENTENCARGO = -1;
    int ixPATRIMONIO_VALORENCARGOACUM = -1;
    int ixPATRIMONIO_DESCRPATRIMONIO = -1;
    int ixPATRIMONIO_NUMEROCHAP = -1;
    int ixPATRIMONIO_ENCARGOTOTAL = -1;
    int ixPATRIMONIO_CODPATOBJCTB = -1;
    int ixCONTACTB_CLASSIFCONTA = -1;
    int ixCONTACTB_DESCRCONTA = -1;
    int ixCONTACTB_CONTACTB = -1;

    korm::TField& Campo(int index) { return curPatrimonios->Fields(index); }
};

}  // namespace vael::VaelORPatrimonioDepreciado
