// The PDF renderer lives in its own library (libvael_render_pdf.so, with cairo and the font
// libraries), loaded the first time a run makes a PDF; this is what the program side of
// TPdfRenderer looks up in it.
#pragma once

#include <memory>
#include <string>

#include "engine/pagelog.h"
#include "render/pdf.h"

namespace vael::render::detail {

inline constexpr const char* kPdfLibrary = "libvael_render_pdf.so";
inline constexpr const char* kPdfOpenSymbol = "vael_pdf_open";

// A document being drawn: the calls of TPdfRenderer, with the same promises.
class TPdfDocument {
public:
    virtual ~TPdfDocument() = default;
    virtual void AddPages(const korm::TPageLog& log) = 0;
    virtual void Finish() = 0;
    virtual int Pages() const = 0;
};

// Opens a document at `path`, or for `writer` when `path` is null. The result goes to an
// out-parameter and errors pass as exceptions (rtl::Exception), like any call.
using TPdfOpen = void (*)(const std::string* path, const TPdfWriter& writer, const std::string& title, double pageWidth,
                          double pageHeight, std::unique_ptr<TPdfDocument>& out);

}  // namespace vael::render::detail
