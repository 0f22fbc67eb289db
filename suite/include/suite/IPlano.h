// A company's plan: the tree of its ledger accounts, cost centres or physical locations, to
// which a report adds value records and which it then walks from its roots in print order.
#pragma once

#include <memory>
#include <string>

#include "suite/IItemPlano.h"
#include "suite/IList.h"

namespace vael::suite {

// One value record for a plan item, filled by the report.
struct TRecInfoValorPlano {
    double CodigoItem = 0;    // code of the account, cost centre or location
    std::string ClassifItem;  // its classification
    double ValorItem = 0;
    double SaldoItem = 0;
};

class IPlano {
public:
    virtual ~IPlano() = default;

    // The root items that are listed, in print order; never null. A list holds the items that
    // received at least one record and the synthetic items above them, nothing else, so a plan
    // without records has an empty root list. The order is the classification order.
    virtual std::shared_ptr<IList<IItemPlano>> Itens() const = 0;

    // Adds the record's two amounts to the analytic or synthetic item whose code is
    // CodigoItem (ClassifItem is not used to find it), and through it to every synthetic item
    // above it. A code that names no item of the company's tree raises rtl::Exception naming the
    // code, so that no amount is silently left out of the totals.
    virtual void AdicionarValor(const TRecInfoValorPlano& registro) = 0;
};

}  // namespace vael::suite
