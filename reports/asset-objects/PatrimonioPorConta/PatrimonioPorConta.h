// The family of asset-object lists grouped by ledger account: the accounting records that are not
// written off, listed per selected establishment under account headings, with totals per account,
// per establishment and per company. The inclusion list and the conference list differ only in
// their parameters, their SELECT, their section numbers and a few details of how a record prints;
// everything else lives here once.
#pragma once

#include <string>

#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"

namespace vael::asset_objects {

// Sections both members print the same way.
constexpr int kSecaoTitulos = 8;     // column captions, printed by the header under it
constexpr int kSecaoRegistro = 9;    // a record's figures
constexpr int kSecaoDescricao = 10;  // the description of its asset

class TPatrimonioPorConta : public korm::TnrwBaseDll {
public:
    using korm::TnrwBaseDll::TnrwBaseDll;

    void ImprimirInterno() override;
    void DoParamChange(void* sender, korm::TnpqParamItem* item) override;
    void DoParamEnter(void* sender, korm::TnpqParamItem* item) override;
    void DoParamExit(void* sender, korm::TnpqParamItem* item) override;

protected:
    // ---- what each member of the family supplies ------------------------------------------
    // Reads the member's own parameters that come before "pCodigoEstab" (the period).
    virtual void LerParametrosProprios() {}
    // Checks them; raises the first failure's message.
    virtual void ValidarParametros() {}
    // Fifth flag of the standard header.
    virtual bool FlagCabecalho() const = 0;
    // The SELECT for one establishment, without the account filter.
    virtual std::string TextoSQL() = 0;
    // Values for the SELECT's placeholders, in order of first occurrence.
    virtual rtl::VariantArray Valores() const = 0;
    // Caches the indexes of the member's own columns of curObjeto.
    virtual void CachearCamposProprios() {}
    // Sets the member's own record variables.
    virtual void PreencherVariaveisProprias() {}
    // Prints one record (its variables are set).
    virtual void ImprimirRegistro() = 0;
    // Section numbers.
    virtual int SecaoTexto() const = 0;
    virtual int SecaoTotal() const = 0;

    // ---- the run -------------------------------------------------------------------------
    void CarregarDados();
    void ListarDados();
    void ImprimirDescricao(const std::string& texto);
    virtual void LinhaEmBranco();
    void ImprimirTotal(const std::string& texto, double valor);

    int FCodigoEstab = 0;
    int FCodigoEmpresa = 0;
    bool FMultiplaSelecaoFilial = false;
    double FTotalEmpresa = 0;
    korm::TnClientDataSet* curObjeto = nullptr;

    int ixApelidoEstab = -1;
    int ixCodigoPatrimonioObjCtb = -1;
    int ixContaCtb = -1;
    int ixNumeroItem = -1;
    int ixNumeroAdicao = -1;
    int ixNumeroNF = -1;
    int ixClassifConta = -1;
    int ixDescrConta = -1;
    int ixDataLctoPat = -1;
    int ixDescrPatrimonio = -1;
    int ixChapeira = -1;
    int ixTaxaItem = -1;
    int ixTaxaCtb = -1;
    int ixTipoEncargo = -1;
    int ixValorPatrimonio = -1;
    int ixQuantidade = -1;

    // The account condition built from "pContaCTB" while the parameters are read, so that a
    // text that is no interval is refused before the header exists and anything prints. It is
    // made by the data layer's strict interval parser from numbers alone; empty means no filter.
    std::string FFiltroContaCtb;

    // Field of curObjeto at a cached index.
    korm::TField& Campo(int index) { return curObjeto->Fields(index); }
};

// Text of a charge type: 1 none, 2 depreciation, 3 amortisation, 4 depletion, others empty.
std::string TextoTipoEncargo(int tipo);

}  // namespace vael::asset_objects
