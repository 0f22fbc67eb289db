// The layout width check: every label that prints a value is wide enough for the widest value it
// can be given, judged from the company schema (db/schema.sql) and the label's `fits` templates.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/definition.h"

namespace layout_check {

// Column types of the company schema by "TABLE.COLUMN" (upper case), e.g. "VARCHAR(30)".
using TColumnTypes = std::map<std::string, std::string>;
TColumnTypes ReadColumnTypes(const std::string& schemaText);

// The widest amount of money the reports print: a sign and twelve integer digits,
// "-999.999.999.999,99". The largest company total of the demo at its largest measured scale is
// about 1,3 × 10^11 (twelve digits), so the bound keeps a margin of almost ten times.
inline constexpr std::size_t kMoneyChars = 19;

// Characters of the widest value a placeholder stands for:
//   {money}                          kMoneyChars
//   {date}                           10 ("31/12/2024")
//   {TABLE.COLUMN}, by column type:  INTEGER 10 (codes and counts are never negative),
//                                    SMALLINT 5, DATE 10, VARCHAR(n)/CHAR(n) n, NUMERIC(15,2) (the
//                                    schema's money) kMoneyChars, other NUMERIC(p,s) printed with
//                                    two decimals: a sign, p−s integer digits (one more when s > 2,
//                                    as rounding may carry) in groups of three, ",00".
// Raises std::runtime_error for an unknown kind, table, column or type.
std::size_t PlaceholderChars(const std::string& name, const TColumnTypes& columns);

// Characters of the widest text a template stands for.
std::size_t TemplateChars(const std::string& fits, const TColumnTypes& columns);

// What is wrong with the labels of a definition, one message per fault, naming the layout,
// the section and the label: a variable or field label without `fits`, a template wider than
// the label, a placeholder the schema does not know, a caption longer than its own label.
std::vector<std::string> CheckLayout(const korm::TReportDefinition& def, const TColumnTypes& columns);

}  // namespace layout_check
