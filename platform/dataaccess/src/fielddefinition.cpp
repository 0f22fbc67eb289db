#include "dataaccess/fielddefinition.h"

#include <map>

#include "runtime/strings.h"

namespace korm {

namespace {
// Field definitions kept with their dataset, by field name (ignoring case).
struct TDefinicoes {
    std::map<std::string, TnDefinicaoCampo> byName;
};
}  // namespace

TnDefinicaoCampo& PegarDefinicao(TField& field) {
    return field.DataSet().ObterMapeamento<TDefinicoes>().byName[rtl::AnsiUpperCase(field.FieldName())];
}

}  // namespace korm
