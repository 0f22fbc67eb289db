// The dataset filter parser and like matching on any text. An accepted filter must round-trip:
// its canonical text parses again to the same canonical text. Hostile nesting must end in an
// error, not a crash; like must finish on any pattern.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "filter.h"
#include "runtime/core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string canonical;
    bool accepted = true;
    try {
        canonical = korm::detail::FormatFilter(*korm::detail::ParseFilter(input));
    } catch (const rtl::Exception&) {
        accepted = false;
    }
    if (accepted) {
        try {
            if (korm::detail::FormatFilter(*korm::detail::ParseFilter(canonical)) != canonical) std::abort();
        } catch (const rtl::Exception&) {
            std::abort();  // the canonical text of an accepted filter is refused
        }
    }
    // Like: the text before the first NUL byte is the pattern, the rest the value.
    const std::size_t nul = input.find('\0');
    if (nul != std::string::npos) {
        const bool m = korm::detail::LikeMatch(input.substr(nul + 1), input.substr(0, nul));
        // "%" matches everything; a pattern matches itself when it holds no wildcard or escape.
        if (!korm::detail::LikeMatch(input.substr(nul + 1), "%")) std::abort();
        const std::string pattern = input.substr(0, nul);
        if (pattern.find_first_of("%_\\") == std::string::npos && m != (pattern == input.substr(nul + 1))) std::abort();
    }
    return 0;
}
