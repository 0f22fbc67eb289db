// Plan service: builds the tree of a company's ledger accounts, cost centres or physical
// locations as an IPlano.
//
// Every function reads the company's whole tree (every row of PLANOESPEC, CENTROCUSTO or
// LOCALFISICO of that company, whatever its CONTAIMOB) through the default connection, with the
// company bound as a value. An item's parent is the item with the longest classification that
// the child's classification continues after a separator ("1.2" is the parent of "1.2.03", "1"
// that of "1.2"); an item with no such item is a root. TipoItem is the row's type column
// (TIPOCONTA, TIPOCENTROCUSTO, TIPOLOCALFISICO: 1 synthetic, 2 analytic).
//
// The caller owns the plan (shared: the report keeps it for one company and replaces it for the
// next). Database errors pass through unchanged; a company without rows gives an empty plan.
#pragma once

#include <memory>

#include "suite/IPlano.h"

namespace vael::suite {

class TPlanoServicos {
public:
    TPlanoServicos() = delete;

    // The company code is a whole number carried as a double (as the reports hold it).
    static std::shared_ptr<IPlano> NovoPlanoConta(double codigoEmpresa);
    static std::shared_ptr<IPlano> NovoPlanoCentroCusto(double codigoEmpresa);
    static std::shared_ptr<IPlano> NovoPlanoLocalFisico(double codigoEmpresa);
};

}  // namespace vael::suite
