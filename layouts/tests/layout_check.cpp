/*
 * Checks that every label of a report definition can show its widest value. ReadColumnTypes turns
 * the schema text into a map from "TABLE.COLUMN" to a compact type string. PlaceholderChars turns
 * one placeholder into a character count from that map, and TemplateChars adds up a whole `fits`
 * template. CheckLayout compares each count with the characters the label's width holds at its
 * font size, and returns one message per problem. An error on one template is caught and reported,
 * so the rest of the layout is still checked.
 */
#include "layout_check.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "engine/textwidth.h"

namespace layout_check {

namespace {

// Each byte goes to std::toupper through unsigned char, because a negative char value, such as a
// byte of a multi-byte UTF-8 character, is not a valid argument to it.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Characters of a number printed with two decimals and thousands groups: sign, digits, ",00".
std::size_t GroupedChars(std::size_t integerDigits) { return 1 + integerDigits + (integerDigits - 1) / 3 + 3; }

// Shows the label's name, or its binding when the name is empty. When name and binding differ, it
// adds the binding and its source, so name "etiClassif" bound to field CLASSIFCONTA gives
// "'etiClassif' (field CLASSIFCONTA)".
std::string LabelName(const korm::TLabelDef& l) {
    std::string what = l.source == korm::TLabelDef::Source::Variable ? "variable " : "field ";
    std::string s = "'" + (l.name.empty() ? l.binding : l.name) + "'";
    if (l.name != l.binding) s += " (" + what + l.binding + ")";
    return s;
}

// Default stream formatting drops trailing zeros, so widths print as "38.4" or "24" in the
// messages.
std::string Points(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

}  // namespace

TColumnTypes ReadColumnTypes(const std::string& schemaText) {
    TColumnTypes out;
    // The lazy body ends at the first line that starts with ")", so a table's closing parenthesis
    // must begin a line. An optional block comment may sit between it and the ";".
    static const std::regex table(R"(CREATE\s+TABLE\s+(\w+)\s*\(([\s\S]*?)\n\)\s*(/\*[^*]*\*/)?\s*;)",
                                  std::regex::icase);
    // Takes the first word of a line as the column and the next word as its type, with an optional
    // (n) or (n,m).
    static const std::regex column(R"(^\s*(\w+)\s+(\w+(\s*\(\s*\d+\s*(,\s*\d+\s*)?\))?))");
    for (std::sregex_iterator it(schemaText.begin(), schemaText.end(), table), end; it != end; ++it) {
        const std::string name = Upper((*it)[1]);
        std::istringstream body((*it)[2].str());
        for (std::string line; std::getline(body, line);) {
            std::smatch m;
            // Lines that don't start with a column definition are skipped.
            if (!std::regex_search(line, m, column)) continue;
            const std::string col = Upper(m[1]);
            // Table constraint lines also match the column pattern, so they are dropped here by
            // their first word.
            if (col == "PRIMARY" || col == "UNIQUE" || col == "CONSTRAINT") continue;
            std::string type = Upper(m[2]);
            // Spaces are removed so that "NUMERIC(15, 2)" is stored as "NUMERIC(15,2)", the form
            // PlaceholderChars matches exactly. A repeated column key keeps the last type read.
            type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
            out[name + "." + col] = type;
        }
    }
    return out;
}

std::size_t PlaceholderChars(const std::string& name, const TColumnTypes& columns) {
    if (name == "money") return kMoneyChars;
    if (name == "date") return 10;
    // Apart from "money" and "date", a placeholder must be a TABLE.COLUMN pair.
    if (name.find('.') == std::string::npos) throw std::runtime_error("tipo desconhecido {" + name + "}");
    // The name is upper-cased before lookup, so "planoespec.classifconta" finds the same column.
    auto it = columns.find(Upper(name));
    if (it == columns.end()) throw std::runtime_error("coluna {" + name + "} não existe em db/schema.sql");
    const std::string& type = it->second;
    std::smatch m;
    if (type == "INTEGER") return 10;
    if (type == "SMALLINT") return 5;
    if (type == "DATE") return 10;
    static const std::regex text(R"((VARCHAR|CHAR)\((\d+)\))");
    // A text column holds at most n characters.
    if (std::regex_match(type, m, text)) return static_cast<std::size_t>(std::stoul(m[2]));
    static const std::regex numeric(R"(NUMERIC\((\d+),(\d+)\))");
    if (std::regex_match(type, m, numeric)) {
        const std::size_t p = std::stoul(m[1]), s = std::stoul(m[2]);
        // The schema's money type gets the fixed money width rather than a width from its own
        // precision.
        if (p == 15 && s == 2) return kMoneyChars;
        // Worked example: NUMERIC(9,4) has 5 integer digits, plus 1 because s > 2, which gives 6.
        // GroupedChars(6) = 1 + 6 + 5/3 + 3 = 11, the width of "-100.000,00".
        return GroupedChars(p - s + (s > 2 ? 1 : 0));
    }
    throw std::runtime_error("tipo " + type + " de {" + name + "} sem largura conhecida");
}

// Literal pieces count as UTF-8 characters and placeholders as their widest values. An exception
// from an unknown placeholder propagates to the caller.
std::size_t TemplateChars(const std::string& fits, const TColumnTypes& columns) {
    std::size_t n = 0;
    for (const korm::TFitsPiece& piece : korm::FitsPieces(fits))
        n += piece.placeholder ? PlaceholderChars(piece.text, columns) : korm::Utf8Chars(piece.text);
    return n;
}

// Captions are checked against their own text. Variable and field labels are checked against each
// of their `fits` templates.
std::vector<std::string> CheckLayout(const korm::TReportDefinition& def, const TColumnTypes& columns) {
    std::vector<std::string> problems;
    // Only the file name is used, so messages begin with, for example, "t.toml:".
    const std::string layout = std::filesystem::path(def.path).filename().string();
    for (const korm::TSectionDef& section : def.sections) {
        for (const korm::TLabelDef& label : section.labels) {
            // The room is held as a long, and the unsigned counts are cast to it before comparing.
            const long room = korm::CharsThatFit(label.width, label.fontSize);
            const std::string where = layout + ": seção " + std::to_string(section.number) + ", etiqueta ";
            const std::string at = " [" + label.declaredAt + "]";
            if (label.source == korm::TLabelDef::Source::Caption) {
                const std::size_t n = korm::Utf8Chars(label.caption);
                if (static_cast<long>(n) > room)
                    problems.push_back(where + "\"" + label.caption + "\": o texto tem " + std::to_string(n) +
                                       " caracteres, a largura " + Points(label.width) + " comporta " +
                                       std::to_string(room) + at);
                continue;
            }
            // A value label with no template can't be checked, so the absence itself is reported
            // as a problem.
            if (label.fits.empty()) {
                problems.push_back(where + LabelName(label) + ": falta 'fits' (o valor mais largo que mostra)" + at);
                continue;
            }
            // Each template is judged on its own, and each one that is too wide gives its own
            // message.
            for (const std::string& fits : label.fits) {
                // A placeholder error becomes that template's message, and checking goes on with
                // the next template.
                try {
                    const std::size_t n = TemplateChars(fits, columns);
                    if (static_cast<long>(n) > room)
                        problems.push_back(where + LabelName(label) + ": \"" + fits + "\" precisa de " +
                                           std::to_string(n) + " caracteres, a largura " + Points(label.width) + " a " +
                                           Points(label.fontSize) + " pt comporta " + std::to_string(room) + at);
                } catch (const std::exception& e) {
                    problems.push_back(where + LabelName(label) + ": " + e.what() + at);
                }
            }
        }
    }
    return problems;
}

}  // namespace layout_check
