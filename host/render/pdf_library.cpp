// TPdfRenderer calls into the PDF renderer's library, loaded on first use, so that a text run
// never loads cairo and the libraries it brings (fontconfig, pixman, the X libraries).
#include "pdf_entry.h"
#include "render/pdf.h"
#include "runtime/library.h"

namespace vael::render {

namespace {

std::unique_ptr<detail::TPdfDocument> Open(const std::string* path, const TPdfWriter& writer, const std::string& title,
                                           double pageWidth, double pageHeight) {
    static const auto open =
        reinterpret_cast<detail::TPdfOpen>(rtl::LibrarySymbol(detail::kPdfLibrary, detail::kPdfOpenSymbol));
    std::unique_ptr<detail::TPdfDocument> out;
    open(path, writer, title, pageWidth, pageHeight, out);
    return out;
}

}  // namespace

TPdfRenderer::TPdfRenderer(const std::string& path, const std::string& title, double pageWidth, double pageHeight)
    : d_(Open(&path, {}, title, pageWidth, pageHeight)) {}

TPdfRenderer::TPdfRenderer(TPdfWriter writer, const std::string& title, double pageWidth, double pageHeight)
    : d_(Open(nullptr, writer, title, pageWidth, pageHeight)) {}

TPdfRenderer::~TPdfRenderer() = default;

void TPdfRenderer::AddPages(const korm::TPageLog& log) { d_->AddPages(log); }
void TPdfRenderer::Finish() { d_->Finish(); }
int TPdfRenderer::Pages() const { return d_->Pages(); }

void RenderPdf(const korm::TPageLog& log, const std::string& path) {
    TPdfRenderer r(path, log.title, log.pageWidth, log.pageHeight);
    r.AddPages(log);
    r.Finish();
}

}  // namespace vael::render
