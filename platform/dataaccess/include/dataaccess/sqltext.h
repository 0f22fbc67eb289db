// Placeholder handling for SELECT texts: ":name" placeholders are found by our own scanner
// (quoted literals, "::" casts and comments are skipped) and rewritten to positional markers,
// so that values are always bound and never written into the text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/core.h"

namespace korm {

// One piece of a scanned SQL text.
struct TSqlPiece {
    enum class Kind { Text, Name, Mark };  // plain text (literals and comments included), ":name", "?"
    Kind kind;
    std::string text;  // for Name: the name without the colon
};

// Splits a SQL text into plain text, ":name" placeholders and "?" markers.
std::vector<TSqlPiece> ScanSql(const std::string& sql);

// Placeholder names in order of occurrence (repeats included).
std::vector<std::string> PlaceholderNames(const std::string& sql);

// A text with "?" markers and the values for them, in order.
struct TBoundSql {
    std::string sql;
    rtl::VariantArray values;
};

// Binding rule: when there are as many values as placeholder occurrences, one value per
// occurrence in order; otherwise, when there are as many values as distinct names (compared
// ignoring case), one value per name in order of first occurrence, every occurrence taking its
// name's value. Any other count raises rtl::Exception naming the three counts. A "?" already in
// the text is refused, since it would shift every position.
TBoundSql BindPlaceholders(const std::string& sql, const rtl::VariantArray& values);

// Binding by name: each ":name" takes lookup(name); lookup raises for an unknown name.
TBoundSql BindPlaceholdersByName(const std::string& sql, const std::function<rtl::Variant(const std::string&)>& lookup);

// Turns the "?" markers of a text into "$1", "$2", ... (PostgreSQL's positional form),
// leaving literals and comments alone.
std::string NumberMarkers(const std::string& sqlWithMarks);

// The terms of a SELECT's final ORDER BY (the one outside parentheses, literals and comments),
// each reduced to what names a result column: a position ("2") or a column name without its
// table prefix ("A.CONTACTB desc" gives "CONTACTB"). Reading stops before the first term that
// is neither (an expression). Empty when the text has no such ORDER BY.
std::vector<std::string> OrderByTerms(const std::string& sql);

// A plain, optionally qualified SQL name ("CONTACTB", "A.CONTACTB"): letters, digits and "_",
// not starting with a digit, parts joined by single dots. Names a caller hands us for a table
// or column must pass this before they are written into a SQL text.
bool IsSqlIdentifier(const std::string& s);

}  // namespace korm
