// How much text a label holds, and what it shows when its text is longer.
//
// Every label is set in one monospace face whose advance is 0.6 em: at font size s each character
// is 0.6·s points wide, so a width holds floor(width / (0.6·s)) characters. The engine wraps and
// fits text with this rule, the standard header sizes its blocks with it and the renderers place
// text with it; they all take it from here so that a label never holds one count in one place and
// another elsewhere.
//
// Header-only and free of dependencies, so that a renderer can use it without linking the engine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korm {

inline constexpr double kAdvanceEm = 0.6;

// Width in points of one character at the font size.
inline double CharAdvance(double fontSize) { return kAdvanceEm * fontSize; }

// Width in points of `chars` characters at the font size.
inline double TextWidth(std::size_t chars, double fontSize) {
    return static_cast<double>(chars) * CharAdvance(fontSize);
}

// Characters that fit `width` points at the font size; -1 (no limit) when either is not positive,
// the case of a label that has no width. A small tolerance lets a width of exactly n characters
// (n × 4.8 pt at 8 pt) hold all n of them.
inline long CharsThatFit(double width, double fontSize) {
    if (width <= 0 || fontSize <= 0) return -1;
    // The quotient is positive, so truncation is its floor (and no call into the maths library:
    // every printed label asks this).
    return static_cast<long>(width / CharAdvance(fontSize) + 1e-9);
}

// Whether `chars` characters fit `width` points at the font size: chars <= CharsThatFit, or no
// limit. Every printed label asks this, so the common case is settled without a division: when
// chars × advance <= width, the quotient in CharsThatFit is at most a rounding or two below chars,
// which its tolerance of 1e-9 covers for any count below a million.
inline bool Fits(std::size_t chars, double width, double fontSize) {
    if (chars < 1000000 && static_cast<double>(chars) * CharAdvance(fontSize) <= width) return true;
    const long n = CharsThatFit(width, fontSize);
    return n < 0 || chars <= static_cast<std::size_t>(n);
}

// Characters (code points) of a UTF-8 text.
inline std::size_t Utf8Chars(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// Whether a text reads as a figure: digits with at most a sign, separators and a trailing
// percent ("-1.234,50", "000123", "31/12/2024", "1.2.03.0001", "10:30", "12,5%"). Cutting such a
// text gives another figure that looks just as valid, so it is never cut.
inline bool ReadsAsFigure(std::string_view text) {
    bool digit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' || c == ',' || c == '/' || c == ':') {
        } else if ((c == '-' || c == '+') && i == 0) {
        } else if (c == '%' && i + 1 == text.size()) {
        } else {
            return false;
        }
    }
    return digit;
}

inline constexpr std::string_view kCutMark = "\u2026";  // "…", one character wide

// What a label of `chars` characters shows of `text`:
//   - leading blanks that alone fill the label are condensed first (CondenseLeadingBlanks);
//   - the text itself when it fits (blanks at its end do not count);
//   - a figure (ReadsAsFigure) that does not fit: a fill of '#' over the whole width, so that a
//     number is never shown as a different number;
//   - any other text that does not fit: its first chars−1 characters and "…", so that the cut
//     is visible.
// A label narrower than one character still shows one '#' or "…" for a text that does not fit;
// a negative count means no limit.
// Leading blanks that alone fill a label were counted for a proportional face, whose blank is far
// narrower than a letter (the no-movement page of the book registers draws its second diagonal
// with 177 to 246 of them). Such a run is drawn at a proportional blank's width: n blanks show as
// floor(n × 23 / 50), 0.46 of our advance (a blank of 0.278 em against 0.6 em). A text with fewer
// leading blanks than the label holds, or with nothing after them, is returned unchanged.
inline std::string CondenseLeadingBlanks(std::string_view text, long chars) {
    std::size_t lead = 0;
    while (lead < text.size() && text[lead] == ' ') ++lead;
    if (chars < 0 || lead == text.size() || lead < static_cast<std::size_t>(chars)) return std::string(text);
    return std::string(lead * 23 / 50, ' ') + std::string(text.substr(lead));
}

inline std::string FitText(std::string_view given, long chars) {
    std::string condensed;
    std::string_view text = given;
    if (chars >= 0 && !given.empty() && given.front() == ' ') {
        condensed = CondenseLeadingBlanks(given, chars);
        text = condensed;
    }
    if (chars < 0 || Utf8Chars(text) <= static_cast<std::size_t>(chars)) return std::string(text);
    std::string_view shown = text;
    while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
    if (Utf8Chars(shown) <= static_cast<std::size_t>(chars)) return std::string(shown);
    const std::size_t room = chars < 1 ? 1 : static_cast<std::size_t>(chars);
    if (ReadsAsFigure(shown)) return std::string(room, '#');
    std::size_t keep = room - 1, seen = 0, bytes = 0;
    for (; bytes < shown.size(); ++bytes) {
        if ((static_cast<unsigned char>(shown[bytes]) & 0xC0) != 0x80) {
            if (seen == keep) break;
            ++seen;
        }
    }
    std::string out(shown.substr(0, bytes));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += kCutMark;
    return out;
}

}  // namespace korm
