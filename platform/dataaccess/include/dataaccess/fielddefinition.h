// Per-field definition objects: a value list a report keeps beside a field of a dataset.
#pragma once

#include "dataset/dataset.h"
#include "runtime/containers.h"

namespace korm {

// Definition object of a field; its value list holds "text=code" lines.
class TnDefinicaoCampo {
public:
    rtl::TStringList Valores;
};
// The definition of a field, made empty on first request and kept with its dataset.
TnDefinicaoCampo& PegarDefinicao(TField& field);

}  // namespace korm
