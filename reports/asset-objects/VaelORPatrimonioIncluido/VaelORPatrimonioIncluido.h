// List of included assets: the live accounting records whose asset was launched within a period.
#pragma once

#include "PatrimonioPorConta.h"

namespace vael::VaelORPatrimonioIncluido {

constexpr int kSecaoTexto = 12;  // descriptions, headings and blank lines
constexpr int kSecaoTotal = 11;  // totals under the value column

class TVaelORPatrimonioIncluido final : public asset_objects::TPatrimonioPorConta {
    KORM_REPORT_CLASS(TVaelORPatrimonioIncluido, asset_objects::TPatrimonioPorConta)

public:
    std::string Versao() override;

protected:
    void LerParametrosProprios() override;
    void ValidarParametros() override;
    bool FlagCabecalho() const override { return false; }
    std::string TextoSQL() override;
    rtl::VariantArray Valores() const override;
    void ImprimirRegistro() override;
    int SecaoTexto() const override { return kSecaoTexto; }
    int SecaoTotal() const override { return kSecaoTotal; }
    // The blank line prints only while it still fits on the page.
    void LinhaEmBranco() override;

    rtl::TDateTime FDataInicial;
    rtl::TDateTime FDataFinal;
};

}  // namespace vael::VaelORPatrimonioIncluido
