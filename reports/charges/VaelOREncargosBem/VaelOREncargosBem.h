// The month's depreciation charges of the asset items over the tree of ledger accounts, cost
// centres or physical locations: synthetic items with the totals below them, analytic items in
// one line or one line per establishment, and under a cost centre or location optionally the
// ledger accounts behind it.
#pragma once

#include <memory>
#include <string>

#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"
#include "suite/IPlano.h"

namespace vael::VaelOREncargosBem {

class TVaelOREncargosBem final : public korm::TnrwBaseDll {
    KORM_REPORT_CLASS(TVaelOREncargosBem)

public:
    std::string Versao() override;
    void ImprimirInterno() override;

    std::string FormatarValor(double _AValor, int _ARx);

private:
    void GerarDados();
    void MontarPlano();
    void IncluirItensSemMovimento();
    void ListarPlano();
    void ImprimirNo(const std::shared_ptr<suite::IItemPlano>& item);
    void ImprimirSintetica(const std::shared_ptr<suite::IItemPlano>& item);
    void ImprimirAnalitica(const std::shared_ptr<suite::IItemPlano>& item);
    void ImprimirLinhaItem(const std::shared_ptr<suite::IItemPlano>& item);
    // The ledger-account lines of an item: those of one establishment, or of all of them when
    // `estab` is null.
    void ImprimirContas(double codigo, const int* estab);
    void LinhaEmBranco();
    void LiberarDados();
    int TipoAlocacao() const;

    int ixCodigoEstab = -1, ixApelidoEstab = -1, ixTipo = -1, ixCodigo = -1, ixClassif = -1, ixDescr = -1,
        ixTotalAnterior = -1, ixTotalPeriodo = -1;
    int FCodigoEmpresa = 0;
    std::shared_ptr<suite::IPlano> FPlano;
    int FTipoConfiguracao = 1, FTipoDepreciacao = 0;
    rtl::TDateTime FDataInicial;
    korm::TnClientDataSet* cdsDadosConta = nullptr;  // the service's rows
    korm::TnClientDataSet* cdsDados = nullptr;       // cdsDadosConta itself, or cdsMesclado
    korm::TnClientDataSet* cdsMesclado = nullptr;    // the merged copy, when there is one
    bool FRelacEstab = false, FRelacionarConta = false, FListarMovimentoZero = false;
};

}  // namespace vael::VaelOREncargosBem
