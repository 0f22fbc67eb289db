/*
 * Holds the typed row store behind a dataset and the value rules around it. A field type picks one
 * of four storages, and a `Column` reads and writes its cells as `Variant`s over that storage and
 * its null bitmap. Text bytes live in a per-column `TextArena`. `Table` grows, reuses and trims
 * every column together. Loose `Variant`s become a field's canonical form through `Canonical` and
 * the typed readers; `KeyFor` turns a search value into a `KeyValue` that `CompareCell` sets
 * against a stored cell under the same collation as `CompareCells`.
 */
#include "store.h"

#include <cmath>
#include <cstdio>

#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"

namespace korm::detail {

using rtl::Variant;
using Kind = rtl::Variant::Kind;

// Booleans share integer storage as 0/1, and an unknown type is held as text; the return after the
// switch covers a value outside the listed enumerators.
Storage StorageOf(TFieldType t) {
    switch (t) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftBoolean: return Storage::Int;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: return Storage::Real;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: return Storage::Date;
    case TFieldType::ftString:
    case TFieldType::ftUnknown: return Storage::Text;
    }
    return Storage::Text;
}

bool IsBooleanType(TFieldType t) { return t == TFieldType::ftBoolean; }

// ---------------------------------------------------------------------------------------------
// Columns and table

Variant Column::Get(std::uint32_t r) const {
    // The null bit is tested first because a null cell's stored number or text reference is
    // unspecified.
    if (nulls.Get(r)) return Variant();
    switch (storage) {
    case Storage::Int:
        // Boolean fields come back as a Boolean variant, not the 0/1 held in `ints`.
        if (IsBooleanType(def.DataType)) return Variant(ints[r] != 0);
        return Variant(static_cast<long long>(ints[r]));
    case Storage::Real: return Variant(reals[r]);
    // A date cell holds the serial number as a double in `reals`.
    case Storage::Date: return Variant(rtl::TDateTime(reals[r]));
    case Storage::Text: return Variant(std::string(Text(r)));
    }
    return Variant();
}

// Expects a value already passed through `Canonical`, so a non-null text variant only ever reaches
// a text column.
void Column::Put(std::uint32_t r, const Variant& v) {
    if (storage == Storage::Text && !v.IsNull()) {
        const std::string& s = v.asString();
        TextRef& t = texts[r];
        // A changed text no longer than the one it replaces takes its bytes (they are this
        // cell's alone), so editing one cell over and over does not grow the arena.
        if (!nulls.Get(r) && s.size() <= t.n) {
            // The reference keeps its pointer and shrinks to the new length; the bytes past it
            // stay unused until the next load resets the arena.
            if (!s.empty()) std::copy(s.begin(), s.end(), t.p);
            t.n = static_cast<std::uint32_t>(s.size());
        } else {
            // A null cell (its reference may point at bytes that a reuse gave to another row) or a
            // longer text is appended to the arena instead.
            LoadText(r, s);
        }
        nulls.Set(r, false);
        return;
    }
    if (v.IsNull()) {
        nulls.Set(r, true);
        switch (storage) {
        // The stored number is zeroed as well, though readers ask the null bit first.
        case Storage::Int: ints[r] = 0; break;
        case Storage::Real:
        case Storage::Date: reals[r] = 0; break;
        case Storage::Text: texts[r] = {nullptr, 0}; break;
        }
        return;
    }
    nulls.Set(r, false);
    switch (storage) {
    // A Boolean variant is stored as 1 or 0; any other kind is read as an integer.
    case Storage::Int: ints[r] = v.kind() == Kind::Boolean ? (v.asBool() ? 1 : 0) : v.asInt(); break;
    case Storage::Real: reals[r] = v.asFloat(); break;
    case Storage::Date: reals[r] = v.asDateTime().serial; break;
    case Storage::Text: break;  // above
    }
}

void Column::Reserve(std::size_t n) {
    // Added rows start null, which keeps the rule that every row past the row count reads null in
    // every column.
    nulls.Grow(n, true);
    switch (storage) {
    case Storage::Int: ints.Reserve(n); break;
    case Storage::Real:
    case Storage::Date: reals.Reserve(n); break;
    case Storage::Text: texts.Reserve(n); break;
    }
}

std::size_t Column::Trim(std::size_t n) {
    switch (storage) {
    // The capacity of the one store this column uses is what `Table::Trim` records as the rows
    // still held.
    case Storage::Int: ints.Trim(n); return ints.Capacity();
    case Storage::Real:
    case Storage::Date: reals.Trim(n); return reals.Capacity();
    case Storage::Text:
        texts.Trim(n);
        // Trimming the arena frees only the blocks past the one last filled, so every live text
        // keeps its bytes.
        arena.Trim();
        return texts.Capacity();
    }
    return n;
}

char* TextArena::Add(std::string_view s) {
    static char none[1] = {0};
    // An empty text gets a shared one-byte buffer, so its pointer is never null and takes no arena
    // space.
    if (s.empty()) return none;
    // The limit matches `TextRef::n`, which is 32 bits.
    if (s.size() > UINT32_MAX) throw rtl::EDatabaseError("Texto longo demais para um conjunto de dados");
    // Reached when no block exists yet or the current one has too little room left.
    if (blocks_.empty() || blocks_[cur_].size - used_ < s.size()) {
        // Blocks grow from small (a one-row result stays small) to kMax; a longer text gets a
        // block of its own. A block kept from an earlier load is filled again if the text fits.
        constexpr std::size_t kFirst = 512, kMax = std::size_t{256} << 10;
        std::size_t next = blocks_.empty() ? 0 : cur_ + 1;
        // The following block, kept from an earlier load, is reused if the text fits; otherwise a
        // new block is inserted at that position, pushing kept blocks one place on. Example: the
        // first block is max(len, min(262144, 256 * 2)) = 512 bytes, then 1024, 2048, up to
        // 262144; a 300000-byte text gets a block of exactly 300000.
        if (next >= blocks_.size() || blocks_[next].size < s.size()) {
            const std::size_t last = blocks_.empty() ? kFirst / 2 : blocks_[cur_].size;
            const std::size_t size = std::max(s.size(), std::min(kMax, last * 2));
            blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(next),
                           Block{std::make_unique_for_overwrite<char[]>(size), size});
        }
        cur_ = next;
        used_ = 0;
    }
    // `used_` was reset to 0 on a block switch, so the text goes at the start of a new block or
    // after the last text of the current one.
    char* at = blocks_[cur_].bytes.get() + used_;
    std::copy(s.begin(), s.end(), at);
    used_ += s.size();
    return at;
}

Table::Table(const std::vector<TFieldDef>& defs) {
    cols.resize(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        cols[i].def = defs[i];
        cols[i].storage = StorageOf(defs[i].DataType);
    }
}

// Called by `AddRow` with rows + 1. With a 16384-row chunk: from capacity 0 a first row gives
// max(1, 0, 16) = 16 rows; at 16 the next gives 32; asking for 16385 rows rounds up to 32768.
void Table::Reserve(std::size_t n) {
    constexpr std::size_t kChunk = Chunked<int>::kChunk;
    // Doubling up to one chunk keeps a small result small; beyond it, whole chunks.
    const std::size_t cap = n <= kChunk ? std::min(kChunk, std::max({n, std::size_t{capacity} * 2, std::size_t{16}}))
                                        : (n + kChunk - 1) / kChunk * kChunk;
    // Row numbers are 32-bit throughout the store, so a capacity past that range is refused before
    // any column grows.
    if (cap > UINT32_MAX) throw rtl::EDatabaseError("Linhas demais para um conjunto de dados");
    for (auto& c : cols) c.Reserve(cap);
    // Added rows start not deleted, as the table's row rule requires.
    deleted.Grow(cap, false);
    capacity = static_cast<std::uint32_t>(cap);
}

// Storages are compared, not field types, so an integer field reloaded as a large integer still
// reuses its column.
bool Table::CanReuse(const std::vector<TFieldDef>& defs) const {
    if (defs.size() != cols.size()) return false;
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (StorageOf(defs[i].DataType) != cols[i].storage) return false;
    return true;
}

void Table::Trim() {
    // A table without columns keeps its capacity as it is.
    if (cols.empty()) return;
    std::size_t held = capacity;
    // Every column was reserved to the same row count, so each returns the same capacity and the
    // last one's stands for all.
    for (auto& c : cols) held = c.Trim(rows);
    capacity = static_cast<std::uint32_t>(held);
}

// Needs `CanReuse` to have accepted `defs`, since every index of `defs` is applied to `cols`.
// Setting every null bit restores the rule that rows past the count read null; resetting the arena
// lets the new texts overwrite the old bytes, which is why `LoadText` never writes in place.
void Table::Reuse(const std::vector<TFieldDef>& defs) {
    for (std::size_t i = 0; i < defs.size(); ++i) {
        cols[i].def = defs[i];
        cols[i].nulls.Fill(true);
        cols[i].arena.Reset();
    }
    deleted.Fill(false);
    rows = live = 0;
    edits.clear();
}

// ---------------------------------------------------------------------------------------------
// Dates

bool ParseIsoDate(const std::string& text, rtl::TDateTime& out) { return rtl::TryIsoToDateTime(rtl::Trim(text), out); }

bool ParseAnyDate(const std::string& s, rtl::TDateTime& out) {
    // The short date form is tried first; the full date-time parse runs only for text with a '/',
    // and its conversion error falls through to the ISO form.
    if (rtl::TryStrToDate(s, out)) return true;
    try {
        if (s.find('/') != std::string::npos) {
            out = rtl::StrToDateTime(s);
            return true;
        }
    } catch (const rtl::EConvertError&) {}
    return ParseIsoDate(s, out);
}

// ---------------------------------------------------------------------------------------------
// Conversions

static bool TextToBool(const std::string& text, bool& out) {
    // Matching ignores case and surrounding blanks, and a blank text counts as false.
    std::string s = rtl::UpperCase(rtl::Trim(text));
    if (s == "TRUE" || s == "T" || s == "1" || s == "S" || s == "Y") {
        out = true;
        return true;
    }
    if (s == "FALSE" || s == "F" || s == "0" || s == "N" || s.empty()) {
        out = false;
        return true;
    }
    return false;
}

static std::string BoolText(bool b) { return b ? "True" : "False"; }

static std::string NumberKeyText(double d) {
    // A whole double below 9e15 is written as an integer, so a float key 1101.0 matches the stored
    // text "1101"; 2.5 goes through `FloatToStr`.
    if (std::floor(d) == d && std::fabs(d) < 9e15) return rtl::IntToStr(static_cast<std::int64_t>(d));
    return rtl::FloatToStr(d);
}

std::string TextOf(TFieldType t, const Variant& v) {
    switch (v.kind()) {
    case Kind::Null: return "";
    case Kind::Boolean: return BoolText(v.asBool());
    case Kind::Integer: return rtl::IntToStr(v.asInt());
    case Kind::Float: return rtl::FloatToStr(v.asFloat());
    case Kind::DateTime:
        // A date-only field shows no time part.
        return t == TFieldType::ftDate ? rtl::DateToStr(v.asDateTime()) : rtl::DateTimeToStr(v.asDateTime());
    case Kind::String: return v.asString();
    case Kind::Array: break;
    }
    throw rtl::EInvalidCast("Um vetor não pode ser lido como texto");
}

namespace {
// A double as a whole number, rounded half away; one that no 64-bit integer holds (NaN, infinity,
// beyond ±9.2e18) is a conversion error naming the value, never a wrapped number.
std::int64_t RoundedToInt(double d) {
    const double r = std::round(d);
    // Written as a negated range so NaN, which fails every comparison, is refused too; the upper
    // bound 2^63 is exclusive.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw rtl::EConvertError("'" + rtl::FloatToStr(d) + "' não é um valor inteiro válido");
    return static_cast<std::int64_t>(r);
}
}  // namespace

std::int64_t IntOf(const Variant& v) {
    switch (v.kind()) {
    case Kind::Null: return 0;
    case Kind::Boolean: return v.asBool() ? 1 : 0;
    case Kind::Integer: return v.asInt();
    case Kind::Float: return RoundedToInt(v.asFloat());
    // A date-time reads as its whole days, truncated toward zero before rounding.
    case Kind::DateTime: return RoundedToInt(std::trunc(v.asDateTime().serial));
    case Kind::String: {
        std::string s = rtl::Trim(v.asString());
        if (s.empty()) return 0;
        double d;
        // A text with a decimal separator is read as a float and rounded, so "1234,5" gives 1235;
        // any other text must parse as a 64-bit integer.
        if (s.find_first_of(".,") != std::string::npos && rtl::TryStrToFloat(s, d)) return RoundedToInt(d);
        return rtl::StrToInt64(s);
    }
    case Kind::Array: break;
    }
    throw rtl::EInvalidCast("Um vetor não pode ser lido como número");
}

double FloatOf(const Variant& v) {
    switch (v.kind()) {
    case Kind::Null: return 0.0;
    case Kind::Boolean: return v.asBool() ? 1.0 : 0.0;
    case Kind::Integer: return static_cast<double>(v.asInt());
    case Kind::Float: return v.asFloat();
    case Kind::DateTime: return v.asDateTime().serial;
    case Kind::String: {
        std::string s = rtl::Trim(v.asString());
        return s.empty() ? 0.0 : rtl::StrToFloat(s);
    }
    case Kind::Array: break;
    }
    throw rtl::EInvalidCast("Um vetor não pode ser lido como número");
}

rtl::TDateTime DateOf(const Variant& v) {
    if (v.kind() == Kind::String) {
        std::string s = rtl::Trim(v.asString());
        // A blank text reads as the default date instead of raising.
        if (s.empty()) return rtl::TDateTime();
        rtl::TDateTime t;
        if (ParseAnyDate(s, t)) return t;
        throw rtl::EConvertError("'" + rtl::MessageText(v.asString()) + "' não é uma data válida");
    }
    // Every other kind goes through its number, so a null reads as serial 0.
    return rtl::TDateTime(FloatOf(v));
}

bool BoolOf(const Variant& v) {
    if (v.kind() == Kind::String) {
        bool b;
        if (TextToBool(v.asString(), b)) return b;
        throw rtl::EConvertError("'" + rtl::MessageText(v.asString()) + "' não é um valor lógico válido");
    }
    // A non-text value is true when its number is nonzero.
    return FloatOf(v) != 0.0;
}

Variant Canonical(const TFieldDef& def, const Variant& v) {
    // Null passes through unchanged for every field type, before the array check.
    if (v.IsNull()) return v;
    if (v.IsArray()) throw rtl::EInvalidCast("Um vetor não pode ser gravado no campo '" + def.Name + "'");
    switch (StorageOf(def.DataType)) {
    case Storage::Int:
        if (IsBooleanType(def.DataType)) {
            switch (v.kind()) {
            case Kind::Boolean: return v;
            case Kind::Integer: return Variant(v.asInt() != 0);
            case Kind::Float: return Variant(v.asFloat() != 0.0);
            case Kind::String: {
                // A blank text is no value, as for number and date fields, so a null copied
                // through its text stays null.
                if (rtl::Trim(v.asString()).empty()) return Variant();
                bool b;
                if (TextToBool(v.asString(), b)) return Variant(b);
                throw rtl::EConvertError("'" + rtl::MessageText(v.asString()) + "' não é um valor lógico válido");
            }
            default: throw rtl::EConvertError("Valor inválido para o campo lógico '" + def.Name + "'");
            }
        }
        switch (v.kind()) {
        case Kind::Integer: return v;
        case Kind::Boolean: return Variant(static_cast<long long>(v.asBool() ? 1 : 0));
        // A float goes to an integer field rounded half away from zero.
        case Kind::Float: return Variant(static_cast<long long>(std::llround(v.asFloat())));
        // A date-time goes to an integer field as its whole days.
        case Kind::DateTime: return Variant(static_cast<long long>(std::trunc(v.asDateTime().serial)));
        case Kind::String: {
            std::string s = rtl::Trim(v.asString());
            if (s.empty()) return Variant();
            double d;
            if (s.find_first_of(".,") != std::string::npos && rtl::TryStrToFloat(s, d))
                return Variant(static_cast<long long>(std::llround(d)));
            return Variant(static_cast<long long>(rtl::StrToInt64(s)));
        }
        default: break;
        }
        break;
    case Storage::Real:
        switch (v.kind()) {
        case Kind::Float: return v;
        case Kind::Integer: return Variant(static_cast<double>(v.asInt()));
        case Kind::Boolean: return Variant(v.asBool() ? 1.0 : 0.0);
        case Kind::DateTime: return Variant(v.asDateTime().serial);
        case Kind::String: {
            std::string s = rtl::Trim(v.asString());
            if (s.empty()) return Variant();
            return Variant(rtl::StrToFloat(s));
        }
        default: break;
        }
        break;
    case Storage::Date:
        switch (v.kind()) {
        case Kind::DateTime: return v;
        case Kind::Float: return Variant(rtl::TDateTime(v.asFloat()));
        case Kind::Integer: return Variant(rtl::TDateTime(static_cast<double>(v.asInt())));
        case Kind::String: {
            std::string s = rtl::Trim(v.asString());
            if (s.empty()) return Variant();
            rtl::TDateTime t;
            if (ParseAnyDate(s, t)) return Variant(t);
            throw rtl::EConvertError("'" + rtl::MessageText(v.asString()) + "' não é uma data válida");
        }
        default: break;
        }
        break;
    case Storage::Text: {
        // Floats use `FloatToStr`, every other kind the `TextOf` text; a positive `Size` cuts in
        // UTF-8 characters, not bytes.
        std::string s = v.kind() == Kind::Float ? rtl::FloatToStr(v.asFloat()) : TextOf(def.DataType, v);
        if (def.Size > 0) s = rtl::Utf8Truncate(s, static_cast<std::size_t>(def.Size));
        return Variant(std::move(s));
    }
    }
    // Reached by a kind a storage does not take, for example a Boolean written to a date field.
    throw rtl::EConvertError("Valor inválido para o campo '" + def.Name + "'");
}

KeyValue KeyFor(const Column& c, const Variant& v, bool strict) {
    KeyValue k;
    if (v.IsNull()) return k;
    auto num = [&](double d) {
        k.kind = KeyValue::Kind::Num;
        k.d = d;
    };
    auto inum = [&](std::int64_t i) {
        k.kind = KeyValue::Kind::Num;
        k.isInt = true;
        k.i = i;
        k.d = static_cast<double>(i);
    };
    auto text = [&](std::string s) {
        k.kind = KeyValue::Kind::Text;
        k.s = std::move(s);
    };
    // Without strict, the value stays a text key, which never compares equal to a number or date
    // cell.
    auto bad = [&]() {
        if (strict)
            throw rtl::EDatabaseError("Valor '" + v.asString() + "' inválido para o campo '" + c.def.Name + "'");
        text(v.asString());
    };
    switch (c.storage) {
    case Storage::Int:
    case Storage::Real:
    case Storage::Date:
        // Numbers and dates share every key but the one read from text.
        switch (v.kind()) {
        case Kind::Integer: inum(v.asInt()); break;
        case Kind::Float: num(v.asFloat()); break;
        // Booleans become the integers 0 and 1 that boolean fields hold.
        case Kind::Boolean: inum(v.asBool() ? 1 : 0); break;
        case Kind::DateTime: num(v.asDateTime().serial); break;
        case Kind::String:
            if (c.storage == Storage::Date) {
                rtl::TDateTime t;
                if (ParseAnyDate(v.asString(), t))
                    num(t.serial);
                else
                    bad();
            } else {
                double d;
                bool b;
                // Numeric text is parsed as a float even for integer columns, so "10" makes a
                // double key 10.0 without `isInt`.
                if (rtl::TryStrToFloat(rtl::Trim(v.asString()), d))
                    num(d);
                else if (IsBooleanType(c.def.DataType) && TextToBool(v.asString(), b))
                    inum(b ? 1 : 0);
                else
                    bad();
            }
            break;
        // Any remaining kind becomes an empty text key.
        default: text("");
        }
        break;
    case Storage::Text:
        switch (v.kind()) {
        case Kind::Integer: text(rtl::IntToStr(v.asInt())); break;
        case Kind::Float: text(NumberKeyText(v.asFloat())); break;
        case Kind::Boolean: text(BoolText(v.asBool())); break;
        case Kind::DateTime:
            // A date-time searched in a text column is written with its date and time.
            text(TextOf(c.def.DataType == TFieldType::ftString ? TFieldType::ftDateTime : c.def.DataType, v));
            break;
        case Kind::String: text(v.asString()); break;
        default: text("");
        }
        break;
    }
    return k;
}

template <class T>
static int Cmp(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Date-times compare equal within half a millisecond, so a value that went through text
// (a filter literal, a key typed by the user) still matches the stored serial.
static int CmpDate(double a, double b) {
    // Half a millisecond in days is 0.5 / 86400000, about 5.8e-9.
    if (std::fabs(a - b) < 0.5 / 86400000.0) return 0;
    return a < b ? -1 : 1;
}

int CompareCell(const Column& c, std::uint32_t r, const KeyValue& k) {
    bool cn = c.nulls.Get(r);
    // A null key equals only a null cell and sorts before any non-null cell.
    if (k.kind == KeyValue::Kind::Null) return cn ? 0 : 1;
    if (cn) return -1;
    switch (c.storage) {
    case Storage::Int:
        if (k.kind == KeyValue::Kind::Text) return -1;
        // An integer key is compared in 64 bits, so 2^53 + 1 stays above 2^53 where doubles would
        // make them equal.
        if (k.isInt) return Cmp(c.ints[r], k.i);
        return Cmp(static_cast<double>(c.ints[r]), k.d);
    case Storage::Real:
        if (k.kind == KeyValue::Kind::Text) return -1;
        return Cmp(c.reals[r], k.d);
    case Storage::Date:
        if (k.kind == KeyValue::Kind::Text) return -1;
        return CmpDate(c.reals[r], k.d);
    case Storage::Text:
        // A text cell sorts after a number key, mirroring the -1 that numeric cells give a text
        // key.
        if (k.kind == KeyValue::Kind::Num) return 1;
        {
            int x = c.Text(r).compare(k.s);
            return x < 0 ? -1 : (x > 0 ? 1 : 0);
        }
    }
    return 0;
}

}  // namespace korm::detail
