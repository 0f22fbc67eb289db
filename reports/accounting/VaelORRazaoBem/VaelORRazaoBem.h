// Ledgers of the asset items: per branch of every selected company, one group per ledger
// account, cost centre or physical location with its value and charge movements, running
// balances and, on request, the ledger accounts behind them. The rows, their order and their
// operation texts come from the suite's TVaelDPRazao* modules.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "dataaccess/datamodule.h"
#include "dataaccess/fieldmapper.h"
#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"

namespace vael::VaelORRazaoBem {

// The ledger rows (component cdsRazao), bound by name.
class TMapRazao : public korm::TnFieldMap {
public:
    korm::TField *Origem = nullptr, *Operacao = nullptr, *TipoRegistro = nullptr, *CodigoLocal = nullptr,
                 *DescrLocal = nullptr, *CodigoEstab = nullptr, *ApelidoEstab = nullptr, *Data = nullptr,
                 *Valor = nullptr, *ContaCtb = nullptr, *DescrConta = nullptr;
    void DeclararCampos(korm::TFieldBinder& b) override;
};

// The driving rows, bound by name.
class TMapEmpresa : public korm::TnFieldMap {
public:
    korm::TField *CODIGOEMPRESA = nullptr, *NOMEEMPRESA = nullptr, *CODIGOESTAB = nullptr, *APELIDOESTAB = nullptr;
    void DeclararCampos(korm::TFieldBinder& b) override;
};

class TVaelORRazaoBem : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORRazaoBem)

public:
    std::string Versao() override;
    void ImprimirInterno() override;

    // Money text of the item ledger: "#,##0.00", with " D" and without "-" for the operations 3,
    // 4, 6, 9 and 11 and for values below zero once rounded to cents. The origin changes nothing.
    static std::string FormatarValor(double _AValor, int _ATipo, int _AOrigem);
    // The operations that set the balance (0, 13) and those that reduce it (3, 4, 6, 9, 11).
    static bool OperacaoSaldo(int op);
    static bool OperacaoRedutora(int op);

private:
    void ValidarDado();
    void ValidarPeriodo();
    void CriarDMConsulta(korm::TRunScope& execucao);
    void CarregarCurEmpresa();
    void ListarValores(korm::TnClientDataSet& _ACds);
    std::string GetHistorico(int op);

    korm::TnDMPowerParam* FDMConsulta = nullptr;
    std::unique_ptr<TMapRazao> FItemRazao;
    std::unique_ptr<TMapEmpresa> FEmpresa;
    std::unique_ptr<std::map<int, std::string>> FDicValoresOper;
    korm::TnClientDataSet* curEmpresas = nullptr;
    int FCodigoEmpresa = 0, FCodigoEstab = 0;
    std::string FApelidoEstab;
    int FTipo = 1;
    rtl::TDateTime FDataInicial, FDataFinal;
    std::string FCodigo, FTipoEncargo, FRelacionarConta, FTextoEstab;
};

}  // namespace vael::VaelORRazaoBem
