// The reader of --params files on any content. Checks: it accepts or refuses with the usage
// error naming the file and the line; every name is non-empty, without '=', without blanks at
// either end and not a comment; no name or value holds a line break; and the pairs written
// back as NAME=VALUE lines read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, std::string>> params;
    try {
        params = vael::host::ParseParamsText(content, "p.txt");
    } catch (const vael::host::TUsageError& e) {
        const std::string m = e.what();
        if (m.rfind("p.txt:", 0) != 0 || m.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    std::string written;
    for (const auto& [name, value] : params) {
        if (name.empty() || name.find('=') != std::string::npos || name[0] == '#') std::abort();
        const char first = name.front(), last = name.back();
        if (first == ' ' || first == '\t' || last == ' ' || last == '\t' || last == '\r') std::abort();
        if (name.find('\n') != std::string::npos || value.find('\n') != std::string::npos) std::abort();
        // "\r\n": a value ending in '\r' keeps it, as the reader drops one '\r' per line.
        written += name + "=" + value + "\r\n";
    }
    if (vael::host::ParseParamsText(written, "p.txt") != params) std::abort();
    return 0;
}
