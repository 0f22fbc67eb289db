// Agglutinated assets: per selected establishment, the accounting records dated within a period
// that were formed by merging other records, each followed by the records merged into it.
#pragma once

#include <string>

#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"

namespace vael::VaelORPatrimonioAglutinado {

constexpr int kSecaoTitulos = 8;   // column captions, printed by the header under it
constexpr int kSecaoRegistro = 9;  // an agglutinated record or one of its origins
constexpr int kSecaoTexto = 10;    // the branch caption and blank lines

class TVaelORPatrimonioAglutinado final : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORPatrimonioAglutinado)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    void DoParamChange(void* sender, korm::TnpqParamItem* item) override;
    void DoParamEnter(void* sender, korm::TnpqParamItem* item) override;
    void DoParamExit(void* sender, korm::TnpqParamItem* item) override;

private:
    void CarregarAglutinacao();
    void CarregarObjetos();
    void ListarAglutinacoes();
    void ImprimirDescricao(const std::string& texto);
    void LinhaEmBranco();

    int FCodigoEstab = 0;
    int FCodigoEmpresa = 0;
    rtl::TDateTime FDataInicial;
    rtl::TDateTime FDataFinal;
    bool FExibirLivro = false;
    bool FMultiplaSelecaoFilial = false;
    korm::TnClientDataSet* curObjetos = nullptr;
    korm::TnClientDataSet* curAglutinacao = nullptr;
    // The account condition on A.CONTACTB, rebuilt by the strict interval parser from
    // "pContaCTB" while the parameters are read; empty means none.
    std::string FFiltroContaCtb;

    int ixApelidoEstab = -1;
    int ixAgl_CodigoAglutinado = -1;
    int ixAgl_ContaCtb = -1;
    int ixAgl_DataLctoPat = -1;
    int ixAgl_NumeroNF = -1;
    int ixAgl_ClassifConta = -1;
    int ixAgl_DescrPatrimonio = -1;
    int ixAgl_ValorPatrimonio = -1;
    int ixObj_CodigoAglutinado = -1;
    int ixObj_ContaCtb = -1;
    int ixObj_ClassifConta = -1;
    int ixObj_DescrPatrimonio = -1;
    int ixObj_ValorPatrimonio = -1;
};

}  // namespace vael::VaelORPatrimonioAglutinado
