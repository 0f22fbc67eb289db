#include "render/placement.h"

#include <glib.h>

#include <cmath>
#include <memory>

namespace vael::render {

namespace {

bool IsPlainAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80 || c < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

std::string NormalizeText(const std::string& utf8) {
    if (IsPlainAscii(utf8)) return utf8;
    std::unique_ptr<gchar, decltype(&g_free)> valid(g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size())),
                                                    &g_free);
    std::unique_ptr<gchar, decltype(&g_free)> nfc(g_utf8_normalize(valid.get(), -1, G_NORMALIZE_NFC), &g_free);
    std::string out = nfc ? nfc.get() : valid.get();
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(U'\uFFFD'); ++i; continue; }
        if (extra > 0 && i + extra >= s.size()) {
            out.push_back(U'\uFFFD');  // cut short at the end of the text
            break;
        }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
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

long FittingChars(double width, double fontSize) {
    if (width <= 0 || fontSize <= 0) return -1;
    // A small tolerance so that a width of exactly n characters holds n of them.
    return static_cast<long>(std::floor(width / (kAdvanceEm * fontSize) + 1e-9));
}

TPlacedText PlaceLabel(const korm::TLoggedLabel& label) {
    TPlacedText p;
    p.chars = DecodeUtf8(NormalizeText(label.text));
    p.advance = kAdvanceEm * label.fontSize;
    p.y = label.y;
    long fit = FittingChars(label.width, label.fontSize);
    if (fit >= 0 && static_cast<long>(p.chars.size()) > fit) p.chars.resize(static_cast<std::size_t>(fit));
    double textWidth = static_cast<double>(p.chars.size()) * p.advance;
    switch (label.alignment) {
        case 1: p.x = label.x + label.width - textWidth; break;
        case 2: p.x = label.x + (label.width - textWidth) / 2; break;
        default: p.x = label.x; break;
    }
    return p;
}

}  // namespace vael::render
