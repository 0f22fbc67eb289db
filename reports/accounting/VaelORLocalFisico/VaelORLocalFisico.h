// List of physical locations, optionally restricted to a classification prefix and to
// synthetic locations, with the standard header, a spacer before synthetic locations and page
// breaks per company and per top-level group of the classification.
#pragma once

#include <cstdint>
#include <string>

#include "engine/header.h"
#include "engine/report.h"

namespace vael::VaelORLocalFisico {

class TVaelORLocalFisico : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelORLocalFisico)

public:
    std::string Versao() override;
    void ImprimirInterno() override;
    void DoParamChange(void* Sender, korm::TnpqParamItem* Item) override;
    void DoParamEnter(void* Sender, korm::TnpqParamItem* Item) override;
    void DoParamExit(void* Sender, korm::TnpqParamItem* Item) override;

    // The top-level group of a classification: the text before its first ".", or the whole
    // text when it has none.
    std::string GrupoClassificacao(const std::string& Classificacao) const;

private:
    std::int32_t FCodigoEmpresa = 0;  // company of the row being printed
};

}  // namespace vael::VaelORLocalFisico
