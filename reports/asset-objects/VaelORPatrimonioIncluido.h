// List of included assets: the live accounting records whose asset was launched within a period.
#pragma once

#include "PatrimonioPorConta.h"

namespace vael::asset_objects {

class TVaelORPatrimonioIncluido final : public TPatrimonioPorConta {
public:
    using TPatrimonioPorConta::TPatrimonioPorConta;
    static const korm::TnrwBaseDllClassInfo& ClassInfo();

    std::string Versao() override;

protected:
    void LerParametrosProprios() override;
    void ValidarParametros() override;
    bool FlagCabecalho() const override { return false; }
    std::string TextoSQL() override;
    rtl::VariantArray Valores() const override;
    void ImprimirRegistro() override;
    int SecaoTexto() const override { return 12; }
    int SecaoTotal() const override { return 11; }
    // The blank line prints only while it still fits on the page.
    void LinhaEmBranco() override;

    rtl::TDateTime FDataInicial;
    rtl::TDateTime FDataFinal;
};

}  // namespace vael::asset_objects
