/*
 * Parses code lists such as "1-3, 7; 10" into inclusive pairs and turns them into a SQL condition
 * over one or more columns. ParseInterval reads numbers, ranges and separators, and rejects
 * anything else by throwing. FilterInterval checks the column names and kinds, merges the items
 * into disjoint sorted runs, and writes "=", "in (...)" and "between" terms for each column joined
 * by "or", optionally negated and prefixed with " and ".
 */
#include "dataaccess/interval.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "dataaccess/sqltext.h"
#include "runtime/core.h"
#include "runtime/strings.h"

namespace korm {

namespace {

[[noreturn]] void Invalid(const std::string& text) {
    throw rtl::Exception("Intervalo inválido: '" + rtl::MessageText(text) + "'");
}

// Only space and tab are blanks; a newline makes the text invalid.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Items are separated by "," or ";", and a trailing separator throws because a digit must follow.
// "5-2" is stored as {2,5}, and since "-" always marks a range, negative codes cannot be written.
std::vector<TIntervalItem> ParseInterval(const std::string& text) {
    std::vector<TIntervalItem> items;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i])) ++i;
    };
    auto code = [&]() -> std::int64_t {
        skipBlanks();
        if (i >= n || !std::isdigit(static_cast<unsigned char>(text[i]))) Invalid(text);
        std::int64_t v = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            const int d = text[i] - '0';
            // This rearranges v * 10 + d <= max so the check itself cannot overflow.
            if (v > (std::numeric_limits<std::int64_t>::max() - d) / 10) Invalid(text);
            v = v * 10 + d;
            ++i;
        }
        skipBlanks();
        return v;
    };
    skipBlanks();
    // Blank or empty text gives no items rather than an error.
    if (i == n) return items;
    for (;;) {
        std::int64_t a = code();
        std::int64_t b = a;
        if (i < n && text[i] == '-') {
            ++i;
            b = code();
            if (b < a) std::swap(a, b);
        }
        items.push_back({a, b});
        if (i == n) return items;
        if (text[i] != ',' && text[i] != ';') Invalid(text);
        ++i;
    }
}

// The two trailing int parameters are ignored. Kind 2 negates the condition, kind 1 is plain, any
// other throws; an empty kind list keeps it plain.
std::string FilterInterval(const TColumnList& columns, const std::string& text, const TKindList& kinds, bool connective,
                           int, int) {
    const auto items = ParseInterval(text);
    // Empty text yields "" before the columns are checked.
    if (items.empty()) return "";
    if (columns.names.empty()) throw rtl::Exception("FilterInterval: nenhuma coluna informada");
    for (const auto& c : columns.names)
        if (!IsSqlIdentifier(c)) throw rtl::Exception("FilterInterval: nome de coluna inválido: '" + c + "'");
    bool exclude = false;
    for (int k : kinds.kinds) {
        if (k == 2)
            exclude = true;
        else if (k != 1)
            throw rtl::Exception("FilterInterval: tipo de intervalo desconhecido: " + std::to_string(k));
    }

    // Sorted, overlapping and adjacent items joined ("1,2,3" is "1-3"): n log n for any list,
    // and the condition names each code at most once.
    std::vector<TIntervalItem> runs(items.begin(), items.end());
    std::sort(runs.begin(), runs.end(),
              [](const TIntervalItem& a, const TIntervalItem& b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (std::size_t k = 1; k < runs.size(); ++k) {
        // Adjacent runs merge too: {1,2} and {3,5} give 3 - 1 <= 2, so {1,5}. Codes are never
        // negative, so first - 1 cannot wrap.
        if (runs[k].first - 1 <= runs[kept].last) {
            runs[kept].last = std::max(runs[kept].last, runs[k].last);
        } else {
            runs[++kept] = runs[k];
        }
    }
    // items is non-empty here, so kept + 1 is at least one. For example, "7,1-3,4,10" becomes
    // {1,4},{7,7},{10,10}, which gives "(C in (7,10) or C between 1 and 4)".
    runs.resize(kept + 1);
    std::vector<std::int64_t> singles;
    std::vector<TIntervalItem> ranges;
    for (const auto& r : runs) {
        if (r.first == r.last)
            singles.push_back(r.first);
        else
            ranges.push_back(r);
    }

    std::string cond;
    for (const auto& col : columns.names) {
        std::string part;
        if (singles.size() == 1) {
            part = col + " = " + std::to_string(singles[0]);
        } else if (!singles.empty()) {
            part.reserve(col.size() + 8 + singles.size() * 8);
            part = col + " in (";
            for (std::size_t k = 0; k < singles.size(); ++k) {
                if (k) part += ',';
                part += std::to_string(singles[k]);
            }
            part += ')';
        }
        for (const auto& r : ranges) {
            if (!part.empty()) part += " or ";
            part += col;
            part += " between ";
            part += std::to_string(r.first);
            part += " and ";
            part += std::to_string(r.last);
        }
        // With several columns, a code matches when it appears in any of them.
        if (!cond.empty()) cond += " or ";
        cond += part;
    }
    // The outer parentheses keep the or-joined terms together when the result is joined with
    // "and".
    cond = exclude ? "(not (" + cond + "))" : "(" + cond + ")";
    return connective ? " and " + cond : cond;
}

}  // namespace korm
