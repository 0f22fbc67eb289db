#include "dataaccess/connection.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace korm {

namespace {
std::mutex gDefaultLock;
std::shared_ptr<TConnection> gDefault;
// Read on every query without a lock: tests set it between runs, never during one.
TStatementHook gHook;

bool IsPostgresText(const std::string& db) {
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0 || db.find('=') != std::string::npos;
}

// "%41" → "A"; an escape that is not two hex digits stays as it is (libpq refuses it and
// quotes it as typed, which the raw form covers).
std::string PercentDecoded(const std::string& s) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A key=value value as libpq reads it from `at`: quoted ('...', backslash escapes) or up to
// the first blank (backslash escapes). Adds the text as typed and as read; for a value that
// is not quoted, also the text up to a quote or an '&' (a value inside a quoted dbname, a URI
// query parameter).
void AddValueForms(const std::string& s, std::size_t at, std::vector<std::string>& forms) {
    const std::size_t start = at;
    std::string read;
    if (at < s.size() && s[at] == '\'') {
        for (++at; at < s.size() && s[at] != '\''; ++at) {
            if (s[at] == '\\' && at + 1 < s.size()) ++at;
            read += s[at];
        }
        forms.push_back(s.substr(start + 1, at - start - 1));  // inside the quotes, as typed
        if (at < s.size()) ++at;
    } else {
        std::size_t cut = std::string::npos;
        for (; at < s.size() && !std::isspace(static_cast<unsigned char>(s[at])); ++at) {
            if (cut == std::string::npos && (s[at] == '&' || s[at] == '\'')) cut = at;
            if (s[at] == '\\') {
                // A backslash takes the next character, a blank too; libpq drops one at the end.
                if (at + 1 >= s.size()) break;
                ++at;
            }
            read += s[at];
        }
        if (cut != std::string::npos) {
            forms.push_back(s.substr(start, cut - start));
            forms.push_back(PercentDecoded(s.substr(start, cut - start)));
        }
    }
    forms.push_back(s.substr(start, at - start));
    forms.push_back(read);
    forms.push_back(PercentDecoded(read));
}

}  // namespace

std::vector<std::string> PasswordForms(const std::string& conninfo) {
    std::vector<std::string> forms;
    const std::string& s = conninfo;
    // URI user information: "scheme://user:password@host". libpq takes the first '@' before a
    // '/'; a mistyped URI may have others, and a URI may sit inside a key=value dbname: every
    // "://" and every '@' after it gives a candidate.
    for (std::size_t scheme = s.find("://"); scheme != std::string::npos; scheme = s.find("://", scheme + 3)) {
        const std::size_t begin = scheme + 3;
        const std::size_t colon = s.find(':', begin);
        if (colon == std::string::npos) continue;
        for (std::size_t at = s.find('@', colon); at != std::string::npos; at = s.find('@', at + 1)) {
            const std::string typed = s.substr(colon + 1, at - colon - 1);
            forms.push_back(typed);
            forms.push_back(PercentDecoded(typed));
        }
    }
    // "password = value" in a key=value text and "password=value" in a URI query.
    for (std::size_t key = s.find("password"); key != std::string::npos; key = s.find("password", key + 1)) {
        std::size_t at = key + 8;
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
        if (at >= s.size() || s[at] != '=') continue;
        ++at;
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
        AddValueForms(s, at, forms);
    }
    forms.erase(std::remove(forms.begin(), forms.end(), std::string()), forms.end());
    // Longest first, so that a form inside a longer one does not leave the rest of it behind.
    std::sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    return forms;
}

std::string ScrubPassword(std::string text, const std::string& conninfo) {
    for (const std::string& form : PasswordForms(conninfo)) {
        // Replacing can join a '*' of the mark with what follows into the form again ("a*"
        // in "aa*"): go on until none is left. Each pass removes characters other than '*'
        // as long as the form has one, so this ends; a form of '*' alone gets one pass.
        const bool onlyStars = form.find_first_not_of('*') == std::string::npos;
        for (bool again = true; again;) {
            again = false;
            std::string out;
            std::size_t from = 0;
            for (std::size_t at = text.find(form); at != std::string::npos; at = text.find(form, from)) {
                out.append(text, from, at - from);
                out += "***";
                from = at + form.size();
                again = !onlyStars;
            }
            if (from == 0) break;
            out.append(text, from, std::string::npos);
            text = std::move(out);
        }
    }
    return text;
}

const std::vector<std::pair<const char*, const char*>>& BoundedWaits() {
    static const std::vector<std::pair<const char*, const char*>> waits{{"connect_timeout", "10"},
                                                                        {"keepalives", "1"},
                                                                        {"keepalives_idle", "60"},
                                                                        {"keepalives_interval", "10"},
                                                                        {"keepalives_count", "6"}};
    return waits;
}

void SetStatementHook(TStatementHook hook) { gHook = std::move(hook); }

void NoteStatement(TConnection& conn, const std::string& sql, const rtl::VariantArray& values) {
    if (gHook) gHook(conn, sql, values);
}

std::unique_ptr<TnClientDataSet> TConnection::Query(const std::string& sql, const rtl::VariantArray& params) {
    auto ds = std::make_unique<TnClientDataSet>();
    Query(sql, params, *ds, TLoadMode::Define);
    return ds;
}

std::shared_ptr<TConnection> OpenConnection(const std::string& db) {
    // A file that exists is a SQLite file, whatever its name holds ("dados=2024.db").
    struct stat st {};
    const bool uri = db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
    if (!uri && ::stat(db.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return OpenSQLite(db);
    if (IsPostgresText(db)) return OpenPostgreSQL(db);
    return OpenSQLite(db);
}

void SetDefaultConnection(std::shared_ptr<TConnection> conn) {
    std::lock_guard<std::mutex> g(gDefaultLock);
    gDefault = std::move(conn);
}

std::shared_ptr<TConnection> DefaultConnection() {
    std::lock_guard<std::mutex> g(gDefaultLock);
    return gDefault;
}

}  // namespace korm
