// Text and PDF renderers over page logs built by hand.
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "render/pdf.h"
#include "render/placement.h"
#include "render/text.h"

using korm::TLoggedLabel;
using korm::TLoggedSection;
using korm::TPageLog;
using namespace vael::render;

namespace {

TLoggedLabel Label(std::string text, double x, double y, double width, int alignment = 0, double size = 8) {
    TLoggedLabel l;
    l.name = "L";
    l.text = std::move(text);
    l.x = x;
    l.y = y;
    l.width = width;
    l.height = size * 1.25;
    l.alignment = alignment;
    l.fontSize = size;
    return l;
}

TLoggedSection Section(int page, double y, std::vector<TLoggedLabel> labels, std::uint32_t bg = 0xFFFFFF) {
    TLoggedSection s;
    s.page = page;
    s.section = 2;
    s.y = y;
    s.height = 12;
    s.background = bg;
    s.labels = std::move(labels);
    return s;
}

TPageLog Log(std::vector<TLoggedSection> sections) {
    TPageLog log;
    log.title = "Teste";
    log.sections = std::move(sections);
    log.pageCount = log.sections.empty() ? 0 : log.sections.back().page;
    return log;
}

std::string Capture(const std::string& cmd) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    if (!p) return out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
    return out;
}

}  // namespace

// Column width at the 8 pt base is 4.8 pt; every expected column below is x / 4.8 rounded.
struct TextCase {
    const char* what;
    TPageLog log;
    std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

class TextRender : public testing::TestWithParam<TextCase> {};

TEST_P(TextRender, Grid) { EXPECT_EQ(RenderText(GetParam().log), GetParam().expected) << GetParam().what; }

INSTANTIATE_TEST_SUITE_P(
    Cases, TextRender,
    testing::Values(
        // x 48 → column 10.
        TextCase{"left", Log({Section(1, 10, {Label("Abc", 48, 10, 48)})}), "          Abc\n"},
        // 5 characters of 4.8 pt right-aligned in 48 pt: starts at 24 → column 5.
        TextCase{"right", Log({Section(1, 10, {Label("12,50", 0, 10, 48, 1)})}), "     12,50\n"},
        // 2 characters centred in 48 pt: (48 - 9.6) / 2 = 19.2 → column 4.
        TextCase{"centre", Log({Section(1, 10, {Label("ab", 0, 10, 48, 2)})}), "    ab\n"},
        // 14.4 pt hold 3 characters at 8 pt: a text is cut with a visible mark, a figure is
        // never shown as another figure.
        TextCase{"cut to width", Log({Section(1, 10, {Label("Depreciação", 0, 10, 14.4)})}), "De…\n"},
        TextCase{"figure too wide", Log({Section(1, 10, {Label("1.234,50", 0, 10, 14.4, 1)})}), "###\n"},
        // Decomposed accents are composed first: 11 characters, all of them fit 52.8 pt.
        TextCase{"composed", Log({Section(1, 10, {Label("Depreciac\u0327a\u0303o", 0, 10, 52.8)})}), "Depreciação\n"},
        // Characters, not bytes, set the width: 11 characters (13 bytes) right-aligned in 72 pt
        // start at 72 - 52.8 = 19.2 → column 4; 10 characters (12 bytes) fill 48 pt exactly.
        TextCase{"accented right", Log({Section(1, 10, {Label("Depreciação", 0, 10, 72, 1)})}), "    Depreciação\n"},
        TextCase{"dash fills the width", Log({Section(1, 10, {Label("Custo – R$", 0, 10, 48)})}), "Custo – R$\n"},
        // A control character shows as a blank.
        TextCase{"control character", Log({Section(1, 10, {Label("a\tb", 0, 10, 48)})}), "a b\n"},
        // 10 pt: 6 pt per character; "abc" right-aligned in 60 pt starts at 42 → 8.75 → column 9.
        TextCase{"larger font", Log({Section(1, 10, {Label("abc", 0, 10, 60, 1, 10)})}), "         abc\n"},
        // Tops 10 and 12 are closer than 4 pt: one line; 30 is the next line; the later label
        // overwrites the earlier one where they overlap.
        TextCase{"lines and overlap",
                 Log({Section(1, 10, {Label("AAAA", 0, 10, 0), Label("B", 9.6, 12, 0)}),
                      Section(1, 30, {Label("C", 4.8, 30, 0)})}),
                 "AABA\n C\n"},
        // A section without labels is an empty line; pages are separated by a form feed.
        TextCase{"blank line and pages",
                 Log({Section(1, 10, {Label("x", 0, 10, 0)}), Section(1, 22, {}),
                      Section(1, 34, {Label("y", 0, 34, 0)}), Section(2, 10, {Label("z", 0, 10, 0)})}),
                 "x\n\ny\n\fz\n"},
        // Stripe backgrounds do not show in text.
        TextCase{"stripes ignored", Log({Section(1, 10, {Label("s", 0, 10, 0)}, 0xDDDDDD)}), "s\n"}),
    [](const testing::TestParamInfo<TextCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(TextRenderer, PageByPageEqualsWholeLog) {
    TPageLog whole = Log({Section(1, 10, {Label("um", 0, 10, 0)}), Section(2, 10, {Label("dois", 0, 10, 0)})});
    std::ostringstream out;
    TTextRenderer r(out);
    for (const auto& s : whole.sections) r.AddPages(Log({s}));
    EXPECT_EQ(out.str(), RenderText(whole));
    EXPECT_EQ(r.Pages(), 2);
}

// Lines go top to bottom whatever order their labels were printed in: one label out of order,
// and a whole page printed bottom up.
TEST(TextRenderer, LinesTopToBottomWhateverThePrintOrder) {
    EXPECT_EQ(RenderText(Log({Section(1, 10, {Label("b", 0, 22, 48), Label("a", 0, 10, 48)})})), "a\nb\n");
    std::vector<TLoggedLabel> bottomUp;
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        bottomUp.push_back(Label("L" + std::to_string(i), 0, 10 + 12 * (39 - i), 48));
        expected = "L" + std::to_string(i) + "\n" + expected;
    }
    EXPECT_EQ(RenderText(Log({Section(1, 10, bottomUp)})), expected);
}

// A left edge goes to the nearest column, half a column to the right one. At a 10 pt base a column
// is 6 pt: 3 pt is column 0.5 → 1, 9 pt is 1.5 → 2, 8.9 pt is 1.48 → 1; left of the page is 0.
TEST(TextRenderer, HalfColumnsRoundToTheRight) {
    TPageLog log = Log({Section(
        1, 10, {Label("a", 3, 10, 48), Label("b", 9, 22, 48), Label("c", 8.9, 34, 48), Label("d", -3, 46, 48)})});
    EXPECT_EQ(RenderText(log, TTextOptions{10}), " a\n  b\n c\nd\n");
}

TEST(Placement, WidthsAreTheSameForBothRenderers) {
    struct Case {
        double width, size;
        long fit;
    } cases[] = {{48, 8, 10}, {47.9, 8, 9}, {60, 10, 10}, {0, 8, -1}, {4.79, 8, 0}};
    for (const auto& c : cases) EXPECT_EQ(FittingChars(c.width, c.size), c.fit) << c.width << " at " << c.size;
}

// A stripe band runs across the page between the log's left and right margins, at the section's
// own top and height (page width minus both margins).
TEST(Placement, BandsSpanTheLogMargins) {
    struct Case {
        double pageWidth, left, right;
        double x, width;
    } cases[] = {
        {595, 0, 0, 0, 595},     // no margins: the whole page
        {595, 28, 28, 28, 539},  // 595 - 56
        {842, 20, 40, 20, 782},  // 842 - 60
        {100, 60, 60, 60, 0},    // margins wider than the page: no band
    };
    for (const auto& c : cases) {
        TPageLog log = Log({Section(1, 100, {}, 0xDDDDDD)});
        log.pageWidth = c.pageWidth;
        log.marginLeft = c.left;
        log.marginRight = c.right;
        TBand b = SectionBand(log, log.sections[0]);
        EXPECT_DOUBLE_EQ(b.x, c.x) << c.pageWidth << " " << c.left << " " << c.right;
        EXPECT_DOUBLE_EQ(b.width, c.width) << c.pageWidth << " " << c.left << " " << c.right;
        EXPECT_DOUBLE_EQ(b.y, 100);
        EXPECT_DOUBLE_EQ(b.height, 12);
    }
}

TEST(PdfRenderer, AccentedCaptionsAndTitleReachThePdf) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vael_render_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path pdf = dir / "out.pdf";
    const std::string spaced = "P E R Í O D O    S E M    M O V I M E N T O";
    TPageLog log = Log({Section(1, 40, {Label(spaced, 28, 40, 400, 2)}, 0xDDDDDD),
                        Section(1, 60, {Label("Depreciac\u0327a\u0303o", 28, 60, 100)}),
                        Section(2, 40, {Label("Folha 2", 28, 40, 100, 1)})});
    log.sections[2].labels[0].bold = true;
    log.sections[1].labels[0].italic = true;
    log.title = "Relação Geral";
    RenderPdf(log, pdf.string());

    std::string text = Capture("pdftotext -layout -fixed 4.8 '" + pdf.string() + "' -");
    EXPECT_NE(text.find(spaced), std::string::npos) << text;
    EXPECT_NE(text.find("Depreciação"), std::string::npos) << text;
    EXPECT_NE(text.find("Folha 2"), std::string::npos) << text;
    std::string info = Capture("pdfinfo '" + pdf.string() + "'");
    EXPECT_NE(info.find("Relação Geral"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    if (!std::getenv("VAEL_KEEP")) fs::remove_all(dir);
}

TEST(PdfRenderer, UnwritablePathRaises) { EXPECT_THROW(RenderPdf(Log({}), "/nonexistent-dir/x.pdf"), std::exception); }
