// Types of result columns the database leaves undeclared, read from the SELECT text (internal).
//
// SQLite declares a type only for a result column that is a plain table column; a computed one
// ("sum(E.VALOR) Valor") is typed from its values, and a result with no value in it (no rows, or
// only nulls) gives nothing to go by. PostgreSQL types every column from the expression, so
// without this a report's empty result would hold text on one backend and numbers on the other,
// and rows appended to it would sort as text. The rules follow what PostgreSQL answers for the
// same expressions over the columns of our schema.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dataset/dataset.h"

namespace korm::detail {

// Declared type text of the single column of a SELECT text ("NUMERIC(15,2)"), or "" when it has
// none or the text does not compile. The text is only compiled, never run.
using TDeclaredTypeProbe = std::function<std::string(const std::string& sql)>;

// One definition per result column of `sql` (`width` columns; the text's "?" markers may be
// unbound): the type its expression gives, DataType ftUnknown where the expression says
// nothing we can rely on. Expressions typed: plain columns (declared type, found by compiling
// "select <column> <the query's FROM>" through `probe`), number and text literals, count, sum,
// total, avg, min, max, coalesce/ifnull, abs, round, cast(... as type), arithmetic (+ - * / %),
// "||", case ... end, a scalar subquery, and a column of a subquery in the FROM. When the
// select list cannot be matched to the columns (a "*", a count that differs) every column is
// ftUnknown.
std::vector<TFieldDef> ExpressionTypes(const std::string& sql, std::size_t width, const TDeclaredTypeProbe& probe);

// The type a computed column gets from its expression's type and the type its values show
// (ftUnknown when they show none): a number keeps the expression's type unless the values need a
// wider one (fractions, 64 bits), so a sum of money stays a float when every sum is whole, as on
// PostgreSQL; a date with times in it becomes a date-time; otherwise the values win where they
// say something.
TFieldDef MergeComputedType(const TFieldDef& fromExpression, TFieldType fromValues);

}  // namespace korm::detail
