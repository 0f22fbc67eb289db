// Asset conference list: every live accounting record with its accumulated charges, optionally
// only the assets launched before the company's fiscal year began.
#pragma once

#include "PatrimonioPorConta.h"

namespace vael::VaelORConferenciaPatrimonio {

constexpr int kSecaoTexto = 11;  // descriptions, headings and blank lines
constexpr int kSecaoTotal = 12;  // totals under the value column

class TVaelORConferenciaPatrimonio final : public asset_objects::TPatrimonioPorConta {
    KORM_REPORT_CLASS(TVaelORConferenciaPatrimonio, asset_objects::TPatrimonioPorConta)

public:
    std::string Versao() override;

protected:
    bool FlagCabecalho() const override { return true; }
    std::string TextoSQL() override;
    rtl::VariantArray Valores() const override;
    void CachearCamposProprios() override;
    void PreencherVariaveisProprias() override;
    void ImprimirRegistro() override;
    int SecaoTexto() const override { return kSecaoTexto; }
    int SecaoTotal() const override { return kSecaoTotal; }

    int ixValorEncargoAcum = -1;
};

}  // namespace vael::VaelORConferenciaPatrimonio
