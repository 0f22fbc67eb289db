#include "render/placement.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace vael::render {

namespace {

// Eight bytes at once: the high bit of a byte is set in the result when the byte is below 0x20
// or above 0x7E (or, after such a byte, by its borrow or carry, which changes no answer).
std::uint64_t OutsidePrintable(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    return (((w - 0x20 * kOnes) & ~w) | (w + kOnes) | w) & kHighs;
}

// Printable ASCII only (0x20..0x7E): composed already, one byte per character. Labels are
// short, so words of eight bytes do better here than the compiler's vectors.
bool PrintableAscii(std::string_view s) {
    std::uint64_t outside = 0;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        outside |= OutsidePrintable(w);
    }
    std::uint64_t rest = 0x4141414141414141u;  // the last bytes over a fill of 'A'
    if (i < s.size()) std::memcpy(&rest, s.data() + i, s.size() - i);
    return (outside | OutsidePrintable(rest)) == 0;
}

// Whether the text is left as it is by NormalizeText, counting its characters on the way (the
// count is only meaningful when it is). Characters below U+0300 are in composed form and compose
// with nothing that precedes them; so are the dashes, quotes and other punctuation of
// U+2010..U+205E and the currency signs of U+20A0..U+20C0. Text made only of those (and no control
// characters) is left as it is; anything else goes through the full normalisation.
bool Composed(std::string_view s, std::size_t& chars) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) return false;
            ++i;
        } else if (c >= 0xC2 && c < 0xCC) {  // U+0080..U+02FF
            if (i + 1 >= s.size() || (static_cast<unsigned char>(s[i + 1]) & 0xC0) != 0x80) return false;
            i += 2;
        } else if (c == 0xE2) {
            if (i + 2 >= s.size()) return false;
            unsigned char c1 = static_cast<unsigned char>(s[i + 1]), c2 = static_cast<unsigned char>(s[i + 2]);
            if ((c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80) return false;
            char32_t cp = 0x2000 | ((c1 & 0x3F) << 6) | (c2 & 0x3F);
            if (!((cp >= 0x2010 && cp <= 0x205E) || (cp >= 0x20A0 && cp <= 0x20C0))) return false;
            i += 3;
        } else {
            return false;
        }
    }
    chars = n;
    return true;
}

}  // namespace

bool NeedsNormalizing(std::string_view s) {
    std::size_t chars = 0;
    return !Composed(s, chars);
}

std::string NormalizeText(std::string_view utf8) {
    if (!NeedsNormalizing(utf8)) return std::string(utf8);
    std::unique_ptr<gchar, decltype(&g_free)> valid(g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size())),
                                                    &g_free);
    std::unique_ptr<gchar, decltype(&g_free)> nfc(g_utf8_normalize(valid.get(), -1, G_NORMALIZE_NFC), &g_free);
    std::string out = nfc ? nfc.get() : valid.get();
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

std::size_t CountChars(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

std::size_t PrefixBytes(std::string_view s, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == n) return i;
            ++seen;
        }
    }
    return s.size();
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        if (extra > 0 && i + extra >= s.size()) {
            out.push_back(U'\uFFFD');  // cut short at the end of the text
            break;
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

long FittingChars(double width, double fontSize) { return korm::CharsThatFit(width, fontSize); }

TBand SectionBand(const korm::TPageLog& log, const korm::TLoggedSection& section) {
    TBand b;
    b.x = log.marginLeft;
    b.width = std::max(0.0, log.pageWidth - log.marginLeft - log.marginRight);
    b.y = section.y;
    b.height = section.height;
    return b;
}

TPlacedText PlaceLabel(const korm::TLoggedLabel& label, std::deque<std::string>& storage) {
    TPlacedText p;
    p.text = label.text;
    // Most texts are plain ASCII: one check settles both the form and the count.
    if (PrintableAscii(p.text)) {
        p.chars = p.text.size();
    } else if (!Composed(p.text, p.chars)) {
        storage.push_back(NormalizeText(p.text));
        p.text = storage.back();
        p.chars = CountChars(p.text);
    }
    p.advance = korm::CharAdvance(label.fontSize);
    p.y = label.y;
    // The engine logs texts already fitted to their labels; a log made elsewhere that does not
    // fit gets the very same treatment, never a silent cut.
    if (!korm::Fits(p.chars, label.width, label.fontSize)) {
        storage.push_back(korm::FitText(p.text, FittingChars(label.width, label.fontSize)));
        p.text = storage.back();
        p.chars = CountChars(p.text);
    }
    double textWidth = static_cast<double>(p.chars) * p.advance;
    switch (label.alignment) {
    case 1: p.x = label.x + label.width - textWidth; break;
    case 2: p.x = label.x + (label.width - textWidth) / 2; break;
    default: p.x = label.x; break;
    }
    return p;
}

}  // namespace vael::render
