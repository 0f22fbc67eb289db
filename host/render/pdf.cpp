#include "render/pdf.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <tuple>

#include "render/placement.h"
#include "runtime/core.h"

namespace vael::render {

namespace {

constexpr const char* kFamily = "DejaVu Sans Mono";

// Creation date for the document's metadata: fixed by SOURCE_DATE_EPOCH when it is set, so
// that the same report gives the same file.
std::string CreationDate() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (!epoch || !*epoch) return {};
    char* end = nullptr;
    long long secs = std::strtoll(epoch, &end, 10);
    if (*end != '\0') return {};
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// The four faces of the family, opened once per process straight from the font files (no
// font-matching service involved, so the output does not depend on the machine's font setup).
// Kept for the life of the process. A face whose file is missing falls back to cairo's own
// lookup by family name.
struct FaceSet {
    FT_Library library = nullptr;
    cairo_font_face_t* faces[4] = {nullptr, nullptr, nullptr, nullptr};  // by bold | italic << 1

    FaceSet() {
        static const char* const files[4] = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                             "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"};
        const char* dir = std::getenv("VAEL_FONT_DIR");
        std::string folder = dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu";
        bool haveLibrary = FT_Init_FreeType(&library) == 0;
        for (int style = 0; style < 4; ++style) {
            FT_Face face = nullptr;
            if (haveLibrary && FT_New_Face(library, (folder + "/" + files[style]).c_str(), 0, &face) == 0) {
                faces[style] = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
            } else {
                faces[style] = cairo_toy_font_face_create(kFamily,
                                                          (style & 2) ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                                                          (style & 1) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            }
        }
    }
};

cairo_font_face_t* Face(int style) {
    static FaceSet* set = new FaceSet();  // never destroyed: cairo may hold the faces until exit
    return set->faces[style];
}

}  // namespace

struct TPdfRenderer::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    TPdfOptions options;
    double pageWidth = 0, pageHeight = 0;
    int pages = 0;
    bool finished = false;
    cairo_font_options_t* fontOptions = nullptr;
    std::map<std::tuple<int, double>, cairo_scaled_font_t*> scaled;

    ~Impl() {
        for (auto& [key, sf] : scaled) cairo_scaled_font_destroy(sf);
        if (fontOptions) cairo_font_options_destroy(fontOptions);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }

    void Check(cairo_status_t st) const {
        if (st != CAIRO_STATUS_SUCCESS) throw rtl::Exception(std::string("PDF: ") + cairo_status_to_string(st));
    }

    cairo_scaled_font_t* Font(bool bold, bool italic, double size) {
        int style = (bold ? 1 : 0) | (italic ? 2 : 0);
        auto key = std::make_tuple(style, size);
        auto it = scaled.find(key);
        if (it != scaled.end()) return it->second;
        cairo_matrix_t fm, ctm;
        cairo_matrix_init_scale(&fm, size, size);
        cairo_matrix_init_identity(&ctm);
        cairo_scaled_font_t* sf = cairo_scaled_font_create(Face(style), &fm, &ctm, fontOptions);
        Check(cairo_scaled_font_status(sf));
        scaled.emplace(key, sf);
        return sf;
    }

    void DrawLabel(const korm::TLoggedLabel& label) {
        TPlacedText placed = PlaceLabel(label);
        if (placed.chars.empty()) return;
        std::string utf8;
        for (char32_t c : placed.chars) AppendUtf8(utf8, c);
        cairo_scaled_font_t* sf = Font(label.bold, label.italic, label.fontSize);
        cairo_font_extents_t fe;
        cairo_scaled_font_extents(sf, &fe);
        const double baseline = placed.y + fe.ascent;

        cairo_glyph_t* glyphs = nullptr;
        int numGlyphs = 0;
        cairo_text_cluster_t* clusters = nullptr;
        int numClusters = 0;
        cairo_text_cluster_flags_t flags{};
        Check(cairo_scaled_font_text_to_glyphs(sf, placed.x, baseline, utf8.data(), static_cast<int>(utf8.size()),
                                               &glyphs, &numGlyphs, &clusters, &numClusters, &flags));
        // One glyph per character in this face: put each one on the 0.6 em grid so that widths
        // match the text renderer exactly.
        if (static_cast<std::size_t>(numGlyphs) == placed.chars.size())
            for (int i = 0; i < numGlyphs; ++i) glyphs[i].x = placed.x + i * placed.advance;
        cairo_set_scaled_font(cr, sf);
        cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, numGlyphs, clusters,
                               numClusters, flags);
        cairo_glyph_free(glyphs);
        cairo_text_cluster_free(clusters);
    }

    void DrawSection(const korm::TLoggedSection& sec) {
        if ((sec.background & 0xFFFFFF) != 0xFFFFFF) {
            double left = options.bandLeft, right = options.bandRight;
            if (right <= left) { left = 0; right = pageWidth; }
            cairo_set_source_rgb(cr, ((sec.background >> 16) & 0xFF) / 255.0, ((sec.background >> 8) & 0xFF) / 255.0,
                                 (sec.background & 0xFF) / 255.0);
            cairo_rectangle(cr, left, sec.y, right - left, sec.height);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const auto& label : sec.labels) DrawLabel(label);
    }
};

TPdfRenderer::TPdfRenderer(const std::string& path, const std::string& title, double pageWidth, double pageHeight,
                           TPdfOptions options)
    : d_(std::make_unique<Impl>()) {
    d_->options = options;
    d_->pageWidth = pageWidth;
    d_->pageHeight = pageHeight;
    d_->surface = cairo_pdf_surface_create(path.c_str(), pageWidth, pageHeight);
    d_->Check(cairo_surface_status(d_->surface));
    if (!title.empty()) cairo_pdf_surface_set_metadata(d_->surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    std::string created = CreationDate();
    if (!created.empty()) {
        cairo_pdf_surface_set_metadata(d_->surface, CAIRO_PDF_METADATA_CREATE_DATE, created.c_str());
        cairo_pdf_surface_set_metadata(d_->surface, CAIRO_PDF_METADATA_MOD_DATE, created.c_str());
    }
    d_->cr = cairo_create(d_->surface);
    d_->Check(cairo_status(d_->cr));
    d_->fontOptions = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(d_->fontOptions, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(d_->fontOptions, CAIRO_HINT_STYLE_NONE);
}

TPdfRenderer::~TPdfRenderer() = default;

void TPdfRenderer::AddPages(const korm::TPageLog& log) {
    const auto& sections = log.sections;
    std::size_t s = 0;
    while (s < sections.size()) {
        const int page = sections[s].page;
        for (; s < sections.size() && sections[s].page == page; ++s) d_->DrawSection(sections[s]);
        cairo_show_page(d_->cr);
        d_->Check(cairo_status(d_->cr));
        ++d_->pages;
    }
}

void TPdfRenderer::Finish() {
    if (d_->finished) return;
    if (d_->pages == 0) cairo_show_page(d_->cr);
    cairo_destroy(d_->cr);
    d_->cr = nullptr;
    cairo_surface_finish(d_->surface);
    d_->finished = true;
    d_->Check(cairo_surface_status(d_->surface));
}

int TPdfRenderer::Pages() const { return d_->pages; }

void RenderPdf(const korm::TPageLog& log, const std::string& path, TPdfOptions options) {
    TPdfRenderer r(path, log.title, log.pageWidth, log.pageHeight, options);
    r.AddPages(log);
    r.Finish();
}

}  // namespace vael::render
