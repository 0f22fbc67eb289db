// Value conversions shared by the backends and the SQL helpers (internal).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataaccess/connection.h"
#include "dataset/dataset.h"
#include "runtime/core.h"

namespace korm::detail {

// Shortest text that reads back as the same double, '.' as decimal point ("12", "0.1").
std::string DoubleText(double v);
bool ParseDouble(const std::string& s, double& out);
bool ParseInt64(const std::string& s, std::int64_t& out);

bool IsIntegerType(TFieldType t);
bool IsFloatType(TFieldType t);

// Converts a backend value (Null, Integer, Float, String, DateTime, Boolean) to the value a
// field of type `t` holds; raises EDatabaseError naming the column when that would lose data.
rtl::Variant Coerce(const rtl::Variant& raw, TFieldType t, const std::string& column);

// Declared SQL type text ("NUMERIC(15,2)", "varchar(30)") -> field type and size;
// ftUnknown when the text is empty or names nothing we know.
TFieldDef TypeFromDeclared(const std::string& name, const std::string& declared);

// Type of an untyped column from its values: all integers -> integer, any real -> float,
// all ISO date texts -> date (date-time when one has a time), other texts -> string,
// no non-null value -> ftUnknown (a new dataset types it as text; a refresh keeps its type).
TFieldType InferType(const std::vector<rtl::Variant>& cells, std::size_t column, std::size_t width);

// Gives a freshly loaded query result the key of its ORDER BY (see OrderByTerms), so that
// FindKey and SetRange without an index search the columns the rows are sorted by. Terms
// that name no result column end the key there.
void SetOrderKey(TnClientDataSet& ds, const std::string& sql);

// Pours rows into a dataset, converting each value to its field's type.
class TRowLoader {
public:
    // Define: LoadBegin(defs). Reset: the dataset's own fields are kept (the column count and
    // names must match) and LoadReset is called.
    TRowLoader(TnClientDataSet& ds, const std::vector<TFieldDef>& defs, TLoadMode mode);
    void Row(const rtl::Variant* raw);  // one value per column
    // The same cell by cell: BeginRow, then at most one call per column (a column not set stays
    // null). Each converts as Row does; a value that needs no conversion is stored without a
    // Variant on the way.
    void BeginRow() { ds_.LoadAddRow(); }
    void Int(std::size_t c, std::int64_t v);
    void Float(std::size_t c, double v);
    void Text(std::size_t c, std::string_view v);
    void Date(std::size_t c, rtl::TDateTime v);
    void Value(std::size_t c, const rtl::Variant& v);
    // Column c's values turned out to need `incoming` (a large integer where an integer was
    // taken): the field takes the type a refresh would give it for that.
    void Widen(std::size_t c, TFieldType incoming);
    void End();

private:
    TnClientDataSet& ds_;
    std::vector<TFieldDef> targets_;
    std::vector<rtl::Variant> row_;
};

}  // namespace korm::detail
