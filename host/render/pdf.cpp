#include "render/pdf.h"
#include "pdf_entry.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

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
                faces[style] = cairo_toy_font_face_create(
                    kFamily, (style & 2) ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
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

struct CairoPdf {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    double pageWidth = 0, pageHeight = 0;
    int pages = 0;
    bool finished = false;
    cairo_font_options_t* fontOptions = nullptr;
    TPdfWriter writer;
    std::map<std::tuple<int, double>, cairo_scaled_font_t*> scaled;

    ~CairoPdf() {
        for (auto& [key, sf] : scaled) cairo_scaled_font_destroy(sf);
        if (fontOptions) cairo_font_options_destroy(fontOptions);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }

    // Everything after the surface is made: metadata, the drawing context, font options.
    void SetUp(const std::string& title) {
        Check(cairo_surface_status(surface));
        if (!title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
        std::string created = CreationDate();
        if (!created.empty()) {
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, created.c_str());
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, created.c_str());
        }
        cr = cairo_create(surface);
        Check(cairo_status(cr));
        fontOptions = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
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
        // The face's own advance is close to 0.6 em but not exactly (DejaVu Sans Mono: 0.602).
        // Narrow the face by the difference so that the natural advance is the grid's: the
        // glyphs then need no individual positioning in the PDF, which keeps files small and
        // fast to write.
        cairo_text_extents_t te;
        cairo_scaled_font_text_extents(sf, "M", &te);
        if (te.x_advance > 0) {
            const double ratio = kAdvanceEm * size / te.x_advance;
            if (ratio > 0.9 && ratio < 1.1 && std::fabs(ratio - 1.0) > 1e-9) {
                cairo_scaled_font_destroy(sf);
                cairo_matrix_init(&fm, size * ratio, 0, 0, size, 0, 0);
                sf = cairo_scaled_font_create(Face(style), &fm, &ctm, fontOptions);
                Check(cairo_scaled_font_status(sf));
            }
        }
        scaled.emplace(key, sf);
        return sf;
    }

    // Text of one page, gathered per font so that each font is drawn with one call: glyphs
    // carry their own positions, so labels anywhere on the page can share a call.
    struct Batch {
        cairo_scaled_font_t* font = nullptr;
        std::string utf8;
        std::vector<cairo_glyph_t> glyphs;
        std::vector<cairo_text_cluster_t> clusters;
    };
    std::vector<Batch> batches;
    std::deque<std::string> storage;

    Batch& BatchFor(cairo_scaled_font_t* font) {
        for (Batch& b : batches)
            if (b.font == font) return b;
        batches.push_back(Batch{font, {}, {}, {}});
        return batches.back();
    }

    // Glyph of each character, per font, as cairo maps it: asked once, then reused by every
    // label (the mapping is the face's character map, the same wherever the character stands).
    std::map<cairo_scaled_font_t*, std::unordered_map<char32_t, unsigned long>> glyphOf;

    // The label's glyphs on the 0.6 em grid from the kept mapping, one glyph and one cluster
    // per character, as cairo would give them. False (nothing added) when a character maps to
    // other than one glyph or the text is no well-formed UTF-8: then cairo maps the whole text.
    bool AddKnownGlyphs(cairo_scaled_font_t* sf, const TPlacedText& placed, double baseline, Batch& b) {
        auto& known = glyphOf[sf];
        const std::string_view text = placed.text;
        const std::size_t start = b.glyphs.size();
        auto fail = [&] {
            b.glyphs.resize(start);
            b.clusters.resize(start);
            return false;
        };
        std::size_t n = 0;
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            const int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
            if (len == 0 || i + static_cast<std::size_t>(len) > text.size()) return fail();
            char32_t cp = len == 1 ? c : c & (0x7F >> len);
            for (int k = 1; k < len; ++k) {
                const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
                if ((cc & 0xC0) != 0x80) return fail();
                cp = (cp << 6) | (cc & 0x3F);
            }
            auto it = known.find(cp);
            if (it == known.end()) {
                cairo_glyph_t* glyphs = nullptr;
                int numGlyphs = 0;
                cairo_text_cluster_t* clusters = nullptr;
                int numClusters = 0;
                cairo_text_cluster_flags_t flags{};
                const cairo_status_t st = cairo_scaled_font_text_to_glyphs(sf, 0, 0, text.data() + i, len, &glyphs,
                                                                           &numGlyphs, &clusters, &numClusters, &flags);
                const bool one = st == CAIRO_STATUS_SUCCESS && numGlyphs == 1 && numClusters == 1 &&
                                 clusters[0].num_bytes == len && clusters[0].num_glyphs == 1 && glyphs[0].y == 0;
                const unsigned long index = one ? glyphs[0].index : 0;
                cairo_glyph_free(glyphs);
                cairo_text_cluster_free(clusters);
                if (!one) return fail();
                it = known.emplace(cp, index).first;
            }
            b.glyphs.push_back(cairo_glyph_t{it->second, placed.x + static_cast<double>(n) * placed.advance, baseline});
            b.clusters.push_back(cairo_text_cluster_t{len, 1});
            i += static_cast<std::size_t>(len);
            ++n;
        }
        if (n != placed.chars) return fail();
        b.utf8.append(text);
        return true;
    }

    void AddLabel(const korm::TLoggedLabel& label) {
        TPlacedText placed = PlaceLabel(label, storage);
        if (placed.chars == 0) return;
        cairo_scaled_font_t* sf = Font(label.bold, label.italic, label.fontSize);
        cairo_font_extents_t fe;
        cairo_scaled_font_extents(sf, &fe);
        const double baseline = placed.y + fe.ascent;
        if (AddKnownGlyphs(sf, placed, baseline, BatchFor(sf))) return;

        cairo_glyph_t* glyphs = nullptr;
        int numGlyphs = 0;
        cairo_text_cluster_t* clusters = nullptr;
        int numClusters = 0;
        cairo_text_cluster_flags_t flags{};
        Check(cairo_scaled_font_text_to_glyphs(sf, placed.x, baseline, placed.text.data(),
                                               static_cast<int>(placed.text.size()), &glyphs, &numGlyphs, &clusters,
                                               &numClusters, &flags));
        // One glyph per character in this face: put each one on the 0.6 em grid so that widths
        // match the text renderer exactly.
        if (static_cast<std::size_t>(numGlyphs) == placed.chars)
            for (int i = 0; i < numGlyphs; ++i) glyphs[i].x = placed.x + i * placed.advance;
        Batch& b = BatchFor(sf);
        b.utf8.append(placed.text);
        b.glyphs.insert(b.glyphs.end(), glyphs, glyphs + numGlyphs);
        b.clusters.insert(b.clusters.end(), clusters, clusters + numClusters);
        cairo_glyph_free(glyphs);
        cairo_text_cluster_free(clusters);
    }

    void Band(const korm::TPageLog& log, const korm::TLoggedSection& sec) {
        if ((sec.background & 0xFFFFFF) == 0xFFFFFF) return;
        const TBand band = SectionBand(log, sec);
        cairo_set_source_rgb(cr, ((sec.background >> 16) & 0xFF) / 255.0, ((sec.background >> 8) & 0xFF) / 255.0,
                             (sec.background & 0xFF) / 255.0);
        cairo_rectangle(cr, band.x, band.y, band.width, band.height);
        cairo_fill(cr);
    }

    // Bands first (they lie under the text), then the text, one call per font.
    void DrawPage(const korm::TPageLog& log, const korm::TLoggedSection* first, const korm::TLoggedSection* last) {
        for (Batch& b : batches) {
            b.utf8.clear();
            b.glyphs.clear();
            b.clusters.clear();
        }
        storage.clear();
        for (auto* sec = first; sec != last; ++sec) {
            Band(log, *sec);
            for (const auto& label : sec->labels) AddLabel(label);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (Batch& b : batches) {
            if (b.glyphs.empty()) continue;
            cairo_set_scaled_font(cr, b.font);
            cairo_show_text_glyphs(cr, b.utf8.data(), static_cast<int>(b.utf8.size()), b.glyphs.data(),
                                   static_cast<int>(b.glyphs.size()), b.clusters.data(),
                                   static_cast<int>(b.clusters.size()), cairo_text_cluster_flags_t{});
        }
        cairo_show_page(cr);
        Check(cairo_status(cr));
        ++pages;
    }
};

namespace {

cairo_status_t WriteToWriter(void* closure, const unsigned char* data, unsigned int length) {
    const TPdfWriter& w = *static_cast<const TPdfWriter*>(closure);
    return w(reinterpret_cast<const char*>(data), length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

// The document drawn by cairo; TPdfRenderer (pdf_library.cpp) reaches it through vael_pdf_open.
class CairoPdfDocument final : public detail::TPdfDocument {
public:
    CairoPdfDocument(const std::string* path, const TPdfWriter& writer, const std::string& title, double pageWidth,
                     double pageHeight)
        : d_(std::make_unique<CairoPdf>()) {
        d_->pageWidth = pageWidth;
        d_->pageHeight = pageHeight;
        if (path) {
            d_->surface = cairo_pdf_surface_create(path->c_str(), pageWidth, pageHeight);
        } else {
            d_->writer = writer;
            d_->surface = cairo_pdf_surface_create_for_stream(WriteToWriter, &d_->writer, pageWidth, pageHeight);
        }
        d_->SetUp(title);
    }

    void AddPages(const korm::TPageLog& log) override {
        const auto& sections = log.sections;
        std::size_t s = 0;
        while (s < sections.size()) {
            const int page = sections[s].page;
            std::size_t e = s;
            while (e < sections.size() && sections[e].page == page) ++e;
            d_->DrawPage(log, sections.data() + s, sections.data() + e);
            s = e;
        }
    }

    void Finish() override {
        if (d_->finished) return;
        if (d_->pages == 0) cairo_show_page(d_->cr);
        cairo_destroy(d_->cr);
        d_->cr = nullptr;
        cairo_surface_finish(d_->surface);
        d_->finished = true;
        d_->Check(cairo_surface_status(d_->surface));
    }

    int Pages() const override { return d_->pages; }

private:
    std::unique_ptr<CairoPdf> d_;
};

}  // namespace vael::render

// The entry of pdf_entry.h, checked against its type.
extern "C" void vael_pdf_open(const std::string* path, const vael::render::TPdfWriter& writer, const std::string& title,
                              double pageWidth, double pageHeight,
                              std::unique_ptr<vael::render::detail::TPdfDocument>& out) {
    out = std::make_unique<vael::render::CairoPdfDocument>(path, writer, title, pageWidth, pageHeight);
}
[[maybe_unused]] static constexpr vael::render::detail::TPdfOpen kOpenChecked = &vael_pdf_open;
