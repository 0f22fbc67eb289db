// Where a logged label's text goes on the page. Both renderers place text through this one
// function, so a label's text occupies the same width in the text grid and in the PDF.
//
// Text is set in a monospace face whose advance is 0.6 em (engine/textwidth.h, the one rule the
// engine also wraps and fits text with). The engine logs every text already fitted to its label;
// a label that still does not fit (a log made elsewhere) is fitted by the same FitText, so a
// figure shows as "###" and a text is cut with "…", never silently.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "engine/pagelog.h"
#include "engine/textwidth.h"

namespace vael::render {

using korm::kAdvanceEm;

// Whether NormalizeText would change the text (decomposed or other non-composed characters,
// invalid UTF-8, control characters).
bool NeedsNormalizing(std::string_view utf8);
// The text in composed form (NFC), invalid UTF-8 repaired, control characters as blanks.
std::string NormalizeText(std::string_view utf8);

// Characters (code points) of a valid UTF-8 text, and the byte length of its first n of them.
std::size_t CountChars(std::string_view utf8);
std::size_t PrefixBytes(std::string_view utf8, std::size_t n);

std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t cp);

// Characters of a label that fit its width at its font size; -1 when the label has no width.
long FittingChars(double width, double fontSize);

struct TPlacedText {
    std::string_view text;  // what is drawn (normalised, cut to the label's width)
    std::size_t chars = 0;  // its length in characters
    double x = 0;           // left edge of the first character, in points
    double y = 0;           // top of the label, in points
    double advance = 0;     // width of one character, in points
};

// The background band of a section: its own height, across the page between the log's left
// and right margins.
struct TBand {
    double x = 0, y = 0, width = 0, height = 0;
};
TBand SectionBand(const korm::TPageLog& log, const korm::TLoggedSection& section);

// `storage` receives the text when it had to be normalised; the result points either into the
// label or into `storage`, which must outlive it.
TPlacedText PlaceLabel(const korm::TLoggedLabel& label, std::deque<std::string>& storage);

}  // namespace vael::render
