// Charges per cost centre, optionally with the ledger accounts behind each line, from the charge-balance module of the
// cost centres.
#pragma once

#include "SaldoEncargoListagem.h"

namespace vael::VaelOREncargosCentroCusto {

class TVaelOREncargosCentroCusto final : public charges::TSaldoEncargoListagem {
    KORM_REPORT_CLASS(TVaelOREncargosCentroCusto, charges::TSaldoEncargoListagem)

public:
    std::string Versao() override;
    void ListarEncargosCentroCusto();

protected:
    const char* NomeModulo() const override { return "TVaelDPGerarSaldoEncargoCCusto"; }
    int LarguraCabecalho() const override { return 12; }
    void DefinirParametrosModulo(korm::TnDMParams& p) override;
    void Listar() override { ListarEncargosCentroCusto(); }
    bool RelacionarConta() const override { return FRelacConta; }
    // The text of TIPO is compared with "1".
    bool LinhaSintetica() override;

    bool FRelacConta = false;
};

}  // namespace vael::VaelOREncargosCentroCusto
