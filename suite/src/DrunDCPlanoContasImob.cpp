#include "suite/DrunDCPlanoContasImob.h"

#include "dataaccess/execucao.h"
#include "runtime/core.h"

namespace vael::suite {

namespace {
const char* const kSql =
    "select CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA from PLANOESPEC"
    " where CODIGOEMPRESA = :pCodigoEmpresa and CONTAIMOB = 1 order by CLASSIFCONTA, CONTACTB";
}  // namespace

void TDrunDCPlanoEspecImob::Carregar(korm::TnClientDataSet& ds) {
    // A chart of every company would let one company's accounts into another's plan, so without
    // a run to name the company there is nothing sound to load.
    korm::TnClientDataSet* consulta = korm::ConsultaPrincipalDaExecucao();
    if (consulta == nullptr)
        throw rtl::Exception(
            "Módulo de dados 'TDrunDCPlanoEspecImob': nenhuma execução de relatório em curso "
            "informa a empresa.");
    const int empresa = consulta->FieldByName("CODIGOEMPRESA").AsInteger();
    Preencher(ds, kSql, {empresa});
}

void RegistrarTDrunDCPlanoEspecImob() {
    korm::RegisterDataModule("TDrunDCPlanoEspecImob", [] { return std::make_unique<TDrunDCPlanoEspecImob>(); });
}

}  // namespace vael::suite
