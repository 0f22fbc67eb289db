// Transferred items in book form: for each selected company, the items transferred in the period,
// each with its wrapped description, acquisition date and value, on request its fiscal documents,
// and one transfer line (origin and destination codes, item number and addition, destination
// establishment, date, quantity and value); a company total closes the list. Data from the suite
// module "TVaelDPRelacBensTransf" + pAlocacao; the book page mechanics are the LivroBens family's.
#pragma once

#include <string>
#include <vector>

#include "LivroBens.h"
#include "dataaccess/datamodule.h"
#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"

namespace vael::VaelORBemTransferido {

class TVaelORBemTransferido : public asset_items::TLivroBens {
    KORM_REPORT_CLASS(TVaelORBemTransferido, asset_items::TLivroBens)

public:
    std::string Versao() override;
    std::vector<int> CriarListaSectionsParaZebrar() override;
    void ImprimirInterno() override;

protected:
    const asset_items::TValoresLivro& Valores() const override;

private:
    void ValidarDado();
    void CriarCabecalho(korm::TRunScope& execucao);
    void ControlarCabecalho();
    void GerarDados(korm::TRunScope& execucao);
    void AssociarFields();
    void ImprimirDados();
    void ImprimirTitulo();
    void ImprimirDocumento();
    void ImprimirLinhaTotalBem();
    void ImprimirTotal();
    bool MudouBem();

    bool AExibirLivro = false;
    int ANumFolha = 1, ANumLivro = 1;
    double FUltimoCodigoBem = -1;
    korm::TnClientDataSet* curDados = nullptr;
    korm::TnClientDataSet* curDadosReg = nullptr;
    rtl::TDateTime FDataInicial, FDataFinal;
    std::string FCodigoEstab, FCodigoLocal, FAlocacao;
    int FOrdem = 0;
    int FBandaDados = 9;
    bool FListarDadosAdicionais = false;
    korm::TnDMPowerParam* FDM = nullptr;
};

}  // namespace vael::VaelORBemTransferido
