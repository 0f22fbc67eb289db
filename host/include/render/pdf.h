// PDF rendering of printed pages with cairo: DejaVu Sans Mono at each label's size and style,
// characters placed 0.6 em apart (the same widths as the text grid), sections with a background
// other than white drawn as a band in that colour behind their labels (between the log's left
// and right margins), the report title in the document's metadata. Everything drawn comes from
// the page log.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/pagelog.h"

namespace vael::render {

namespace detail {
class TPdfDocument;
}

// Receives the bytes of the document in order; false means they could not be written, and
// the renderer then stops with an error (the writer knows the reason).
using TPdfWriter = std::function<bool(const char* data, std::size_t size)>;

// cairo is loaded with the first renderer made, not at start-up: a library that cannot be loaded
// raises rtl::Exception naming it.
class TPdfRenderer {
public:
    // Opens `path` for writing; failures raise rtl::Exception.
    // The page size and title are needed before the first page arrives; pages may come one log
    // at a time (a page sink), so they are given here rather than read from a log.
    TPdfRenderer(const std::string& path, const std::string& title, double pageWidth, double pageHeight);
    // The document goes to `writer` instead of a file.
    TPdfRenderer(TPdfWriter writer, const std::string& title, double pageWidth, double pageHeight);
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
    std::unique_ptr<detail::TPdfDocument> d_;
};

// The whole log to one file, titled with the log's title.
void RenderPdf(const korm::TPageLog& log, const std::string& path);

}  // namespace vael::render
