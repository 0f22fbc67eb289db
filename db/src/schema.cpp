/*
 * Turns the schema text into statements line by line: blank lines and lines starting with "--" are
 * skipped, other lines pile up until one ends in ";", and each finished statement is trimmed,
 * adapted to the dialect and then filed either as a table creation, with its name, or among the
 * statements run after the load.
 */
#include "schema.h"

#include <sstream>

namespace demodb {

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes just past the inserted text, so the replacement itself is never scanned
    // again.
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool StartsWithWord(const std::string& s, const char* prefix) {
    std::string up;
    // Only the first 40 characters are upper-cased, which is enough for the prefix; this way
    // "create table" matches as well.
    for (char c : s.substr(0, 40)) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return up.rfind(prefix, 0) == 0;
}

}  // namespace

SchemaStatements SplitSchema(const std::string& text, Dialect dialect) {
    SchemaStatements out;
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        const std::string t = Trimmed(line);
        // A "--" line is dropped only when it stands alone; a comment after code on the same line
        // stays in the statement.
        if (t.empty() || t.rfind("--", 0) == 0) continue;
        current += line;
        current += '\n';
        // A statement ends only where a line's last non-blank character is ';'; until then the
        // lines keep piling up in current.
        if (t.back() != ';') continue;
        std::string stmt = Trimmed(current);
        stmt.pop_back();  // the ';'
        current.clear();
        if (dialect == Dialect::Sqlite) {
            ReplaceAll(stmt, " COLLATE \"C\"", "");
            ReplaceAll(stmt, "/*sqlite:WITHOUT ROWID*/", "WITHOUT ROWID");
        }
        if (StartsWithWord(stmt, "CREATE TABLE")) {
            std::istringstream words(stmt);
            std::string w1, w2, name;
            // The third whitespace-separated word is taken as the name, e.g. ASSET from "CREATE
            // TABLE ASSET (".
            words >> w1 >> w2 >> name;
            out.tableNames.push_back(name);
            out.tables.push_back(std::move(stmt));
        } else {
            out.indexes.push_back(std::move(stmt));
        }
    }
    return out;
}

}  // namespace demodb
