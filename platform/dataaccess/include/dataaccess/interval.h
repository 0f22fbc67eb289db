// Interval texts typed by the user ("1,3;5-9") turned into SQL conditions on integer columns.
// This is the main path by which user text reaches SQL, so the text is parsed strictly and the
// condition is rebuilt from numbers we format ourselves: no user character is ever copied.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace korm {

// Column list argument: one name ("C.CONTACTB") or a list ({"CODIGOBEM"}).
struct TColumnList {
    std::vector<std::string> names;
    TColumnList(const char* name) : names{name} {}
    TColumnList(std::string name) : names{std::move(name)} {}
    TColumnList(std::initializer_list<std::string> list) : names(list) {}
    TColumnList(std::vector<std::string> list) : names(std::move(list)) {}
};

// Kinds argument: one kind (1) or a list ({1}). Kind 1 includes the interval, kind 2 excludes it.
struct TKindList {
    std::vector<int> kinds;
    TKindList(int kind) : kinds{kind} {}
    TKindList(std::initializer_list<int> list) : kinds(list) {}
    TKindList(std::vector<int> list) : kinds(std::move(list)) {}
};

// One parsed item: a single code (first == last) or a range first..last (first <= last).
struct TIntervalItem {
    std::int64_t first;
    std::int64_t last;
    friend bool operator==(const TIntervalItem&, const TIntervalItem&) = default;
};

// Grammar: interval := item { ("," | ";") item }; item := code | code "-" code; code := digits.
// Blanks (space, tab) are allowed around every token. An empty or blank text gives no items.
// Anything else raises rtl::Exception "Intervalo inválido: '<text>'". A reversed range "9-5"
// is read as 5-9.
std::vector<TIntervalItem> ParseInterval(const std::string& text);

// SQL condition limiting the column(s) to the interval text:
//   "(COL = 5)", "(COL in (1,3))", "(COL between 5 and 9)", "(COL in (1,3) or COL between 5 and 9)".
// Items are sorted and overlapping or adjacent ones joined first ("3,1,2" gives
// "(COL between 1 and 3)"), so a list of any length costs n log n and names each code once.
// Several columns: a row passes when any of them is in the interval (conditions joined by "or").
// Kind 2 wraps the condition in "not (...)". `connective` true: the text begins with " and ".
// An empty or blank interval text gives "" whatever the flag. The modes are accepted for call
// compatibility and change nothing. Column names must be plain (optionally qualified)
// identifiers; they come from the caller's code, never from the user.
std::string FilterInterval(const TColumnList& columns, const std::string& text, const TKindList& kinds, bool connective,
                           int mode = 0, int mode2 = 0);

}  // namespace korm
