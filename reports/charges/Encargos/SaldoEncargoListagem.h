// The family of charge-balance listings: for each company of the main query, the rows that one
// of the suite's charge-balance modules computes over the tree of ledger accounts, cost centres
// or physical locations, one line per row (synthetic nodes marked "S", branch lines with the
// branch's nickname), money in the bracket convention, and in two members the ledger accounts
// behind each line. The members differ in the module, its parameters, the header widths, the
// money columns and the detail lines; the run and the walk live here once.
#pragma once

#include <string>

#include "dataaccess/datamodule.h"
#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"

namespace vael::charges {

constexpr int kSecaoTitulos = 8;   // column captions, printed by the header under it
constexpr int kSecaoLinha = 9;     // one result row
constexpr int kSecaoBranco = 10;   // blank line before a synthetic row
constexpr int kSecaoDetalhe = 11;  // one ledger account behind a cost centre or location line

class TSaldoEncargoListagem : public korm::TnrwBaseDll {
public:
    using korm::TnrwBaseDll::TnrwBaseDll;

    void ImprimirInterno() override;
    void DoParamChange(void* sender, korm::TnpqParamItem* item) override;
    void DoParamEnter(void* sender, korm::TnpqParamItem* item) override;
    void DoParamExit(void* sender, korm::TnpqParamItem* item) override;

    std::string FormatarValor(double _AValor, int _ARx);
    void LinhaEmBranco();

protected:
    // ---- what each member supplies ---------------------------------------------------------
    virtual const char* NomeModulo() const = 0;
    // Width of the standard header's right-hand block (11 or 12).
    virtual int LarguraCabecalho() const = 0;
    // The module's run parameters, set once per run in the member's order.
    virtual void DefinirParametrosModulo(korm::TnDMParams& p) = 0;
    // The money columns of the current row of cdsDados.
    virtual void PreencherValores();
    // Whether the ledger-account detail lines print (cost-centre and location members).
    virtual bool RelacionarConta() const { return false; }
    // Whether the current row of cdsDados is synthetic for the blank-line test.
    virtual bool LinhaSintetica();
    // The member's listing; each calls ListarLinhas.
    virtual void Listar() = 0;

    // ---- the run -------------------------------------------------------------------------
    void ListarLinhas();
    void ImprimirDetalhe();

    rtl::TDateTime FDataInicial;
    rtl::TDateTime FDataFinal;
    int FCodigoEmpresa = 0;
    korm::TnClientDataSet* cdsDados = nullptr;  // the module's component, owned by the module
    korm::TnClientDataSet* cdsDadosAdic = nullptr;
    int ixTipo = -1, ixCodigo = -1, ixClassifConta = -1, ixNomeConta = -1, ixCodigoEstab = -1, ixApelidoEstab = -1,
        ixTotalAnterior = -1, ixTotalPeriodo = -1;
};

}  // namespace vael::charges
