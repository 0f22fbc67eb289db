// The ":name" placeholder scanner on any SQL text, and binding by name on what it finds.
// Checks: the pieces put back together are the text itself; every name read alone is that one
// name again; binding either refuses (a "?" already in the text) or gives a text in which the
// scanner finds one "?" per placeholder and no name left, with one value per "?", each the
// value the lookup gave for that occurrence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dataaccess/sqltext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string sql(reinterpret_cast<const char*>(data), size);
    using Kind = korm::TSqlPiece::Kind;
    const std::vector<korm::TSqlPiece> pieces = korm::ScanSql(sql);
    std::string again;
    std::size_t names = 0, marks = 0;
    for (const auto& p : pieces) {
        switch (p.kind) {
        case Kind::Text: again += p.text; break;
        case Kind::Mark:
            again += "?";
            ++marks;
            break;
        case Kind::Name: {
            again += ":" + p.text;
            ++names;
            const auto alone = korm::ScanSql(":" + p.text);
            if (alone.size() != 1 || alone[0].kind != Kind::Name || alone[0].text != p.text) std::abort();
            break;
        }
        }
    }
    if (again != sql) std::abort();

    long long next = 0;
    korm::TBoundSql bound;
    try {
        bound = korm::BindPlaceholdersByName(sql, [&](const std::string&) { return rtl::Variant(next++); });
    } catch (const rtl::Exception&) {
        if (marks == 0) std::abort();  // only a "?" in the text is refused
        return 0;
    }
    if (marks != 0) std::abort();
    std::size_t boundMarks = 0;
    for (const auto& p : korm::ScanSql(bound.sql)) {
        if (p.kind == Kind::Name) std::abort();
        if (p.kind == Kind::Mark) ++boundMarks;
    }
    if (boundMarks != names || bound.values.size() != names) std::abort();
    for (std::size_t i = 0; i < bound.values.size(); ++i)
        if (bound.values[i].asInt() != static_cast<long long>(i)) std::abort();
    return 0;
}
