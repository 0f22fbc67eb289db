/*
 * Small value helpers: division that gives 0 for a zero divisor, half-away rounding, removal of
 * one character, splitting on a separator string, replacement that ignores an empty search text,
 * and an inclusive count of calendar months.
 */
#include "dataaccess/valuehelpers.h"

#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "runtime/strings.h"

namespace korm {

double Dividir(double a, double b) { return b == 0 ? 0.0 : a / b; }

double RoundValor(double x, int decimals) { return rtl::RoundHalfAway(x, decimals); }

std::string DeleteChar(const std::string& text, char c) {
    std::string out;
    for (char ch : text)
        if (ch != c) out += ch;
    return out;
}

std::vector<std::string> StrToStrArray(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    // Empty text gives no pieces at all, while an empty separator gives the whole text as one
    // piece.
    if (text.empty()) return out;
    if (sep.empty()) return {text};
    std::size_t start = 0;
    // Empty pieces are kept: "a,,b" split on "," gives "a", "", "b", and a trailing separator adds
    // a final empty piece.
    for (;;) {
        const std::size_t p = text.find(sep, start);
        if (p == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, p - start));
        start = p + sep.size();
    }
}

std::string SubstituirDic(const std::string& text, const std::string& de, const std::string& para) {
    return de.empty() ? text : rtl::StringReplaceAll(text, de, para);
}

int MonthsBetween(rtl::TDateTime a, rtl::TDateTime b) {
    int y1, m1, d1, y2, m2, d2;
    rtl::DecodeDate(a, y1, m1, d1);
    rtl::DecodeDate(b, y2, m2, d2);
    // Days are ignored and both end months count, so January to March of the same year gives 3 and
    // two days in one month give 1.
    return (y2 * 12 + m2) - (y1 * 12 + m1) + 1;
}

}  // namespace korm
