// Ledgers of the asset objects: for every company, or every branch of every company, one group
// per ledger account, cost centre or physical location with its movements and running balance,
// optionally with the ledger accounts behind each line. The rows come from the suite's
// TVaelDPGerarRazao* modules.
#pragma once

#include <string>

#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"

namespace vael::VaelORRazao {

class TVaelORRazao : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORRazao)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    void DoParamChange(void* Sender, korm::TnpqParamItem* Item) override;
    void DoParamEnter(void* Sender, korm::TnpqParamItem* Item) override;
    void DoParamExit(void* Sender, korm::TnpqParamItem* Item) override;

    // Line text of a movement type: "Saldo Anterior", "Acrescimos no Período", ... "Saldo Atual".
    static std::string GetHistorico(int _ATipo);
    // Money text: "#,##0.00", with " D" and without "-" for types 4, 5, 8 and for values below
    // zero once rounded to cents (so a sum that cancels out to -1e-12 prints "0,00").
    static std::string FormatarValor(double _AValor, int _ATipo);

private:
    void CarregarCurEmpresa();
    // Sums the rows of all branches with equal classification, code, origin, type and date
    // into CdsAgrup (a new one each time; the previous is released).
    void AgruparFilial(korm::TnClientDataSet& _ACds);
    void ListarValores(korm::TnClientDataSet& _ACDS, korm::TnClientDataSet* _ACDSRelac);

    rtl::TDateTime FDataInicial, FDataFinal;
    int FTipo = 1;
    bool FRelacConta = false;
    bool FImpRelCadaFilial = false;
    korm::TnClientDataSet* curEmpresas = nullptr;
    korm::TnClientDataSet* CdsAgrup = nullptr;
    int FCodigoEmpresa = 0, FCodigoEstab = 0;
    std::string FApelidoEstab;
    int ixCodigoEmpresa = -1, ixCodigoEstab = -1, ixApelidoEstab = -1;
};

}  // namespace vael::VaelORRazao
