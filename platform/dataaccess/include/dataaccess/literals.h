// Literals of values we hold, for the two query languages the reports write texts in: SQL (for
// values the program itself computed; user text is bound, never written into SQL) and the
// dataset filter syntax.
#pragma once

#include <string>

#include "dataset/dataset.h"
#include "runtime/core.h"

namespace korm {

// SQL literal of a value we hold: integers "12", doubles "12.5" (point, shortest form),
// Booleans 1/0, dates 'YYYY-MM-DD' (with a time 'YYYY-MM-DD HH:MM:SS.SSS'), texts quoted with
// ' doubled, Null NULL.
std::string ValorParaSQL(const rtl::Variant& value);
// The same after converting the value to the field type (integer type: 5.0 -> "5").
std::string ValorParaSQL(const rtl::Variant& value, TFieldType type);

// Literal in the dataset filter syntax (see FilterLiteral).
std::string ValorParaFiltro(const rtl::Variant& value);
// "<field name> <op> <literal of the field's current value>"; op is one of = <> < > <= >=.
std::string ValorParaFiltro(TField& field, const std::string& op = "=", bool = true);

}  // namespace korm
