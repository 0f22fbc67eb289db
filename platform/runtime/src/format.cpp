#include "runtime/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "decimal.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"

namespace rtl {

namespace detail {

Decimal ToDecimal(double v) {
    Decimal d;
    if (v == 0 || !std::isfinite(v)) return d;
    d.neg = v < 0;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const char* e = std::find(buf, res.ptr, 'e');  // e.g. "2.675e+00"
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') d.digits += *p;
    const char* x = e + 1;
    const bool negExp = *x == '-';
    if (*x == '+' || *x == '-') ++x;
    int exponent = 0;
    std::from_chars(x, res.ptr, exponent);
    d.point = (negExp ? -exponent : exponent) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

void RoundDecimal(Decimal& d, int decimals) {
    long keep = static_cast<long>(d.point) + decimals;
    if (keep >= static_cast<long>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        long i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.point = 0;
}

void SplitDecimal(const Decimal& d, int decimals, std::string& intDigits, std::string& fracDigits) {
    intDigits.clear();
    fracDigits.clear();
    auto digitAt = [&](long i) {
        return i >= 0 && i < static_cast<long>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
    };
    if (!d.digits.empty())
        for (long i = 0; i < d.point; ++i) intDigits += digitAt(i);
    for (long i = 0; i < decimals; ++i) fracDigits += digitAt(d.point + i);
}

}  // namespace detail

namespace {

using detail::Decimal;

struct Token {
    enum Kind { Digit, Point, Literal } kind;
    char placeholder = 0;  // '0' or '#'
    std::string text;      // literal text
};

struct Section {
    std::vector<Token> tokens;
    bool thousands = false;
    int intPlaceholders = 0;
    int minIntDigits = 0;  // placeholders from the first integer '0' to the point
    int fracPlaceholders = 0;
    int minFracDigits = 0;  // up to the last fraction '0'
    bool hasDigits = false;
    bool empty = true;  // the section's text is empty ("0.00;;" has an empty negative section)
};

Section ParseSection(const std::string& p) {
    Section s;
    s.empty = p.empty();
    bool afterPoint = false;
    int firstZero = -1;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '0' || c == '#') {
            s.hasDigits = true;
            s.tokens.push_back({Token::Digit, c, {}});
            if (afterPoint) {
                ++s.fracPlaceholders;
                if (c == '0') s.minFracDigits = s.fracPlaceholders;
            } else {
                if (c == '0' && firstZero < 0) firstZero = s.intPlaceholders;
                ++s.intPlaceholders;
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            s.tokens.push_back({Token::Point, 0, {}});
        } else if (c == ',') {
            s.thousands = true;
        } else if (c == '"' || c == '\'') {
            std::size_t close = p.find(c, i + 1);
            if (close == std::string::npos) close = p.size();
            s.tokens.push_back({Token::Literal, 0, p.substr(i + 1, close - i - 1)});
            i = close;
        } else {
            // Any other byte (UTF-8 continuation bytes included) is copied as it stands.
            s.tokens.push_back({Token::Literal, 0, std::string(1, c)});
        }
    }
    if (firstZero >= 0) s.minIntDigits = s.intPlaceholders - firstZero;
    return s;
}

// Splits at ';' outside quotes.
std::vector<std::string> SplitSections(const std::string& pattern) {
    std::vector<std::string> out(1);
    char quote = 0;
    for (char c : pattern) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

std::string Render(const Section& s, const Decimal& value, bool minus) {
    std::string intDigits, fracDigits;
    detail::SplitDecimal(value, s.fracPlaceholders, intDigits, fracDigits);
    while (static_cast<int>(intDigits.size()) < s.minIntDigits) intDigits.insert(intDigits.begin(), '0');
    // Optional trailing fraction digits are dropped when they are zeros.
    std::size_t fracShown = fracDigits.size();
    while (fracShown > static_cast<std::size_t>(s.minFracDigits) && fracDigits[fracShown - 1] == '0') --fracShown;

    const int len = static_cast<int>(intDigits.size());
    std::string out;
    if (minus) out += '-';
    int intIndex = 0, fracIndex = 0;
    bool afterPoint = false;
    auto emitIntDigit = [&](int i) {
        out += intDigits[static_cast<std::size_t>(i)];
        int remaining = len - 1 - i;
        if (s.thousands && remaining > 0 && remaining % 3 == 0) out += '.';
    };
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case Token::Digit:
            if (!afterPoint) {
                // Placeholder k (of P) shows digit k - (P - len); the first one also shows
                // every digit that has no placeholder of its own.
                int first = intIndex - (s.intPlaceholders - len);
                if (intIndex == 0)
                    for (int i = 0; i < first; ++i) emitIntDigit(i);
                if (first >= 0) emitIntDigit(first);
                ++intIndex;
            } else {
                if (static_cast<std::size_t>(fracIndex) < fracShown)
                    out += fracDigits[static_cast<std::size_t>(fracIndex)];
                ++fracIndex;
            }
            break;
        case Token::Point:
            afterPoint = true;
            if (s.intPlaceholders == 0)
                for (int i = 0; i < len; ++i) emitIntDigit(i);
            if (fracShown > 0) out += ',';
            break;
        case Token::Literal: out += t.text; break;
        }
    }
    return out;
}

// A report formats every amount of every row with the same few pictures: each is parsed once
// per thread and kept. The cache is emptied when it grows past a bound, so pictures built from
// data cannot make it grow without end.
const std::vector<Section>& CompiledPicture(const std::string& pattern) {
    constexpr std::size_t kMaxPictures = 64;
    thread_local std::unordered_map<std::string, std::vector<Section>> cache;
    thread_local const std::string* lastPattern = nullptr;
    thread_local const std::vector<Section>* lastSections = nullptr;
    if (lastPattern && *lastPattern == pattern) return *lastSections;
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        if (cache.size() >= kMaxPictures) cache.clear();
        std::vector<Section> sections;
        for (const std::string& text : SplitSections(pattern)) sections.push_back(ParseSection(text));
        it = cache.emplace(pattern, std::move(sections)).first;
    }
    lastPattern = &it->first;
    lastSections = &it->second;
    return it->second;
}

}  // namespace

std::string FormatFloat(const std::string& pattern, double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (pattern.empty()) return FloatToStr(value);

    const std::vector<Section>& sections = CompiledPicture(pattern);
    const bool negative = value < 0;
    std::size_t which = (negative && sections.size() >= 2 && !sections[1].empty) ? 1 : 0;

    Decimal d = detail::ToDecimal(value);
    detail::RoundDecimal(d, sections[which].fracPlaceholders);
    const bool zero = d.digits.empty();
    if (zero && sections.size() >= 3 && !sections[2].empty) return Render(sections[2], Decimal{}, false);
    if (zero && which == 1) {
        // Nothing negative is left to show: fall back to the positive section, so that
        // "0.00;(0.00)" prints "0,00" for -0.001 rather than "(0,00)".
        which = 0;
        d = detail::ToDecimal(value);
        detail::RoundDecimal(d, sections[0].fracPlaceholders);
    }
    // The minus sign is written only by the positive section and only when something
    // non-zero is left after rounding: -0.001 prints "0,00", never "-0,00".
    return Render(sections[which], d, negative && which == 0 && !d.digits.empty());
}

namespace {

const char* const kMonthShort[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
const char* const kMonthLong[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                  "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char* const kDayShort[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const kDayLong[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                "quinta-feira", "sexta-feira",   "sábado"};

std::string Pad(int v, int width) {
    std::string s = std::to_string(v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return s;
}

}  // namespace

std::string FormatDateTime(const std::string& pattern, TDateTime t) {
    int y, mo, d, h, n, s, ms;
    DecodeDate(t, y, mo, d);
    DecodeTime(t, h, n, s, ms);
    std::string out;
    bool lastWasHour = false;
    std::size_t i = 0;
    auto run = [&](char c) {
        std::size_t k = i;
        while (k < pattern.size() && (pattern[k] | 0x20) == c) ++k;
        return k - i;
    };
    while (i < pattern.size()) {
        char c = pattern[i];
        char lc = static_cast<char>(c | 0x20);
        if (c == '"' || c == '\'') {
            std::size_t close = pattern.find(c, i + 1);
            if (close == std::string::npos) close = pattern.size();
            out += pattern.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        std::size_t len = (lc >= 'a' && lc <= 'z') ? run(lc) : 0;
        switch (lc) {
        case 'd':
            if (len == 1)
                out += std::to_string(d);
            else if (len == 2)
                out += Pad(d, 2);
            else if (len == 3)
                out += kDayShort[DayOfWeek(t) - 1];
            else
                out += kDayLong[DayOfWeek(t) - 1];
            lastWasHour = false;
            break;
        case 'm':
            if (lastWasHour && len <= 2) {
                out += len == 1 ? std::to_string(n) : Pad(n, 2);
            } else if (len == 1)
                out += std::to_string(mo);
            else if (len == 2)
                out += Pad(mo, 2);
            else if (len == 3)
                out += kMonthShort[mo - 1];
            else
                out += kMonthLong[mo - 1];
            lastWasHour = false;
            break;
        case 'y':
            out += len <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
            lastWasHour = false;
            break;
        case 'h':
            out += len == 1 ? std::to_string(h) : Pad(h, 2);
            lastWasHour = true;
            break;
        case 'n':
            out += len == 1 ? std::to_string(n) : Pad(n, 2);
            lastWasHour = false;
            break;
        case 's':
            out += len == 1 ? std::to_string(s) : Pad(s, 2);
            lastWasHour = false;
            break;
        case 'z':
            out += len >= 3 ? Pad(ms, 3) : std::to_string(ms);
            lastWasHour = false;
            break;
        default:
            out += c;
            len = 1;
            break;
        }
        i += len;
    }
    return out;
}

std::string Format(const std::string& pattern, const std::vector<std::string>& args) {
    auto invalid = [&]() -> EConvertError {
        return EConvertError("Formato '" + pattern + "' inválido ou incompatível com o argumento");
    };
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (i + 1 >= pattern.size()) throw invalid();
        char c = pattern[++i];
        if (c == '%') {
            out += '%';
        } else if (c == 's' || c == 'S') {
            if (next >= args.size()) throw invalid();
            out += args[next++];  // arguments are copied, never scanned for directives
        } else {
            throw invalid();
        }
    }
    if (next != args.size()) throw invalid();
    return out;
}

double RoundHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    Decimal d = detail::ToDecimal(value);
    detail::RoundDecimal(d, decimals);
    if (d.digits.empty()) return 0.0;
    std::string text = (d.neg ? "-0." : "0.") + d.digits + "e" + std::to_string(d.point);
    return std::strtod(text.c_str(), nullptr);
}

int MoneySign(double value) {
    double r = RoundHalfAway(value, 2);
    return (r > 0) - (r < 0);
}

int CompareMoney(double a, double b) {
    double ra = RoundHalfAway(a, 2), rb = RoundHalfAway(b, 2);
    return (ra > rb) - (ra < rb);
}

std::string IntToHex(std::uint32_t v, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), hex[v & 0xF]);
        v >>= 4;
    } while (v);
    while (static_cast<int>(out.size()) < digits) out.insert(out.begin(), '0');
    return out;
}

}  // namespace rtl
