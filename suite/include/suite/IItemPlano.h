// One node of a plan (the tree of a company's ledger accounts, cost centres or physical
// locations) as TPlanoServicos builds it.
#pragma once

#include <memory>
#include <string>

#include "suite/IList.h"

namespace vael::suite {

class IItemPlano {
public:
    virtual ~IItemPlano() = default;

    // The children that are listed (see IPlano for which items a list holds), in print order;
    // never null, empty for a leaf. The list and its items live as long as any reference to them.
    virtual std::shared_ptr<IList<IItemPlano>> Filhos() const = 0;
    // Code of the account, cost centre or location.
    virtual double CodigoItem() const = 0;
    // The item's line text; what it holds is the implementation's, written in suite/README.md.
    virtual std::string ClassificacaoItem() const = 0;
    // 1 synthetic; any other value analytic.
    virtual short TipoItem() const = 0;
    // Analytic: the sums of ValorItem and SaldoItem of the records added for it. Synthetic: the
    // sums of those of every analytic item below it.
    virtual double TotalValor() const = 0;
    virtual double TotalSaldo() const = 0;
};

}  // namespace vael::suite
