// SQL services of the data layer: run a SELECT into a new in-memory dataset, run it again,
// free it, clone it, read one value.
#pragma once

#include <string>

#include "dataaccess/connection.h"
#include "dataaccess/params.h"
#include "dataset/dataset.h"
#include "runtime/core.h"

namespace korm {

// Runs a SELECT and returns a new dataset on its first row; the caller frees it (DestruirSQL).
// `values` bind the ":name" placeholders by the rule of BindPlaceholders. The connection is
// the default one when none is given. The two flags, the count, the text and the last flag
// are accepted for call compatibility and change nothing (the count never limits rows).
// The dataset remembers its text and connection so that RefreshSQL can run it again.
TnClientDataSet* ExecutarSQL(const std::string& sql, const rtl::VariantArray& values = {}, bool = false, bool = false,
                             int = 0, const std::string& = "", TConnection* conn = nullptr, bool = false);
// Second form: each ":name" takes the value of the parameter of that name (ignoring case);
// no list (nullptr) is allowed when the text has no placeholders.
TnClientDataSet* ExecutarSQL(const std::string& sql, const TnDMParams* params, bool = false, bool = false, int = 0,
                             const std::string& = "", TConnection* conn = nullptr, bool = false);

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

}  // namespace korm
