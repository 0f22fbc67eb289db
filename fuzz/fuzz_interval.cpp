// FilterInterval on any text. What it accepts must come back as a condition built only from
// numbers, the caller's column names and the condition's own words: no character of the
// user's text may reach the SQL.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dataaccess/interval.h"
#include "runtime/core.h"

namespace {

bool IsWord(const std::string& w) { return w == "in" || w == "or" || w == "and" || w == "not" || w == "between"; }

// Every run of letters, dots and underscores is a column name or a word of the condition;
// everything else is a digit, a blank, a parenthesis, a comma or "=".
void CheckCondition(const std::string& sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isalpha(c) || c == '_') {
            std::size_t b = i;
            while (i < sql.size() &&
                   (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '.'))
                ++i;
            const std::string word = sql.substr(b, i - b);
            if (!IsWord(word) && word != "T.CODIGO" && word != "X") std::abort();
            continue;
        }
        if (!(std::isdigit(c) || c == ' ' || c == '(' || c == ')' || c == ',' || c == '=')) std::abort();
        ++i;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the call's form; the rest is the user's text.
    const bool twoColumns = data[0] & 1, connective = data[0] & 2, exclude = data[0] & 4;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<korm::TIntervalItem> items;
    bool parsed = true;
    try {
        items = korm::ParseInterval(text);
    } catch (const rtl::Exception&) {
        parsed = false;
    }
    try {
        const std::string sql = twoColumns ? korm::FilterInterval({"T.CODIGO", "X"}, text, exclude ? 2 : 1, connective)
                                           : korm::FilterInterval("T.CODIGO", text, exclude ? 2 : 1, connective);
        if (!parsed) std::abort();  // the condition and the parse disagree
        if (items.empty() != sql.empty()) std::abort();
        CheckCondition(sql);
    } catch (const rtl::Exception&) {
        if (parsed) std::abort();
    }
    return 0;
}
