// List of the asset items included (acquired) in a period, per company and establishment, grouped
// by ledger account: one item line and its detail line per item, a total per account, per
// establishment and per company. The rows are the acquisition rows (TipoItemGrid 2) of the suite
// module TVaelDPConsultaAquisicaoPeriodo; the account's rate shows only on the fiscal basis.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dataaccess/datamodule.h"
#include "engine/header.h"
#include "engine/report.h"

namespace vael::VaelORBemIncluido {

class TVaelORBemIncluido : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORBemIncluido)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    void BeforeDestruction() override;

    void DoBeforePrint(void* Sender, int Section);

private:
    void ValidarParams();
    void CarregarIndicesEstab();
    void PrepararConsulta();
    void CriarCabecalho(korm::TRunScope& Execucao);
    void ExecutarConsultaEstab();
    void ObterDadosAquisicao();
    void AssociarFields();
    void ImprimirDados();
    void ImprimirTotal(const std::string& Texto, double Valor);
    void ImprimirTotalEmpresa();
    void ImprimirDescricao(const std::string& Texto);
    void LinhaEmBranco();
    void VerificarQuebraPagina(int Section);
    void QuebrarPagina();
    void LiberarDM();

    std::unique_ptr<korm::TnDMPowerParam> FDM;
    int FFormaDepreciacao = 0;
    int FCodigoEstab = 0;
    int FCodigoEmpresa = 0;
    bool FMultiplaSelecaoFilial = false;
    rtl::TDateTime FDataInicial{};
    rtl::TDateTime FDataFinal{};
    double FTotalEmpresa = 0;
    std::uint32_t FCorZebra = 0xDDDDDD;
    korm::TnClientDataSet* curAquisicao = nullptr;  // owned by FDM
    int ixApelidoEstab = -1, ixCodigoEstab = -1, ixCodigoEmpresa = -1;
    korm::TField* curAqusicaoCODIGOBEM = nullptr;
    korm::TField* curAqusicaoCODIGOESTAB = nullptr;
    korm::TField* curAquisicaoNUMEROBEM = nullptr;
    korm::TField* curAquisicaoCODIGOCONTACTB = nullptr;
    korm::TField* curAquisicaoDESCRICAO = nullptr;
    korm::TField* curAquisicaoDATAAQUISICAO = nullptr;
    korm::TField* curAquisicaoNUMEROCHAPEIRA = nullptr;
    korm::TField* curAquisicaoQUANTIDADE = nullptr;
    korm::TField* curAquisicaoVALOR = nullptr;
    korm::TField* curAquisicaoTIPOENCRAGO = nullptr;
    korm::TField* curAquisicaoTAXAENCARGO = nullptr;
    korm::TField* curAquisicaoDESCRICAOCONTA = nullptr;
    korm::TField* curAquisicaoDATAGARANTIA = nullptr;
    korm::TField* curAquisicaoNUMERONF = nullptr;
    korm::TField* curAquisicaoESPECIENF = nullptr;
    korm::TField* curAquisicaoSERIENF = nullptr;
    korm::TField* curAquisicaoDATALCTO = nullptr;
    korm::TField* curAquisicaoCODIGOPESSOA = nullptr;
    korm::TField* curAquisicaoNOMEPESSOA = nullptr;
    korm::TField* curAquisicaoINSCRFEDERAL = nullptr;
    korm::TField* curAquisicaoCODIGOFAMILIA = nullptr;
    korm::TField* curAquisicaoDESCRFAMILIA = nullptr;
    int FOrdem = 0;
    int FBandaCabecalho = 9;
    int FBandaDados = 11;
};

}  // namespace vael::VaelORBemIncluido
