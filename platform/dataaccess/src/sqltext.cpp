#include "dataaccess/sqltext.h"

#include <cctype>

#include "runtime/strings.h"

namespace korm {

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// End (one past) of a quoted run that starts at `i` with `q`; a doubled quote stays inside.
std::size_t SkipQuoted(const std::string& s, std::size_t i, char q) {
    std::size_t j = i + 1;
    while (j < s.size()) {
        if (s[j] == q) {
            if (j + 1 < s.size() && s[j + 1] == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();  // unterminated: the server reports it
}

// End of a block comment; PostgreSQL nests them, so we count depth.
std::size_t SkipBlockComment(const std::string& s, std::size_t i) {
    int depth = 0;
    std::size_t j = i;
    while (j + 1 < s.size()) {
        if (s[j] == '/' && s[j + 1] == '*') {
            ++depth;
            j += 2;
            continue;
        }
        if (s[j] == '*' && s[j + 1] == '/') {
            j += 2;
            if (--depth == 0) return j;
            continue;
        }
        ++j;
    }
    return s.size();
}

// PostgreSQL dollar quoting: $tag$ ... $tag$ (the tag may be empty, never starts with a digit).
bool DollarTag(const std::string& s, std::size_t i, std::string& tag) {
    if (i > 0 && IsNameChar(s[i - 1])) return false;
    std::size_t j = i + 1;
    if (j < s.size() && IsNameStart(s[j]))
        while (j < s.size() && IsNameChar(s[j])) ++j;
    if (j >= s.size() || s[j] != '$') return false;
    tag = s.substr(i, j - i + 1);
    return true;
}

}  // namespace

std::vector<TSqlPiece> ScanSql(const std::string& sql) {
    std::vector<TSqlPiece> out;
    std::string text;
    auto flush = [&] {
        if (!text.empty()) out.push_back({TSqlPiece::Kind::Text, std::move(text)});
        text.clear();
    };
    std::size_t i = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        const char c = sql[i];
        std::size_t end = i;
        std::string tag;
        if (c == '\'' || c == '"') {
            end = SkipQuoted(sql, i, c);
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            end = sql.find('\n', i);
            end = end == std::string::npos ? n : end;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            end = SkipBlockComment(sql, i);
        } else if (c == '$' && DollarTag(sql, i, tag)) {
            const std::size_t close = sql.find(tag, i + tag.size());
            end = close == std::string::npos ? n : close + tag.size();
        } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            end = i + 2;  // a cast; the type name after it is plain text
        } else if (c == ':' && i + 1 < n && IsNameStart(sql[i + 1])) {
            // A '$' goes on a name, as in PostgreSQL's identifiers: ":n$$" is the (unknown)
            // placeholder "n$$", not "n" before a "$$" that, once "n" became a marker, would
            // open a dollar-quoted literal swallowing the rest of the text.
            std::size_t j = i + 1;
            while (j < n && (IsNameChar(sql[j]) || sql[j] == '$')) ++j;
            flush();
            out.push_back({TSqlPiece::Kind::Name, sql.substr(i + 1, j - i - 1)});
            i = j;
            continue;
        } else if (c == '?') {
            flush();
            out.push_back({TSqlPiece::Kind::Mark, "?"});
            ++i;
            continue;
        } else {
            end = i + 1;
        }
        text.append(sql, i, end - i);
        i = end;
    }
    flush();
    return out;
}

std::vector<std::string> PlaceholderNames(const std::string& sql) {
    std::vector<std::string> names;
    for (const auto& p : ScanSql(sql))
        if (p.kind == TSqlPiece::Kind::Name) names.push_back(p.text);
    return names;
}

namespace {

void RefuseMarks(const std::vector<TSqlPiece>& pieces) {
    for (const auto& p : pieces)
        if (p.kind == TSqlPiece::Kind::Mark)
            throw rtl::Exception("Marcador '?' fora de literal no texto SQL; use parâmetros :nome");
}

}  // namespace

TBoundSql BindPlaceholders(const std::string& sql, const rtl::VariantArray& values) {
    const auto pieces = ScanSql(sql);
    RefuseMarks(pieces);
    std::vector<std::string> distinct;  // first spelling of each name, in order
    std::size_t occurrences = 0;
    for (const auto& p : pieces) {
        if (p.kind != TSqlPiece::Kind::Name) continue;
        ++occurrences;
        bool seen = false;
        for (const auto& d : distinct) seen = seen || rtl::SameText(d, p.text);
        if (!seen) distinct.push_back(p.text);
    }
    const bool perOccurrence = values.size() == occurrences;
    if (!perOccurrence && values.size() != distinct.size())
        throw rtl::Exception("Quantidade de valores (" + std::to_string(values.size()) +
                             ") não corresponde às ocorrências (" + std::to_string(occurrences) +
                             ") nem aos nomes distintos (" + std::to_string(distinct.size()) +
                             ") dos parâmetros do SQL");
    TBoundSql out;
    std::size_t k = 0;
    for (const auto& p : pieces) {
        if (p.kind == TSqlPiece::Kind::Text) {
            out.sql += p.text;
            continue;
        }
        out.sql += '?';
        if (perOccurrence) {
            out.values.push_back(values[k++]);
        } else {
            std::size_t idx = 0;
            while (!rtl::SameText(distinct[idx], p.text)) ++idx;
            out.values.push_back(values[idx]);
        }
    }
    return out;
}

TBoundSql BindPlaceholdersByName(const std::string& sql,
                                 const std::function<rtl::Variant(const std::string&)>& lookup) {
    const auto pieces = ScanSql(sql);
    RefuseMarks(pieces);
    TBoundSql out;
    for (const auto& p : pieces) {
        if (p.kind == TSqlPiece::Kind::Text) {
            out.sql += p.text;
            continue;
        }
        out.sql += '?';
        out.values.push_back(lookup(p.text));
    }
    return out;
}

std::string NumberMarkers(const std::string& sqlWithMarks) {
    std::string out;
    int n = 0;
    for (const auto& p : ScanSql(sqlWithMarks)) {
        switch (p.kind) {
        case TSqlPiece::Kind::Text: out += p.text; break;
        case TSqlPiece::Kind::Mark: out += '$' + std::to_string(++n); break;
        case TSqlPiece::Kind::Name: out += ':' + p.text; break;  // not ours to bind here
        }
    }
    return out;
}

namespace {

// Lower-case words and single characters of a SQL text at parenthesis depth 0, with literals,
// quoted names and comments left out (a quoted piece becomes one "\"" token, so that a term
// holding one is not taken for a plain name).
std::vector<std::string> TopLevelTokens(const std::string& sql) {
    std::vector<std::string> out;
    int depth = 0;
    std::size_t i = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            i = SkipQuoted(sql, i, c);
            if (depth == 0) out.push_back("\"");
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const std::size_t e = sql.find('\n', i);
            i = e == std::string::npos ? n : e;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            i = SkipBlockComment(sql, i);
        } else if (c == '(') {
            if (depth++ == 0) out.push_back("(");  // marks a call or subquery at the top
            ++i;
        } else if (c == ')') {
            if (depth > 0) --depth;
            ++i;
        } else if (IsNameChar(c)) {
            std::size_t j = i;
            while (j < n && (IsNameChar(sql[j]) || sql[j] == '.')) ++j;
            if (depth == 0) out.push_back(rtl::LowerCase(sql.substr(i, j - i)));
            i = j;
        } else {
            if (depth == 0 && !std::isspace(static_cast<unsigned char>(c))) out.push_back(std::string(1, c));
            ++i;
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> OrderByTerms(const std::string& sql) {
    const auto toks = TopLevelTokens(sql);
    std::size_t start = toks.size();
    for (std::size_t k = 0; k + 1 < toks.size(); ++k)
        if (toks[k] == "order" && toks[k + 1] == "by") start = k + 2;
    std::vector<std::string> terms;
    std::size_t k = start;
    while (k < toks.size()) {
        std::size_t e = k;
        while (e < toks.size() && toks[e] != "," && toks[e] != ";" && toks[e] != "limit" && toks[e] != "offset" &&
               toks[e] != "fetch" && toks[e] != "for")
            ++e;
        // A term is one name or position, optionally followed by asc/desc and nulls first/last.
        std::size_t m = k + 1;
        if (m < e && (toks[m] == "asc" || toks[m] == "desc")) ++m;
        if (m + 1 < e && toks[m] == "nulls" && (toks[m + 1] == "first" || toks[m + 1] == "last")) m += 2;
        if (k >= e || m != e) break;
        const std::string& t = toks[k];
        const bool digits = t.find_first_not_of("0123456789") == std::string::npos;
        if (!digits && !IsSqlIdentifier(t)) break;
        const std::size_t dot = t.rfind('.');
        // Lower case is enough: result columns are found ignoring case.
        terms.push_back(digits || dot == std::string::npos ? t : t.substr(dot + 1));
        if (e >= toks.size() || toks[e] != ",") break;
        k = e + 1;
    }
    return terms;
}

bool IsSqlIdentifier(const std::string& s) {
    if (s.empty()) return false;
    bool atStart = true;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '.') {
            if (atStart) return false;
            atStart = true;
            continue;
        }
        if (atStart ? !(std::isalpha(u) || c == '_') : !(std::isalnum(u) || c == '_')) return false;
        atStart = false;
    }
    return !atStart;
}

}  // namespace korm
