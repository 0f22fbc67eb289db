#include "runtime/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "decimal.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"

namespace rtl {

namespace detail {

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The shortest digits of a number with few decimals (amounts, rates, codes) found without the
// general shortest-text algorithm: the first k for which some integer m gives m / 10^k == a.
// Below 2^50 for a * 10^k, the rounding interval of a spans less than a quarter of 10^-k and
// the product is off by at most 1/8, so the integer nearest to the product is the only k-digit
// candidate: the k found is the least, and m / 10^k the one decimal with it that reads back
// as a, which is what the general algorithm gives. Outside that range it reports failure.
// A true candidate lies within a * 10^k * 2^-52 of the product (half an ulp of a, scaled,
// plus the product's own rounding), so a value with many digits is turned down at each k by
// a subtraction instead of a division.
bool ShortFraction(double a, Decimal& d) {
    constexpr double kLimit = 1125899906842624.0;        // 2^50
    constexpr double kSlack = 1.0 / 2251799813685248.0;  // 2^-51: twice the bound above
    for (int k = 0; k <= 17; ++k) {
        const double scaled = a * kPow10[k];
        if (!(scaled < kLimit)) return false;
        const auto m = static_cast<std::int64_t>(scaled + 0.5);
        if (std::fabs(scaled - static_cast<double>(m)) > scaled * kSlack + 1e-300) continue;
        if (static_cast<double>(m) / kPow10[k] != a) continue;
        char buf[24];
        const char* end = std::to_chars(buf, buf + sizeof buf, m).ptr;
        const int n = static_cast<int>(end - buf);
        while (end > buf + 1 && end[-1] == '0') --end;
        d.count = static_cast<int>(end - buf);
        std::copy(static_cast<const char*>(buf), end, d.digits);
        d.point = n - k;
        return true;
    }
    return false;
}

}  // namespace

Decimal ToDecimal(double v) {
    Decimal d;
    if (v == 0 || !std::isfinite(v)) return d;
    d.neg = v < 0;
    if (ShortFraction(std::fabs(v), d)) return d;
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const char* e = std::find(buf, res.ptr, 'e');  // e.g. "2.675e+00"
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    const char* x = e + 1;
    const bool negExp = *x == '-';
    if (*x == '+' || *x == '-') ++x;
    int exponent = 0;
    std::from_chars(x, res.ptr, exponent);
    d.point = (negExp ? -exponent : exponent) + 1;
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

void RoundDecimal(Decimal& d, int decimals) {
    const long keep = static_cast<long>(d.point) + decimals;
    if (keep >= d.count) return;
    if (keep < 0) {
        d.count = 0;
        d.point = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.count = static_cast<int>(keep);
    if (up) {
        long i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // 9.99 -> 10.0: every digit carried, a leading one is added.
            std::copy_backward(d.digits, d.digits + d.count, d.digits + d.count + 1);
            d.digits[0] = '1';
            ++d.count;
            ++d.point;
        }
    }
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    if (d.count == 0) d.point = 0;
}

}  // namespace detail

namespace {

using detail::Decimal;

struct Token {
    enum Kind : unsigned char { Digit, Point, Literal } kind;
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
    std::size_t literalBytes = 0;
    // Plain: at most a literal before the digits and one after, none between them (the money,
    // code and rate pictures). Such a section is written in one pass, without its tokens.
    bool plain = false;
    bool hasPoint = false;
    std::string prefix, suffix;
    bool hasDigits = false;
    bool empty = true;  // the section's text is empty ("0.00;;" has an empty negative section)
};

Section ParseSection(std::string_view p) {
    Section s;
    s.empty = p.empty();
    bool afterPoint = false;
    int firstZero = -1;
    auto literal = [&](std::string_view text) {
        // Neighbouring literal bytes are kept as one text.
        if (!s.tokens.empty() && s.tokens.back().kind == Token::Literal)
            s.tokens.back().text += text;
        else
            s.tokens.push_back({Token::Literal, 0, std::string(text)});
        s.literalBytes += text.size();
    };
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
            if (close == std::string_view::npos) close = p.size();
            literal(p.substr(i + 1, close - i - 1));
            i = close;
        } else {
            // Any other byte (UTF-8 continuation bytes included) is copied as it stands.
            literal(p.substr(i, 1));
        }
    }
    if (firstZero >= 0) s.minIntDigits = s.intPlaceholders - firstZero;
    std::size_t first = 0, last = s.tokens.size();
    if (first < last && s.tokens[first].kind == Token::Literal) s.prefix = s.tokens[first++].text;
    if (first < last && s.tokens[last - 1].kind == Token::Literal) s.suffix = s.tokens[--last].text;
    s.plain = std::none_of(s.tokens.begin() + static_cast<std::ptrdiff_t>(first),
                           s.tokens.begin() + static_cast<std::ptrdiff_t>(last),
                           [](const Token& t) { return t.kind == Token::Literal; });
    s.hasPoint = std::any_of(s.tokens.begin(), s.tokens.end(), [](const Token& t) { return t.kind == Token::Point; });
    return s;
}

// Splits at ';' outside quotes.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
    std::vector<std::string_view> out;
    char quote = 0;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out.push_back(pattern.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    out.push_back(pattern.substr(begin));
    return out;
}

// Upper bound of the bytes Render writes for a value with intLen integer digits.
std::size_t RenderBound(const Section& s, int intLen) {
    const std::size_t len = static_cast<std::size_t>(std::max(intLen, s.minIntDigits));
    return 2 + len + len / 3 + static_cast<std::size_t>(s.fracPlaceholders) + s.literalBytes;
}

// Writes the value through the section at out (room for RenderBound bytes); returns the end.
char* Render(const Section& s, const Decimal& value, bool minus, char* out) {
    const int intLen = value.count > 0 && value.point > 0 ? value.point : 0;
    const int pad = std::max(0, s.minIntDigits - intLen);  // leading zeros the picture asks for
    const int len = intLen + pad;
    auto intDigit = [&](int i) { return i < pad ? '0' : value.At(i - pad); };
    auto fracDigit = [&](int k) { return value.At(static_cast<long>(value.point) + k); };
    // Optional trailing fraction digits are dropped when they are zeros.
    int fracShown = s.fracPlaceholders;
    while (fracShown > s.minFracDigits && fracDigit(fracShown - 1) == '0') --fracShown;

    if (minus) *out++ = '-';
    if (s.plain) {
        // The same text as the token walk below gives: every integer digit at the first
        // placeholder (or at the point when there is none), then the shown fraction digits.
        out = std::copy(s.prefix.begin(), s.prefix.end(), out);
        if (s.intPlaceholders > 0 || s.hasPoint) {
            for (int i = 0; i < len; ++i) {
                *out++ = intDigit(i);
                const int remaining = len - 1 - i;
                if (s.thousands && remaining > 0 && remaining % 3 == 0) *out++ = '.';
            }
            if (s.hasPoint && fracShown > 0) {
                *out++ = ',';
                for (int k = 0; k < fracShown; ++k) *out++ = fracDigit(k);
            }
        }
        return std::copy(s.suffix.begin(), s.suffix.end(), out);
    }
    int intIndex = 0, fracIndex = 0;
    bool afterPoint = false;
    auto emitIntDigit = [&](int i) {
        *out++ = intDigit(i);
        const int remaining = len - 1 - i;
        if (s.thousands && remaining > 0 && remaining % 3 == 0) *out++ = '.';
    };
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case Token::Digit:
            if (!afterPoint) {
                // Placeholder k (of P) shows digit k - (P - len); the first one also shows
                // every digit that has no placeholder of its own.
                const int first = intIndex - (s.intPlaceholders - len);
                if (intIndex == 0)
                    for (int i = 0; i < first; ++i) emitIntDigit(i);
                if (first >= 0) emitIntDigit(first);
                ++intIndex;
            } else {
                if (fracIndex < fracShown) *out++ = fracDigit(fracIndex);
                ++fracIndex;
            }
            break;
        case Token::Point:
            afterPoint = true;
            if (s.intPlaceholders == 0)
                for (int i = 0; i < len; ++i) emitIntDigit(i);
            if (fracShown > 0) *out++ = ',';
            break;
        case Token::Literal: out = std::copy(t.text.begin(), t.text.end(), out); break;
        }
    }
    return out;
}

std::string RenderText(const Section& s, const Decimal& value, bool minus) {
    const int intLen = value.count > 0 && value.point > 0 ? value.point : 0;
    const std::size_t bound = RenderBound(s, intLen);
    char local[128];
    if (bound <= sizeof local) return std::string(local, Render(s, value, minus, local));
    std::string out(bound, '\0');
    out.resize(static_cast<std::size_t>(Render(s, value, minus, out.data()) - out.data()));
    return out;
}

// Pictures are a few bytes long: compared in place, cheaper than a call to memcmp.
bool SameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Pictures are parsed once per thread and kept, keyed by their text. A report formats every
// row with the same few pictures, so the last ones used are compared first, byte for byte,
// before the text is hashed. The cache is emptied when it grows past a bound, so pictures
// built from data cannot make it grow without end.
template <class Compiled>
class PictureCache {
public:
    template <class Compile>
    const Compiled& Get(std::string_view pattern, Compile compile) {
        for (const Recent& r : recent_)
            if (r.compiled && SameBytes(r.text, pattern)) return *r.compiled;
        std::string key(pattern);
        auto it = map_.find(key);
        if (it == map_.end()) {
            if (map_.size() >= kMaxPictures) {
                map_.clear();
                recent_ = {};
            }
            it = map_.emplace(std::move(key), compile(pattern)).first;
        }
        recent_[next_] = {it->first, &it->second};
        next_ = (next_ + 1) % recent_.size();
        return it->second;
    }

private:
    static constexpr std::size_t kMaxPictures = 64;
    struct Recent {
        std::string_view text;  // the map's own key
        const Compiled* compiled = nullptr;
    };
    std::unordered_map<std::string, Compiled> map_;  // nodes never move: the views stay true
    std::array<Recent, 4> recent_{};
    std::size_t next_ = 0;
};

const std::vector<Section>& CompiledPicture(std::string_view pattern) {
    thread_local PictureCache<std::vector<Section>> cache;
    return cache.Get(pattern, [](std::string_view text) {
        std::vector<Section> sections;
        for (std::string_view part : SplitSections(text)) sections.push_back(ParseSection(part));
        return sections;
    });
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (pattern.empty()) return FloatToStr(value);

    const std::vector<Section>& sections = CompiledPicture(pattern);
    const bool negative = value < 0;
    std::size_t which = (negative && sections.size() >= 2 && !sections[1].empty) ? 1 : 0;

    Decimal d = detail::ToDecimal(value);
    detail::RoundDecimal(d, sections[which].fracPlaceholders);
    const bool zero = d.Zero();
    if (zero && sections.size() >= 3 && !sections[2].empty) return RenderText(sections[2], Decimal{}, false);
    if (zero && which == 1) {
        // Nothing negative is left to show: fall back to the positive section, so that
        // "0.00;(0.00)" prints "0,00" for -0.001 rather than "(0,00)".
        which = 0;
        d = detail::ToDecimal(value);
        detail::RoundDecimal(d, sections[0].fracPlaceholders);
    }
    // The minus sign is written only by the positive section and only when something
    // non-zero is left after rounding: -0.001 prints "0,00", never "-0,00".
    return RenderText(sections[which], d, negative && which == 0 && !d.Zero());
}

namespace {

const char* const kMonthShort[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
const char* const kMonthLong[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                  "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char* const kDayShort[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const kDayLong[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                "quinta-feira", "sexta-feira",   "sábado"};

// The value in decimal, left-padded with zeros to width (a minus sign counts in the width).
void AppendPadded(std::string& out, long long v, int width) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    const int n = static_cast<int>(res.ptr - buf);
    if (n < width) out.append(static_cast<std::size_t>(width - n), '0');
    out.append(buf, res.ptr);
}

// One element of a compiled date picture. The meaning of every letter run depends on the
// picture alone ("m" after an hour means minutes), so it is settled when the picture is read.
struct DatePart {
    enum Kind : unsigned char {
        Literal,
        Day,
        DayNameShort,
        DayNameLong,
        Month,
        MonthNameShort,
        MonthNameLong,
        Year2,
        Year4,
        Hour,
        Minute,
        Second,
        Milli
    } kind;
    unsigned char width = 0;  // 1 = as many digits as needed
    std::string text;         // literal text
};

struct DatePicture {
    std::vector<DatePart> parts;
    bool needsTime = false;
};

DatePicture CompileDatePicture(std::string_view pattern) {
    DatePicture pic;
    auto literal = [&](std::string_view text) {
        if (!pic.parts.empty() && pic.parts.back().kind == DatePart::Literal)
            pic.parts.back().text += text;
        else
            pic.parts.push_back({DatePart::Literal, 0, std::string(text)});
    };
    auto part = [&](DatePart::Kind kind, std::size_t width) {
        pic.parts.push_back({kind, static_cast<unsigned char>(width), {}});
        if (kind >= DatePart::Hour) pic.needsTime = true;
    };
    bool lastWasHour = false;
    std::size_t i = 0;
    auto run = [&](char c) {
        std::size_t k = i;
        while (k < pattern.size() && (pattern[k] | 0x20) == c) ++k;
        return k - i;
    };
    while (i < pattern.size()) {
        const char c = pattern[i];
        const char lc = static_cast<char>(c | 0x20);
        if (c == '"' || c == '\'') {
            std::size_t close = pattern.find(c, i + 1);
            if (close == std::string_view::npos) close = pattern.size();
            literal(pattern.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        std::size_t len = (lc >= 'a' && lc <= 'z') ? run(lc) : 0;
        switch (lc) {
        case 'd':
            if (len <= 2)
                part(DatePart::Day, len);
            else
                part(len == 3 ? DatePart::DayNameShort : DatePart::DayNameLong, 0);
            lastWasHour = false;
            break;
        case 'm':
            if (lastWasHour && len <= 2)
                part(DatePart::Minute, len);
            else if (len <= 2)
                part(DatePart::Month, len);
            else
                part(len == 3 ? DatePart::MonthNameShort : DatePart::MonthNameLong, 0);
            lastWasHour = false;
            break;
        case 'y':
            part(len <= 2 ? DatePart::Year2 : DatePart::Year4, len <= 2 ? 2 : 4);
            lastWasHour = false;
            break;
        case 'h':
            part(DatePart::Hour, len == 1 ? 1 : 2);
            lastWasHour = true;
            break;
        case 'n':
            part(DatePart::Minute, len == 1 ? 1 : 2);
            lastWasHour = false;
            break;
        case 's':
            part(DatePart::Second, len == 1 ? 1 : 2);
            lastWasHour = false;
            break;
        case 'z':
            part(DatePart::Milli, len >= 3 ? 3 : 1);
            lastWasHour = false;
            break;
        default:
            literal(pattern.substr(i, 1));
            len = 1;
            break;
        }
        i += len;
    }
    return pic;
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime t) {
    thread_local PictureCache<DatePicture> cache;
    const DatePicture& pic = cache.Get(pattern, CompileDatePicture);
    int y, mo, d, h = 0, n = 0, s = 0, ms = 0;
    DecodeDate(t, y, mo, d);
    if (pic.needsTime) DecodeTime(t, h, n, s, ms);
    std::string out;
    for (const DatePart& p : pic.parts) {
        switch (p.kind) {
        case DatePart::Literal: out += p.text; break;
        case DatePart::Day: AppendPadded(out, d, p.width); break;
        case DatePart::DayNameShort: out += kDayShort[DayOfWeek(t) - 1]; break;
        case DatePart::DayNameLong: out += kDayLong[DayOfWeek(t) - 1]; break;
        case DatePart::Month: AppendPadded(out, mo, p.width); break;
        case DatePart::MonthNameShort: out += kMonthShort[mo - 1]; break;
        case DatePart::MonthNameLong: out += kMonthLong[mo - 1]; break;
        case DatePart::Year2: AppendPadded(out, y % 100, 2); break;
        case DatePart::Year4: AppendPadded(out, y, 4); break;
        case DatePart::Hour: AppendPadded(out, h, p.width); break;
        case DatePart::Minute: AppendPadded(out, n, p.width); break;
        case DatePart::Second: AppendPadded(out, s, p.width); break;
        case DatePart::Milli: AppendPadded(out, ms, p.width); break;
        }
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
    if (d.Zero()) return 0.0;
    // "-0.<digits>e<point>", read back exactly.
    char text[48];
    char* p = text;
    if (d.neg) *p++ = '-';
    *p++ = '0';
    *p++ = '.';
    p = std::copy(d.digits, d.digits + d.count, p);
    *p++ = 'e';
    p = std::to_chars(p, text + sizeof text, d.point).ptr;
    double out = 0.0;
    std::from_chars(text, p, out);
    return out;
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
