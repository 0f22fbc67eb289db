/*
 * String helpers for byte strings that hold UTF-8: trimming, case mapping, search and replace,
 * splitting and slicing by character. AnsiUpperCase and AnsiLowerCase decode each code point, map
 * it through ToUpper or ToLower and encode it again in MapUtf8; malformed bytes pass through
 * unchanged. Character positions come from ByteOffset, which steps over a lead byte and its
 * continuation bytes, so the slicing helpers never split a well-formed sequence. MessageText uses
 * the same offsets to give a bounded, escaped copy of a text for messages.
 */
#include "runtime/strings.h"

#include <cstdint>

namespace rtl {

namespace {

// Blank = space or any control character, as the class library's Trim does.
bool IsBlank(unsigned char c) { return c <= 0x20; }

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is malformed.
std::size_t DecodeUtf8(const std::string& s, std::size_t i, char32_t& cp) {
    // Callers keep i below s.size(). Example: "é" is C3 A9; C3 matches 110xxxxx, so len is 2 and
    // cp starts at 0x03, then becomes (0x03 << 6) | 0x29 = 0xE9.
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else
        return 0;
    // A sequence cut off by the end of the string counts as malformed.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        // Every byte after the lead must have the form 10xxxxxx.
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    return len;
}

// The length is chosen from the value: 0xE9 is below 0x800, so it gives C0|3 = C3 and then 80|29 =
// A9, which is the reverse of the decoding example.
void EncodeUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Case mapping for ASCII, Latin-1 Supplement and Latin Extended-A (the letters of
// Portuguese and the other Western European languages).
char32_t ToUpper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // 0xF7 lies inside this range but has no case pair, so it is left out; 0xFF maps outside
    // Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // In 0x100–0x137 and 0x14A–0x177 the capital is even and the small letter odd, e.g. 0x101 →
    // 0x100; in 0x139–0x148 and 0x179–0x17E it is the other way round. 0x131, 0x138 and 0x149 stay
    // as they are.
    if (c >= 0x100 && c <= 0x137 && c != 0x131 && (c & 1)) return c - 1;
    if (c >= 0x139 && c <= 0x148 && !(c & 1)) return c - 1;
    if (c >= 0x14A && c <= 0x177 && (c & 1)) return c - 1;
    if (c >= 0x179 && c <= 0x17E && !(c & 1)) return c - 1;
    return c;
}

// Mirror of ToUpper; 0xD7 and 0x130 are left unchanged.
char32_t ToLower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x137 && c != 0x130 && !(c & 1)) return c + 1;
    if (c >= 0x139 && c <= 0x148 && (c & 1)) return c + 1;
    if (c >= 0x14A && c <= 0x177 && !(c & 1)) return c + 1;
    if (c >= 0x179 && c <= 0x17E && (c & 1)) return c + 1;
    return c;
}

template <class Map>
std::string MapUtf8(const std::string& s, Map map) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp;
        std::size_t len = DecodeUtf8(s, i, cp);
        // Copying only the one bad byte lets decoding restart at the very next byte.
        if (len == 0) {  // malformed byte: keep it as it is
            out += s[i++];
            continue;
        }
        EncodeUtf8(map(cp), out);
        i += len;
    }
    return out;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of character number `index` (clipped to the end).
std::size_t ByteOffset(const std::string& s, std::size_t index) {
    // A continuation byte at the start counts as one character by itself. Example: "aéb" with
    // index 2 passes 'a' (i = 1) and both bytes of 'é', giving 3.
    std::size_t i = 0;
    while (i < s.size() && index > 0) {
        ++i;
        while (i < s.size() && IsContinuation(s[i])) ++i;
        --index;
    }
    return i;
}

}  // namespace

// Trimming the right first means TrimLeft copies only what remains.
std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

std::string TrimLeft(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

std::string TrimRight(const std::string& s) {
    std::size_t n = s.size();
    while (n > 0 && IsBlank(static_cast<unsigned char>(s[n - 1]))) --n;
    return s.substr(0, n);
}

// Only ASCII letters change: "é" stays as it is here and needs AnsiUpperCase.
std::string UpperCase(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string LowerCase(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

std::string AnsiUpperCase(const std::string& s) { return MapUtf8(s, ToUpper); }
std::string AnsiLowerCase(const std::string& s) { return MapUtf8(s, ToLower); }

bool SameText(const std::string& a, const std::string& b) {
    // With unequal bytes it falls back to case mapping, so "ação" matches "AÇÃO" (ç 0xE7 → 0xC7, ã
    // 0xE3 → 0xC3).
    if (a.size() == b.size() && a == b) return true;
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}

// The result is 1-based: Pos("b", "abc") is 2; not found and an empty sub both give 0.
int Pos(const std::string& sub, const std::string& s) {
    if (sub.empty()) return 0;
    std::size_t p = s.find(sub);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

std::string StringReplaceFirst(const std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    std::size_t p = s.find(from);
    if (p == std::string::npos) return s;
    std::string out = s;
    out.replace(p, from.size(), to);
    return out;
}

std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to) {
    // An empty `from` would match at every position without moving start.
    if (from.empty()) return s;
    std::string out;
    std::size_t start = 0;
    // The search resumes after each match in the source, so inserted text is never scanned again
    // and overlapping matches are skipped: "aaa" with "aa" → "b" gives "ba".
    for (std::size_t p; (p = s.find(from, start)) != std::string::npos; start = p + from.size()) {
        out.append(s, start, p - start);
        out += to;
    }
    out.append(s, start, std::string::npos);
    return out;
}

// Each byte that is not a continuation byte counts once, so a stray lead byte counts as a
// character.
std::size_t Utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// start0 is 0-based. Example: ("aéb", 1, 1) skips 1 byte, leaving "éb", and keeps 2 bytes, giving
// "é"; a start past the end gives an empty string.
std::string Utf8Copy(const std::string& s, std::size_t start0, std::size_t count) {
    std::size_t b = ByteOffset(s, start0);
    std::string rest = s.substr(b);
    return rest.substr(0, ByteOffset(rest, count));
}

std::string Utf8Truncate(const std::string& s, std::size_t maxChars) { return s.substr(0, ByteOffset(s, maxChars)); }

std::string MessageText(const std::string& s) {
    std::size_t cut = ByteOffset(s, kQuotedMaxChars);
    // Malformed text (a long run of continuation bytes reads as one character) is cut by bytes
    // too, at most four per character, without splitting a well-formed character.
    if (cut > 4 * kQuotedMaxChars) {
        cut = 4 * kQuotedMaxChars;
        // The loop steps back at most three bytes, the most continuation bytes a 4-byte sequence
        // has, so the cut lands on a lead byte.
        for (int k = 0; k < 3 && cut > 0 && IsContinuation(s[cut]); ++k) --cut;
    }
    std::string out;
    out.reserve(cut + 8);
    for (std::size_t i = 0; i < cut; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // All bytes from 0x80 up pass through, which keeps UTF-8 letters intact; other control
        // bytes become \xHH, e.g. 0x01 → "\x01".
        if ((c >= 0x20 && c != 0x7F) || c == '\t') {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // The ellipsis marks only a text that was cut.
    if (cut < s.size()) out += "…";
    return out;
}

std::string StringOfChar(char c, int n) { return n <= 0 ? std::string() : std::string(static_cast<std::size_t>(n), c); }

// The result always has at least one element: "" gives {""}, and "a,,b," gives {"a", "", "b", ""}.
std::vector<std::string> SplitString(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t p; (p = s.find(sep, start)) != std::string::npos; start = p + 1)
        out.push_back(s.substr(start, p - start));
    out.push_back(s.substr(start));
    return out;
}

}  // namespace rtl
