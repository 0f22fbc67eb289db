// Asset accounting table: for every asset account of each selected establishment's table, the
// account heading and its twelve posting events, each with the account it posts to, that
// account's classification and description, and the posting history.
#pragma once

#include <string>

#include "dataset/dataset.h"
#include "engine/report.h"

namespace vael::VaelORTabelaCtbPat {

class TVaelORTabelaCtbPat : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORTabelaCtbPat)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    void DoParamChange(void* Sender, korm::TnpqParamItem* Item) override;
    void DoParamEnter(void* Sender, korm::TnpqParamItem* Item) override;
    void DoParamExit(void* Sender, korm::TnpqParamItem* Item) override;

private:
    void LinhaEmBranco();
    void CarregarTabelaCtbPat();
    void CarregarPlanoEspec();
    void CarregarHistoricoCtb();
    void ImprimirTabela();
    // "CLASSIFCONTA  DESCRCONTA" of the chart row of that account; "" when it has none.
    std::string DescricaoConta(double conta);
    // DESCRHISTCTB of that history code; "" when there is none.
    std::string GetDescrHistorico(int codigo);

    korm::TnClientDataSet* curTabelaCtbPat = nullptr;
    korm::TnClientDataSet* curHistoricoCtb = nullptr;
    korm::TnClientDataSet* curPlanoEspec = nullptr;
    int ixPE_DescrConta = -1, ixPE_ClassifConta = -1;
    int ixHC_DescrHistCtb = -1;
    int ixApelidoEstab = -1;
    int FCodigoEstab = 0, FCodigoEmpresa = -1;
    bool FMultiplaSelecaoFilial = false;
    // The account filter of the table rows, built once from "pCodigoTabCtb" by the strict
    // interval parser; empty means every account.
    std::string FFiltroConta;
};

}  // namespace vael::VaelORTabelaCtbPat
