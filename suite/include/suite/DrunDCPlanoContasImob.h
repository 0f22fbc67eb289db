// Table module "TDrunDCPlanoEspecImob": the fixed-asset chart of accounts of the company of the
// report run in progress, for reports that add every asset account to a plan without naming the
// company.
//
// Rows: the PLANOESPEC rows of that company with CONTAIMOB = 1 (synthetic and analytic alike,
// the same accounts the charge listing's zero-item query takes). Columns: CODIGOEMPRESA,
// CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA (1 synthetic, 2 analytic); ordered and keyed by
// CLASSIFCONTA, CONTACTB (tree order).
//
// The company is CODIGOEMPRESA of the current row of the run's main query result
// (korm::ConsultaPrincipalDaExecucao), read when Abrir loads, and bound as a value. Abrir
// outside a run, or in a run without a main query result, raises rtl::Exception naming the
// module; a main query without CODIGOEMPRESA raises the dataset's field-not-found error. A
// module opened once keeps its company: reports create it again for each company.
#pragma once

#include "dataaccess/datamodule.h"

namespace vael::suite {

class TDrunDCPlanoEspecImob : public korm::TnDMClientDataSet {
protected:
    void Carregar(korm::TnClientDataSet& ds) override;
};

// Registers the class under its name; called from RegistrarModulos.
void RegistrarTDrunDCPlanoEspecImob();

}  // namespace vael::suite
