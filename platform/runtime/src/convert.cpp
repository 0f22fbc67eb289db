/*
 * Implements the pt-BR conversions declared in convert.h on a few private parsers: ParseInt64 and
 * ParseInt32 for integers, ParseFloat for numbers, and ParseDatePart and ParseTimePart for dates
 * and times. Each group of public functions shares one parser. The strict form throws
 * EConvertError, the Def form returns the default, and the Try form passes on the parser's result.
 * The Var readers dispatch on Variant::Kind, reuse the strict conversions for text, and raise
 * EInvalidCast for kinds that have no meaning as the target.
 */
#include "runtime/convert.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "decimal.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace rtl {

namespace {

// Each message quotes the offending text through MessageText, so long or multi-line input stays
// one bounded line.
[[noreturn]] void ThrowInvalidInteger(const std::string& s) {
    throw EConvertError("'" + MessageText(s) + "' não é um valor inteiro válido");
}
[[noreturn]] void ThrowInvalidFloat(const std::string& s) {
    throw EConvertError("'" + MessageText(s) + "' não é um valor de ponto flutuante válido");
}
[[noreturn]] void ThrowInvalidDate(const std::string& s) {
    throw EConvertError("'" + MessageText(s) + "' não é uma data válida");
}
[[noreturn]] void ThrowInvalidDateTime(const std::string& s) {
    throw EConvertError("'" + MessageText(s) + "' não é uma data e hora válida");
}

// Integer text: leading blanks, an optional sign, decimal digits and nothing after them.
// Trailing blanks are not accepted ("5 " is no integer, " 5" is 5), as in the class library we stand in for.
bool ParseInt64(const std::string& s, std::int64_t& out) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    // A sign must be followed directly by digits, so "-" and "- 5" are rejected.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i >= s.size()) return false;
    std::uint64_t v = 0;
    // The negative limit is one larger because -9223372036854775808 fits in int64 while its
    // positive counterpart does not.
    const std::uint64_t limit = neg ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c < '0' || c > '9') return false;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Checks before multiplying that v*10+digit stays within limit. For a positive text with v
        // = 922337203685477580 and digit 8, (limit-8)/10 = 922337203685477579 < v, so the text is
        // rejected instead of wrapping; digit 7 still passes.
        if (v > (limit - digit) / 10) return false;
        v = v * 10 + digit;
    }
    // Negating in unsigned arithmetic lets 2^63 become the smallest int64 without a signed
    // overflow.
    out = neg ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return true;
}

bool ParseInt32(const std::string& s, int& out) {
    std::int64_t v;
    // A value parsed as 64-bit but outside int's range fails like any other bad text, so
    // "3000000000" is no int but is a valid Int64.
    if (!ParseInt64(s, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

// Float text in pt-BR: blanks around, sign, digits with "," as decimal separator, optional
// "." thousands groups of three when a "," is present, an optional exponent. A text with no
// "," and a single "." reads the "." as the decimal point (the form numbers take in SQL and
// in database text columns).
bool ParseFloat(const std::string& text, double& out) {
    // Unlike the integer parser, this one trims blanks on both sides.
    std::string s = Trim(text);
    if (s.empty()) return false;
    // The first 'e' or 'E' splits mantissa from exponent. A second one lands in the exponent and
    // fails its digit check, so "1e2e3" is rejected.
    std::size_t expPos = s.find_first_of("eE");
    std::string mant = s.substr(0, expPos);
    std::string exp = expPos == std::string::npos ? "" : s.substr(expPos + 1);

    std::string normal;  // mantissa in C form
    std::size_t i = 0;
    if (i < mant.size() && (mant[i] == '+' || mant[i] == '-')) normal += mant[i++];
    std::string body = mant.substr(i);
    std::size_t comma = body.find(',');
    std::size_t dots = 0;
    for (char c : body) dots += c == '.';
    std::string intPart, fracPart;
    // With a comma present, every '.' must sit in the integer part as a thousands separator:
    // "1.234,5" reads as 1234.5, but "1,2.3" fails.
    if (comma != std::string::npos) {
        intPart = body.substr(0, comma);
        fracPart = body.substr(comma + 1);
        if (fracPart.find_first_of(",.") != std::string::npos) return false;
    } else if (dots == 1) {
        std::size_t dot = body.find('.');
        intPart = body.substr(0, dot);
        fracPart = body.substr(dot + 1);
        dots = 0;
    } else {
        // With no comma and two or more dots, the dots are thousands separators: "1.234.567" reads
        // as 1234567.
        intPart = body;
    }
    if (dots > 0) {
        // Thousands groups: 1-3 digits, then groups of exactly three.
        std::vector<std::string> groups = SplitString(intPart, '.');
        // "12.345,6" passes with groups "12" and "345". "1234.567,0" and ".123,0" fail on the
        // first group, and "1.23,0" fails on a later one.
        if (groups[0].empty() || groups[0].size() > 3) return false;
        for (std::size_t g = 1; g < groups.size(); ++g)
            if (groups[g].size() != 3) return false;
        std::string joined;
        for (const auto& g : groups) joined += g;
        intPart = joined;
    }
    // Rejects a bare sign or separator such as "-" or ",".
    if (intPart.empty() && fracPart.empty()) return false;
    for (char c : intPart + fracPart)
        if (c < '0' || c > '9') return false;
    // An empty integer part becomes "0", so ",5" is handed on as "0.5".
    normal += (intPart.empty() ? "0" : intPart);
    if (!fracPart.empty()) normal += "." + fracPart;
    if (expPos != std::string::npos) {
        std::size_t k = 0;
        if (k < exp.size() && (exp[k] == '+' || exp[k] == '-')) ++k;
        // An exponent needs at least one digit after its optional sign, so "1e" and "1e+" fail.
        if (k >= exp.size()) return false;
        for (; k < exp.size(); ++k)
            if (exp[k] < '0' || exp[k] > '9') return false;
        normal += "e" + exp;
    }
    errno = 0;
    double v = std::strtod(normal.c_str(), nullptr);
    // An exponent that overflows makes strtod return infinity, which is rejected here, so "1e999"
    // is no number.
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

// 1 or 2 digits for day and month, 4 (or 2) for the year.
bool ParseNumberField(const std::string& s, std::size_t& i, int maxDigits, int& v, int& count) {
    // Reading stops at maxDigits, and any further digit is left for the caller's next check. A day
    // of "123/" stops after "12" and then fails for want of '/'.
    v = 0;
    count = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && count < maxDigits) {
        v = v * 10 + (s[i++] - '0');
        ++count;
    }
    return count > 0;
}

bool ParseDatePart(const std::string& s, std::size_t& i, TDateTime& out) {
    int d, m, y, nd, nm, ny;
    if (!ParseNumberField(s, i, 2, d, nd) || i >= s.size() || s[i++] != '/') return false;
    if (!ParseNumberField(s, i, 2, m, nm) || i >= s.size() || s[i++] != '/') return false;
    if (!ParseNumberField(s, i, 4, y, ny) || (ny != 2 && ny != 4)) return false;
    // For two-digit years, "01/02/49" is 2049 and "01/02/50" is 1950. Years of one or three digits
    // are rejected.
    if (ny == 2) y += y < 50 ? 2000 : 1900;
    // Checked before EncodeDate so that an impossible date such as 31/02/2024 returns false
    // instead of letting EncodeDate throw.
    if (!IsValidDate(y, m, d)) return false;
    out = EncodeDate(y, m, d);
    return true;
}

bool ParseTimePart(const std::string& s, std::size_t& i, TDateTime& out) {
    int h, n, sec = 0, nh, nn, ns;
    // Hours and minutes are required and seconds are optional.
    if (!ParseNumberField(s, i, 2, h, nh) || i >= s.size() || s[i++] != ':') return false;
    if (!ParseNumberField(s, i, 2, n, nn)) return false;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!ParseNumberField(s, i, 2, sec, ns)) return false;
    }
    // These range checks make "24:00" or "12:60" fail before they reach EncodeTime.
    if (h > 23 || n > 59 || sec > 59) return false;
    out = EncodeTime(h, n, sec, 0);
    return true;
}

bool ParseDate(const std::string& text, TDateTime& out) {
    std::string s = Trim(text);
    std::size_t i = 0;
    // The whole trimmed text must be used up, so "01/02/2024 10:00" is not a date here.
    return ParseDatePart(s, i, out) && i == s.size();
}

bool ParseDateTime(const std::string& text, TDateTime& out) {
    std::string s = Trim(text);
    std::size_t i = 0;
    TDateTime date;
    if (!ParseDatePart(s, i, date)) return false;
    if (i == s.size()) {
        out = date;
        return true;
    }
    // At least one blank must separate date and time, and any extra blanks are skipped.
    if (s[i] != ' ') return false;
    while (i < s.size() && s[i] == ' ') ++i;
    TDateTime time;
    if (!ParseTimePart(s, i, time) || i != s.size()) return false;
    int h, n, sec, ms;
    // The two serials are combined by decoding both into their parts and calling EncodeDateTime,
    // with seconds kept and milliseconds set to 0.
    DecodeTime(time, h, n, sec, ms);
    int y, m, d;
    DecodeDate(date, y, m, d);
    out = EncodeDateTime(y, m, d, h, n, sec, 0);
    return true;
}

}  // namespace

int StrToInt(const std::string& s) {
    int v;
    if (!ParseInt32(s, v)) ThrowInvalidInteger(s);
    return v;
}

int StrToIntDef(const std::string& s, int def) {
    int v;
    return ParseInt32(s, v) ? v : def;
}

bool TryStrToInt(const std::string& s, int& out) { return ParseInt32(s, out); }

std::int64_t StrToInt64(const std::string& s) {
    std::int64_t v;
    if (!ParseInt64(s, v)) ThrowInvalidInteger(s);
    return v;
}

std::int64_t StrToInt64Def(const std::string& s, std::int64_t def) {
    std::int64_t v;
    return ParseInt64(s, v) ? v : def;
}

double StrToFloat(const std::string& s) {
    double v;
    if (!ParseFloat(s, v)) ThrowInvalidFloat(s);
    return v;
}

double StrToFloatDef(const std::string& s, double def) {
    double v;
    return ParseFloat(s, v) ? v : def;
}

bool TryStrToFloat(const std::string& s, double& out) { return ParseFloat(s, out); }

std::string IntToStr(std::int64_t v) { return std::to_string(v); }

std::string FloatToStr(double v) {
    // NaN and the infinities come out as fixed words instead of digits.
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    // Fifteen significant digits, as the class library's general float text. When the shortest
    // text that reads back as v has at most fifteen digits, rounding v to fifteen digits gives
    // those same digits, so they are laid out directly; only longer ones go through printf.
    if (v == 0) return "0";
    {
        char digits[32];
        // to_chars in scientific format with no precision gives the shortest digits that read back
        // as v, so 1234.5 becomes "1.2345e+03".
        const auto res = std::to_chars(digits, digits + sizeof digits, std::fabs(v), std::chars_format::scientific);
        const char* e = std::find(digits, res.ptr, 'e');
        std::string mantissa;  // significant digits, trailing zeros dropped
        for (const char* p = digits; p < e; ++p)
            if (*p != '.') mantissa += *p;
        while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.size() <= 15) {
            const char* x = e + 1;
            const bool negExp = *x == '-';
            if (*x == '+' || *x == '-') ++x;
            int exponent = 0;
            std::from_chars(x, res.ptr, exponent);
            if (negExp) exponent = -exponent;
            const int n = static_cast<int>(mantissa.size());
            std::string out = v < 0 ? "-" : "";
            // Decimal exponents from -4 to 14 get the plain layout, and all others get E notation.
            // Mantissa "12345" with exponent 3 gives point 4 and "1234,5". Mantissa "1" with
            // exponent -3 gives point -2 and "0,001". Mantissa "1" with exponent 2 gives "100".
            if (exponent >= -4 && exponent < 15) {
                const int point = exponent + 1;  // digits before the decimal comma
                if (point <= 0) {
                    out += "0,";
                    out.append(static_cast<std::size_t>(-point), '0');
                    out += mantissa;
                } else if (point >= n) {
                    out += mantissa;
                    out.append(static_cast<std::size_t>(point - n), '0');
                } else {
                    out.append(mantissa, 0, static_cast<std::size_t>(point));
                    out += ',';
                    out.append(mantissa, static_cast<std::size_t>(point));
                }
            } else {
                out += mantissa[0];
                if (n > 1) {
                    out += ',';
                    out.append(mantissa, 1);
                }
                // 1e20 has mantissa "1" and exponent 20, giving "1E20". 1.5e-7 gives "1,5E-7".
                out += 'E';
                out += std::to_string(exponent);
            }
            return out;
        }
    }
    // Reached when the shortest form needs 16 or 17 digits. %.15G rounds, so 0.1 + 0.2, whose
    // shortest form is 0.30000000000000004, prints "0.3" and becomes "0,3".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s = buf;
    if (s == "-0") s = "0";
    std::size_t e = s.find('E');
    std::string mant = s.substr(0, e);
    std::string exp;
    if (e != std::string::npos) {
        // "1E+20" -> "1E20", "1E-05" -> "1E-5"
        std::string x = s.substr(e + 1);
        bool neg = x[0] == '-';
        std::size_t k = (x[0] == '+' || x[0] == '-') ? 1 : 0;
        while (k + 1 < x.size() && x[k] == '0') ++k;
        exp = std::string("E") + (neg ? "-" : "") + x.substr(k);
    }
    for (char& c : mant)
        if (c == '.') c = ',';
    return mant + exp;
}

TDateTime StrToDate(const std::string& s) {
    TDateTime t;
    if (!ParseDate(s, t)) ThrowInvalidDate(s);
    return t;
}

bool TryStrToDate(const std::string& s, TDateTime& out) { return ParseDate(s, out); }

TDateTime StrToDateDef(const std::string& s, TDateTime def) {
    TDateTime t;
    return ParseDate(s, t) ? t : def;
}

TDateTime StrToDateTime(const std::string& s) {
    TDateTime t;
    if (!ParseDateTime(s, t)) ThrowInvalidDateTime(s);
    return t;
}

std::string DateToStr(TDateTime d) {
    // Printed for most rows of most reports: laid out directly, as the picture would.
    int y, m, day;
    DecodeDate(d, y, m, day);
    // A year outside 1..9999 would not fit the four fixed digits below, so it goes through the
    // general picture.
    if (y < 1 || y > 9999) return FormatDateTime("dd/mm/yyyy", d);
    // Day and month are zero-padded to two digits and the year to four, so 5 March 2024 is
    // "05/03/2024".
    char out[10] = {
        static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10),     '/',
        static_cast<char>('0' + m / 10),   static_cast<char>('0' + m % 10),       '/',
        static_cast<char>('0' + y / 1000), static_cast<char>('0' + y / 100 % 10), static_cast<char>('0' + y / 10 % 10),
        static_cast<char>('0' + y % 10)};
    return std::string(out, sizeof out);
}

// HasTime picks the form, so a value at midnight prints as the date only.
std::string DateTimeToStr(TDateTime d) { return HasTime(d) ? FormatDateTime("dd/mm/yyyy hh:nn:ss", d) : DateToStr(d); }

namespace {
[[noreturn]] void ThrowVariantCast() { throw EInvalidCast("Conversão de tipo de variante inválida"); }
}  // namespace

std::string VarToStr(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Null: return "";
    // Booleans print as "True" or "False", the same words VarToBool reads back.
    case Variant::Kind::Boolean: return v.asBool() ? "True" : "False";
    case Variant::Kind::Integer: return IntToStr(v.asInt());
    case Variant::Kind::Float: return FloatToStr(v.asFloat());
    case Variant::Kind::String: return v.asString();
    case Variant::Kind::DateTime: return DateTimeToStr(v.asDateTime());
    case Variant::Kind::Array: break;
    }
    ThrowVariantCast();
}

std::int64_t VarToInt(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Null: return 0;
    case Variant::Kind::Boolean: return v.asBool() ? 1 : 0;
    case Variant::Kind::Integer: return v.asInt();
    case Variant::Kind::Float: {
        // Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3. The bounds keep the cast
        // within int64 range, and a NaN result fails both comparisons and is rejected.
        double r = RoundHalfAway(v.asFloat(), 0);
        if (!(r >= -9.2e18 && r <= 9.2e18)) ThrowVariantCast();
        return static_cast<std::int64_t>(r);
    }
    // Text must be a strict integer, so "12,0" or "12 " raise EConvertError, not EInvalidCast.
    case Variant::Kind::String: return StrToInt64(v.asString());
    // A date-time gives its day serial truncated toward zero, which drops the time of day.
    case Variant::Kind::DateTime: return static_cast<std::int64_t>(std::trunc(v.asDateTime().serial));
    case Variant::Kind::Array: break;
    }
    ThrowVariantCast();
}

double VarToFloat(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Null: return 0.0;
    case Variant::Kind::Boolean: return v.asBool() ? 1.0 : 0.0;
    case Variant::Kind::Integer: return static_cast<double>(v.asInt());
    case Variant::Kind::Float: return v.asFloat();
    // Text goes through the pt-BR parser, so "1.234,5" yields 1234.5.
    case Variant::Kind::String: return StrToFloat(v.asString());
    case Variant::Kind::DateTime: return v.asDateTime().serial;
    case Variant::Kind::Array: break;
    }
    ThrowVariantCast();
}

TDateTime VarToDateTime(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Null: return TDateTime(0.0);
    case Variant::Kind::Integer: return TDateTime(static_cast<double>(v.asInt()));
    case Variant::Kind::Float: return TDateTime(v.asFloat());
    // Text accepts "dd/mm/yyyy" with an optional time. Booleans, like arrays, fall through to
    // EInvalidCast.
    case Variant::Kind::String: return StrToDateTime(v.asString());
    case Variant::Kind::DateTime: return v.asDateTime();
    case Variant::Kind::Boolean:
    case Variant::Kind::Array: break;
    }
    ThrowVariantCast();
}

bool VarToBool(const Variant& v) {
    switch (v.kind()) {
    case Variant::Kind::Null: return false;
    case Variant::Kind::Boolean: return v.asBool();
    case Variant::Kind::Integer: return v.asInt() != 0;
    case Variant::Kind::Float: return v.asFloat() != 0.0;
    case Variant::Kind::String: {
        // Blanks are trimmed before matching, so " true " is true. A text that is neither word nor
        // an integer, such as "sim", raises EConvertError.
        const std::string t = Trim(v.asString());
        if (SameText(t, "True")) return true;
        if (SameText(t, "False")) return false;
        std::int64_t n;
        // Any integer counts: "0" is false and "-3" is true.
        if (ParseInt64(t, n)) return n != 0;
        throw EConvertError("'" + MessageText(v.asString()) + "' não é um valor booleano válido");
    }
    // Dates and arrays are not read as booleans and raise EInvalidCast.
    case Variant::Kind::DateTime:
    case Variant::Kind::Array: break;
    }
    ThrowVariantCast();
}

}  // namespace rtl
