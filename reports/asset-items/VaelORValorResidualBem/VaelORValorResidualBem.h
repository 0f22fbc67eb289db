// Residual values of the asset items at a position date, per company and establishment, grouped
// by ledger account: each item's value, charges, residual value and situation; for a sold item
// also the sale date, the sale value and the capital gain or loss against the residual value. The
// rows (account captions, items, account totals) come ready from the suite module
// TVaelDPRelacGeralBemContaContabil.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ListaBens.h"
#include "dataaccess/datamodule.h"
#include "engine/header.h"
#include "engine/report.h"

namespace vael::VaelORValorResidualBem {

class TVaelORValorResidualBem : public asset_items::TListaBens {
    KORM_REPORT_CLASS(TVaelORValorResidualBem, asset_items::TListaBens)

public:
    std::string Versao() override;
    std::vector<int> CriarListaSectionsParaZebrar() override;
    std::vector<int> CriarListaSectionsTrocaCor() override;
    void ImprimirInterno() override;
    void DoParamChange(void* Sender, korm::TnpqParamItem* _AParam) override;
    void BeforeDestruction() override;

    // Text of a situation code; an unknown code gives an empty text.
    static std::string ObterDescricaoSituacao(int Situacao);

    // What becomes of a module item row at the position date.
    enum class TDestino {
        Somar,   // held at the end of the position date: listed and counted in the account total
        Listar,  // left (written off or agglutinated) within the position date's year: listed only
        Omitir,  // left in an earlier year, or moved away by the position date: not listed
    };
    // Returns the row's fate: `situacao` and `dataSituacao` are the module's SITUACAO and
    // DATASITUACAO, `emVigor` whether the item has an allocation under the row's account in the
    // establishment in force at the end of `posicao` (begun on or before it, not ended by then).
    static TDestino DestinoDaLinha(int situacao, rtl::TDateTime dataSituacao, bool emVigor, rtl::TDateTime posicao);

private:
    const asset_items::TValoresLista& Valores() const override;
    void CarregarFilial() override;
    void ListarFilial() override;
    void ValidarDado();
    void CarregarBens();
    void CarregarIndicesCampos();
    void ListarBens();
    void PreencherDetalhe();
    // Returns nothing; fills FEmVigor with the (item, account) pairs of the establishment's
    // allocations in force at the end of the position date.
    void CarregarAlocacoesEmVigor();
    bool EmVigor(int bem, int conta) const;
    // Sets the total line's amounts to the account's held items (the module's total row also
    // holds the items that left).
    void PreencherTotalMantido();

    struct TTotalMantido {
        std::int64_t valor = 0, encargo = 0, encargoPeriodo = 0, residual = 0;  // cents
    };

    std::unique_ptr<korm::TnDMPowerParam> FDM;
    std::string FContaContabil, FCodigoBem;
    int FTipoDepreciacao = 0;
    int ixCODIGOBEM = -1, ixDESCRICAO = -1, ixNUMEROBEM = -1, ixADICAO = -1, ixQUANTIDADE = -1, ixDATAAQUISICAO = -1,
        ixVALORBEM = -1, ixENCARGOPERIODO = -1, ixNUMEROCHAP = -1, ixQuotaMensal = -1, ixEncargoAcumulado = -1,
        ixValorResidual = -1, ixTipoDepreciacao = -1, ixDataGarantia = -1, ixTIPOREGISTRO = -1, ixEhTotalBem = -1,
        ixSITUACAO = -1, ixDATASITUACAO = -1, ixVALORCONTABIL = -1, ixCODIGOCONTA = -1;
    std::unordered_set<std::uint64_t> FEmVigor;
    TTotalMantido FTotalConta;
    rtl::TDateTime FDataPosicao{};
    int FOrdem = 1;
    double FPercEncargo = 0;
};

}  // namespace vael::VaelORValorResidualBem
