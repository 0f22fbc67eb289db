// Charges per physical location, optionally with the ledger accounts behind each line, from the charge-balance module
// of the locations.
#pragma once

#include "SaldoEncargoListagem.h"

namespace vael::VaelOREncargosLocalFisico {

class TVaelOREncargosLocalFisico final : public charges::TSaldoEncargoListagem {
    KORM_REPORT_CLASS(TVaelOREncargosLocalFisico, charges::TSaldoEncargoListagem)

public:
    std::string Versao() override;
    void ListarEncargosLocalFisico();

protected:
    const char* NomeModulo() const override { return "TVaelDPGerarSaldoEncargoLFisico"; }
    int LarguraCabecalho() const override { return 12; }
    void DefinirParametrosModulo(korm::TnDMParams& p) override;
    void Listar() override { ListarEncargosLocalFisico(); }
    bool RelacionarConta() const override { return FRelacConta; }

    bool FRelacConta = false;
};

}  // namespace vael::VaelOREncargosLocalFisico
