// What the page model printed, and where: the one thing renderers and tests read.
// Positions are in points from the top-left corner of the page; label x/y are absolute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korm {

struct TLoggedLabel {
    // The text as the page shows it: the engine fits every logged text to the label's width
    // (FitText in engine/textwidth.h: a figure too long becomes "###", a text is cut with "…").
    std::string name, text;
    double x = 0, y = 0, width = 0, height = 0;
    int alignment = 0;  // 0 left, 1 right, 2 centre
    double fontSize = 8;
    bool bold = false, italic = false;
};

struct TLoggedSection {
    int page = 0;     // 1-based page number
    int section = 0;  // layout section number
    double y = 0;     // top of the section on its page
    double height = 0;
    std::uint32_t background = 0xFFFFFF;  // 0xRRGGBB
    std::vector<TLoggedLabel> labels;     // visible labels only, state at print time
};

struct TPageLog {
    std::string title;
    double pageWidth = 595.0, pageHeight = 842.0;
    // The printable area: sections lie between the top and bottom margins, and a section's
    // background band spans from the left to the right margin. Zero margins: the whole page.
    double marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
    int pageCount = 0;
    std::vector<TLoggedSection> sections;  // in print order
};

}  // namespace korm
