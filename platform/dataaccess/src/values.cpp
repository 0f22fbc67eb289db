/*
 * Turns query results into the rows and field types of a client dataset. TypeFromDeclared maps a
 * declared column type to a field type, and InferType works one out from sampled values. Coerce
 * converts one raw value to its column's type or throws an error naming the column. TRowLoader
 * drives the dataset's load calls: its constructor starts a new load or a refresh. Rows then
 * arrive whole through Row, or cell by cell through Int, Float, Text, Date and Value, with Widen
 * retyping a column along the way, and End closes the load.
 */
#include "values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "dataaccess/sqltext.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"

namespace korm::detail {

// Maps each ORDER BY term to a dataset field name, reading digit terms as 1-based positions. It
// stops at the first term it cannot map, so the key holds only the leading terms that resolved.
// With fields id and nome, "ORDER BY 2, id" gives "nome;id". An empty key is set when no term
// resolves.
void SetOrderKey(TnClientDataSet& ds, const std::string& sql) {
    std::string key;
    for (const auto& term : OrderByTerms(sql)) {
        std::string name;
        if (term.find_first_not_of("0123456789") == std::string::npos) {
            // Terms longer than nine digits become 0, so std::stol cannot overflow and the range
            // check below ends the key.
            const long pos = term.size() <= 9 ? std::stol(term) : 0;
            if (pos < 1 || pos > ds.FieldCount()) break;
            name = ds.Fields(static_cast<int>(pos - 1)).FieldName();
        } else if (TField* f = ds.FindField(term)) {
            name = f->FieldName();
        } else {
            break;
        }
        key += (key.empty() ? "" : ";") + name;
    }
    ds.SetDefaultKeyFields(key);
}

std::string DoubleText(double v) {
    // NaN and infinities have no SQL literal form, so they are refused before any text is written.
    if (!std::isfinite(v)) throw rtl::EDatabaseError("Valor numérico inválido para o SQL");
    char buf[64];
    // std::to_chars gives the shortest text that reads back to the same double, with '.' whatever
    // the locale (0.1 becomes "0.1"), and 64 bytes is enough for it.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    // from_chars also reads "nan" and "inf": a text column holding 'NaN' is no number (it
    // would print as "NAN"), so the caller reports the value instead.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool ParseInt64(const std::string& s, std::int64_t& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be read, so "12abc" and "12.0" both fail here; Coerce then tries "12.0"
    // as a double.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool IsIntegerType(TFieldType t) {
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint;
}
bool IsFloatType(TFieldType t) {
    return t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD ||
           t == TFieldType::ftFMTBcd;
}

namespace {
[[noreturn]] void Lossy(const rtl::Variant& raw, TFieldType t, const std::string& column) {
    throw rtl::EDatabaseError("Valor '" + rtl::MessageText(rtl::VarToStr(raw)) + "' da coluna '" + column +
                              "' não cabe no tipo " + FieldTypeName(t));
}
}  // namespace

// Null passes through unchanged for every field type. Any other value either comes back with the
// kind its field type stores, or Lossy throws with the value, the column and the type.
rtl::Variant Coerce(const rtl::Variant& raw, TFieldType t, const std::string& column) {
    using K = rtl::Variant::Kind;
    const K k = raw.kind();
    if (k == K::Null) return raw;
    if (t == TFieldType::ftString || t == TFieldType::ftUnknown) {
        switch (k) {
        case K::String: return raw;
        case K::Integer: return std::to_string(raw.asInt());
        case K::Float: return DoubleText(raw.asFloat());
        case K::Boolean: return std::string(raw.asBool() ? "1" : "0");
        case K::DateTime: return rtl::DateTimeToIso(raw.asDateTime());
        default: Lossy(raw, t, column);
        }
    }
    if (IsIntegerType(t)) {
        switch (k) {
        case K::Integer: return raw;
        case K::Boolean: return static_cast<std::int64_t>(raw.asBool());
        case K::Float: {
            const double v = raw.asFloat();
            // Only whole numbers under 9.2e18 in magnitude, which is just inside the int64 range,
            // are converted: 3.0 becomes 3, while 3.5 throws.
            if (v == std::trunc(v) && std::fabs(v) < 9.2e18) return static_cast<std::int64_t>(v);
            Lossy(raw, t, column);
        }
        case K::String: {
            std::int64_t v;
            if (ParseInt64(raw.asString(), v)) return v;
            double d;
            // Integer text such as "42.0" fails ParseInt64 but reads as the whole double 42, so it
            // is stored as 42.
            if (ParseDouble(raw.asString(), d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
                return static_cast<std::int64_t>(d);
            Lossy(raw, t, column);
        }
        default: Lossy(raw, t, column);
        }
    }
    if (IsFloatType(t)) {
        switch (k) {
        case K::Float: return raw;
        case K::Integer: return static_cast<double>(raw.asInt());
        case K::Boolean: return raw.asBool() ? 1.0 : 0.0;
        case K::String: {
            double d;
            if (ParseDouble(raw.asString(), d)) return d;
            Lossy(raw, t, column);
        }
        default: Lossy(raw, t, column);
        }
    }
    if (t == TFieldType::ftDate || t == TFieldType::ftDateTime) {
        if (k == K::DateTime) return raw;
        if (k == K::String) {
            rtl::TDateTime d;
            bool hasTime;
            // The parsed value is returned whether or not the text had a time part, for date and
            // date-time columns alike.
            if (rtl::TryIsoToDateTime(raw.asString(), d, &hasTime)) return d;
        }
        Lossy(raw, t, column);
    }
    if (t == TFieldType::ftBoolean) {
        switch (k) {
        case K::Boolean: return raw;
        case K::Integer: return raw.asInt() != 0;
        case K::Float: return raw.asFloat() != 0;
        case K::String: {
            // Matching ignores case, so "TRUE" and "t" read as true, but any other word such as
            // "yes" throws.
            const std::string s = rtl::LowerCase(raw.asString());
            if (s == "t" || s == "true" || s == "1") return true;
            if (s == "f" || s == "false" || s == "0") return false;
            Lossy(raw, t, column);
        }
        default: Lossy(raw, t, column);
        }
    }
    // A non-null value for any field type not handled above always throws.
    Lossy(raw, t, column);
}

// Matches substrings of the upper-cased declared type in a fixed order. That order decides
// overlaps: BOOL comes before INT, BIGINT before INT, and DATETIME before DATE. "VARCHAR(40)"
// gives a string of size 40, "INTEGER" gives ftInteger, and an unmatched or empty type stays
// ftUnknown with size 0.
TFieldDef TypeFromDeclared(const std::string& name, const std::string& declared) {
    TFieldDef def{name, TFieldType::ftUnknown, 0};
    const std::string d = rtl::UpperCase(declared);
    auto has = [&](const char* w) { return d.find(w) != std::string::npos; };
    auto sizeArg = [&] {
        const auto p = d.find('(');
        // Reads only the first number after the first '(', so a string type without parentheses
        // gets size 0.
        return p == std::string::npos ? 0 : std::atoi(d.c_str() + p + 1);
    };
    if (d.empty()) return def;
    if (has("BOOL"))
        def.DataType = TFieldType::ftBoolean;
    else if (has("BIGINT") || has("INT8"))
        def.DataType = TFieldType::ftLargeint;
    else if (has("SMALLINT") || has("INT2") || has("TINYINT"))
        def.DataType = TFieldType::ftSmallint;
    else if (has("INT"))
        def.DataType = TFieldType::ftInteger;
    else if (has("TIMESTAMP") || has("DATETIME"))
        def.DataType = TFieldType::ftDateTime;
    else if (has("DATE"))
        def.DataType = TFieldType::ftDate;
    else if (has("CHAR") || has("CLOB") || has("TEXT")) {
        def.DataType = TFieldType::ftString;
        def.Size = sizeArg();
    } else if (has("NUMERIC") || has("DECIMAL") || has("REAL") || has("FLOA") || has("DOUB") || has("MONEY"))
        def.DataType = TFieldType::ftFloat;
    return def;
}

// Cells are laid out row by row with width columns, so the column's values sit at column, column +
// width, and so on (width 3, column 1 reads cells 1, 4, 7).
TFieldType InferType(const std::vector<rtl::Variant>& cells, std::size_t column, std::size_t width) {
    using K = rtl::Variant::Kind;
    bool anyInt = false, anyReal = false, anyText = false, allDates = true, anyTime = false, wide = false;
    for (std::size_t i = column; i < cells.size(); i += width) {
        const rtl::Variant& v = cells[i];
        switch (v.kind()) {
        case K::Null: break;
        case K::Integer:
            anyInt = true;
            wide = wide || v.asInt() > INT32_MAX || v.asInt() < INT32_MIN;
            break;
        case K::Float: anyReal = true; break;
        case K::String: {
            anyText = true;
            rtl::TDateTime d;
            bool t;
            // Once one string fails to read as ISO, the rest are no longer tried. A string longer
            // than a bare 10-character date counts as carrying a time.
            if (allDates && rtl::TryIsoToDateTime(v.asString(), d, &t))
                anyTime = anyTime || v.asString().size() > 10;
            else
                allDates = false;
            break;
        }
        default:
            anyText = true;
            allDates = false;
            break;
        }
    }
    // Any text makes the column a string, unless every string read as a date and no number was
    // seen. A column holding only nulls gives ftUnknown.
    if (anyText) {
        if (allDates && !anyInt && !anyReal) return anyTime ? TFieldType::ftDateTime : TFieldType::ftDate;
        return TFieldType::ftString;
    }
    if (anyReal) return TFieldType::ftFloat;
    if (anyInt) return wide ? TFieldType::ftLargeint : TFieldType::ftInteger;
    return TFieldType::ftUnknown;
}

namespace {

// Type a refreshed column takes: the type it has, unless the new result needs a wider one.
// Only columns typed from their values can change: integers then fractions, 32 then 64 bits,
// a date then a date-time, or a first result with no value at all (typed as text).
TFieldType Widened(TFieldType have, TFieldType incoming) {
    if (incoming == TFieldType::ftUnknown || incoming == have) return have;
    if (IsIntegerType(have) && incoming == TFieldType::ftFloat) return incoming;
    if (IsIntegerType(have) && IsIntegerType(incoming))
        return static_cast<int>(incoming) > static_cast<int>(have) ? incoming : have;
    if (have == TFieldType::ftDate && incoming == TFieldType::ftDateTime) return incoming;
    if (have == TFieldType::ftString) return incoming;
    return have;
}

}  // namespace

// Define mode builds fresh fields from defs. Any other mode refreshes: it requires the same column
// count and names (ignoring case), and keeps each field's type unless Widened moves it. A field
// keeps its size unless its type changes. row_ is sized once and reused by every Row call.
TRowLoader::TRowLoader(TnClientDataSet& ds, const std::vector<TFieldDef>& defs, TLoadMode mode) : ds_(ds) {
    if (mode == TLoadMode::Define) {
        targets_ = defs;
        for (auto& t : targets_)
            if (t.DataType == TFieldType::ftUnknown) t.DataType = TFieldType::ftString;  // no value to go by
        ds_.LoadBegin(targets_);
    } else {
        if (ds_.FieldCount() != static_cast<int>(defs.size()))
            throw rtl::EDatabaseError("A consulta reexecutada devolveu " + std::to_string(defs.size()) +
                                      " colunas; o conjunto de dados tem " + std::to_string(ds_.FieldCount()));
        for (int i = 0; i < ds_.FieldCount(); ++i) {
            TField& f = ds_.Fields(i);
            if (!rtl::SameText(f.FieldName(), defs[static_cast<std::size_t>(i)].Name))
                throw rtl::EDatabaseError("A consulta reexecutada mudou a coluna '" + f.FieldName() + "' para '" +
                                          defs[static_cast<std::size_t>(i)].Name + "'");
            const TFieldDef& in = defs[static_cast<std::size_t>(i)];
            const TFieldType t = Widened(f.DataType(), in.DataType);
            targets_.push_back({f.FieldName(), t, t == f.DataType() ? f.Size() : in.Size});
        }
        ds_.LoadReset(targets_);
    }
    row_.resize(targets_.size());
}

void TRowLoader::Row(const rtl::Variant* raw) {
    // raw must hold one value per target column; each is coerced before the whole row is loaded at
    // once.
    for (std::size_t i = 0; i < targets_.size(); ++i) row_[i] = Coerce(raw[i], targets_[i].DataType, targets_[i].Name);
    ds_.LoadRow(row_.data());
}

// Integer and float columns take the value directly without a Variant; other types go through
// Value, which coerces it or throws.
void TRowLoader::Int(std::size_t c, std::int64_t v) {
    if (IsIntegerType(targets_[c].DataType))
        ds_.LoadInt(static_cast<int>(c), v);
    else if (IsFloatType(targets_[c].DataType))
        ds_.LoadFloat(static_cast<int>(c), static_cast<double>(v));  // a whole NUMERIC, as SQLite keeps it
    else
        Value(c, rtl::Variant(static_cast<long long>(v)));
}

void TRowLoader::Float(std::size_t c, double v) {
    if (IsFloatType(targets_[c].DataType))
        ds_.LoadFloat(static_cast<int>(c), v);
    else
        Value(c, rtl::Variant(v));
}

void TRowLoader::Text(std::size_t c, std::string_view v) {
    const TFieldType t = targets_[c].DataType;
    // Text and untyped columns take the bytes as they are.
    if (t == TFieldType::ftString || t == TFieldType::ftUnknown) return ds_.LoadText(static_cast<int>(c), v);
    if (t == TFieldType::ftDate || t == TFieldType::ftDateTime) {
        // Dates arrive as ISO text; one that does not read goes the long way to its error.
        rtl::TDateTime d;
        bool hasTime;
        if (rtl::TryIsoToDateTime(std::string(v), d, &hasTime)) return ds_.LoadDate(static_cast<int>(c), d);
    }
    Value(c, rtl::Variant(std::string(v)));
}

void TRowLoader::Date(std::size_t c, rtl::TDateTime v) {
    const TFieldType t = targets_[c].DataType;
    if (t == TFieldType::ftDate || t == TFieldType::ftDateTime)
        ds_.LoadDate(static_cast<int>(c), v);
    else
        Value(c, rtl::Variant(v));
}

// The general path: Coerce may throw an EDatabaseError naming the column.
void TRowLoader::Value(std::size_t c, const rtl::Variant& v) {
    ds_.LoadValue(static_cast<int>(c), Coerce(v, targets_[c].DataType, targets_[c].Name));
}

void TRowLoader::Widen(std::size_t c, TFieldType incoming) {
    const TFieldType t = Widened(targets_[c].DataType, incoming);
    // The dataset is retyped only when Widened really changes the type, so repeated calls with the
    // same or a narrower type do nothing.
    if (t == targets_[c].DataType) return;
    targets_[c].DataType = t;
    ds_.LoadRetype(static_cast<int>(c), t);
}

// Closes the load begun or reset in the constructor, and comes after the last row or cell.
void TRowLoader::End() { ds_.LoadEnd(); }

}  // namespace korm::detail
