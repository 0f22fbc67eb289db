// Comparison service: the depreciation of a company's asset items in one period under the
// fiscal, corporate and fair-value bases side by side.
#pragma once

#include <string>

#include "dataset/dataset.h"
#include "runtime/core.h"

namespace vael::suite {

class TVaelServicosEncargo {
public:
    TVaelServicosEncargo() = delete;

    // codigoEmpresa, codigoEstab and contaContabil are interval texts, parsed with the strict
    // korm::FilterInterval (empty: no filter; a bad text raises rtl::Exception
    // "Intervalo inválido: '<text>'" before anything is read); periodo designates the period;
    // what numero selects is written in suite/README.md with the implementation.
    //
    // Result: a new dataset on its first row, owned by the caller (korm::DestruirSQL), one row
    // per posting to compare, with the 13 columns of TMapEncargoComparativo; the six value and
    // depreciation columns are floating-point on both backends (the report sums numeric columns
    // only). Reads the asset-item tables; database errors pass through unchanged.
    static korm::TnClientDataSet* ListarEncargosComparativos(const std::string& codigoEmpresa,
                                                             const std::string& codigoEstab,
                                                             const std::string& contaContabil, rtl::TDateTime periodo,
                                                             double numero);
};

}  // namespace vael::suite
