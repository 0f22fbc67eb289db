// PDF rendering of printed pages with cairo: DejaVu Sans Mono at each label's size and style,
// characters placed 0.6 em apart (the same widths as the text grid), sections with a background
// other than white drawn as a band in that colour behind their labels, the report title in the
// document's metadata.
#pragma once

#include <memory>
#include <string>

#include "engine/pagelog.h"

namespace vael::render {

struct TPdfOptions {
    // Horizontal extent of background bands, in points; bandRight <= bandLeft means the whole
    // page width.
    double bandLeft = 0, bandRight = 0;
};

class TPdfRenderer {
public:
    // Opens `path` for writing; failures raise rtl::Exception.
    TPdfRenderer(const std::string& path, const std::string& title, double pageWidth,
                 double pageHeight, TPdfOptions options = {});
    ~TPdfRenderer();
    TPdfRenderer(const TPdfRenderer&) = delete;
    TPdfRenderer& operator=(const TPdfRenderer&) = delete;

    // Draws the pages held by `log` (whole pages, in print order).
    void AddPages(const korm::TPageLog& log);
    // Completes the file; raises when cairo reports an error. A document without pages gets
    // one blank page.
    void Finish();
    int Pages() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The whole log to one file, titled with the log's title.
void RenderPdf(const korm::TPageLog& log, const std::string& path, TPdfOptions options = {});

}  // namespace vael::render
