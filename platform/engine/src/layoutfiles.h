// Engine-internal: the TOML tree of a report definition with its included files merged in.
#pragma once

#include <toml++/toml.h>

#include <string>
#include <string_view>

namespace korm::layout {

// Parses `text` (named `sourceName` in errors) and merges the files its `include` key names,
// resolved relative to `layoutsDir`, in order, beneath it: the including file wins. An included
// file may include others (same folder rule); a cycle is refused. Every node keeps the file,
// line and column it was read from. Errors (syntax, missing or circular include) raise
// rtl::Exception "file:line:column: message".
//
// Merge rules, by where the key is:
//   - plain tables ([report], [page], [query], a section, a parameter, a label): key by key;
//   - [report] variables: the names of both, each once (compared without case);
//   - [[params]] by name (without case), [[query.interval]] by param, [[sections]] by number,
//     a section's [[sections.labels]] by name (else variable, else field; a caption without a
//     name is always added): an entry with the key of an earlier one is merged into it, in its
//     place; a new one goes after the others;
//   - anything else: the including file's value replaces the included one.
toml::table LoadTree(std::string_view text, const std::string& sourceName, const std::string& layoutsDir);

}  // namespace korm::layout
