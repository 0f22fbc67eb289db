// Report definitions in TOML: parsing, validation with source positions, and the main query.
#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "dataaccess/connection.h"
#include "dataaccess/interval.h"
#include "dataaccess/sqltext.h"
#include "engine/definition.h"
#include "layoutfiles.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

namespace korm {

namespace {

// RunMainQuery replaces every occurrence of this text in the SQL with the conditions built from
// the [[query.interval]] entries; a definition that declares intervals must contain it.
constexpr const char* kIntervalMarker = "{intervals}";
// The largest page a PDF can have (200 inches): no size or position on a page goes beyond it.
constexpr double kMaxPoints = 14400;

// Gives typed access to TOML tables. Every refusal raises rtl::Exception as "file:line:column:
// message", so a wrong definition points at the offending key; source_ names the definition and
// stands in for nodes that carry no path.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // A node read from an included file names that file.
    [[noreturn]] void Fail(const toml::source_region& where, const std::string& message) const {
        throw rtl::Exception((where.path ? *where.path : source_) + ":" + std::to_string(where.begin.line) + ":" +
                             std::to_string(where.begin.column) + ": " + message);
    }
    [[noreturn]] void Fail(const toml::node& where, const std::string& message) const { Fail(where.source(), message); }

    // Refuses keys that the format does not know, so that a misspelt key is not silently ignored.
    void OnlyKeys(const toml::table& t, std::initializer_list<const char*> allowed, const std::string& what) const {
        // Each key of the table is compared exactly, case included, with the allowed list; the
        // first unknown one raises at its own value's position.
        for (const auto& [k, v] : t) {
            const std::string_view key = k.str();  // clang 14 cannot capture a structured binding
            bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; });
            if (!ok) Fail(v, "chave desconhecida '" + std::string(key) + "' em " + what);
        }
    }

    // An absent key gives nullptr, so callers can skip an optional table; a key that is present
    // but of another type raises.
    const toml::table* Table(const toml::table& parent, const char* key, const std::string& what) const {
        const toml::node* n = parent.get(key);
        if (!n) return nullptr;
        if (!n->is_table()) Fail(*n, "'" + std::string(key) + "' deve ser uma tabela em " + what);
        return n->as_table();
    }

    // Text, Number and Integer share one rule: an absent key gives def unless required, in which
    // case the error points at the enclosing table; a present key of the wrong type raises.
    std::string Text(const toml::table& t, const char* key, const std::string& def, bool required = false) const {
        const toml::node* n = t.get(key);
        if (!n) {
            if (required) Fail(t, "falta a chave '" + std::string(key) + "'");
            return def;
        }
        if (!n->is_string()) Fail(*n, "'" + std::string(key) + "' deve ser um texto");
        return **n->as_string();
    }

    double Number(const toml::table& t, const char* key, double def, bool required = false) const {
        const toml::node* n = t.get(key);
        if (!n) {
            if (required) Fail(t, "falta a chave '" + std::string(key) + "'");
            return def;
        }
        double v = 0;
        // An integer is accepted where a number is asked for, so width = 100 and width = 100.0
        // read the same.
        if (n->is_integer())
            v = static_cast<double>(**n->as_integer());
        else if (n->is_floating_point())
            v = **n->as_floating_point();
        else
            Fail(*n, "'" + std::string(key) + "' deve ser um número");
        // Every number is a length or a position on a page: nan would never end a page and a
        // huge one would ask for memory no machine has.
        if (!std::isfinite(v)) Fail(*n, "'" + std::string(key) + "' deve ser um número finito");
        // For instance, x = 20000 raises with the range -14400..14400 pt in the message.
        if (std::fabs(v) > kMaxPoints)
            Fail(*n, "'" + std::string(key) + "' fora de -" + std::to_string(static_cast<int>(kMaxPoints)) + ".." +
                         std::to_string(static_cast<int>(kMaxPoints)) + " pt");
        return v;
    }

    std::int64_t Integer(const toml::table& t, const char* key, std::int64_t def, bool required = false) const {
        const toml::node* n = t.get(key);
        if (!n) {
            if (required) Fail(t, "falta a chave '" + std::string(key) + "'");
            return def;
        }
        // Nothing is converted here: 3.0 is refused where an integer is asked for.
        if (!n->is_integer()) Fail(*n, "'" + std::string(key) + "' deve ser um inteiro");
        return **n->as_integer();
    }

    bool Bool(const toml::table& t, const char* key, bool def) const {
        const toml::node* n = t.get(key);
        if (!n) return def;
        if (!n->is_boolean()) Fail(*n, "'" + std::string(key) + "' deve ser true ou false");
        return **n->as_boolean();
    }

    // An array of tables (possibly absent).
    std::vector<const toml::table*> Tables(const toml::table& parent, const char* key) const {
        std::vector<const toml::table*> out;
        const toml::node* n = parent.get(key);
        if (!n) return out;
        // A single [key] table is not an array and raises; an empty array gives an empty list.
        const toml::array* arr = n->as_array();
        if (!arr) Fail(*n, "'" + std::string(key) + "' deve ser uma lista de tabelas ([[" + key + "]])");
        for (const auto& e : *arr) {
            if (!e.is_table()) Fail(e, "os itens de '" + std::string(key) + "' devem ser tabelas");
            out.push_back(e.as_table());
        }
        return out;
    }

private:
    std::string source_;
};

// A missing type means "string".
TParamType ParseType(const Reader& r, const toml::table& t) {
    std::string s = r.Text(t, "type", "string");
    if (s == "string") return TParamType::ptString;
    if (s == "integer") return TParamType::ptInteger;
    if (s == "float") return TParamType::ptFloat;
    if (s == "date") return TParamType::ptDate;
    if (s == "boolean") return TParamType::ptBoolean;
    // t.get("type") is not null here: without the key, s would be "string" and the function would
    // already have returned.
    r.Fail(*t.get("type"), "tipo de parâmetro desconhecido '" + s + "' (string, integer, float, date, boolean)");
}

// Accepts an integer in 0..0xFFFFFF or a seven-character text of '#' and six hex digits, e.g.
// "#0A0B0C" gives 0x0A0B0C; anything else raises, and an absent key gives def.
std::uint32_t ParseColour(const Reader& r, const toml::table& t, const char* key, std::uint32_t def) {
    const toml::node* n = t.get(key);
    if (!n) return def;
    if (n->is_integer()) {
        auto v = **n->as_integer();
        if (v < 0 || v > 0xFFFFFF) r.Fail(*n, "cor fora de 0x000000..0xFFFFFF");
        return static_cast<std::uint32_t>(v);
    }
    if (n->is_string()) {
        std::string s = **n->as_string();
        if (s.size() == 7 && s[0] == '#' &&
            std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
            return static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    }
    r.Fail(*n, "cor deve ser um inteiro (0xDDDDDD) ou um texto \"#DDDDDD\"");
}

// An absent align gives 0, the same as "left"; "right" gives 1 and both spellings of centre give
// 2.
int ParseAlignment(const Reader& r, const toml::table& t) {
    const toml::node* n = t.get("align");
    if (!n) return 0;
    if (n->is_string()) {
        std::string s = **n->as_string();
        if (s == "left") return 0;
        if (s == "right") return 1;
        if (s == "center" || s == "centre") return 2;
    }
    r.Fail(*n, "align deve ser \"left\", \"right\" ou \"center\"");
}

// "file:line" of a node, for messages about a label that come after loading (the layout check).
std::string SourcePosition(const toml::node& n, const std::string& fallback) {
    // Unlike Reader::Fail, this keeps only the line, and it uses fallback when the node has no
    // path of its own.
    const toml::source_region& where = n.source();
    return (where.path ? *where.path : fallback) + ":" + std::to_string(where.begin.line);
}

// The widest texts a bound label must hold whole: one template or a list of them. Only the
// syntax is checked here; what a placeholder stands for is the layout check's business.
std::vector<std::string> ReadFits(const Reader& r, const toml::table& label, TLabelDef::Source source) {
    // A bare text and a list of texts both end as a list; an empty list and a caption label are
    // refused. Each text is checked by FitsPieces, and its message is raised again at that item's
    // position.
    const toml::node* n = label.get("fits");
    if (!n) return {};
    if (source == TLabelDef::Source::Caption) r.Fail(*n, "'fits' vale só para etiquetas com variable ou field");
    std::vector<const toml::node*> items;
    if (const toml::array* arr = n->as_array()) {
        for (const auto& e : *arr) items.push_back(&e);
        if (items.empty()) r.Fail(*n, "'fits' não pode ser uma lista vazia");
    } else {
        items.push_back(n);
    }
    std::vector<std::string> out;
    for (const toml::node* item : items) {
        if (!item->is_string()) r.Fail(*item, "'fits' deve ser um texto ou uma lista de textos");
        std::string t = **item->as_string();
        try {
            FitsPieces(t);
        } catch (const rtl::Exception& e) {
            r.Fail(*item, e.what());
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Whether an interval text names exactly the code 0 ("0", " 00 "): the establishment filter's
// way of saying "all", like the empty text. Anything malformed raises as FilterInterval would.
bool IsSingleZero(const std::string& text) {
    // True only when the text parses to exactly one range whose two ends are both 0.
    const auto items = ParseInterval(text);
    return items.size() == 1 && items[0].first == 0 && items[0].last == 0;
}

}  // namespace

// Splits a fits template into literal and placeholder pieces in order, e.g. "Total {valor} R$"
// gives "Total " (literal), "valor" (placeholder) and " R$" (literal); an empty template gives no
// pieces.
std::vector<TFitsPiece> FitsPieces(const std::string& fits) {
    std::vector<TFitsPiece> out;
    std::size_t i = 0;
    while (i < fits.size()) {
        const std::size_t open = fits.find_first_of("{}", i);
        if (open == std::string::npos) {
            out.push_back({false, fits.substr(i)});
            break;
        }
        // A '}' found before any '{' has no opening brace.
        if (fits[open] == '}') throw rtl::Exception("'}' sem '{' em fits: \"" + fits + "\"");
        if (open > i) out.push_back({false, fits.substr(i, open - i)});
        const std::size_t close = fits.find('}', open);
        if (close == std::string::npos) throw rtl::Exception("'{' sem '}' em fits: \"" + fits + "\"");
        // Braces do not nest: in "{a{b}" the name is "a{b", which the character check below
        // refuses, as it does the empty name of "{}".
        std::string name = fits.substr(open + 1, close - open - 1);
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '_' || c == '.';
        });
        if (!plain) throw rtl::Exception("marcador inválido '{" + name + "}' em fits: \"" + fits + "\"");
        out.push_back({true, std::move(name)});
        i = close + 1;
    }
    return out;
}

// A linear search returns the first section with that number; the parser keeps numbers unique.
const TSectionDef* TReportDefinition::FindSection(int number) const {
    for (const auto& s : sections)
        if (s.number == number) return &s;
    return nullptr;
}

// Without a layouts directory, the directory that holds the definition file is used.
std::shared_ptr<const TReportDefinition> ParseReportDefinition(std::string_view text, const std::string& sourceName) {
    return ParseReportDefinition(text, sourceName, std::filesystem::path(sourceName).parent_path().string());
}

std::shared_ptr<const TReportDefinition> ParseReportDefinition(std::string_view text, const std::string& sourceName,
                                                               const std::string& layoutsDir) {
    Reader r(sourceName);
    toml::table root = layout::LoadTree(text, sourceName, layoutsDir);
    auto def = std::make_shared<TReportDefinition>();
    def->path = sourceName;
    // Only these five top-level keys are allowed.
    r.OnlyKeys(root, {"report", "page", "query", "params", "sections"}, "a definição");

    // [report]
    std::vector<std::pair<std::string, const toml::node*>> variableNodes;
    // The node is kept because header_date can only be checked against parameter names after
    // [[params]] and the variables are read, further down.
    const toml::node* headerDateNode = nullptr;
    if (const toml::table* rep = r.Table(root, "report", "a definição")) {
        r.OnlyKeys(*rep, {"name", "title", "variables", "header_date", "header_date_shows"}, "[report]");
        def->name = r.Text(*rep, "name", "");
        def->title = r.Text(*rep, "title", "");
        def->headerDate = r.Text(*rep, "header_date", "");
        // An explicitly empty header_date raises, while an absent one leaves headerDate empty.
        if ((headerDateNode = rep->get("header_date")) && def->headerDate.empty())
            r.Fail(*headerDateNode, "'header_date' deve nomear um parâmetro de data");
        // header_date_shows defaults to "date"; its value is checked before the check that
        // header_date is given at all, so a bad value is reported first.
        const std::string shows = r.Text(*rep, "header_date_shows", "date");
        if (shows == "date") {
            def->headerDateShows = THeaderDate::Date;
        } else if (shows == "month_end") {
            def->headerDateShows = THeaderDate::MonthEnd;
        } else if (shows == "month") {
            def->headerDateShows = THeaderDate::Month;
        } else {
            // The key is present here, since an absent one gives "date".
            r.Fail(*rep->get("header_date_shows"), "'header_date_shows' deve ser \"date\", \"month_end\" ou \"month\"");
        }
        if (rep->get("header_date_shows") && !headerDateNode)
            r.Fail(*rep->get("header_date_shows"), "'header_date_shows' sem 'header_date'");
        // Variable names are only collected here, with their nodes, so that clashes with
        // parameters are reported once both lists are known.
        if (const toml::node* vars = rep->get("variables")) {
            const toml::array* arr = vars->as_array();
            if (!arr) r.Fail(*vars, "'variables' deve ser uma lista de nomes");
            for (const auto& v : *arr) {
                if (!v.is_string()) r.Fail(v, "os nomes de 'variables' devem ser textos");
                variableNodes.emplace_back(**v.as_string(), &v);
            }
        }
    }

    // [page]
    int headerSection = -1;  // -1: not given
    const toml::node* headerNode = nullptr;
    if (const toml::table* page = r.Table(root, "page", "a definição")) {
        r.OnlyKeys(*page,
                   {"size", "width", "height", "orientation", "margin_top", "margin_bottom", "margin_left",
                    "margin_right", "header_section", "company_field"},
                   "[page]");
        def->companyField = r.Text(*page, "company_field", "");
        std::string size = r.Text(*page, "size", "A4");
        // Page sizes are in points. When given, width and height replace the size's values before
        // landscape swaps them, so they describe the page upright: Letter with landscape gives 792
        // × 612.
        double w = 595, h = 842;
        if (size == "A4") {
            w = 595;
            h = 842;
        } else if (size == "Letter") {
            w = 612;
            h = 792;
        } else if (size == "Legal") {
            w = 612;
            h = 1008;
        } else {
            r.Fail(*page->get("size"), "tamanho de página desconhecido '" + size + "' (A4, Letter, Legal)");
        }
        w = r.Number(*page, "width", w);
        h = r.Number(*page, "height", h);
        std::string orient = r.Text(*page, "orientation", "portrait");
        if (orient == "landscape") {
            def->landscape = true;
            std::swap(w, h);
        } else if (orient != "portrait") {
            r.Fail(*page->get("orientation"), "orientação deve ser \"portrait\" ou \"landscape\"");
        }
        // Number already bounds both at 14400; this check refuses zero and negative sizes.
        if (w <= 0 || h <= 0) r.Fail(*page, "largura e altura da página devem ser positivas");
        def->pageWidth = w;
        def->pageHeight = h;
        def->marginTop = r.Number(*page, "margin_top", def->marginTop);
        def->marginBottom = r.Number(*page, "margin_bottom", def->marginBottom);
        def->marginLeft = r.Number(*page, "margin_left", def->marginLeft);
        def->marginRight = r.Number(*page, "margin_right", def->marginRight);
        // Top and bottom must leave room between them: on an 842 pt page, margins of 421 and 421
        // sum to 842 and raise.
        if (def->marginTop < 0 || def->marginBottom < 0 || def->marginTop + def->marginBottom >= h)
            r.Fail(*page, "margens superior e inferior não deixam espaço na página");
        // header_section is read only when present, leaving -1 otherwise for the default chosen at
        // the end.
        if ((headerNode = page->get("header_section")))
            headerSection = static_cast<int>(r.Integer(*page, "header_section", 0));
    }

    // [[params]]
    std::set<std::string> names;  // upper-case names of parameters and variables
    // Parameters and variables share one namespace compared in upper case, so pData and PDATA
    // clash.
    for (const toml::table* p : r.Tables(root, "params")) {
        r.OnlyKeys(*p, {"name", "caption", "type", "default", "required", "enabled"}, "[[params]]");
        TParamDef pd;
        pd.name = r.Text(*p, "name", "", true);
        if (pd.name.empty()) r.Fail(*p->get("name"), "nome de parâmetro vazio");
        pd.caption = r.Text(*p, "caption", pd.name);
        pd.type = ParseType(r, *p);
        // A default is kept as text: an integer as its decimal digits and a boolean as "1" or "0";
        // a floating-point default raises.
        if (const toml::node* dn = p->get("default")) {
            if (dn->is_string())
                pd.defaultText = **dn->as_string();
            else if (dn->is_integer())
                pd.defaultText = rtl::IntToStr(**dn->as_integer());
            else if (dn->is_boolean())
                pd.defaultText = **dn->as_boolean() ? "1" : "0";
            else
                r.Fail(*dn, "'default' deve ser um texto ou um inteiro");
        }
        pd.required = r.Bool(*p, "required", false);
        pd.enabled = r.Bool(*p, "enabled", true);
        if (!names.insert(rtl::AnsiUpperCase(pd.name)).second)
            r.Fail(*p->get("name"), "parâmetro '" + pd.name + "' declarado duas vezes");
        def->params.push_back(std::move(pd));
    }
    // Variables are checked after parameters, so when a variable repeats a parameter's name, the
    // variable is the one reported.
    for (const auto& [name, node] : variableNodes) {
        if (name.empty()) r.Fail(*node, "nome de variável vazio");
        if (!names.insert(rtl::AnsiUpperCase(name)).second) r.Fail(*node, "variável '" + name + "' já declarada");
        def->variables.push_back(name);
    }
    // known is the single test used for header_date, interval parameters, SQL placeholders and
    // label variables.
    auto known = [&](const std::string& n) { return names.count(rtl::AnsiUpperCase(n)) != 0; };
    if (headerDateNode && !known(def->headerDate))
        r.Fail(*headerDateNode, "parâmetro desconhecido '" + def->headerDate + "' em 'header_date'");

    // [query]
    if (const toml::table* q = r.Table(root, "query", "a definição")) {
        r.OnlyKeys(*q, {"sql", "interval"}, "[query]");
        // Inside [query] the sql key is required; without [query] the definition has no SQL, and
        // RunMainQuery refuses to run it.
        def->sql = r.Text(*q, "sql", "", true);
        const toml::node* sqlNode = q->get("sql");
        for (const toml::table* iv : r.Tables(*q, "interval")) {
            r.OnlyKeys(*iv, {"param", "column", "zero_is_all"}, "[[query.interval]]");
            TIntervalDef id;
            id.param = r.Text(*iv, "param", "", true);
            id.column = r.Text(*iv, "column", "", true);
            id.zeroIsAll = r.Bool(*iv, "zero_is_all", false);
            if (!known(id.param)) r.Fail(*iv->get("param"), "variável desconhecida '" + id.param + "'");
            // The column is passed to FilterInterval, whose conditions are pasted into the SQL
            // text, so only a simple identifier is accepted.
            if (!IsSqlIdentifier(id.column)) r.Fail(*iv->get("column"), "coluna deve ser um identificador simples");
            def->intervals.push_back(std::move(id));
        }
        if (!def->intervals.empty() && def->sql.find(kIntervalMarker) == std::string::npos)
            r.Fail(*sqlNode, std::string("o SQL não tem a marca ") + kIntervalMarker + " para os intervalos");
        std::vector<std::string> placeholders;
        try {
            // A placeholder syntax error is raised again at the sql key's position; every :name
            // found must then be a declared parameter or variable.
            placeholders = PlaceholderNames(def->sql);
        } catch (const rtl::Exception& e) {
            r.Fail(*sqlNode, e.what());
        }
        for (const auto& ph : placeholders)
            if (!known(ph)) r.Fail(*sqlNode, "variável desconhecida ':" + ph + "' no SQL");
    }

    // [[sections]]
    std::set<int> numbers;
    // keep_with may name a section declared later, so its targets are gathered with their nodes
    // and checked after the loop.
    std::vector<std::pair<int, const toml::node*>> keepWithNodes;
    for (const toml::table* s : r.Tables(root, "sections")) {
        r.OnlyKeys(*s, {"number", "height", "background", "keep_with", "labels"}, "[[sections]]");
        TSectionDef sd;
        std::int64_t num = r.Integer(*s, "number", 0, true);
        // Section numbers must be in 1..10000 and unique.
        if (num < 1 || num > 10000) r.Fail(*s->get("number"), "número de seção fora de 1..10000");
        sd.number = static_cast<int>(num);
        if (!numbers.insert(sd.number).second)
            r.Fail(*s->get("number"), "seção " + std::to_string(sd.number) + " declarada duas vezes");
        sd.height = r.Number(*s, "height", 0, true);
        if (sd.height <= 0) r.Fail(*s->get("height"), "altura da seção deve ser positiva");
        // A section must fit between the top and bottom margins of one page: with a page height of
        // 842 and margins of 36 each, at most 770 pt.
        if (sd.height > def->pageHeight - def->marginTop - def->marginBottom)
            r.Fail(*s->get("height"), "seção " + std::to_string(sd.number) + " mais alta que a área útil da página");
        sd.background = ParseColour(r, *s, "background", 0xFFFFFF);
        if (const toml::node* kw = s->get("keep_with")) {
            // keep_with takes one section number or a list of them; each target is recorded with
            // its node for the later check.
            auto add = [&](const toml::node& n) {
                if (!n.is_integer()) r.Fail(n, "'keep_with' deve ser um número de seção ou uma lista deles");
                sd.keepWith.push_back(static_cast<int>(**n.as_integer()));
                keepWithNodes.emplace_back(sd.keepWith.back(), &n);
            };
            if (const toml::array* arr = kw->as_array()) {
                for (const auto& e : *arr) add(e);
            } else {
                add(*kw);
            }
        }
        for (const toml::table* l : r.Tables(*s, "labels")) {
            r.OnlyKeys(*l,
                       {"name", "caption", "variable", "field", "x", "y", "width", "height", "align", "font_size",
                        "bold", "italic", "format", "fits"},
                       "[[sections.labels]]");
            TLabelDef ld;
            ld.declaredAt = SourcePosition(*l, sourceName);
            // Exactly one of caption, variable and field must be given, so a label has a single
            // source.
            int sources =
                (l->contains("caption") ? 1 : 0) + (l->contains("variable") ? 1 : 0) + (l->contains("field") ? 1 : 0);
            if (sources != 1) r.Fail(*l, "a etiqueta precisa de exatamente um de caption, variable ou field");
            if (l->contains("variable")) {
                ld.source = TLabelDef::Source::Variable;
                ld.binding = r.Text(*l, "variable", "");
                if (!known(ld.binding)) r.Fail(*l->get("variable"), "variável desconhecida '" + ld.binding + "'");
            } else if (l->contains("field")) {
                ld.source = TLabelDef::Source::Field;
                ld.binding = r.Text(*l, "field", "");
                // A field is checked only for being non-empty; nothing here checks it against the
                // query's columns.
                if (ld.binding.empty()) r.Fail(*l->get("field"), "nome de campo vazio");
            } else {
                ld.caption = r.Text(*l, "caption", "");
            }
            // A bound label is named after its variable or field unless name is given; a caption
            // label gets an empty name.
            ld.name = r.Text(*l, "name", ld.source == TLabelDef::Source::Caption ? std::string() : ld.binding);
            ld.format = r.Text(*l, "format", "");
            // fits is read after the source is known, because ReadFits refuses fits on a caption
            // label.
            ld.fits = ReadFits(r, *l, ld.source);
            ld.x = r.Number(*l, "x", 0);
            ld.y = r.Number(*l, "y", 0);
            ld.fontSize = r.Number(*l, "font_size", 8);
            if (ld.fontSize < 1) r.Fail(*l->get("font_size"), "tamanho de fonte deve ser de pelo menos 1 pt");
            // width is required and must be positive, unlike x and y, which default to 0.
            ld.width = r.Number(*l, "width", 0, true);
            if (ld.width <= 0) r.Fail(*l->get("width"), "largura da etiqueta deve ser positiva");
            // The height defaults to 1.25 times the font size: 10 pt for the default 8 pt font.
            ld.height = r.Number(*l, "height", ld.fontSize * 1.25);
            ld.alignment = ParseAlignment(r, *l);
            ld.bold = r.Bool(*l, "bold", false);
            ld.italic = r.Bool(*l, "italic", false);
            sd.labels.push_back(std::move(ld));
        }
        def->sections.push_back(std::move(sd));
    }

    for (const auto& [number, node] : keepWithNodes)
        if (!def->FindSection(number)) r.Fail(*node, "seção desconhecida " + std::to_string(number));

    // A header_section below 0, or none, picks section 1 when it exists and otherwise 0; an
    // explicit 0 is taken as is, and a positive number must name a declared section.
    if (headerSection < 0) {
        def->headerSection = def->FindSection(1) ? 1 : 0;
    } else {
        if (headerSection > 0 && !def->FindSection(headerSection))
            r.Fail(*headerNode, "seção desconhecida " + std::to_string(headerSection));
        def->headerSection = headerSection;
    }
    return def;
}

std::shared_ptr<const TReportDefinition> LoadReportDefinition(const std::string& path) {
    // The file is read whole in binary and parsed with its own directory as the layouts directory;
    // a file that cannot be opened raises.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw rtl::Exception("Definição de relatório '" + path + "' não encontrada.");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ParseReportDefinition(ss.str(), path, std::filesystem::path(path).parent_path().string());
}

void DeclareParams(const TReportDefinition& def, TnpqPowerParam& params) {
    // Parameters are added first, in file order, and then each variable is declared through
    // Variable.
    for (const auto& p : def.params) params.AddParam(p.name, p.caption, p.type, p.defaultText, p.required, p.enabled);
    for (const auto& v : def.variables) params.Variable(v);
}

TnClientDataSet* RunMainQuery(const TReportDefinition& def, const TnpqPowerParam& params, TConnection* conn) {
    // When no connection is given, the default one is used, and holder keeps it alive until the
    // query returns.
    std::shared_ptr<TConnection> holder;
    if (!conn) {
        holder = DefaultConnection();
        conn = holder.get();
    }
    if (!conn) throw rtl::Exception("Nenhuma conexão com o banco de dados foi definida.");
    if (def.sql.empty()) throw rtl::Exception("A definição '" + def.path + "' não tem consulta principal.");
    // Interval conditions are rebuilt from parsed numbers by FilterInterval; no user text is
    // copied into the SQL. Every other value is bound.
    std::string conditions;
    for (const auto& iv : def.intervals) {
        // Each interval parameter's text yields conditions, appended in declaration order; with
        // zero_is_all, a single 0 is cleared to mean every code.
        std::string text = params.Param(iv.param)->GetAsString();
        if (iv.zeroIsAll && IsSingleZero(text)) text.clear();
        conditions += FilterInterval(iv.column, text, 1, true);
    }
    // All occurrences of the marker get the same conditions; with no intervals, the marker, if
    // present, is simply removed.
    std::string sql = rtl::StringReplaceAll(def.sql, kIntervalMarker, conditions);
    // Placeholders are resolved by name through params.Param at binding time.
    TBoundSql bound =
        BindPlaceholdersByName(sql, [&](const std::string& name) { return params.Param(name)->AsVariant(); });
    auto result = conn->Query(bound.sql, bound.values);
    // The caller takes ownership of the returned dataset.
    return result.release();
}

}  // namespace korm
