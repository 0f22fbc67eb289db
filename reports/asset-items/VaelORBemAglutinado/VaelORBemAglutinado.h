// Agglutinated items in book form: for each selected company, the items formed by merging other
// items within the period, each with its acquisition date, invoice, ledger account, value and
// wrapped description and, in the analytic model, its component items; an establishment line
// when several establishments are selected. Data from the suite module
// "TVaelDPConsultaAglutinacao"; the book page mechanics are the LivroBens family's.
#pragma once

#include <memory>
#include <string>

#include "LivroBens.h"
#include "dataaccess/datamodule.h"
#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"

namespace vael::VaelORBemAglutinado {

class TVaelORBemAglutinado : public asset_items::TLivroBens {
    KORM_REPORT_CLASS(TVaelORBemAglutinado, asset_items::TLivroBens)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    // Releases the data module kept from the run's first company.
    void BeforeDestruction() override;

protected:
    const asset_items::TValoresLivro& Valores() const override;

private:
    void ValidarDado();
    void CriarCabecalho(korm::TRunScope& execucao);
    void ControlarCabecalho();
    void GerarDados();
    void AssociarFields();
    void ImprimirDados();
    void VerificarEstab(int& _AOldEstab);
    void ImprimirEstab(int _ACodigoEstab);
    void ImprimirBemAglutinado();
    void ImprimirItens();
    void ImprimirItemBemAglutinado();
    void LimparParams();

    int ANumFolha = 1, ANumLivro = 1;
    int AModelo = 0;
    bool AMultiEstab = false, AExibirLivro = false;
    int FBandaTitulo = 8, FBandaDados = 9, FBansaSeparador = 12;
    std::unique_ptr<korm::TnDMPowerParam> FDM;
    korm::TnClientDataSet* curBemAglutinado = nullptr;
    korm::TnClientDataSet* curItensBemAglutinado = nullptr;
    std::string FCodigoEstab, FContaContabil;
    int FOrdem = 0;
    rtl::TDateTime FDataInicial, FDataFinal;
};

}  // namespace vael::VaelORBemAglutinado
