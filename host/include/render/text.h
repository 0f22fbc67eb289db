// Plain-text rendering of printed pages: each page becomes a grid of characters, pages are
// separated by a form feed. Stripe backgrounds are not shown.
//
// The grid: one column is 0.6 × the base font size wide (4.8 pt for 8 pt); a label's first
// character goes to the column nearest to its left edge (after alignment), one column per
// character. Each distinct label top on a page is one line, in top-to-bottom order; tops closer
// than half the base font size share a line. A section without labels is an empty line. A later
// label overwrites an earlier one where they overlap; trailing blanks are dropped.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "engine/pagelog.h"

namespace vael::render {

struct TTextOptions {
    double baseFontSize = 8.0;
};

class TTextRenderer {
public:
    explicit TTextRenderer(std::ostream& out, TTextOptions options = {});
    ~TTextRenderer();
    TTextRenderer(const TTextRenderer&) = delete;
    TTextRenderer& operator=(const TTextRenderer&) = delete;

    // Writes the pages held by `log` (whole pages, in print order). May be called once with a
    // complete log or once per finished page.
    void AddPages(const korm::TPageLog& log);
    int Pages() const { return pages_; }

private:
    std::ostream& out_;
    TTextOptions options_;
    int pages_ = 0;
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;  // per-page working storage, reused
};

std::string RenderText(const korm::TPageLog& log, TTextOptions options = {});

}  // namespace vael::render
