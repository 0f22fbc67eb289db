/*
 * Turns a report's page log into strings that tests can compare. Trace writes the walk across
 * pages, Column lists one label for every occurrence of a section, and Lines gives one string per
 * section. LabelText is the label lookup that Trace and Column share.
 */
#include "testing/page_trace.h"

namespace vael::testing {

// Keeps only the digits and reads them as one integer. A '-', '(' or 'D' anywhere makes the result
// negative, so "(1.234,56)" gives -123456.
std::int64_t Cents(const std::string& text) {
    std::int64_t v = 0;
    bool negative = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            v = v * 10 + (c - '0');
        else if (c == '-' || c == '(' || c == 'D')
            negative = true;
    }
    return negative ? -v : v;
}

std::string LabelText(const korm::TLoggedSection& section, const std::string& label) {
    for (const auto& l : section.labels)
        if (l.name == label) return l.text;
    // A label the section lacks reads as "?" instead of raising.
    return "?";
}

std::string Trace(const korm::TPageLog& log, const std::map<int, std::string>& keys) {
    std::string out;
    // Starting at 0 makes the first section's page emit a "#n" marker, unless that page is 0. For
    // example, sections 8 and 9 on page 1, then 9 on page 2, with key {9, "X"}, give "#1 8 9:x #2
    // 9:x".
    int page = 0;
    for (const auto& s : log.sections) {
        if (s.page != page) {
            page = s.page;
            out += (out.empty() ? "#" : " #") + std::to_string(page);
        }
        out += " " + std::to_string(s.section);
        if (auto k = keys.find(s.section); k != keys.end()) out += ":" + LabelText(s, k->second);
    }
    return out;
}

std::vector<std::string> Column(const korm::TPageLog& log, int section, const std::string& label) {
    std::vector<std::string> out;
    for (const auto& s : log.sections)
        if (s.section == section) out.push_back(LabelText(s, label));
    return out;
}

std::vector<std::string> Lines(const korm::TPageLog& log, const std::set<int>& skip) {
    std::vector<std::string> out;
    for (const auto& s : log.sections) {
        if (skip.count(s.section)) continue;
        std::string line = std::to_string(s.section);
        for (const auto& l : s.labels) line += "|" + l.text;
        out.push_back(line);
    }
    return out;
}

}  // namespace vael::testing
