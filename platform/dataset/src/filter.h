// Filter expressions: text -> tokens -> syntax tree, bound to a row store's columns and
// evaluated per row.
//
//   expr       := andExpr { OR andExpr }
//   andExpr    := notExpr { AND notExpr }
//   notExpr    := NOT notExpr | '(' expr ')' | predicate
//   predicate  := operand compOp operand
//               | operand [NOT] LIKE string
//               | operand IS [NOT] NULL
//               | field                      (a Boolean field on its own)
//   compOp     := '=' | '<>' | '!=' | '<' | '>' | '<=' | '>='
//   operand    := field | number | '-' number | string | TRUE | FALSE | NULL
//   field      := name | '[' any text ']'
//   string     := "'" { char | "''" } "'"
//
// Keywords and field names ignore case. A comparison with a null value is false; "= null" and
// "<> null" test for null like IS [NOT] NULL. In like patterns % matches any run of characters,
// _ one character, and a backslash makes the next character literal (\%, \_, \\).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store.h"

namespace korm::detail {

struct FilterNode;

struct FilterExpr {
    std::unique_ptr<FilterNode> root;  // null for an empty text: every row passes
    std::string text;
};

// The most parentheses and "not" that may nest in a filter text; deeper is a syntax error.
constexpr int kMaxFilterDepth = 256;

// Parses a filter text; syntax errors raise EDatabaseError naming the text.
std::shared_ptr<FilterExpr> ParseFilter(const std::string& text);

// The canonical text of a parsed filter, which parses back to the same tree: fields in
// brackets, literals in their filter form, only the parentheses the grammar needs (so it nests
// no deeper than the text it came from).
std::string FormatFilter(const FilterExpr& f);

// Resolves field names against the columns (EDatabaseError "Campo 'X' não encontrado") and
// prepares literals for the columns they are compared with.
void BindFilter(FilterExpr& f, const Table& t);

bool EvalFilter(const FilterExpr& f, const Table& t, std::uint32_t row);

// The "field = literal" comparisons that every row a bound filter passes must meet: the filter
// itself or the terms of its top-level "and". `all` tells whether the filter is nothing else.
struct FilterEquality {
    int col;
    KeyValue key;  // the literal prepared for the column, as the filter compares it
};
std::vector<FilterEquality> RequiredEqualities(const FilterExpr& f, bool& all);

// Like-pattern match with the wildcards and escape described above; _ is one UTF-8 character.
bool LikeMatch(const std::string& text, const std::string& pattern);

}  // namespace korm::detail
