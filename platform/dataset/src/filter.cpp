/*
 * Turns a filter text into a tree, binds that tree to a table's columns and tests rows against it.
 * Tokenize splits the text into tokens that end with an End token, and Parser builds FilterNode
 * trees by recursive descent, with each or/and chain flattened into one node. BindFilter must run
 * before EvalFilter or RequiredEqualities: it resolves column indexes, moves literals to the right
 * of comparisons and prepares the keyed comparisons that both of them rely on. FormatFilter writes
 * a tree back out as text, and LikeMatch serves the like predicates.
 */
#include "filter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/strings.h"

namespace korm::detail {

using rtl::Variant;

namespace {

// Tok::End always closes the token list, so the parser can always peek at the current token
// without a bounds check.
enum class Tok { End, Name, Number, String, LParen, RParen, Op, Minus };

struct Token {
    Tok kind = Tok::End;
    std::string text;    // name (as written), string contents, number text or operator
    std::size_t at = 0;  // 1-based character position, for messages
};

// Every syntax error goes through here, with the position of the offending token and the whole
// text passed through rtl::MessageText.
[[noreturn]] void SyntaxError(const std::string& filter, const std::string& what, std::size_t at) {
    throw rtl::EDatabaseError("Filtro inválido (" + what + " na posição " + std::to_string(at) +
                              "): " + rtl::MessageText(filter));
}

// Scans left to right, skipping blanks, and records where each token starts. The loop's only
// normal exit is the End token at position n+1. A malformed piece throws at once, so the parser
// never sees a partial list.
std::vector<Token> Tokenize(const std::string& s) {
    std::vector<Token> out;
    std::size_t i = 0, n = s.size();
    while (true) {
        while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
        Token t;
        t.at = i + 1;
        if (i >= n) {
            out.push_back(t);
            return out;
        }
        char c = s[i];
        if (c == '(') {
            t.kind = Tok::LParen;
            ++i;
        } else if (c == ')') {
            t.kind = Tok::RParen;
            ++i;
        } else if (c == '-') {
            t.kind = Tok::Minus;
            ++i;
        } else if (c == '=') {
            t.kind = Tok::Op;
            t.text = "=";
            ++i;
        } else if (c == '<' || c == '>' || c == '!') {
            t.kind = Tok::Op;
            t.text = std::string(1, c);
            ++i;
            // A second character is taken only for '<=', '>=', '!=' and '<>'. Any other follower
            // starts a new token, so '=<' is '=' followed by '<'.
            if (i < n && (s[i] == '=' || (c == '<' && s[i] == '>'))) t.text += s[i++];
            if (t.text == "!") SyntaxError(s, "operador '!' incompleto", t.at);
        } else if (c == '\'') {
            t.kind = Tok::String;
            ++i;
            while (true) {
                // Reaching the end inside quotes is reported at the opening quote.
                if (i >= n) SyntaxError(s, "texto sem aspa de fechamento", t.at);
                if (s[i] == '\'') {
                    // Two quotes in a row stand for one quote in the contents, e.g. 'it''s' gives
                    // it's.
                    if (i + 1 < n && s[i + 1] == '\'') {
                        t.text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s[i++];
            }
        } else if (c == '[') {
            t.kind = Tok::Name;
            // A bracketed name runs to the first ']', so it can hold blanks and operators but
            // never ']' itself. The brackets are dropped.
            std::size_t close = s.find(']', i + 1);
            if (close == std::string::npos) SyntaxError(s, "nome de campo sem ']'", t.at);
            t.text = s.substr(i + 1, close - i - 1);
            i = close + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // A number starts with a digit, or with '.' before a digit. It has digits, an optional
            // fraction, and an exponent only when a digit follows the 'e' and its optional sign.
            t.kind = Tok::Number;
            std::size_t b = i;
            while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            if (i < n && s[i] == '.') {
                ++i;
                while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            }
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) {
                    i = j;
                    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
                }
            }
            t.text = s.substr(b, i - b);
            // A letter or '_' right after the number, as in '12abc' or '1e' (whose 'e' was left
            // unread above), makes the number malformed instead of a number followed by a name.
            if (i < n && (std::isalpha(static_cast<unsigned char>(s[i])) || s[i] == '_'))
                SyntaxError(s, "número mal formado", t.at);
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
            // Bare names start with a letter, '_' or a byte of a multi-byte UTF-8 character and
            // may contain digits and '.', so 'a.b' is one name.
            t.kind = Tok::Name;
            std::size_t b = i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '.' ||
                             static_cast<unsigned char>(s[i]) >= 0x80))
                ++i;
            t.text = s.substr(b, i - b);
        } else {
            SyntaxError(s, "caractere inesperado '" + rtl::MessageText(std::string(1, c)) + "'", t.at);
        }
        out.push_back(std::move(t));
    }
}

}  // namespace

// One side of a predicate: either a field named as written, whose col Bind fills in, or a literal.
// A default Operand is the literal null, which is how ParseOperand returns the keyword null.
struct Operand {
    bool isField = false;
    std::string name;
    // Stays -1 until Bind resolves the name. Eval indexes the columns with it, so a tree must be
    // bound before it is evaluated.
    int col = -1;
    Variant lit;
};

enum class NodeKind { Or, And, Not, Compare, Like, IsNull, BoolField, Const };
enum class CmpOp { Eq, Ne, Lt, Gt, Le, Ge };

// Which fields matter depends on the kind: a for Not, terms for the chains, op, l and r for
// Compare, l with pattern and negate for Like, l with negate for IsNull, l for BoolField, and
// constValue for Const.
struct FilterNode {
    NodeKind kind;
    std::unique_ptr<FilterNode> a;                   // Not: the operand
    std::vector<std::unique_ptr<FilterNode>> terms;  // Or, And: every operand of one chain
    CmpOp op = CmpOp::Eq;
    Operand l, r;
    // Turns like into not like, and is null into is not null.
    bool negate = false;
    bool constValue = false;
    std::string pattern;
    KeyValue key;  // field-vs-literal comparisons: the literal prepared for the field
    // Set by Bind together with key. Eval then compares the cell directly through CompareCell.
    bool keyed = false;
};

namespace {

// Recursive descent over the token list, with one method per grammar level (Or, And, Not,
// Predicate, ParseOperand). p_ indexes the current token, and depth_ counts the parentheses and
// nots currently open.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text), toks_(Tokenize(text)) {}

    std::unique_ptr<FilterNode> ParseAll() {
        // An empty or blank text gives no tree, which every row passes.
        if (Peek().kind == Tok::End) return nullptr;
        auto n = Or();
        // Rejects leftovers such as 'a = 1 b' or an unmatched ')' instead of silently dropping
        // them.
        if (Peek().kind != Tok::End) Fail("esperado fim do filtro");
        return n;
    }

private:
    const Token& Peek() const { return toks_[p_]; }
    // Advances everywhere except at the last token, the End. Past the end, Peek and Take keep
    // returning End and p_ stays in range.
    const Token& Take() { return toks_[p_ < toks_.size() - 1 ? p_++ : p_]; }
    bool IsWord(const Token& t, const char* w) const { return t.kind == Tok::Name && rtl::SameText(t.text, w); }
    // A Name token spelled as one of these words, in any case, is never taken as a field.
    // ParseOperand turns true, false and null into literals and rejects the others.
    bool IsKeyword(const Token& t) const {
        for (const char* w : {"and", "or", "not", "like", "is", "null", "true", "false"})
            if (IsWord(t, w)) return true;
        return false;
    }
    [[noreturn]] void Fail(const std::string& what) const { SyntaxError(text_, what, Peek().at); }

    static std::unique_ptr<FilterNode> Node(NodeKind k) {
        auto n = std::make_unique<FilterNode>();
        n->kind = k;
        return n;
    }

    // A chain "a or b or c" is one node with three terms, so that a long chain costs no depth
    // in the parser, the evaluation or the destruction of the tree.
    std::unique_ptr<FilterNode> Chain(NodeKind kind, const char* word, std::unique_ptr<FilterNode> (Parser::*term)()) {
        auto first = (this->*term)();
        // With no connective after the first term, that term is returned as is, so a chain node
        // always has at least two terms.
        if (!IsWord(Peek(), word)) return first;
        auto n = Node(kind);
        n->terms.push_back(std::move(first));
        while (IsWord(Peek(), word)) {
            Take();
            n->terms.push_back((this->*term)());
        }
        return n;
    }
    std::unique_ptr<FilterNode> Or() { return Chain(NodeKind::Or, "or", &Parser::And); }
    std::unique_ptr<FilterNode> And() { return Chain(NodeKind::And, "and", &Parser::Not); }

    // Parentheses and "not" nest; their depth is bounded so that a hostile text gets an error
    // instead of exhausting the stack.
    std::unique_ptr<FilterNode> Not() {
        if (IsWord(Peek(), "not") || Peek().kind == Tok::LParen) {
            // Each level opened counts against kMaxFilterDepth, so a 257th nested '(' fails. The
            // counter drops again when its level closes.
            if (++depth_ > kMaxFilterDepth)
                Fail("expressão aninhada demais (mais de " + std::to_string(kMaxFilterDepth) + " níveis)");
            std::unique_ptr<FilterNode> n;
            if (IsWord(Peek(), "not")) {
                Take();
                n = Node(NodeKind::Not);
                // The operand of not is another Not level, not an and chain, so 'not a and b'
                // means (not a) and b.
                n->a = Not();
            } else {
                Take();
                // Inside parentheses the full grammar starts again from or.
                n = Or();
                if (Peek().kind != Tok::RParen) Fail("esperado ')'");
                Take();
            }
            --depth_;
            return n;
        }
        return Predicate();
    }

    // Reads one operand at the current token. Fail never returns, so no path falls off the end of
    // the switch.
    Operand ParseOperand() {
        const Token& t = Peek();
        Operand o;
        switch (t.kind) {
        case Tok::Name:
            if (IsWord(t, "null")) {
                Take();
                return o;
            }
            if (IsWord(t, "true")) {
                Take();
                o.lit = Variant(true);
                return o;
            }
            if (IsWord(t, "false")) {
                Take();
                o.lit = Variant(false);
                return o;
            }
            // Other keywords, such as 'and' where a value is due, are errors rather than field
            // names.
            if (IsKeyword(t)) Fail("esperado um campo ou valor");
            o.isField = true;
            o.name = Take().text;
            return o;
        case Tok::String: o.lit = Variant(Take().text); return o;
        case Tok::Minus: {
            Take();
            if (Peek().kind != Tok::Number) Fail("esperado número após '-'");
            // The sign is joined to the text, so even the most negative long long, whose magnitude
            // alone does not fit, parses as an integer.
            return NumberOperand("-" + Take().text);
        }
        case Tok::Number: return NumberOperand(Take().text);
        default: Fail("esperado um campo ou valor");
        }
    }

    // Text without '.', 'e' or 'E' becomes an integer when strtoll reports no overflow. Otherwise
    // it becomes a double, e.g. '99999999999999999999'. Only a double that overflows to infinity,
    // such as '1e999', is rejected.
    static Operand NumberOperand(const std::string& s) {
        Operand o;
        if (s.find_first_of(".eE") == std::string::npos) {
            // errno must be cleared first, because strtoll sets it only on overflow.
            errno = 0;
            long long v = std::strtoll(s.c_str(), nullptr, 10);
            if (errno == 0) {
                o.lit = Variant(v);
                return o;
            }
        }
        const double d = std::strtod(s.c_str(), nullptr);
        if (!std::isfinite(d)) throw rtl::EDatabaseError("Filtro inválido (número fora dos limites: " + s + ")");
        o.lit = Variant(d);
        return o;
    }

    // The token after the left operand decides the predicate: an operator gives Compare, '[not]
    // like' gives Like, 'is [not] null' gives IsNull, and nothing of these after a field gives a
    // Boolean test. A lone literal such as 'true' or '5' is an error.
    std::unique_ptr<FilterNode> Predicate() {
        Operand left = ParseOperand();
        const Token& t = Peek();
        if (t.kind == Tok::Op) {
            std::string op = Take().text;
            auto n = Node(NodeKind::Compare);
            // Only '>=' reaches the last branch, since the tokenizer produces no other operator
            // text.
            n->op = op == "="                    ? CmpOp::Eq
                    : (op == "<>" || op == "!=") ? CmpOp::Ne
                    : op == "<"                  ? CmpOp::Lt
                    : op == ">"                  ? CmpOp::Gt
                    : op == "<="                 ? CmpOp::Le
                                                 : CmpOp::Ge;
            n->l = std::move(left);
            // The right side is a single operand, so 'a = b = c' leaves '= c' unparsed and
            // ParseAll reports it.
            n->r = ParseOperand();
            return n;
        }
        bool negate = false;
        // Here 'not' can only start 'not like'. A leading 'not' was already taken by Not().
        if (IsWord(t, "not")) {
            Take();
            negate = true;
            if (!IsWord(Peek(), "like")) Fail("esperado 'like' após 'not'");
        }
        if (IsWord(Peek(), "like")) {
            Take();
            // The pattern must be a quoted literal. It is stored with doubled quotes undone and
            // backslashes kept, for LikeMatch to read.
            if (Peek().kind != Tok::String) Fail("esperado texto entre aspas após 'like'");
            auto n = Node(NodeKind::Like);
            n->l = std::move(left);
            n->pattern = Take().text;
            n->negate = negate;
            return n;
        }
        if (IsWord(Peek(), "is")) {
            Take();
            auto n = Node(NodeKind::IsNull);
            if (IsWord(Peek(), "not")) {
                Take();
                n->negate = true;
            }
            if (!IsWord(Peek(), "null")) Fail("esperado 'null' após 'is'");
            Take();
            n->l = std::move(left);
            return n;
        }
        // A field on its own tests for a true Boolean value. Bind later rejects text columns here.
        if (left.isField) {
            auto n = Node(NodeKind::BoolField);
            n->l = std::move(left);
            return n;
        }
        Fail("esperado um operador de comparação");
    }

    std::string text_;
    std::vector<Token> toks_;
    std::size_t p_ = 0;
    int depth_ = 0;
};

// Linear, case-insensitive search: the first column with the name wins, and an unknown name
// throws.
int FindColumn(const Table& t, const std::string& name) {
    for (std::size_t i = 0; i < t.cols.size(); ++i)
        if (rtl::SameText(t.cols[i].def.Name, name)) return static_cast<int>(i);
    throw rtl::EDatabaseError("Campo '" + name + "' não encontrado");
}

// Gives the operator that keeps a comparison true when its sides swap, so 5 < [a] becomes [a] > 5.
// Eq and Ne are unchanged.
CmpOp Flip(CmpOp op) {
    switch (op) {
    case CmpOp::Lt: return CmpOp::Gt;
    case CmpOp::Gt: return CmpOp::Lt;
    case CmpOp::Le: return CmpOp::Ge;
    case CmpOp::Ge: return CmpOp::Le;
    default: return op;
    }
}

// Reads a three-way result (negative, zero or positive) through the operator.
bool Apply(CmpOp op, int c) {
    switch (op) {
    case CmpOp::Eq: return c == 0;
    case CmpOp::Ne: return c != 0;
    case CmpOp::Lt: return c < 0;
    case CmpOp::Gt: return c > 0;
    case CmpOp::Le: return c <= 0;
    case CmpOp::Ge: return c >= 0;
    }
    return false;
}

// Compares two arbitrary non-null values: numbers (and dates, Booleans) by value, texts by
// bytes; a number against a text is not comparable.
bool CompareValues(const Variant& a, const Variant& b, int& out) {
    using K = Variant::Kind;
    // Integers, floats, Booleans (as 1 or 0) and dates (as their serial) all compare as doubles,
    // so true compares equal to 1 here.
    auto num = [](const Variant& v, double& d) {
        switch (v.kind()) {
        case K::Integer: d = static_cast<double>(v.asInt()); return true;
        case K::Float: d = v.asFloat(); return true;
        case K::Boolean: d = v.asBool() ? 1 : 0; return true;
        case K::DateTime: d = v.asDateTime().serial; return true;
        default: return false;
        }
    };
    double x, y;
    if (num(a, x) && num(b, y)) {
        out = x < y ? -1 : (x > y ? 1 : 0);
        return true;
    }
    // Texts compare byte by byte, so case matters. A text against a number returns false, and Eval
    // turns that into a failed predicate.
    if (a.kind() == K::String && b.kind() == K::String) {
        int c = a.asString().compare(b.asString());
        out = c < 0 ? -1 : (c > 0 ? 1 : 0);
        return true;
    }
    return false;
}

// Walks the tree children first, resolving every field operand to a column index and throwing for
// an unknown name. In a comparison with a literal on the left and a field on the right, the sides
// swap and the operator flips. A non-null literal compared with a field is then prepared by KeyFor
// and the node marked keyed; 'x = null' stays unkeyed for the null rules in Eval.
void Bind(FilterNode& n, const Table& t) {
    if (n.a) Bind(*n.a, t);
    for (auto& term : n.terms) Bind(*term, t);
    for (Operand* o : {&n.l, &n.r})
        if (o->isField) o->col = FindColumn(t, o->name);
    if (n.kind == NodeKind::Compare) {
        if (!n.l.isField && n.r.isField) {
            std::swap(n.l, n.r);
            n.op = Flip(n.op);
        }
        if (n.l.isField && !n.r.isField && !n.r.lit.IsNull()) {
            n.key = KeyFor(t.cols[n.l.col], n.r.lit, true);
            n.keyed = true;
        }
    }
    // A Boolean test reads a numeric column as nonzero. A text column has no such reading, so it
    // is rejected at bind time.
    if (n.kind == NodeKind::BoolField) {
        const Column& c = t.cols[n.l.col];
        if (c.storage == Storage::Text)
            throw rtl::EDatabaseError("O campo '" + c.def.Name + "' não é lógico e não pode ser usado só no filtro");
    }
}

Variant Value(const Operand& o, const Table& t, std::uint32_t row) {
    return o.isField ? t.cols[o.col].Get(row) : o.lit;
}

// Evaluates a bound node for one row. Chains stop at the first term that decides them: a true one
// for or, a false one for and.
bool Eval(const FilterNode& n, const Table& t, std::uint32_t row) {
    switch (n.kind) {
    case NodeKind::Or:
        for (const auto& term : n.terms)
            if (Eval(*term, t, row)) return true;
        return false;
    case NodeKind::And:
        for (const auto& term : n.terms)
            if (!Eval(*term, t, row)) return false;
        return true;
    case NodeKind::Not: return !Eval(*n.a, t, row);
    case NodeKind::Const: return n.constValue;
    case NodeKind::BoolField: {
        const Column& c = t.cols[n.l.col];
        // A null cell fails the test, so 'not [b]' passes the rows where b is null.
        if (c.IsNull(row)) return false;
        return c.storage == Storage::Int ? c.ints[row] != 0 : c.reals[row] != 0.0;
    }
    case NodeKind::IsNull: {
        bool isNull = n.l.isField ? t.cols[n.l.col].IsNull(row) : n.l.lit.IsNull();
        // negate flips the answer: is not null holds exactly when the value is not null.
        return isNull != n.negate;
    }
    case NodeKind::Like: {
        Variant v = Value(n.l, t, row);
        // A null value fails both like and not like.
        if (v.IsNull()) return false;
        // A field's value becomes text through TextOf with the column's declared type; a literal
        // is made text as a string.
        std::string s = n.l.isField ? TextOf(t.cols[n.l.col].def.DataType, v) : TextOf(TFieldType::ftString, v);
        return LikeMatch(s, n.pattern) != n.negate;
    }
    case NodeKind::Compare: {
        if (n.keyed) {
            const Column& c = t.cols[n.l.col];
            // A null cell makes every keyed comparison false, even <>.
            if (c.IsNull(row)) return false;
            return Apply(n.op, CompareCell(c, row, n.key));
        }
        Variant a = Value(n.l, t, row), b = Value(n.r, t, row);
        if (a.IsNull() || b.IsNull()) {
            // "x = null" / "x <> null" test for null; any other comparison with null is false.
            bool literalNull = (!n.r.isField && n.r.lit.IsNull()) || (!n.l.isField && n.l.lit.IsNull());
            // Only a literal null side turns the comparison into a null test. [a] = [b] with a
            // null cell is false, while [a] <> null with a = 5 is true.
            if (!literalNull) return false;
            if (n.op == CmpOp::Eq) return a.IsNull() && b.IsNull();
            if (n.op == CmpOp::Ne) return !(a.IsNull() && b.IsNull());
            return false;
        }
        int c;
        // Values that cannot be compared, such as a text against a number, fail every operator,
        // even <>.
        if (!CompareValues(a, b, c)) return false;
        return Apply(n.op, c);
    }
    }
    return false;
}

// Gives the byte length of the UTF-8 character at i from its lead byte, e.g. 0xC3 gives 2 and 0xE2
// gives 3. A byte that is not a valid lead counts as one, and the length is cut at the string's
// end, so a truncated sequence never steps past it.
std::size_t Utf8Step(const std::string& s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return std::min(len, s.size() - i);
}

// Pattern element: a literal byte sequence (one character), '%' or '_'.
struct PatItem {
    enum { Lit, Any, One } kind;
    std::string lit;
};

}  // namespace

// Splits the pattern into items, then advances a set of reachable text positions one item at a
// time. Literals compare by bytes, so case matters.
bool LikeMatch(const std::string& text, const std::string& pattern) {
    std::vector<PatItem> items;
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '%') {
            items.push_back({PatItem::Any, {}});
            ++i;
            continue;
        }
        if (c == '_') {
            items.push_back({PatItem::One, {}});
            ++i;
            continue;
        }
        // A backslash makes the next character literal. A trailing backslash with nothing after it
        // is itself a literal.
        if (c == '\\' && i + 1 < pattern.size()) ++i;
        // Each literal item is one whole UTF-8 character.
        std::size_t len = Utf8Step(pattern, i);
        items.push_back({PatItem::Lit, pattern.substr(i, len)});
        i += len;
    }
    // The set of text positions the pattern so far can end at, item by item: time text length
    // × pattern length, whatever the pattern (a backtracking match is exponential in the "%").
    const std::size_t n = text.size();
    std::vector<char> at(n + 1, 0), next(n + 1, 0);
    // at[i] set means the items so far can match text[0, i). For example, with text 'abc' and
    // pattern 'a%c' the set is {1} after 'a', {1,2,3} after '%' and {3} after 'c', and at[3] gives
    // a match.
    at[0] = 1;
    for (const PatItem& it : items) {
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        for (std::size_t i = 0; i <= n; ++i) {
            if (it.kind == PatItem::Any) {
                // Every character boundary from a reachable position on, stepping as '_' does.
                if (at[i]) next[i] = 1;
                // i only grows, so a position set here is visited later in the same pass, and one
                // pass reaches every boundary after a reachable one.
                if (next[i] && i < n) next[i + Utf8Step(text, i)] = 1;
            } else if (at[i] && i < n) {
                if (it.kind == PatItem::One) {
                    next[i + Utf8Step(text, i)] = 1;
                } else if (text.compare(i, it.lit.size(), it.lit) == 0) {
                    next[i + it.lit.size()] = 1;
                }
            }
        }
        at.swap(next);
        // With no reachable position left, no later item can match, so the loop stops early.
        for (char c : at) any = any || c;
        if (!any) return false;
    }
    // An empty pattern matches only an empty text; '%' alone matches any text.
    return at[n] != 0;
}

// Keeps the text with the tree. The tree knows no columns yet and must pass through BindFilter
// before it is evaluated.
std::shared_ptr<FilterExpr> ParseFilter(const std::string& text) {
    auto f = std::make_shared<FilterExpr>();
    f->text = text;
    f->root = Parser(text).ParseAll();
    return f;
}

// An empty filter has nothing to bind.
void BindFilter(FilterExpr& f, const Table& t) {
    if (f.root) Bind(*f.root, t);
}

namespace {

// Writes an operand so the tokenizer reads it back: fields go in brackets so any name survives,
// and strings get their quotes doubled.
std::string FormatOperand(const Operand& o) {
    if (o.isField) return "[" + o.name + "]";
    const Variant& v = o.lit;
    switch (v.kind()) {
    case Variant::Kind::Null: return "null";
    case Variant::Kind::Boolean: return v.asBool() ? "true" : "false";
    case Variant::Kind::Integer: return std::to_string(v.asInt());
    case Variant::Kind::Float: {
        if (v.asFloat() == 0) return "0";  // never "-0", which reads back as the integer 0
        char buf[40];
        // '%.17g' gives enough significant digits for the double's value to read back unchanged.
        std::snprintf(buf, sizeof buf, "%.17g", v.asFloat());
        return buf;
    }
    case Variant::Kind::String: return "'" + rtl::StringReplaceAll(v.asString(), "'", "''") + "'";
    default: return "null";
    }
}

const char* OpText(CmpOp op) {
    switch (op) {
    case CmpOp::Eq: return "=";
    case CmpOp::Ne: return "<>";
    case CmpOp::Lt: return "<";
    case CmpOp::Gt: return ">";
    case CmpOp::Le: return "<=";
    case CmpOp::Ge: return ">=";
    }
    return "=";
}

// `parent`: the kind of the node around this one, for the parentheses the grammar needs: an
// "or" chain inside "and" or "not", an "and" chain inside "not".
void Format(const FilterNode& n, NodeKind parent, bool top, std::string& out) {
    switch (n.kind) {
    case NodeKind::Or:
    case NodeKind::And: {
        // Parentheses go where the parser would otherwise group differently: an or chain under
        // and, any chain under not, and a chain under one of its own kind. That keeps '(a or b) or
        // c' as a nested node instead of one merged chain. The top node never needs them.
        const bool paren = !top && (parent == NodeKind::Not || (n.kind == NodeKind::Or && parent == NodeKind::And) ||
                                    parent == n.kind);
        if (paren) out += '(';
        for (std::size_t i = 0; i < n.terms.size(); ++i) {
            if (i) out += n.kind == NodeKind::Or ? " or " : " and ";
            Format(*n.terms[i], n.kind, false, out);
        }
        if (paren) out += ')';
        return;
    }
    case NodeKind::Not:
        out += "not ";
        // A chain operand gets parentheses from the rule above; a predicate needs none, since 'not
        // [a] = 1' reads back as not of the comparison.
        Format(*n.a, NodeKind::Not, false, out);
        return;
    // Bind may have swapped the sides, so a bound tree prints with the field on the left.
    case NodeKind::Compare: out += FormatOperand(n.l) + " " + OpText(n.op) + " " + FormatOperand(n.r); return;
    case NodeKind::Like:
        out += FormatOperand(n.l) + (n.negate ? " not like '" : " like '") +
               rtl::StringReplaceAll(n.pattern, "'", "''") + "'";
        return;
    case NodeKind::IsNull: out += FormatOperand(n.l) + (n.negate ? " is not null" : " is null"); return;
    case NodeKind::BoolField: out += FormatOperand(n.l); return;
    case NodeKind::Const: out += n.constValue ? "true" : "false"; return;
    }
}

}  // namespace

std::string FormatFilter(const FilterExpr& f) {
    std::string out;
    // Const as the root's parent matches none of the cases that add parentheses.
    if (f.root) Format(*f.root, NodeKind::Const, true, out);
    return out;
}

// With no tree, every row passes.
bool EvalFilter(const FilterExpr& f, const Table& t, std::uint32_t row) { return !f.root || Eval(*f.root, t, row); }

// Collects the keyed field = literal comparisons at the root, or among the terms of a root and
// chain. Anything else only clears all, and all is false for an empty filter. keyed comes from
// Bind, so an unbound filter yields none. For example, '[a] = 1 and [b] > 2' gives one equality
// for a with all false, and '[a] = 1 or [b] = 2' gives none.
std::vector<FilterEquality> RequiredEqualities(const FilterExpr& f, bool& all) {
    std::vector<FilterEquality> out;
    all = f.root != nullptr;
    if (!f.root) return out;
    auto equality = [](const FilterNode& n) {
        return n.kind == NodeKind::Compare && n.keyed && n.op == CmpOp::Eq && n.l.isField && !n.r.isField;
    };
    if (equality(*f.root)) {
        out.push_back({f.root->l.col, f.root->key});
    } else if (f.root->kind == NodeKind::And) {
        for (const auto& t : f.root->terms)
            if (equality(*t))
                out.push_back({t->l.col, t->key});
            else
                all = false;
    } else {
        all = false;
    }
    return out;
}

}  // namespace korm::detail
