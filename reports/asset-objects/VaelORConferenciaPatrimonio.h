// Asset conference list: every live accounting record with its accumulated charges, optionally
// only the assets launched before the company's fiscal year began.
#pragma once

#include "PatrimonioPorConta.h"

namespace vael::asset_objects {

class TVaelORConferenciaPatrimonio final : public TPatrimonioPorConta {
public:
    using TPatrimonioPorConta::TPatrimonioPorConta;
    static const korm::TnrwBaseDllClassInfo& ClassInfo();

    std::string Versao() override;

protected:
    bool FlagCabecalho() const override { return true; }
    std::string TextoSQL() override;
    rtl::VariantArray Valores() const override;
    void CachearCamposProprios() override;
    void PreencherVariaveisProprias() override;
    void ImprimirRegistro() override;
    int SecaoTexto() const override { return 11; }
    int SecaoTotal() const override { return 12; }

    int ixValorEncargoAcum = -1;
};

}  // namespace vael::asset_objects
