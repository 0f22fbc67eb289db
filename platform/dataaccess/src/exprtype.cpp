/*
 * Infers the types of a SELECT's result columns from its text, without running it. Tokenize
 * reduces the text to words, numbers, quoted text and punctuation, dropping blanks and comments.
 * TTyper finds the first top-level SELECT core, splits its list on top-level commas, strips
 * aliases, and types each term by recursive descent over arithmetic, calls, case and subqueries. A
 * plain column reference is typed by passing "select <column> <FROM>" to the probe callback, with
 * answers memoized per probe text; when that gives nothing, a same-named column of a subquery in
 * the FROM is used. MergeComputedType then reconciles an expression's type with the type its
 * values show.
 */
#include "exprtype.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "runtime/strings.h"
#include "values.h"

namespace korm::detail {

namespace {

using FT = TFieldType;

// pos and end are byte offsets into the original text, used to cut source back out for cast types
// and probe queries.
struct TToken {
    enum class Kind { Word, Number, Text, Punct, Other };
    Kind kind;
    // A text literal keeps only "'" here, so no string value can ever match a keyword or operator;
    // a number keeps its digits unchanged.
    std::string low;  // lower-cased text (words, punctuation)
    std::size_t pos, end;
};

bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::vector<TToken> Tokenize(const std::string& s) {
    std::vector<TToken> out;
    const std::size_t n = s.size();
    std::size_t i = 0;
    // Returns the index just past the closing quote; a doubled quote is an escape, so 'it''s' is
    // one literal. An unterminated quote runs to the end of the text.
    auto quoted = [&](std::size_t j, char q) {
        for (++j; j < n; ++j)
            if (s[j] == q) {
                if (j + 1 < n && s[j + 1] == q)
                    ++j;
                else
                    return j + 1;
            }
        return n;
    };
    while (i < n) {
        const char c = s[i];
        const std::size_t start = i;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            // Stops at the newline, not past it; the newline is then skipped as a blank.
            const std::size_t e = s.find('\n', i);
            i = e == std::string::npos ? n : e;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            int depth = 0;
            while (i + 1 < n) {
                if (s[i] == '/' && s[i + 1] == '*') {
                    ++depth;
                    i += 2;
                    continue;
                }
                if (s[i] == '*' && s[i + 1] == '/') {
                    i += 2;
                    if (--depth == 0) break;
                    continue;
                }
                ++i;
            }
            if (depth > 0) i = n;
            continue;
        }
        if (c == '\'') {
            i = quoted(i, c);
            out.push_back({TToken::Kind::Text, "'", start, i});
        } else if (NameStart(c) || c == '"') {
            // a name, qualified or not; quoted parts ("Valor") keep their quotes
            for (;;) {
                if (i < n && s[i] == '"')
                    i = quoted(i, '"');
                else
                    while (i < n && NameChar(s[i])) ++i;
                // Dots join only when a name or a quote follows, so a."Valor" is one word while
                // "t.*" ends the word at "t".
                if (i + 1 < n && s[i] == '.' && (NameStart(s[i + 1]) || s[i + 1] == '"')) {
                    ++i;
                    continue;
                }
                break;
            }
            out.push_back({TToken::Kind::Word, rtl::LowerCase(s.substr(start, i - start)), start, i});
        } else if (Digit(c) || (c == '.' && i + 1 < n && Digit(s[i + 1]))) {
            while (i < n && (Digit(s[i]) || s[i] == '.')) ++i;
            // The exponent is taken only when digits follow it; in "1e" the "e" starts a new word.
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && Digit(s[j])) {
                    i = j;
                    while (i < n && Digit(s[i])) ++i;
                }
            }
            out.push_back({TToken::Kind::Number, s.substr(start, i - start), start, i});
        } else {
            static const char* const twoChar[] = {"||", "::", "<=", ">=", "<>", "!=", "=="};
            std::string p(1, c);
            for (const char* t : twoChar)
                if (i + 1 < n && c == t[0] && s[i + 1] == t[1]) p = t;
            i += p.size();
            // Characters outside this set, such as "." or "?", become Other tokens, which Primary
            // never types.
            const bool punct = std::string("(),+-*/%|<>=!:;").find(c) != std::string::npos;
            out.push_back({punct ? TToken::Kind::Punct : TToken::Kind::Other, p, start, i});
        }
    }
    return out;
}

// The type an expression gives, and whether it is a bare null (which takes any type).
struct TExprType {
    FT type = FT::ftUnknown;
    // Zero means no known size.
    int size = 0;
    bool null = false;
};

bool IsNumber(FT t) { return IsIntegerType(t) || t == FT::ftFloat; }

// The common type of the branches of a case, the arguments of coalesce and the operands of
// arithmetic: the wider number, a date-time over a date, else only one type agrees with itself.
TExprType Combine(const std::vector<TExprType>& parts) {
    TExprType out;
    bool any = false;
    for (const auto& p : parts) {
        if (p.null) continue;
        if (p.type == FT::ftUnknown) return {};
        if (!any) {
            out = p;
            any = true;
            continue;
        }
        if (IsNumber(out.type) && IsNumber(p.type)) {
            if (p.type == FT::ftFloat || out.type == FT::ftFloat)
                out.type = FT::ftFloat;
            else if (static_cast<int>(p.type) > static_cast<int>(out.type))
                out.type = p.type;
            out.size = 0;
        } else if ((out.type == FT::ftDate || out.type == FT::ftDateTime) &&
                   (p.type == FT::ftDate || p.type == FT::ftDateTime)) {
            if (p.type == FT::ftDateTime) out.type = p.type;
        } else if (out.type == p.type) {
            if (out.size != p.size) out.size = 0;
        } else {
            return {};
        }
    }
    // An empty list stays plain unknown; a list of only nulls is flagged null.
    if (!any) out.null = !parts.empty();  // only nulls
    return out;
}

// Positions of one SELECT core inside a token range.
struct TCore {
    std::size_t begin = 0;                               // token index of the range (a "with" prefix starts it)
    std::size_t select = 0, listBegin = 0, listEnd = 0;  // token indices
    std::size_t fromBegin = 0, fromEnd = 0;              // token indices of "from ..." (equal when none)
    bool ok = false;
};

// A result column: its name as the query gives it ("" for an unnamed expression) and its type.
struct TColumn {
    std::string name;
    TExprType type;
};

class TTyper {
public:
    // The typer keeps references to sql and probe, so both must outlive it; the text is tokenized
    // once.
    TTyper(const std::string& sql, const TDeclaredTypeProbe& probe) : sql_(sql), probe_(probe), t_(Tokenize(sql)) {}

    std::vector<TColumn> Columns(std::size_t b, std::size_t e) {
        const TCore core = Core(b, e);
        std::vector<TColumn> out;
        if (!core.ok) return out;
        for (auto [tb, te] : Split(core.listBegin, core.listEnd)) {
            const std::size_t xe = StripAlias(tb, te);
            std::string name;
            // When xe < te an alias was stripped, and the alias is the last token. Otherwise, a
            // single word names the column by its last dotted part, and any other expression gets
            // "".
            if (xe < te)
                name = Unquoted(t_[te - 1].low);
            else if (te - tb == 1 && t_[tb].kind == TToken::Kind::Word)
                name = Unquoted(LastPart(t_[tb].low));
            out.push_back({name, Expr(tb, xe, core)});
        }
        return out;
    }
    std::size_t Size() const { return t_.size(); }

private:
    bool Is(std::size_t i, const char* low) const { return i < t_.size() && t_[i].low == low; }
    static std::string LastPart(const std::string& name) {
        const auto dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(dot + 1);
    }
    static std::string Unquoted(const std::string& name) {
        return name.size() >= 2 && name.front() == '"' && name.back() == '"' ? name.substr(1, name.size() - 2) : name;
    }

    // Index of the token that closes the bracket opened at i: "(" ... ")" or "case" ... "end".
    std::size_t Close(std::size_t i, std::size_t e) const {
        // "(" and "case" count against ")" and "end" together. An unbalanced opener returns e, so
        // callers then see a range that does not close where expected.
        int depth = 0;
        for (std::size_t k = i; k < e; ++k) {
            if (Opens(k))
                ++depth;
            else if (Closes(k) && --depth == 0)
                return k;
        }
        return e;
    }
    bool Opens(std::size_t k) const {
        return (t_[k].kind == TToken::Kind::Punct && t_[k].low == "(") ||
               (t_[k].kind == TToken::Kind::Word && t_[k].low == "case");
    }
    bool Closes(std::size_t k) const {
        return (t_[k].kind == TToken::Kind::Punct && t_[k].low == ")") ||
               (t_[k].kind == TToken::Kind::Word && t_[k].low == "end");
    }
    // Next index at bracket depth 0 after k.
    std::size_t Step(std::size_t k, std::size_t e) const { return Opens(k) ? std::min(Close(k, e) + 1, e) : k + 1; }

    TCore Core(std::size_t b, std::size_t e) const {
        TCore c;
        c.begin = b;
        std::size_t k = b;
        while (k < e && !(t_[k].kind == TToken::Kind::Word && t_[k].low == "select")) k = Step(k, e);
        if (k >= e) return c;
        c.select = k++;
        if (Is(k, "distinct") || Is(k, "all")) ++k;
        // "distinct on" leaves ok false, so every column becomes unknown.
        if (Is(k, "on")) return c;  // PostgreSQL's "distinct on (...)"
        c.listBegin = k;
        while (k < e && !Is(k, "from") && !EndsCore(k)) k = Step(k, e);
        c.listEnd = k;
        c.fromBegin = c.fromEnd = k;
        if (k < e && Is(k, "from")) {
            while (k < e && !EndsFrom(k)) k = Step(k, e);
            c.fromEnd = k;
        }
        // An empty select list, such as "select from t", is not a usable core.
        c.ok = c.listBegin < c.listEnd;
        return c;
    }
    bool EndsCore(std::size_t k) const {
        static const char* const words[] = {"union", "intersect", "except", "order", "limit", "offset", "fetch", "for"};
        if (t_[k].kind == TToken::Kind::Punct && t_[k].low == ";") return true;
        if (t_[k].kind != TToken::Kind::Word) return false;
        for (const char* w : words)
            if (t_[k].low == w) return true;
        return false;
    }
    // The FROM clause ends where a clause starts that may name the select list's aliases.
    bool EndsFrom(std::size_t k) const {
        static const char* const words[] = {"where", "group", "having", "window"};
        if (EndsCore(k)) return true;
        if (t_[k].kind != TToken::Kind::Word) return false;
        for (const char* w : words)
            if (t_[k].low == w) return true;
        return false;
    }

    // Commas inside brackets or case are passed over by Step. At least one range is always
    // returned, even for an empty input.
    std::vector<std::pair<std::size_t, std::size_t>> Split(std::size_t b, std::size_t e) const {
        std::vector<std::pair<std::size_t, std::size_t>> out;
        std::size_t start = b;
        for (std::size_t k = b; k < e;) {
            if (t_[k].low == "," && t_[k].kind == TToken::Kind::Punct) {
                out.emplace_back(start, k);
                start = ++k;
                continue;
            }
            k = Step(k, e);
        }
        out.emplace_back(start, e);
        return out;
    }

    // End of the expression of a select-list term: "expr as name" and "expr name" lose the name.
    std::size_t StripAlias(std::size_t b, std::size_t e) const {
        if (e - b >= 2 && Is(e - 2, "as")) return e - 2;
        if (e - b >= 2 && t_[e - 1].kind == TToken::Kind::Word && t_[e - 1].low.find('.') == std::string::npos &&
            !Is(e - 1, "end") && (t_[e - 2].kind != TToken::Kind::Punct || t_[e - 2].low == ")"))
            return e - 1;
        return e;
    }

    // Operands of arithmetic at depth 0; anything that compares or joins conditions says nothing
    // we rely on (SQLite answers 0/1, PostgreSQL a Boolean).
    TExprType Expr(std::size_t b, std::size_t e, const TCore& core) {
        if (b >= e) return {};
        std::vector<std::pair<std::size_t, std::size_t>> operands;
        std::size_t start = b;
        bool concat = false;
        for (std::size_t k = b; k < e;) {
            const TToken& tk = t_[k];
            if (tk.kind == TToken::Kind::Punct && tk.low == "||") concat = true;
            static const char* const stop[] = {"=",  "==",     "<",     ">",    "<=",   ">=", "<>",
                                               "!=", "and",    "or",    "not",  "like", "in", "between",
                                               "is", "exists", "ilike", "glob", "::"};
            for (const char* s : stop)
                if (tk.low == s && tk.kind != TToken::Kind::Text) return {};
            const bool op = tk.kind == TToken::Kind::Punct && (tk.low == "+" || tk.low == "-" || tk.low == "*" ||
                                                               tk.low == "/" || tk.low == "%" || tk.low == "||");
            if (op && k > start) {  // binary; at an operand's start it is a sign
                operands.emplace_back(start, k);
                start = k + 1;
                ++k;
                continue;
            }
            k = op ? k + 1 : Step(k, e);
        }
        // Any "||" makes the term a string, even before its operands are looked at.
        if (concat) return {FT::ftString, 0, false};
        operands.emplace_back(start, e);
        if (operands.size() == 1) return Primary(b, e, core);
        std::vector<TExprType> types;
        for (auto [ob, oe] : operands) {
            TExprType t = Primary(ob, oe, core);
            // A non-number operand, such as a date, makes the term unknown; null operands pass
            // through and Combine skips them.
            if (!IsNumber(t.type) && !t.null) return {};
            types.push_back(t);
        }
        return Combine(types);
    }

    TExprType Primary(std::size_t b, std::size_t e, const TCore& core) {
        if (b >= e) return {};
        const TToken& first = t_[b];
        // A leading sign keeps a number type: "-5" is integer, while "-'a'" is unknown.
        if (first.kind == TToken::Kind::Punct && (first.low == "-" || first.low == "+")) {
            TExprType t = Primary(b + 1, e, core);
            return IsNumber(t.type) ? t : TExprType{};
        }
        if (e - b == 1) {
            switch (first.kind) {
            case TToken::Kind::Number: {
                const std::string& d = first.low;
                // A dot or exponent makes a float. "2147483648" has ten digits and compares above
                // "2147483647" as a string, which orders correctly at equal length, so it is
                // large.
                if (d.find_first_not_of("0123456789") != std::string::npos) return {FT::ftFloat, 0, false};
                const bool wide = d.size() > 10 || (d.size() == 10 && d > "2147483647");
                return {wide ? FT::ftLargeint : FT::ftInteger, 0, false};
            }
            case TToken::Kind::Text: return {FT::ftString, 0, false};
            case TToken::Kind::Word:
                if (first.low == "null") return {FT::ftUnknown, 0, true};
                return Column(b, core);
            default: return {};
            }
        }
        // A call is recognised only when the parenthesis closes at the range's end; "f(a) + 1" was
        // already split by Expr.
        if (first.kind == TToken::Kind::Word && Is(b + 1, "(") && Close(b + 1, e) == e - 1)
            return Call(first.low, b + 2, e - 1, core);
        // Otherwise the whole range must be a single bracket, such as "(a + b)" or "case ... end".
        if (!Opens(b) || Close(b, e) != e - 1) return {};
        if (first.low == "case") return Case(b + 1, e - 1, core);
        if (Is(b + 1, "select") || Is(b + 1, "with")) {  // a scalar subquery
            // Columns builds the subquery's own core, so column references inside it are probed
            // with the subquery's FROM.
            auto cols = Columns(b + 1, e - 1);
            return cols.size() == 1 ? cols[0].type : TExprType{};
        }
        return Expr(b + 1, e - 1, core);
    }

    // case [x] when c then r ... [else r] end: the type of the results.
    TExprType Case(std::size_t b, std::size_t e, const TCore& core) {
        std::vector<TExprType> results;
        std::size_t k = b;
        while (k < e && !Is(k, "then") && !Is(k, "else")) k = Step(k, e);
        while (k < e) {
            const std::size_t start = k + 1;
            k = start;
            while (k < e && !Is(k, "when") && !Is(k, "else")) k = Step(k, e);
            results.push_back(Expr(start, k, core));
            if (k < e && Is(k, "when"))
                while (k < e && !Is(k, "then")) k = Step(k, e);
        }
        return results.empty() ? TExprType{} : Combine(results);
    }

    TExprType Call(const std::string& name, std::size_t b, std::size_t e, const TCore& core) {
        if (name == "count") return {FT::ftInteger, 0, false};
        if (name == "cast") {
            std::size_t k = b;
            while (k < e && !Is(k, "as")) k = Step(k, e);
            if (k + 1 >= e) return {};
            // The type text is cut from the source by offsets, so "cast(x as numeric(15,2))"
            // passes "numeric(15,2)" with its case and spacing.
            const TFieldDef d = TypeFromDeclared("", sql_.substr(t_[k + 1].pos, t_[e - 1].end - t_[k + 1].pos));
            return {d.DataType, d.Size, false};
        }
        // A leading distinct or all inside an aggregate does not change its type.
        if (Is(b, "distinct") || Is(b, "all")) ++b;
        std::vector<TExprType> args;
        for (auto [ab, ae] : Split(b, e)) args.push_back(Expr(ab, ae, core));
        const TExprType one = args.empty() ? TExprType{} : args[0];  // round(x, n) is typed by x
        if (name == "sum") {
            // PostgreSQL sums small integers into int8 and int8 into numeric
            if (one.type == FT::ftSmallint || one.type == FT::ftInteger) return {FT::ftInteger, 0, false};
            if (one.type == FT::ftLargeint || one.type == FT::ftFloat) return {FT::ftFloat, 0, false};
            return {};
        }
        if (name == "total" || name == "avg" || name == "round")
            return IsNumber(one.type) ? TExprType{FT::ftFloat, 0, false} : TExprType{};
        if (name == "abs") return IsNumber(one.type) ? one : TExprType{};
        if (name == "min" || name == "max" || name == "coalesce" || name == "ifnull") {
            TExprType t = Combine(args);
            // A call whose arguments are all null is unknown rather than null.
            return t.null ? TExprType{} : t;
        }
        static const char* const texts[] = {"upper", "lower",  "trim",      "ltrim",
                                            "rtrim", "substr", "substring", "replace"};
        for (const char* t : texts)
            if (name == t) return {FT::ftString, 0, false};
        // Functions not listed here give no type.
        return {};
    }

    // Text from token b up to (not including) token e.
    std::string Text(std::size_t b, std::size_t e) const {
        const std::size_t from = b < t_.size() ? t_[b].pos : sql_.size();
        const std::size_t to = e < t_.size() ? t_[e].pos : sql_.size();
        return to > from ? sql_.substr(from, to - from) : std::string();
    }

    // A column reference: its declared type, asked of the database with the query's FROM; a
    // column of a subquery in the FROM ("join (select ..., sum(VALOR) ValorANO ...) AN") has
    // none there, so it is typed from that subquery's select list.
    TExprType Column(std::size_t k, const TCore& core) {
        // A select with no FROM has nothing to probe.
        if (core.fromEnd <= core.fromBegin) return {};
        const std::string probe =
            Text(core.begin, core.select) + "select " + Text(k, k + 1) + " " + Text(core.fromBegin, core.fromEnd);
        auto it = cache_.find(probe);
        if (it == cache_.end()) it = cache_.emplace(probe, TypeFromDeclared("", probe_(probe))).first;
        if (it->second.DataType != FT::ftUnknown) return {it->second.DataType, it->second.Size, false};
        return DerivedColumn(t_[k].low, core);
    }

    // Scans the FROM on the top level for "(select ...)" followed by an optional "as" and an
    // alias. A qualifier must equal that alias; an unqualified name takes the first subquery with
    // a matching column. Both names come from lower-cased tokens, so matching ignores case.
    TExprType DerivedColumn(const std::string& ref, const TCore& core) {
        const auto dot = ref.rfind('.');
        const std::string qualifier = dot == std::string::npos ? "" : Unquoted(ref.substr(0, dot));
        const std::string name = Unquoted(LastPart(ref));
        for (std::size_t k = core.fromBegin; k < core.fromEnd; k = Step(k, core.fromEnd)) {
            if (!(Is(k, "(") && (Is(k + 1, "select") || Is(k + 1, "with")))) continue;
            const std::size_t close = Close(k, core.fromEnd);
            std::size_t a = close + 1;
            if (Is(a, "as")) ++a;
            if (a >= core.fromEnd || t_[a].kind != TToken::Kind::Word) continue;
            if (!qualifier.empty() && Unquoted(t_[a].low) != qualifier) continue;
            for (const auto& col : Columns(k + 1, close))
                if (col.name == name) return col.type;
        }
        return {};
    }

    const std::string& sql_;
    const TDeclaredTypeProbe& probe_;
    std::vector<TToken> t_;
    std::map<std::string, TFieldDef> cache_;
};

}  // namespace

// Only DataType and Size are filled and names stay "". A "*" or a count of terms other than width
// leaves every column unknown.
std::vector<TFieldDef> ExpressionTypes(const std::string& sql, std::size_t width, const TDeclaredTypeProbe& probe) {
    std::vector<TFieldDef> out(width, TFieldDef{"", FT::ftUnknown, 0});
    TTyper typer(sql, probe);
    const auto cols = typer.Columns(0, typer.Size());
    if (cols.size() != width) return out;
    for (std::size_t i = 0; i < width; ++i) {
        out[i].DataType = cols[i].type.type;
        out[i].Size = cols[i].type.size;
    }
    return out;
}

// For example: integer with float values becomes float, smallint with integer values stays
// smallint, and date with date-time values becomes date-time. Text with integer values becomes
// integer.
TFieldDef MergeComputedType(const TFieldDef& fromExpression, TFieldType fromValues) {
    TFieldDef out = fromExpression;
    const FT e = fromExpression.DataType;
    if (fromValues == FT::ftUnknown || fromValues == e) return out;
    // Size is cleared whenever the two types differ, even when the expression's type is kept.
    out.Size = 0;
    if (e == FT::ftUnknown)
        out.DataType = fromValues;
    else if (IsNumber(e) && IsNumber(fromValues)) {
        // values show only integer (32 or 64 bits) or float: a small integer stays small
        if (fromValues == FT::ftFloat || (IsIntegerType(e) && fromValues == FT::ftLargeint)) out.DataType = fromValues;
    } else if (e == FT::ftDate && fromValues == FT::ftDateTime)
        out.DataType = fromValues;
    else if (!(e == FT::ftDateTime && fromValues == FT::ftDate))
        out.DataType = fromValues;
    return out;
}

}  // namespace korm::detail
