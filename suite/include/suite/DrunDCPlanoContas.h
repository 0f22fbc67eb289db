// Table module "TDrunDCPlanoEspec": the chart of accounts of every company, one row per
// PLANOESPEC row, for reports that look an account's description up by company and account.
//
// Columns: CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB and
// DESCRCONTAAUX (the account's description, DESCRCONTA). Rows come ordered by CODIGOEMPRESA,
// CONTACTB, and that is the key FindKey({company, account}) searches while no index is set.
// Abrir loads it once from the module's connection (the process default unless set); it reads
// no value from its caller, so nothing a user types reaches its SQL.
#pragma once

#include "dataaccess/datamodule.h"

namespace vael::suite {

class TDrunDCPlanoEspec : public korm::TnDMClientDataSet {
protected:
    void Carregar(korm::TnClientDataSet& ds) override;
};

// Registers the class under its name; called from RegistrarModulos.
void RegistrarTDrunDCPlanoEspec();

}  // namespace vael::suite
