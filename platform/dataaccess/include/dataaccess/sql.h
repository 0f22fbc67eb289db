// SQL services of the data layer: run a SELECT into a new in-memory dataset, run it again,
// free it, clone it, and the small value and text helpers the reports call.
#pragma once

#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "dataaccess/interval.h"
#include "dataaccess/params.h"
#include "dataaccess/sqltext.h"
#include "dataset/dataset.h"
#include "runtime/containers.h"
#include "runtime/core.h"

namespace korm {

// Runs a SELECT and returns a new dataset on its first row; the caller frees it (DestruirSQL).
// `values` bind the ":name" placeholders by the rule of BindPlaceholders. The connection is
// the default one when none is given. The two flags, the count, the text and the last flag
// are accepted for call compatibility and change nothing (the count never limits rows).
// The dataset remembers its text and connection so that RefreshSQL can run it again.
TnClientDataSet* ExecutarSQL(const std::string& sql, const rtl::VariantArray& values = {}, bool = false,
                             bool = false, int = 0, const std::string& = "", TConnection* conn = nullptr,
                             bool = false);
// Second form: each ":name" takes the value of the parameter of that name (ignoring case);
// no list (nullptr) is allowed when the text has no placeholders.
TnClientDataSet* ExecutarSQL(const std::string& sql, const TnDMParams* params, bool = false, bool = false,
                             int = 0, const std::string& = "", TConnection* conn = nullptr, bool = false);

// Runs the dataset's SELECT again with new values: same text, same connection; the fields,
// their positions and the index stay, a filter is dropped, the cursor goes to the first row.
// Values are converted to the existing field types (a value that would lose data raises).
void RefreshSQL(TnClientDataSet* ds, const rtl::VariantArray& values = {}, bool = true);

// Frees the dataset and empties the reference; an empty reference is left alone.
void DestruirSQL(TnClientDataSet*& ds);

// A second cursor on the same rows (own position, index, range and filter; it starts with the
// source's index). The caller frees it with DestruirSQL.
TnClientDataSet* CloneCDS(TnClientDataSet* ds, bool = false);

// The value of `field` in the first row of `table` that `condition` selects (Null when no row).
// Table and field must be plain identifiers; the condition is the caller's SQL text, whose
// ":name" placeholders take `values`; user text goes in through values, never into it.
rtl::Variant PegarValorCampo(const std::string& table, const std::string& field, const std::string& condition,
                             const rtl::VariantArray& values = {}, TConnection* conn = nullptr);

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

// a / b; 0 when b is 0 (also for a nested Dividir whose inner result is 0).
double Dividir(double a, double b);
// Rounds halves away from zero on the decimal value (2.675 -> 2.68).
double RoundValor(double x, int decimals = 2);
// Removes every occurrence of c.
std::string DeleteChar(const std::string& text, char c);
// Pieces of text between separators, in order; "" gives no pieces, "a|" gives {"a", ""}.
std::vector<std::string> StrToStrArray(const std::string& text, const std::string& sep);
// Dictionary substitution of a history text: every occurrence of `de` becomes `para`; with an
// empty `de` the text comes back unchanged (so "[DICTEXTO]" markers stay in place).
std::string SubstituirDic(const std::string& text, const std::string& de, const std::string& para);
// Calendar months from a's month to b's month counting both: same month 1, eleven months
// later 12; times are ignored. Formula (y2*12+m2) - (y1*12+m1) + 1, so 0 or less when b's
// month lies before a's.
int MonthsBetween(rtl::TDateTime a, rtl::TDateTime b);

// Definition object of a field; its value list holds "text=code" lines.
class TnDefinicaoCampo {
public:
    rtl::TStringList Valores;
};
// The definition of a field, made empty on first request and kept with its dataset.
TnDefinicaoCampo& PegarDefinicao(TField& field);

// Field maps: a class lists its field members by name; MapearFields binds each to the dataset
// field of that name (ignoring case; a missing field raises EDatabaseError naming it).
class TFieldBinder {
public:
    explicit TFieldBinder(TnClientDataSet& ds) : ds_(ds) {}
    void Campo(const std::string& name, TField*& member) { member = &ds_.FieldByName(name); }

private:
    TnClientDataSet& ds_;
};

class TnFieldMap {
public:
    virtual ~TnFieldMap() = default;
    virtual void DeclararCampos(TFieldBinder& b) = 0;
};

struct FieldMapper {
    static void MapearFields(TnFieldMap& map, TnClientDataSet& ds) {
        TFieldBinder b(ds);
        map.DeclararCampos(b);
    }
};

}  // namespace korm
