// Included layout files: parsing, resolution and the keyed merge.
#include "layoutfiles.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "runtime/core.h"
#include "runtime/strings.h"

namespace korm::layout {

namespace {

namespace fs = std::filesystem;

// Each error reads "file:line:column: message". The file is the one the node was read from when
// toml++ recorded a path, else the fallback name, so a fault inside an included file names that
// file. Being [[noreturn]] lets Parse end without a return after the catch.
[[noreturn]] void FailAt(const toml::source_region& where, const std::string& fallbackSource,
                         const std::string& message) {
    const std::string file = where.path ? *where.path : fallbackSource;
    throw rtl::Exception(file + ":" + std::to_string(where.begin.line) + ":" + std::to_string(where.begin.column) +
                         ": " + message);
}

// A toml++ syntax error is rethrown as rtl::Exception at the position the parser reports.
toml::table Parse(std::string_view text, const std::string& sourceName) {
    try {
        return toml::parse(text, sourceName);
    } catch (const toml::parse_error& e) {
        FailAt(e.source(), sourceName, std::string(e.description()));
    }
}

// The key an entry of a keyed array is merged by; none for an entry that is always added.
std::optional<std::string> EntryKey(const std::string& arrayPath, const toml::table& entry) {
    // String keys are upper-cased so matching ignores case, and integer keys become decimal text.
    // So number = 3 and number = "3" both give "3" and match. A missing key, or one of another
    // type, gives no key.
    auto text = [&](const char* k) -> std::optional<std::string> {
        if (const toml::node* n = entry.get(k)) {
            if (n->is_string()) return rtl::AnsiUpperCase(**n->as_string());
            if (n->is_integer()) return std::to_string(**n->as_integer());
        }
        return std::nullopt;
    };
    if (arrayPath == "params") return text("name");
    if (arrayPath == "query.interval") return text("param");
    if (arrayPath == "sections") return text("number");
    // A label is keyed by name, else variable, else field. One with none of these is appended.
    if (arrayPath == "sections.labels") {
        if (auto k = text("name")) return k;
        if (auto k = text("variable")) return k;
        return text("field");
    }
    return std::nullopt;
}

// Merge sends arrays only at these paths to MergeKeyedArray. They are the same paths EntryKey
// gives keys for.
bool IsKeyedArray(const std::string& path) {
    return path == "params" || path == "query.interval" || path == "sections" || path == "sections.labels";
}

// Declared ahead because MergeKeyedArray merges matched entries through it.
void Merge(toml::table& base, toml::table&& over, const std::string& path);

// Puts `value` under `key` in `table`, moving it so that it keeps its source position.
void Put(toml::table& table, const toml::key& key, toml::node&& value) {
    // visit moves the concrete node type, so its source region survives and later errors still
    // point at the file it came from.
    std::move(value).visit([&](auto&& v) { table.insert_or_assign(key, std::move(v)); });
}

// Each overriding entry is matched against the first base table with an equal key and merged into
// it in place. The path passed on stays "sections", so a section's labels arrive at Merge as
// "sections.labels". Entries that are not tables, have no key or find no match are appended in
// order.
void MergeKeyedArray(toml::array& base, toml::array&& over, const std::string& path) {
    for (toml::node& item : over) {
        toml::table* entry = item.as_table();
        std::optional<std::string> key = entry ? EntryKey(path, *entry) : std::nullopt;
        toml::table* match = nullptr;
        if (key) {
            for (toml::node& b : base) {
                toml::table* bt = b.as_table();
                if (bt && EntryKey(path, *bt) == key) {
                    match = bt;
                    break;
                }
            }
        }
        if (match) {
            Merge(*match, std::move(*entry), path);
        } else {
            std::move(item).visit([&](auto&& v) { base.push_back(std::move(v)); });
        }
    }
}

// Only names already in the base are skipped. seen never grows with the overriding file's names,
// so duplicates within that file are all kept. Non-string items are always appended.
void MergeNames(toml::array& base, toml::array&& over) {
    std::vector<std::string> seen;
    for (const toml::node& b : base)
        if (b.is_string()) seen.push_back(rtl::AnsiUpperCase(**b.as_string()));
    for (toml::node& item : over) {
        // Names repeated within one file stay, so that the definition still refuses them.
        if (item.is_string()) {
            const std::string name = rtl::AnsiUpperCase(**item.as_string());
            bool earlier = false;
            for (const auto& s : seen) earlier = earlier || s == name;
            if (earlier) continue;
        }
        std::move(item).visit([&](auto&& v) { base.push_back(std::move(v)); });
    }
}

// Each key of over gets a dotted path such as "report.variables". Tables recurse, keyed arrays and
// report.variables merge by name or key, and any other pair is replaced by the overriding value.
void Merge(toml::table& base, toml::table&& over, const std::string& path) {
    for (auto&& [key, value] : over) {
        const std::string child = path.empty() ? std::string(key.str()) : path + "." + std::string(key.str());
        toml::node* existing = base.get(key.str());
        if (existing && existing->is_table() && value.is_table()) {
            Merge(*existing->as_table(), std::move(*value.as_table()), child);
        } else if (existing && existing->is_array() && value.is_array() && IsKeyedArray(child)) {
            MergeKeyedArray(*existing->as_array(), std::move(*value.as_array()), child);
        } else if (existing && existing->is_array() && value.is_array() && child == "report.variables") {
            MergeNames(*existing->as_array(), std::move(*value.as_array()));
        } else {
            Put(base, key, std::move(value));
        }
    }
}

// stack holds only the chain of files currently open, not every file loaded. So two siblings may
// include the same file, and only a file reaching itself again fails.
struct Loader {
    std::string layoutsDir;
    std::vector<std::string> stack;  // files being loaded, to refuse a cycle

    toml::table Load(std::string_view text, const std::string& sourceName) {
        toml::table root = Parse(text, sourceName);
        const toml::node* inc = root.get("include");
        if (!inc) return root;

        // include may be a single string or a list of them.
        std::vector<const toml::node*> names;
        if (const toml::array* arr = inc->as_array()) {
            for (const auto& n : *arr) names.push_back(&n);
        } else {
            names.push_back(inc);
        }
        // Included files merge into an empty table in order, so a later include overrides an
        // earlier one. The file's own keys merge last and win over all of them.
        toml::table merged;
        for (const toml::node* n : names) {
            if (!n->is_string()) FailAt(n->source(), sourceName, "'include' deve ser um texto ou uma lista de textos");
            const std::string name = **n->as_string();
            const fs::path file = fs::path(layoutsDir) / name;
            std::error_code ec;
            const std::string canonical = fs::weakly_canonical(file, ec).string();
            for (const auto& s : stack)
                if (s == canonical) FailAt(n->source(), sourceName, "inclusão circular de '" + name + "'");
            std::ifstream in(file, std::ios::binary);
            if (!in)
                FailAt(n->source(), sourceName,
                       "arquivo incluído '" + name + "' não encontrado em '" + layoutsDir + "'");
            std::ostringstream ss;
            ss << in.rdbuf();
            // The push before recursion and pop after keep stack equal to the current include
            // chain.
            stack.push_back(canonical);
            toml::table included = Load(ss.str(), file.string());
            stack.pop_back();
            Merge(merged, std::move(included), "");
        }
        // include is dropped so the key never appears in the merged tree.
        root.erase("include");
        Merge(merged, std::move(root), "");
        return merged;
    }
};

}  // namespace

// An empty layoutsDir means the current directory. The top file's own path seeds stack, so a file
// that includes itself is refused.
toml::table LoadTree(std::string_view text, const std::string& sourceName, const std::string& layoutsDir) {
    Loader loader{layoutsDir.empty() ? std::string(".") : layoutsDir, {}};
    std::error_code ec;
    loader.stack.push_back(fs::weakly_canonical(fs::path(sourceName), ec).string());
    return loader.Load(text, sourceName);
}

}  // namespace korm::layout
