// Where a logged label's text goes on the page. Both renderers place text through this one
// function, so a label's text occupies the same width in the text grid and in the PDF.
//
// Text is set in a monospace face whose advance is 0.6 em: at font size s every character is
// 0.6·s points wide. A label with a width keeps only the characters that fit it (the same count
// the engine uses when it wraps text) and is aligned inside that width.
#pragma once

#include <cstddef>
#include <string>

#include "engine/pagelog.h"

namespace vael::render {

inline constexpr double kAdvanceEm = 0.6;

// The text in composed form (NFC), invalid UTF-8 repaired, control characters as blanks.
std::string NormalizeText(const std::string& utf8);

// Code points of a valid UTF-8 text.
std::u32string DecodeUtf8(const std::string& utf8);
void AppendUtf8(std::string& out, char32_t cp);

// Characters of a label that fit its width at its font size; -1 when the label has no width.
long FittingChars(double width, double fontSize);

struct TPlacedText {
    std::u32string chars;  // what is drawn, already cut to the label's width
    double x = 0;          // left edge of the first character, in points
    double y = 0;          // top of the label, in points
    double advance = 0;    // width of one character, in points
};

TPlacedText PlaceLabel(const korm::TLoggedLabel& label);

}  // namespace vael::render
