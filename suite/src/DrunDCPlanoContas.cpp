#include "suite/DrunDCPlanoContas.h"

namespace vael::suite {

namespace {
// The ORDER BY is the search key: the data layer makes a result's ORDER BY columns its default
// key, so FindKey({company, account}) works without the caller setting an index.
const char* const kSql =
    "select CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB, DESCRCONTA DESCRCONTAAUX"
    " from PLANOESPEC order by CODIGOEMPRESA, CONTACTB";
}  // namespace

void TDrunDCPlanoEspec::Carregar(korm::TnClientDataSet& ds) { Preencher(ds, kSql); }

void RegistrarTDrunDCPlanoEspec() {
    korm::RegisterDataModule("TDrunDCPlanoEspec", [] { return std::make_unique<TDrunDCPlanoEspec>(); });
}

}  // namespace vael::suite
