// General register of the asset items in book form: for each selected company, the items grouped
// by establishment and allocation code (ledger account, cost centre or physical location, chosen
// by "pAlocacao"), with acquisition value, accumulated and period charges and residual value,
// in analytic, synthetic or month-by-month form. The rows come typed from the suite module
// "TVaelDPRelacGeralBem" + pAlocacao; the book page mechanics are the LivroBens family's.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "LivroBens.h"
#include "dataaccess/datamodule.h"
#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"

namespace vael::VaelORRelacGeralBem {

class TVaelORRelacGeralBem : public asset_items::TLivroBens {
    KORM_REPORT_CLASS(TVaelORRelacGeralBem, asset_items::TLivroBens)

public:
    std::string Versao() override;
    std::vector<int> CriarListaSectionsParaZebrar() override;
    void ImprimirInterno() override;
    void DoParamEnter(void* sender, korm::TnpqParamItem* item) override;
    void DoParamExit(void* sender, korm::TnpqParamItem* item) override;

protected:
    const asset_items::TValoresLivro& Valores() const override;
    std::vector<std::pair<int, int>> ParesDeTeste(int section) const override;

private:
    void ValidarParams();
    void AssociarFields();
    void CriarCabecalho(korm::TRunScope& execucao);
    void ControlarCabecalho();
    void GerarDados(korm::TRunScope& execucao);
    void CopiarDadosAnalitico(korm::TnClientDataSet& origem);
    void CopiarDadosSintetico(korm::TnClientDataSet& origem);
    bool LocalizarRegistro(const rtl::VariantArray& chave);
    void ListarDados();
    void ImprimirTitulo();
    void ImprimirRegAnalitico();
    void ImprimirDescricao();
    void ImprimirDocumento();
    void ImprimirRegSintetico();
    void ImprimirTotal();
    bool BemPossuiAdicao();
    void ImprimirCabAnaliticoMesAMes();
    void ImprimirRegAnaliticoMesAMes(rtl::TDateTime _APeriodo);
    void ImprimirRodAnaliticoMesAMes();
    void ListarMesAMes();
    // Fills FTitulosDasContas from the title rows (TIPOREGISTRO 2) of curDados, once per company.
    void LerTitulosDasContas();
    // Establishment, related account, allocation code and item code of the current row.
    using TChaveBem = std::tuple<int, int, int, int>;
    TChaveBem ChaveDoBem();
    void CopiarLinha(korm::TnClientDataSet& origem);
    // Pairs each field of `origem` with curDados's field of the same name, and the four amounts,
    // once per copy: CopiarLinha and SomarOuCopiar run once per row of the module's result.
    void PrepararCopia(korm::TnClientDataSet& origem);
    std::vector<std::pair<korm::TField*, korm::TField*>> FCopia;    // origin -> curDados, every field
    std::vector<std::pair<korm::TField*, korm::TField*>> FSomadas;  // origin -> curDados, the amounts
    // The row of `chave` in curDados gets the origin row's four amounts added; without one, the
    // origin row is copied.
    void SomarOuCopiar(korm::TnClientDataSet& origem, const rtl::VariantArray& chave);
    // Binds the field references below to the current company's curDados, once per company.
    void AssociarCamposDados();

    int FNumFolha = 1, FNumLivro = 1;
    int ARelacionarContaCtb = 0, AModelo = 0;
    std::string FCodigoEstab, FAlocacao, FCodigoLocal;
    bool FRelacContaCtb = false, FExibirLivro = false, FListarMesAMes = false, FListarDadosAdicionais = false;
    korm::TnDMPowerParam* FDM = nullptr;
    korm::TnClientDataSet* curDados = nullptr;
    korm::TnClientDataSet* curDadosClone = nullptr;
    // Cached field references of curDados (curDados + column), read in the row loops.
    korm::TField *curDadosADICAO = nullptr, *curDadosChapeira = nullptr, *curDadosCODIGOBEM = nullptr,
                 *curDadosCODIGOCONTA = nullptr, *curDadosCODIGOESTAB = nullptr, *curDadosCONTACTBREL = nullptr,
                 *curDadosDATAAQUISICAO = nullptr, *curDadosDATASITUACAO = nullptr, *curDadosDESCRICAO = nullptr,
                 *curDadosDESCTIPODEPREC = nullptr, *curDadosEHTOTALBEM = nullptr, *curDadosENCACUMULADO = nullptr,
                 *curDadosENCPERIODO = nullptr, *curDadosNUMEROBEM = nullptr, *curDadosPERCDEPRECIADO = nullptr,
                 *curDadosPERIODO = nullptr, *curDadosQUANTIDADE = nullptr, *curDadosQUOTAMENSAL = nullptr,
                 *curDadosSITUACAO = nullptr, *curDadosTIPOREGISTRO = nullptr, *curDadosVALAQUISICAO = nullptr,
                 *curDadosVALRESIDUAL = nullptr, *curDadosVALTIPODEPREC = nullptr;
    double FTotalTaxaDeprec = 0, FTotalTaxaDeprecAdic = 0, FTotalDeprec = 0;
    int FBandaDados = 10;
    int FUltimoCodigoBem = -1;
    TChaveBem FUltimoBem{};  // the group of the last item line printed, with its code
    // Title of each (establishment, allocation code), for the month-by-month item header.
    std::map<std::pair<int, int>, std::string> FTitulosDasContas;
    int ixCloneAdicao = 0, ixCloneValor = 0, ixClonePeriodo = 0, ixCloneAcumulado = 0;
    int FOrdem = 1;
    rtl::TDateTime ADataFinal, ADataInicial;
    int AFormaDeprec = 0;
};

}  // namespace vael::VaelORRelacGeralBem
