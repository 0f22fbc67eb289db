// Engine tests: page model, hooks, labels, wrapping, striping, parameters, definitions, header.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "dataaccess/datamodule.h"
#include "dataaccess/sql.h"
#include "dataset/dataset.h"
#include "engine/definition.h"
#include "engine/header.h"
#include "engine/report.h"
#include "engine/textwidth.h"
#include "runtime/containers.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"

using namespace korm;

namespace {

// Page 200 pt high with 10 pt margins: the usable band runs from y 10 to y 190 (180 pt).
// The page header (section 1) takes 20 pt, so an empty page leaves 160 pt for the body.
const char* kLayout = R"(
[report]
name = "teste"
title = "Relatório de Teste"
variables = ["RTexto"]

[page]
height = 200
margin_top = 10
margin_bottom = 10

[[params]]
name = "pDataInicial"
type = "date"
default = "01/01/2024"

[[params]]
name = "pDataFinal"
type = "date"
default = "31/01/2024"

[[sections]]
number = 1
height = 50

[[sections]]
number = 2
height = 50
  [[sections.labels]]
  name = "etiTexto"
  variable = "RTexto"
  x = 30
  y = 2
  width = 60

[[sections]]
number = 3
height = 30

[[sections]]
number = 4
height = 10
  [[sections.labels]]
  name = "etiCodigo"
  field = "CODIGO"
  x = 40
  width = 30
  align = "right"

[[sections]]
number = 5
height = 10
[[sections]]
number = 6
height = 10
[[sections]]
number = 7
height = 10
[[sections]]
number = 8
height = 10

[[sections]]
number = 9
height = 170
)";

// Same layout with a 20 pt page header.
std::string LayoutWithHeader(double headerHeight) {
    std::string s = kLayout;
    auto pos = s.find("number = 1\nheight = 50");
    s.replace(pos, std::string("number = 1\nheight = 50").size(),
              "number = 1\nheight = " + std::to_string(static_cast<int>(headerHeight)));
    return s;
}

std::unique_ptr<TnrwReport> MakeReport(double headerHeight = 20) {
    return std::unique_ptr<TnrwReport>(new TnrwReport(ParseReportDefinition(LayoutWithHeader(headerHeight), "t.toml")));
}

std::vector<int> SectionsOnPage(const TnrwReport& r, int page) {
    std::vector<int> out;
    for (const auto& s : r.PageLog().sections)
        if (s.page == page) out.push_back(s.section);
    return out;
}

}  // namespace

// ---- page model ------------------------------------------------------------------------------

TEST(PageModel, FitTestsSingleAndCumulative) {
    struct Case {
        std::vector<int> printed;
        std::vector<std::pair<int, int>> pairs;
        bool expected;
    };
    // Fresh page: 160 pt free. After printing one section 2 (50 pt) the cursor is at
    // 10 + 20 + 50 = 80, leaving 110 pt.
    const Case cases[] = {
        {{}, {{2, 1}}, true},
        {{}, {{2, 3}}, true},               // 150
        {{}, {{2, 3}, {4, 1}}, true},       // 160, exactly full
        {{}, {{2, 3}, {4, 2}}, false},      // 170
        {{2}, {{2, 2}, {4, 1}}, true},      // 110, exactly full
        {{2}, {{2, 2}, {4, 2}}, false},     // 120
        {{2}, {{3, 3}, {4, 2}}, true},      // 110
        {{2, 2}, {{2, 1}, {4, 1}}, true},   // cursor 130: 60 free
        {{2, 2}, {{2, 1}, {4, 2}}, false},  // 70
    };
    for (const auto& c : cases) {
        auto r = MakeReport();
        for (int s : c.printed) r->RepPrintSection(s);
        EXPECT_EQ(r->CanPrintSection(c.pairs), c.expected) << "printed " << c.printed.size();
        if (c.pairs.size() == 1 && c.pairs[0].second == 1) {
            EXPECT_EQ(r->CanPrintSection(c.pairs[0].first), c.expected);
        }
    }
}

TEST(PageModel, NestedBeforeEventsPrintFirstInOrder) {
    auto r = MakeReport();
    std::vector<std::string> events;
    r->OnBeforeSection = [&](void* sender, int s) {
        EXPECT_EQ(sender, r.get());
        events.push_back("B" + std::to_string(s));
        if (s == 5)
            for (int n : {6, 7, 8}) r->RepPrintSection(n);
    };
    r->OnAfterSection = [&](void*, int s) { events.push_back("A" + std::to_string(s)); };
    r->RepPrintSection(5);
    // The first nested print opens the page: its header follows, then the nested ones, then 5.
    const std::vector<std::string> expected = {"B5", "B6", "A1", "A6", "B7", "A7", "B8", "A8", "A5"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(SectionsOnPage(*r, 1), (std::vector<int>{1, 6, 7, 8, 5}));
    // y: header at 10, then 30, 40, 50, 60.
    std::vector<double> ys;
    for (const auto& s : r->PageLog().sections) ys.push_back(s.y);
    EXPECT_EQ(ys, (std::vector<double>{10, 30, 40, 50, 60}));
}

TEST(PageModel, PendingSectionMovesToNextPageWithoutSecondBeforeEvent) {
    auto r = MakeReport();
    int before3 = 0;
    r->OnBeforeSection = [&](void*, int s) {
        if (s == 3 && before3++ == 0) r->SetCSLIsPageEnd(true);
    };
    r->RepPrintSection(2);
    EXPECT_FALSE(r->CSLIsPageEnd());
    r->RepPrintSection(3);
    EXPECT_EQ(before3, 1);
    EXPECT_FALSE(r->CSLIsPageEnd());  // reset once the pending section printed on the new page
    EXPECT_EQ(r->GetPageNo(), 2);
    EXPECT_EQ(SectionsOnPage(*r, 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(SectionsOnPage(*r, 2), (std::vector<int>{1, 3}));
    EXPECT_DOUBLE_EQ(r->PageLog().sections.back().y, 30);
}

TEST(PageModel, OverflowBreaksThePage) {
    auto r = MakeReport();
    struct Row {
        int page;
        double y;
    };
    // Body starts at 30; 50 pt sections land at 30, 80, 130 (ends 180); the fourth needs 230 > 190.
    const Row expected[] = {{1, 30}, {1, 80}, {1, 130}, {2, 30}};
    for (int i = 0; i < 4; ++i) r->RepPrintSection(2);
    std::vector<TLoggedSection> body;
    for (const auto& s : r->PageLog().sections)
        if (s.section == 2) body.push_back(s);
    ASSERT_EQ(body.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(body[i].page, expected[i].page);
        EXPECT_DOUBLE_EQ(body[i].y, expected[i].y);
    }
    EXPECT_EQ(r->PageLog().pageCount, 2);
}

TEST(PageModel, KeptSectionsStayTogether) {
    // Section 2 (50 pt) asks to stay with section `keep`. Two of them fill the body to 130, so
    // 60 pt are left: 50 alone would fit, 50 + 30 (section 3) does not, 50 + 170 (section 9)
    // could not fit even a fresh page (160 pt) and is not asked for.
    struct Case {
        int keep;
        int thirdPage;
        double thirdY;
    };
    const Case cases[] = {{0, 1, 130}, {3, 2, 30}, {9, 1, 130}, {-1, 2, 30}};
    for (const Case& c : cases) {
        std::string layout = LayoutWithHeader(20);
        if (c.keep) {
            const std::string at = "number = 2\nheight = 50";
            // -1: a list, sections 5 and 6 (10 pt each): 50 + 20 > 60 as well.
            const std::string value = c.keep < 0 ? "[5, 6]" : std::to_string(c.keep);
            layout.replace(layout.find(at), at.size(), at + "\nkeep_with = " + value);
        }
        TnrwReport r(ParseReportDefinition(layout, "t.toml"));
        for (int i = 0; i < 3; ++i) r.RepPrintSection(2);
        std::vector<TLoggedSection> body;
        for (const auto& s : r.PageLog().sections)
            if (s.section == 2) body.push_back(s);
        ASSERT_EQ(body.size(), 3u);
        EXPECT_EQ(body[2].page, c.thirdPage) << "keep_with " << c.keep;
        EXPECT_DOUBLE_EQ(body[2].y, c.thirdY) << "keep_with " << c.keep;
        // The fit test of the report itself still answers for the section alone.
        EXPECT_EQ(r.CanPrintSection(3), c.thirdPage == 2) << "keep_with " << c.keep;
    }
    // An unknown section to keep with is a definition error at its place.
    std::string bad = LayoutWithHeader(20);
    const std::string at = "number = 2\nheight = 50";
    bad.replace(bad.find(at), at.size(), at + "\nkeep_with = 77");
    try {
        ParseReportDefinition(bad, "t.toml");
        FAIL() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("seção desconhecida 77"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("t.toml:"), std::string::npos) << e.what();
    }
}

TEST(PageModel, NoEmptyPageAndPageFlags) {
    auto r = MakeReport();
    EXPECT_EQ(r->GetPageNo(), 0);
    EXPECT_FALSE(r->CSLIsPageEnd());
    r->SetCSLIsPageEnd(true);  // nothing printed yet: no page is made
    EXPECT_TRUE(r->CSLIsPageEnd());
    EXPECT_EQ(r->GetPageNo(), 0);

    std::vector<bool> pageStartSeen;
    r->OnAfterSection = [&](void*, int) { pageStartSeen.push_back(r->CSLIsPageStart()); };
    r->RepPrintSection(4);
    EXPECT_EQ(r->GetPageNo(), 1);
    // After the header the page is still at its start; after the body section it is not.
    EXPECT_EQ(pageStartSeen, (std::vector<bool>{true, false}));

    r->SetCSLIsPageEnd(true);
    r->SetCSLIsPageEnd(true);
    r->RepPrintSection(4);
    EXPECT_EQ(r->GetPageNo(), 2);
    EXPECT_EQ(r->PageLog().pageCount, 2);
}

TEST(PageModel, GuardsRaiseInsteadOfLooping) {
    {
        auto r = MakeReport();  // section 9 (170 pt) fits the 180 pt band but not under a 20 pt header
        try {
            r->RepPrintSection(9);
            FAIL() << "no exception";
        } catch (const rtl::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("não cabe numa página vazia"), std::string::npos) << e.what();
        }
    }
    {
        auto r = MakeReport();
        r->OnBeforeSection = [&](void*, int s) { r->RepPrintSection(s); };  // re-enters forever
        try {
            r->RepPrintSection(4);
            FAIL() << "no exception";
        } catch (const rtl::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("sem progresso"), std::string::npos) << e.what();
        }
    }
    {
        auto r = MakeReport();
        EXPECT_THROW(r->RepPrintSection(42), rtl::Exception);
        EXPECT_THROW(r->CanPrintSection(42), rtl::Exception);
    }
}

// A page header that shows the main query's company (`company_field`) holds one company a page:
// the page ends when the query stands on another company's row, and the fit test and the page
// start already answer for the new page; rows of one company share their page.
TEST(PageModel, CompanyFieldEndsThePageAtAnotherCompany) {
    std::string layout = LayoutWithHeader(20);
    layout.replace(layout.find("height = 200"), 0, "company_field = \"CODIGO\"\n");
    auto r = std::unique_ptr<TnrwReport>(new TnrwReport(ParseReportDefinition(layout, "t.toml")));
    TnClientDataSet q;
    q.LoadBegin({{"CODIGO", TFieldType::ftInteger, 0}});
    for (int code : {1, 1, 2, 3}) {
        rtl::Variant v(code);
        q.LoadRow(&v);
    }
    q.LoadEnd();
    r->SetQuery(&q);
    std::vector<std::string> startAtRow;  // CSLIsPageStart asked before each row's line
    for (q.First(); !q.Eof(); q.Next()) {
        startAtRow.push_back(r->CSLIsPageStart() ? "start" : "on");
        r->RepPrintSection(4);
    }
    EXPECT_EQ(startAtRow, (std::vector<std::string>{"start", "on", "start", "start"}));
    EXPECT_EQ(r->GetPageNo(), 3);
    EXPECT_EQ(SectionsOnPage(*r, 1), (std::vector<int>{1, 4, 4}));
    EXPECT_EQ(SectionsOnPage(*r, 2), (std::vector<int>{1, 4}));
    EXPECT_EQ(SectionsOnPage(*r, 3), (std::vector<int>{1, 4}));
    // After the last row the query stays on it: a closing line keeps to the last company's page.
    r->RepPrintSection(4);
    EXPECT_EQ(r->GetPageNo(), 3);
}

TEST(PageModel, ProgressCallback) {
    auto r = MakeReport();
    EXPECT_FALSE(r->CSLShowProgress(1, 10));
    std::vector<std::pair<int, int>> calls;
    r->SetProgressCallback([&](int n, int total) {
        calls.emplace_back(n, total);
        return n >= 2;
    });
    EXPECT_FALSE(r->CSLShowProgress(1, 3));
    EXPECT_TRUE(r->CSLShowProgress(2, 3));
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
}

TEST(PageModel, ReportObjectsLiveInLowMemory) {
    auto* r = new TnrwReport();
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(r), 0x80000000u);
    EXPECT_TRUE(TnrwReport::IsLive(r));
    EXPECT_FALSE(TnrwReport::IsLive(reinterpret_cast<const char*>(r) + 8));
    delete r;
    EXPECT_FALSE(TnrwReport::IsLive(r));
    EXPECT_FALSE(TnrwReport::IsLive(nullptr));
}

// ---- labels, wrapping, striping, functions --------------------------------------------------

TEST(Labels, StateIsRecordedPerPrintAndKeptForTheRun) {
    auto r = MakeReport();
    TnClientDataSet q;
    q.LoadBegin({{"CODIGO", TFieldType::ftInteger, 0}});
    rtl::Variant v(17);
    q.LoadRow(&v);
    q.LoadEnd();
    r->SetQuery(&q);

    r->GetParams().SetValues("RTexto", "primeira");
    r->RepPrintSection(2);
    TnpqLabel* l = r->LabelByName("ETITEXTO");
    l->Alignment = 2;
    l->Font.Size = 12;
    l->Font.Style = fsBold | fsItalic;
    r->GetParams().SetValues("rtexto", "segunda");
    r->RepPrintSection(2);
    l->Visible = false;
    r->RepPrintSection(2);
    r->RepPrintSection(4);

    const auto& s = r->PageLog().sections;  // 1, 2, 2, 2, 4
    ASSERT_EQ(s.size(), 5u);
    ASSERT_EQ(s[1].labels.size(), 1u);
    EXPECT_EQ(s[1].labels[0].text, "primeira");
    EXPECT_EQ(s[1].labels[0].alignment, 0);
    EXPECT_DOUBLE_EQ(s[1].labels[0].fontSize, 8);
    EXPECT_DOUBLE_EQ(s[1].labels[0].x, 30);
    EXPECT_DOUBLE_EQ(s[1].labels[0].y, 32);  // section at 30, label 2 below its top
    EXPECT_EQ(s[2].labels[0].text, "segunda");
    EXPECT_EQ(s[2].labels[0].alignment, 2);
    EXPECT_DOUBLE_EQ(s[2].labels[0].fontSize, 12);
    EXPECT_TRUE(s[2].labels[0].bold && s[2].labels[0].italic);
    EXPECT_TRUE(s[3].labels.empty());  // invisible
    ASSERT_EQ(s[4].labels.size(), 1u);
    EXPECT_EQ(s[4].labels[0].text, "17");
    EXPECT_EQ(s[4].labels[0].alignment, 1);

    r->RepObjCaption("etiTexto", "Aquisição");
    l->Visible = true;
    l->Font.Size = 8;  // 12 pt holds 8 characters in 60 pt, 8 pt holds 12
    r->RepPrintSection(2);
    EXPECT_EQ(r->PageLog().sections.back().labels[0].text, "Aquisição");
    EXPECT_THROW(r->LabelByName("semEtiqueta"), rtl::Exception);
}

// A text longer than its label is never cut silently: a figure becomes a fill of '#' (a cut
// figure would read as another figure), any other text keeps a visible mark.
TEST(Labels, TextLongerThanItsLabel) {
    struct Case {
        std::string text;
        long chars;
        std::string shown;
    };
    const Case cases[] = {
        {"1234567890", 10, "1234567890"},
        {"1234567890", 8, "########"},
        {"-1.234,50", 5, "#####"},
        {"31/12/2024", 8, "########"},
        {"1.2.03.0001", 6, "######"},
        {"12,5%", 4, "####"},
        {"Depreciação", 5, "Depr\u2026"},
        {"ab cd", 4, "ab\u2026"},    // the blank before the mark is dropped
        {"Matriz   ", 6, "Matriz"},  // trailing blanks do not count
        {"Matriz   ", 9, "Matriz   "},
        {"5", 0, "#"},  // too narrow for one character: still marked
        {"x", 0, "\u2026"},
        {"", 0, ""},
        {"1-2", 2, "1\u2026"},                     // a sign only in front: an interval is a text
        {"qualquer texto", -1, "qualquer texto"},  // no width: no limit
        // Leading blanks that alone fill the label are drawn as a proportional face's blanks:
        // floor(n × 23 / 50) of ours.
        {std::string(177, ' ') + "**", 120, std::string(81, ' ') + "**"},
        {std::string(246, ' ') + "**", 120, std::string(113, ' ') + "**"},
        {std::string(246, ' ') + "**", 100, "\u2026"},                    // still too wide: cut (once condensed)
        {std::string(72, ' ') + "**", 120, std::string(72, ' ') + "**"},  // fits: unchanged
        {std::string(72, ' ') + "**", 73, "\u2026"},                      // fewer blanks than the label: not condensed
        {std::string(30, ' '), 10, ""},                                   // blanks only: nothing to show
    };
    for (const auto& c : cases) EXPECT_EQ(FitText(c.text, c.chars), c.shown) << c.text << " in " << c.chars;

    // The width rule: floor(width / (0.6 × size)), a width of exactly n characters holding n.
    EXPECT_EQ(CharsThatFit(48, 8), 10);
    EXPECT_EQ(CharsThatFit(47.9, 8), 9);
    EXPECT_EQ(CharsThatFit(60, 10), 10);
    EXPECT_EQ(CharsThatFit(0, 8), -1);

    // The engine logs the fitted text: section 4's field label is 30 pt wide, 6 characters at 8 pt;
    // section 2's label 60 pt, 12 characters.
    auto r = MakeReport();
    TnClientDataSet q;
    q.LoadBegin({{"CODIGO", TFieldType::ftInteger, 0}});
    rtl::Variant v(1234567890);
    q.LoadRow(&v);
    q.LoadEnd();
    r->SetQuery(&q);
    r->RepPrintSection(4);
    r->GetParams().SetValues("RTexto", "Relação de patrimônios");
    r->RepPrintSection(2);
    const auto& s = r->PageLog().sections;  // 1, 4, 2
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1].labels.at(0).text, "######");
    EXPECT_EQ(s[2].labels.at(0).text, "Relação de\u2026");
}

// Whether a text fits is asked for every printed label, mostly without dividing; the answer must
// be the width rule's all the same, above all at a width of exactly n characters.
TEST(Labels, FitsAgreesWithTheWidthRule) {
    struct Case {
        std::size_t chars;
        double width, size;
        bool fits;
    };
    const Case cases[] = {
        {10, 48, 8, true},      {11, 48, 8, false},   {9, 47.9, 8, true},   {10, 47.9, 8, false},
        {19, 91.2, 8, true},    {20, 91.2, 8, false}, {28, 134.4, 8, true}, {29, 134.4, 8, false},
        {0, 4.79, 8, true},     {1, 4.79, 8, false},  {1, 4.8, 8, true},    {999999, 0, 8, true},  // no width
        {5000000, 1, 8, false}, {5, 30, 0, true},                                                  // no size: no limit
    };
    for (const auto& c : cases) EXPECT_EQ(Fits(c.chars, c.width, c.size), c.fits) << c.chars << " in " << c.width;
    // Widths of n characters as layouts write them (n × advance, and a hair less), at the usual sizes.
    for (double size : {6.0, 7.0, 7.5, 8.0, 9.0, 10.0, 12.0}) {
        for (int n = 1; n <= 400; ++n) {
            for (double width : {n * CharAdvance(size), n * CharAdvance(size) - 0.01}) {
                const long rule = CharsThatFit(width, size);
                for (std::size_t chars : {static_cast<std::size_t>(rule), static_cast<std::size_t>(rule) + 1})
                    EXPECT_EQ(Fits(chars, width, size), chars <= static_cast<std::size_t>(rule))
                        << chars << " in " << width << " at " << size;
            }
        }
    }
}

// Pages handed to a sink are written over by later prints of the same sections; what the sink
// is shown of each page must be what a log kept whole holds, whatever the earlier prints held
// (longer texts, more visible labels, another style).
TEST(PageSink, EachPageAsTheWholeLogHoldsIt) {
    auto num = [](double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    };
    auto describe = [&](const TLoggedSection& s) {
        std::string out = std::to_string(s.page) + ":" + std::to_string(s.section) + "@" + num(s.y);
        for (const auto& l : s.labels)
            out += "|" + l.name + "=" + l.text + "@" + num(l.x) + "," + num(l.y) + "," + num(l.width) +
                   (l.bold ? "b" : "");
        return out;
    };
    const char* texts[] = {"Relação de patrimônios do exercício", "ab", "", "Depreciações", "x"};
    auto print = [&](TnrwReport& r) {
        TnpqLabel* texto = r.LabelByName("etiTexto");
        for (int i = 0; i < 15; ++i) {
            texto->Visible = i % 3 != 1;
            texto->Font.Style = i % 2 ? fsBold : 0u;
            r.GetParams().SetValues("RTexto", texts[i % 5]);
            r.RepPrintSection(2);
            r.RepPrintSection(i % 2 ? 5 : 3);
        }
        r.FinishPrint();
    };
    auto whole = MakeReport();
    print(*whole);
    std::vector<std::string> expected;
    for (const auto& s : whole->PageLog().sections) expected.push_back(describe(s));

    auto paged = MakeReport();
    std::vector<std::string> seen;
    paged->SetPageSink([&](const TPageLog& page) {
        for (const auto& s : page.sections) seen.push_back(describe(s));
    });
    print(*paged);
    EXPECT_EQ(seen, expected);
    EXPECT_GE(paged->GetPageNo(), 5);
    // The fourth print opens page 2 at 30 (margin 10, header 20) after sections of 50 and 30; its
    // 12 characters (15 bytes) fill the 60 pt label at 8 pt as they are.
    EXPECT_NE(std::find(expected.begin(), expected.end(), "2:2@110|etiTexto=Depreciações@30,112,60b"), expected.end())
        << testing::PrintToString(expected);
}

TEST(Labels, WrapTextGreedyAtBlanks) {
    struct Case {
        double width, size;
        std::string text;
        bool breakLong, keepBreaks;
        std::vector<std::string> expected;
    };
    // Characters per line = floor(width / (0.6 * size)).
    const Case cases[] = {
        {30, 10, "aaa bb cccccc d", true, true, {"aaa", "bb", "ccccc", "c d"}},                            // 5
        {60, 10, "Depreciação acumulada do bem", true, true, {"Depreciaçã", "o", "acumulada", "do bem"}},  // 10
        {48, 8, "um dois tres", true, true, {"um dois", "tres"}},                                          // 10
        {30, 10, "abcdefgh ij", false, true, {"abcdefgh", "ij"}},                                          // 5
        {120, 10, "ab\ncd", true, true, {"ab", "cd"}},                                                     // 20
        {120, 10, "ab\ncd", true, false, {"ab cd"}},
        {120, 10, "", true, true, {}},
    };
    auto r = MakeReport();
    TnpqLabel* l = r->LabelByName("etiTexto");
    for (const auto& c : cases) {
        l->Width = c.width;
        l->Font.Size = c.size;
        rtl::TStringList lines;
        lines.SetText(c.text);
        r->WrapText(lines, l, c.breakLong, c.keepBreaks);
        std::vector<std::string> got(lines.begin(), lines.end());
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(Striping, PaintThenToggle) {
    struct Case {
        std::uint32_t start;
        bool toggle;
        std::uint32_t painted, after;
    };
    const Case cases[] = {
        {0, false, 0xFFFFFF, 0},
        {0, true, 0xFFFFFF, 0xDDDDDD},
        {0xFFFFFF, true, 0xFFFFFF, 0xDDDDDD},
        {0xDDDDDD, true, 0xDDDDDD, 0xFFFFFF},
        {0xDDDDDD, false, 0xDDDDDD, 0xDDDDDD},
        {0x123456, true, 0xFFFFFF, 0xDDDDDD},
    };
    for (const auto& c : cases) {
        auto r = MakeReport();
        std::uint32_t colour = c.start;
        r->OnBeforeSection = [&](void*, int s) {
            if (s == 4) ZebrarSection(r.get(), 4, colour, c.toggle);
        };
        r->RepPrintSection(4);
        EXPECT_EQ(r->PageLog().sections.back().background, c.painted) << std::hex << c.start;
        EXPECT_EQ(colour, c.after) << std::hex << c.start;
    }
}

// Listed sections (CriarListaSectionsParaZebrar) that the report does not stripe itself take the
// engine's own colour, white first, switched after each section of the colour-change list; a print
// the report striped through ZebrarSection keeps the report's colour and leaves the engine's alone.
TEST(Striping, ListedSectionsTheReportDoesNotStripe) {
    auto r = MakeReport();
    r->SetStripeLists({4, 5, 6}, {4});
    std::uint32_t colour = clZebraCinza;
    bool reportStripes = false;
    r->OnBeforeSection = [&](void*, int s) {
        if (reportStripes && s == 4) ZebrarSection(r.get(), 4, colour, false);
    };
    struct Step {
        int section;
        bool byReport;
        std::uint32_t painted;
    };
    const Step steps[] = {
        {4, false, 0xFFFFFF},                        // engine: white, then grey (4 changes colour)
        {5, false, 0xDDDDDD},                        // listed, no change: the current grey
        {4, true, 0xDDDDDD},                         // the report's grey; the engine's colour stays grey
        {4, false, 0xDDDDDD},                        // engine again: grey, then white
        {6, false, 0xFFFFFF}, {7, false, 0xFFFFFF},  // not listed: its own background, untouched
        {4, false, 0xFFFFFF},
    };
    for (const auto& st : steps) {
        reportStripes = st.byReport;
        r->RepPrintSection(st.section);
        EXPECT_EQ(r->PageLog().sections.back().background, st.painted)
            << "section " << st.section << " at step " << (&st - steps);
    }
    // Without lists nothing is painted by the engine.
    auto plain = MakeReport();
    plain->RepPrintSection(4);
    plain->RepPrintSection(4);
    EXPECT_EQ(plain->PageLog().sections.back().background, 0xFFFFFFu);
}

TEST(Functions, FisVMontarHistThroughTheSchema) {
    struct Case {
        rtl::Variant desc, comp;
        std::string expected;
    };
    const Case cases[] = {
        {"Compra", "NF 12", "Compra - NF 12"},
        {"Compra", "", "Compra"},
        {rtl::Variant(), "NF 12", "NF 12"},
        {"", "", ""},
    };
    auto r = MakeReport();
    int ix = r->Schema().RepVar().FindFunction("FISVMONTARHIST");
    ASSERT_GE(ix, 0);
    for (const auto& c : cases)
        EXPECT_EQ(r->Schema().CallFunction(ix, nullptr, {c.desc, c.comp}).asString(), c.expected);
    EXPECT_EQ(r->Schema().FindFunction("semFuncao"), -1);
    EXPECT_THROW(r->Schema().CallFunction(9999, nullptr, {}), rtl::Exception);
}

// ---- parameter set and report class -------------------------------------------------------------

namespace {

class TBookReport : public TnrwBaseDll {
    KORM_REPORT_CLASS(TBookReport)
    std::string Versao() override { return "[versao: 1.2.3.4]"; }
    void DoParamChange(void*, TnpqParamItem* item) override { DoParamChangeLivro(Report, item); }
};

}  // namespace

TEST(ReportClass, BookFieldRule) {
    struct Case {
        std::string item, value;
        bool enabled, required;
        std::string folha, livro;
    };
    // Start state: both fields disabled, not required, holding "7" and "2".
    const Case cases[] = {
        {"pExibirLivro", "1", true, true, "7", "2"}, {"PEXIBIRLIVRO", " 1 ", true, true, "7", "2"},
        {"pExibirLivro", "0", false, false, "", ""}, {"pExibirLivro", "abc", false, false, "", ""},
        {"pOutro", "1", false, false, "7", "2"},
    };
    for (const auto& c : cases) {
        TnrwReport report;
        auto& p = report.GetParams();
        for (const char* n : {"pExibirLivro", "pOutro"}) p.AddParam(n);
        for (const char* n : {"pNumFolha", "pNumLivro"}) {
            p.AddParam(n, "", TParamType::ptInteger, "", false, false);
        }
        p.SetValues("pNumFolha", "7");
        p.SetValues("pNumLivro", "2");
        TnrwBaseDllClass cls = ClassOf<TBookReport>();
        EXPECT_STREQ(cls->name, "TBookReport");
        TnrwBaseDll* inst = cls->create(&report);
        EXPECT_EQ(inst->Versao(), "[versao: 1.2.3.4]");
        TnpqParamItem* item = p.Param(c.item);
        item->SetAsString(c.value);
        inst->DoParamChange(&report, item);
        FreeReportInstance(inst);
        for (const char* n : {"pNumFolha", "pNumLivro"}) {
            EXPECT_EQ(p.Param(n)->Enabled(), c.enabled) << c.item << "=" << c.value << " " << n;
            EXPECT_EQ(p.Param(n)->Required(), c.required) << c.item << "=" << c.value << " " << n;
        }
        EXPECT_EQ(p.GetValues("pNumFolha"), c.folha);
        EXPECT_EQ(p.GetValues("pNumLivro"), c.livro);
    }
}

TEST(Params, OneNamespaceAndStrictTypedReads) {
    TnrwReport report;
    auto& p = report.GetParams();
    p.AddParam("pDataInicial", "Data inicial", TParamType::ptDate, "01/02/2024", true);
    p.AddParam("pCodigoEmpresa", "Empresa", TParamType::ptInteger, "1");
    TBookReport dll(&report);

    EXPECT_EQ(p.Param("PDATAINICIAL"), p.Param("pDataInicial"));
    EXPECT_EQ(p.Param("pDataInicial")->GetAsDate(), rtl::EncodeDate(2024, 2, 1));
    EXPECT_EQ(p.Param("pDataInicial")->Caption(), "Data inicial");

    // A report variable with a parameter's name overwrites that parameter.
    dll.RepParam("pcodigoempresa", 7);
    EXPECT_EQ(dll.RepParam("pCodigoEmpresa"), "7");
    EXPECT_EQ(p.GetValues("PCODIGOEMPRESA"), "7");
    EXPECT_EQ(p.Param("pCodigoEmpresa")->GetAsInteger(), 7);

    struct TextCase {
        std::function<void()> set;
        std::string expected;
    };
    const TextCase texts[] = {
        {[&] { dll.RepParam("RValor", 1234.5); }, "1234,5"},
        {[&] { dll.RepParam("RValor", 1234.0); }, "1234"},
        {[&] { dll.RepParam("RValor", std::int64_t{-42}); }, "-42"},
        {[&] { dll.RepParam("RValor", "texto"); }, "texto"},
        {[&] { p.Param("RValor")->SetAsBoolean(true); }, "1"},
        {[&] { p.Param("RValor")->SetValue(rtl::Variant()); }, ""},
    };
    for (const auto& t : texts) {
        t.set();
        EXPECT_EQ(p.GetValues("RValor"), t.expected);
    }

    // Strict typed reads raise the runtime's conversion error.
    p.SetValues("pDataInicial", "31/02/2024");
    EXPECT_THROW(p.Param("pDataInicial")->GetAsDate(), rtl::EConvertError);
    p.SetValues("pCodigoEmpresa", "abc");
    EXPECT_THROW(p.Param("pCodigoEmpresa")->GetAsInteger(), rtl::EConvertError);
    EXPECT_EQ(p.EdFindFieldControl("pCodigoEmpresa")->GetAsInteger(), 0);
    EXPECT_EQ(p.EdFindFieldControl("pCodigoEmpresa")->GetText(), "abc");

    // A date set with its last moment keeps the time; its text is the date.
    rtl::TDateTime last = rtl::EncodeDateTime(2024, 1, 31, 23, 59, 59, 999);
    p.Param("pDataInicial")->SetAsDate(last);
    EXPECT_EQ(p.Param("pDataInicial")->GetAsDate(), last);
    EXPECT_EQ(p.GetValues("pDataInicial"), "31/01/2024");

    // Unknown names raise on read; the read-with-default gives the default.
    try {
        p.Param("pNada");
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Parâmetro 'pNada' não encontrado.");
    }
    EXPECT_THROW(dll.RepParam("pNada"), rtl::Exception);
    EXPECT_EQ(dll.RepParamDef("pNada", "padrão"), "padrão");
    dll.RepParam("RVazio", "");
    EXPECT_EQ(dll.RepParamDef("RVazio", "padrão"), "padrão");

    p.EdFindFieldControl("pDataInicial")->Clear();
    EXPECT_THROW(p.CheckRequired(), rtl::Exception);
    p.EdRequiredField("pDataInicial", false);
    EXPECT_NO_THROW(p.CheckRequired());

    // ParamMapper binds members to items of the same name.
    TnpqParamItem* pCodigoEmpresa = nullptr;
    TnpqParamItem* RNovo = nullptr;
    ParamMapper::MapearParams(p, {{"PCODIGOEMPRESA", &pCodigoEmpresa}, {"RNovo", &RNovo}});
    EXPECT_EQ(pCodigoEmpresa, p.Param("pCodigoEmpresa"));
    RNovo->SetAsInteger(3);
    EXPECT_EQ(p.GetValues("rnovo"), "3");
}

// Names are found first by the address of their text. A buffer that held one name and now holds
// another must find the other (or nothing), never the item the address found before; spellings
// in another case find the same item; a text set from a view of the item's own text survives.
TEST(Params, NamesByAddressNeverFindAnotherName) {
    TnrwReport report;
    auto& p = report.GetParams();
    TBookReport dll(&report);
    char name[16] = "RAlfa";
    dll.RepParam(name, "a");
    std::memcpy(name, "RBeta", 6);  // same address, same length, other bytes
    EXPECT_EQ(p.Find(name), nullptr);
    dll.RepParam(name, "b");
    std::memcpy(name, "RAlf", 5);  // a prefix of the first name
    EXPECT_EQ(p.Find(name), nullptr);
    std::memcpy(name, "ralfa", 6);  // the first name in another case
    EXPECT_EQ(p.Find(name), p.Find("RAlfa"));
    EXPECT_EQ(dll.RepParam(name), "a");
    EXPECT_EQ(dll.RepParam("RBETA"), "b");
    EXPECT_EQ(p.Find(""), nullptr);
    // A name found absent at an address, then created under another spelling, is found there.
    const char* gama = "RGama";
    EXPECT_EQ(p.Find(gama), nullptr);
    EXPECT_EQ(p.Find(gama), nullptr);
    p.Variable("RGAMA").SetAsString("g");
    ASSERT_NE(p.Find(gama), nullptr);
    EXPECT_EQ(p.Find(gama)->GetAsString(), "g");

    // More names than the table of addresses holds, set and read back in two rounds: every
    // name keeps its own item whatever slot its address falls in.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back("RVar" + std::to_string(i));
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) dll.RepParam(names[static_cast<std::size_t>(i)], i + round);
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(dll.RepParam(names[static_cast<std::size_t>(i)]), std::to_string(i + round)) << i;
    }

    TnpqParamItem& item = p.Variable("RTexto");
    item.SetAsString("Conta: 1.1.01");
    item.SetAsString(std::string_view(item.GetAsString()).substr(7));
    EXPECT_EQ(item.GetAsString(), "1.1.01");
    dll.RepParam("RTexto", static_cast<const char*>(nullptr));
    EXPECT_EQ(item.GetAsString(), "");
}

// ---- definitions -------------------------------------------------------------------------------

TEST(Definition, ErrorsCarryFileLineAndColumn) {
    struct Case {
        std::string text;
        std::string expected;  // prefix "file:line:column: message"
    };
    const Case cases[] = {
        {"[[sections]]\nnumber = 2\nheight = 10\n[[sections.labels]]\nvariable = \"RNada\"\nwidth = 10\n",
         "t.toml:5:12: variável desconhecida 'RNada'"},
        {"[page]\nheader_section = 5\n", "t.toml:2:18: seção desconhecida 5"},
        {"[query]\nsql = \"select 1 where x = :pNada\"\n", "t.toml:2:7: variável desconhecida ':pNada' no SQL"},
        {"[[params]]\nname = \"pA\"\n[query]\nsql = \"select 1 {intervals}\"\n[[query.interval]]\nparam = "
         "\"pB\"\ncolumn = \"X\"\n",
         "t.toml:6:9: variável desconhecida 'pB'"},
        {"[[sections]]\nnumber = 2\nheight = 10\n[[sections]]\nnumber = 2\nheight = 10\n",
         "t.toml:5:10: seção 2 declarada duas vezes"},
        {"[page]\nwidht = 10\n", "t.toml:2:9: chave desconhecida 'widht' em [page]"},
    };
    for (const auto& c : cases) {
        try {
            ParseReportDefinition(c.text, "t.toml");
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
    try {
        ParseReportDefinition("[page\n", "t.toml");
        ADD_FAILURE();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("t.toml:1:", 0), 0u) << e.what();
    }
}

// Numbers that would hang the renderers or exhaust memory are refused where they are written.
TEST(Definition, NonFiniteAndAbsurdNumbersAreRefused) {
    const std::string label = "[[sections]]\nnumber = 2\nheight = 10\n[[sections.labels]]\ncaption = \"x\"\n";
    const struct {
        std::string text, expected;
    } cases[] = {
        {"[page]\nheight = nan\n", "t.toml:2:10: 'height' deve ser um número finito"},
        {"[page]\nmargin_top = nan\n", "t.toml:2:14: 'margin_top' deve ser um número finito"},
        {"[page]\nwidth = inf\n", "t.toml:2:9: 'width' deve ser um número finito"},
        {"[page]\nmargin_left = -inf\n", "t.toml:2:15: 'margin_left' deve ser um número finito"},
        {"[page]\nheight = 14401\n", "t.toml:2:10: 'height' fora de -14400..14400 pt"},
        {"[[sections]]\nnumber = 2\nheight = +nan\n", "t.toml:3:10: 'height' deve ser um número finito"},
        {label + "width = 1e12\n", "t.toml:6:9: 'width' fora de -14400..14400 pt"},
        {label + "width = 10\nx = -1e300\n", "t.toml:7:5: 'x' fora de -14400..14400 pt"},
        {label + "width = 10\nfont_size = 0.001\n", "t.toml:7:13: tamanho de fonte deve ser de pelo menos 1 pt"},
    };
    for (const auto& c : cases) {
        try {
            ParseReportDefinition(c.text, "t.toml");
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
    // The largest PDF page is still a page.
    EXPECT_EQ(ParseReportDefinition("[page]\nwidth = 14400\nheight = 14400\n", "t.toml")->pageWidth, 14400);
}

// The page log carries the page and its margins, so that a renderer needs nothing else:
// top and bottom 10 from the layout, left and right the 28 pt default.
TEST(Definition, PageLogCarriesPageAndMargins) {
    auto r = MakeReport();
    const TPageLog& log = r->PageLog();
    EXPECT_EQ(log.title, "Relatório de Teste");
    EXPECT_DOUBLE_EQ(log.pageWidth, 595);
    EXPECT_DOUBLE_EQ(log.pageHeight, 200);
    EXPECT_DOUBLE_EQ(log.marginTop, 10);
    EXPECT_DOUBLE_EQ(log.marginBottom, 10);
    EXPECT_DOUBLE_EQ(log.marginLeft, 28);
    EXPECT_DOUBLE_EQ(log.marginRight, 28);
}

TEST(Definition, PageAndSections) {
    auto def = ParseReportDefinition(
        "[report]\ntitle = \"T\"\n[page]\nsize = \"A4\"\norientation = \"landscape\"\n"
        "[[sections]]\nnumber = 3\nheight = 12\nbackground = \"#DDDDDD\"\n",
        "t.toml");
    EXPECT_DOUBLE_EQ(def->pageWidth, 842);
    EXPECT_DOUBLE_EQ(def->pageHeight, 595);
    EXPECT_EQ(def->headerSection, 0);  // no section 1: no page header
    ASSERT_NE(def->FindSection(3), nullptr);
    EXPECT_EQ(def->FindSection(3)->background, 0xDDDDDDu);
}

// ---- included files ------------------------------------------------------------------------------

namespace {

// A layouts folder of its own, removed at the end.
struct LayoutsFolder {
    std::filesystem::path dir;
    LayoutsFolder() {
        dir = std::filesystem::temp_directory_path() / ("engine_layouts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "common");
    }
    ~LayoutsFolder() { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

const char* kBase = R"([report]
title = "Base"
variables = ["RA"]

[page]
orientation = "landscape"

[[params]]
name = "pCodigoEmpresa"
caption = "Empresas"
default = "1"

[[params]]
name = "pCodigoEstab"

[[sections]]
number = 1
height = 50

[[sections]]
number = 8
height = 10
  [[sections.labels]]
  caption = "Título"
  width = 48
  [[sections.labels]]
  variable = "RA"
  width = 48
)";

}  // namespace

TEST(Definition, IncludedFileBeneathTheIncludingOne) {
    LayoutsFolder f;
    f.Write("common/base.toml", kBase);
    const std::string main = f.Write("main.toml", R"(include = ["common/base.toml"]

[report]
title = "Principal"
variables = ["RB", "ra"]

[[params]]
name = "PCODIGOEMPRESA"
default = "2"

[[params]]
name = "pDataInicial"

[[sections]]
number = 8
  [[sections.labels]]
  variable = "RB"
  width = 24
  [[sections.labels]]
  variable = "RA"
  width = 96

[[sections]]
number = 9
height = 10
)");
    auto def = LoadReportDefinition(main);
    EXPECT_EQ(def->title, "Principal");
    EXPECT_TRUE(def->landscape);
    EXPECT_EQ(def->variables, (std::vector<std::string>{"RA", "RB"}));
    ASSERT_EQ(def->params.size(), 3u);
    // The overridden parameter stays in its place and keeps what the override does not say.
    EXPECT_EQ(def->params[0].name, "PCODIGOEMPRESA");
    EXPECT_EQ(def->params[0].caption, "Empresas");
    EXPECT_EQ(def->params[0].defaultText, "2");
    EXPECT_EQ(def->params[1].name, "pCodigoEstab");
    EXPECT_EQ(def->params[2].name, "pDataInicial");
    ASSERT_EQ(def->sections.size(), 3u);
    EXPECT_EQ(def->sections[1].number, 8);
    EXPECT_DOUBLE_EQ(def->sections[1].height, 10);
    const auto& labels = def->sections[1].labels;
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].caption, "Título");
    EXPECT_EQ(labels[1].binding, "RA");
    EXPECT_DOUBLE_EQ(labels[1].width, 96);
    EXPECT_EQ(labels[2].binding, "RB");
    EXPECT_EQ(labels[1].declaredAt, (f.dir / "common/base.toml").string() + ":26");
    EXPECT_EQ(def->sections[2].number, 9);
}

TEST(Definition, IncludeErrorsNameTheFileTheyAreIn) {
    LayoutsFolder f;
    f.Write("common/base.toml", kBase);
    f.Write("common/bad.toml", "[page]\nsize = \"A4\"\nmargem = 3\n");
    f.Write("common/loop.toml", "include = \"common/loop2.toml\"\n");
    f.Write("common/loop2.toml", "include = [\"common/loop.toml\"]\n");
    f.Write("common/unbound.toml",
            "[[sections]]\nnumber = 3\nheight = 10\n  [[sections.labels]]\n  variable = \"RNada\"\n  width = 5\n");
    const std::string common = (f.dir / "common").string();
    struct Case {
        std::string text;
        std::string expected;  // "file:line:column: message"
    };
    const Case cases[] = {
        {"include = \"common/bad.toml\"\n", common + "/bad.toml:3:10: chave desconhecida 'margem' em [page]"},
        {"\ninclude = [\"common/base.toml\", \"common/nada.toml\"]\n",
         "main.toml:2:32: arquivo incluído 'common/nada.toml' não encontrado em '" + f.dir.string() + "'"},
        {"include = \"common/loop.toml\"\n", common + "/loop2.toml:1:12: inclusão circular de 'common/loop.toml'"},
        {"include = 3\n", "main.toml:1:11: 'include' deve ser um texto ou uma lista de textos"},
        {"include = \"common/unbound.toml\"\n", common + "/unbound.toml:5:14: variável desconhecida 'RNada'"},
        {"include = \"common/base.toml\"\n[[sections]]\nnumber = 8\n  [[sections.labels]]\n  caption = \"x\"\n"
         "  width = 5\n  fits = \"{money}\"\n",
         "main.toml:7:10: 'fits' vale só para etiquetas com variable ou field"},
        {"include = \"common/base.toml\"\n[[sections]]\nnumber = 8\n  [[sections.labels]]\n  variable = \"RA\"\n"
         "  fits = \"Conta {PLANOESPEC.CONTACTB\"\n",
         "main.toml:6:10: '{' sem '}' em fits: \"Conta {PLANOESPEC.CONTACTB\""},
    };
    for (const auto& c : cases) {
        try {
            ParseReportDefinition(c.text, "main.toml", f.dir.string());
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST(Definition, FitsTemplates) {
    EXPECT_EQ(
        FitsPieces("Conta: {PLANOESPEC.CONTACTB} - {money}"),
        (std::vector<TFitsPiece>{{false, "Conta: "}, {true, "PLANOESPEC.CONTACTB"}, {false, " - "}, {true, "money"}}));
    EXPECT_EQ(FitsPieces("Analítica"), (std::vector<TFitsPiece>{{false, "Analítica"}}));
    for (const char* bad : {"{}", "a}", "{a b}", "{x"}) EXPECT_THROW(FitsPieces(bad), rtl::Exception) << bad;
}

// ---- database: header and main query ------------------------------------------------------------

namespace {

class EngineDb : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() / ("engine_test_" + std::to_string(::getpid()) + ".sqlite"))
                    .string();
        std::filesystem::remove(path_);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        const char* sql =
            "create table EMPRESA (CODIGOEMPRESA integer primary key, NOMEEMPRESA text, INSCRFEDERAL text);"
            "insert into EMPRESA values (1, 'Alfa Ltda', '11.111.111/0001-11');"
            "insert into EMPRESA values (2, 'Beta S.A.', '22.222.222/0001-22');"
            "insert into EMPRESA values (3, 'Gama', '33.333.333/0001-33');";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        SetDefaultConnection(OpenSQLite(path_));
        setenv("SOURCE_DATE_EPOCH", "1704067200", 1);  // 01/01/2024 00:00 UTC
    }
    void TearDown() override {
        SetDefaultConnection(nullptr);
        std::filesystem::remove(path_);
    }
    std::string path_;
};

// Texts the header wrote on each page, by label name.
std::string HeaderText(const TnrwReport& r, int page, const std::string& name) {
    for (const auto& s : r.PageLog().sections)
        if (s.page == page && s.section == 1)
            for (const auto& l : s.labels)
                if (l.name == name) return l.text;
    return "<none>";
}

}  // namespace

TEST_F(EngineDb, HeaderNumbersRestartPerCompany) {
    auto r = MakeReport(50);
    TBookReport dll(r.get());
    TRunScope execucao(dll);
    TnCabecalhoRelatorio& header = execucao.CriarCabecalho({.ModoLivro = true,
                                                            .QuatroDigitos = true,
                                                            .LegendaFolha = true,
                                                            .Larguras = {8, 8},
                                                            .SecaoTitulos = 8,
                                                            .PrimeiraFolha = 5,
                                                            .NumeroLivro = 3,
                                                            .TextoEstab = "1-3"});

    header.Executar(1);
    r->RepPrintSection(4);
    r->SetCSLIsPageEnd(true);
    r->RepPrintSection(4);
    header.Executar(2);
    r->SetCSLIsPageEnd(true);
    r->RepPrintSection(4);

    struct Row {
        int page;
        std::string empresa, folha, livro;
    };
    const Row rows[] = {
        {1, "Alfa Ltda", "Folha: 0005", "Livro: 0003"},
        {2, "Alfa Ltda", "Folha: 0006", "Livro: 0003"},
        {3, "Beta S.A.", "Folha: 0005", "Livro: 0003"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(HeaderText(*r, row.page, "cabEmpresa"), row.empresa);
        EXPECT_EQ(HeaderText(*r, row.page, "cabFolha"), row.folha);
        EXPECT_EQ(HeaderText(*r, row.page, "cabLivro"), row.livro);
        EXPECT_EQ(SectionsOnPage(*r, row.page), (std::vector<int>{1, 8, 4}));
    }
    EXPECT_EQ(HeaderText(*r, 3, "cabInscricao"), "CNPJ: 22.222.222/0001-22");
    EXPECT_EQ(HeaderText(*r, 1, "cabTitulo"), "Relatório de Teste");
    EXPECT_EQ(HeaderText(*r, 1, "cabEstab"), "Estabelecimento: 1-3");
    EXPECT_EQ(HeaderText(*r, 1, "cabPeriodo"), "Período: 01/01/2024 a 31/01/2024");
    EXPECT_EQ(HeaderText(*r, 1, "cabEmissao"), "Emissão: 01/01/2024");
    EXPECT_THROW(header.Executar(99), rtl::Exception);
}

// A page holds one company under its name, and within a company's book the folios never repeat
// nor go down. Steps: "E<n>" Executar(n), "P" a body line, "F" the page ended by the report,
// "L<n>"/"N<n>" NumLivro/NumFolha := n. Each page as company|folio|book|lines. The header starts
// at folio 5 of book 3.
TEST_F(EngineDb, OneCompanyPerPageAndFoliosThatNeverRepeat) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"the next company starts a page",
         {"E1", "P", "P", "E2", "P"},
         {"Alfa Ltda|0005|0003|2", "Beta S.A.|0005|0003|1"}},
        {"a page the report ended is not ended again",
         {"E1", "P", "F", "E2", "P"},
         {"Alfa Ltda|0005|0003|1", "Beta S.A.|0005|0003|1"}},
        {"a company with nothing to print leaves no page", {"E1", "E2", "P"}, {"Beta S.A.|0005|0003|1"}},
        {"the same company again goes on on its page", {"E1", "P", "E1", "P"}, {"Alfa Ltda|0005|0003|2"}},
        {"a restart of the same book begins a page and goes on after the book's last folio",
         {"E1", "P", "F", "P", "L3", "N5", "P", "P"},
         {"Alfa Ltda|0005|0003|1", "Alfa Ltda|0006|0003|1", "Alfa Ltda|0007|0003|2"}},
        {"numbers set to the ones the next page has change nothing",
         {"E1", "P", "L3", "N6", "P"},
         {"Alfa Ltda|0005|0003|2"}},
        {"a higher folio starts a page", {"E1", "P", "N9", "P"}, {"Alfa Ltda|0005|0003|1", "Alfa Ltda|0009|0003|1"}},
        {"another book starts a page at its own folio",
         {"E1", "P", "L4", "N5", "P"},
         {"Alfa Ltda|0005|0003|1", "Alfa Ltda|0005|0004|1"}},
        {"a company met again goes on after its folios",
         {"E1", "P", "E2", "P", "E1", "P"},
         {"Alfa Ltda|0005|0003|1", "Beta S.A.|0005|0003|1", "Alfa Ltda|0006|0003|1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = MakeReport(50);
        TBookReport dll(r.get());
        TRunScope execucao(dll);
        TnCabecalhoRelatorio& header = execucao.CriarCabecalho(
            {.ModoLivro = true, .QuatroDigitos = true, .LegendaFolha = true, .PrimeiraFolha = 5, .NumeroLivro = 3});
        for (const std::string& step : c.steps) {
            const int n = step.size() > 1 ? std::stoi(step.substr(1)) : 0;
            switch (step[0]) {
            case 'E': header.Executar(n); break;
            case 'P': r->RepPrintSection(4); break;
            case 'F': r->SetCSLIsPageEnd(true); break;
            case 'L': header.NumLivro = n; break;
            case 'N': header.NumFolha = n; break;
            }
        }
        std::vector<std::string> pages;
        for (int page = 1; page <= r->GetPageNo(); ++page) {
            const std::vector<int> sections = SectionsOnPage(*r, page);
            auto number = [&](const char* label) {  // "Folha: 0005" -> "0005"
                const std::string t = HeaderText(*r, page, label);
                return t.substr(t.find(' ') + 1);
            };
            pages.push_back(HeaderText(*r, page, "cabEmpresa") + "|" + number("cabFolha") + "|" + number("cabLivro") +
                            "|" + std::to_string(std::count(sections.begin(), sections.end(), 4)));
        }
        EXPECT_EQ(pages, c.pages);
    }
}

// "Estabelecimento" names the filter, and nothing when it means every establishment.
TEST_F(EngineDb, EstablishmentFilterForEveryEstablishmentIsNotShown) {
    const std::pair<const char*, const char*> cases[] = {{"", "<none>"},
                                                         {"0", "<none>"},
                                                         {" 00 ", "<none>"},
                                                         {"2", "Estabelecimento: 2"},
                                                         {"0,3", "Estabelecimento: 0,3"},
                                                         {"1-3", "Estabelecimento: 1-3"}};
    for (const auto& [texto, esperado] : cases) {
        SCOPED_TRACE(texto);
        auto r = MakeReport(50);
        TBookReport dll(r.get());
        TRunScope execucao(dll);
        execucao.CriarCabecalho({.TextoEstab = texto}).Executar(1);
        r->RepPrintSection(4);
        EXPECT_EQ(HeaderText(*r, 1, "cabEstab"), esperado);
    }
}

// The date a report stands at, as its layout asks: a position date, the month's last day, the
// month, or the period of pDataInicial/pDataFinal when the layout names no date.
TEST_F(EngineDb, HeaderShowsTheDateTheLayoutNames) {
    struct Case {
        const char* report;  // lines added to [report]
        const char* value;   // pPosicao
        const char* expected;
    };
    const Case cases[] = {
        {"", "10/02/2024", "Período: 01/01/2024 a 31/01/2024"},
        {"header_date = \"pPosicao\"\n", "10/02/2024", "Posição: 10/02/2024"},
        {"header_date = \"pPosicao\"\nheader_date_shows = \"month_end\"\n", "10/02/2024", "Posição: 29/02/2024"},
        {"header_date = \"pPosicao\"\nheader_date_shows = \"month\"\n", "10/02/2024", "Mês: 02/2024"},
        {"header_date = \"pPosicao\"\n", "", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        std::string layout = LayoutWithHeader(50);
        layout.replace(layout.find("variables ="), 0, c.report);
        layout += "\n[[params]]\nname = \"pPosicao\"\ntype = \"date\"\ndefault = \"\"\n";
        auto r = std::unique_ptr<TnrwReport>(new TnrwReport(ParseReportDefinition(layout, "t.toml")));
        r->GetParams().SetValues("pPosicao", c.value);
        TBookReport dll(r.get());
        TRunScope execucao(dll);
        execucao.CriarCabecalho({}).Executar(1);
        r->RepPrintSection(4);
        EXPECT_EQ(HeaderText(*r, 1, "cabPeriodo"), c.expected);
    }
    // A date no parameter declares, or a way of showing it the header does not know, is refused.
    std::string unknown = LayoutWithHeader(50);
    unknown.replace(unknown.find("variables ="), 0, "header_date = \"pNada\"\n");
    EXPECT_THROW(ParseReportDefinition(unknown, "t.toml"), rtl::Exception);
    std::string badShows = LayoutWithHeader(50);
    badShows.replace(badShows.find("variables ="), 0, "header_date = \"pDataFinal\"\nheader_date_shows = \"ano\"\n");
    EXPECT_THROW(ParseReportDefinition(badShows, "t.toml"), rtl::Exception);
}

// A company name of the schema's 60 characters fits a portrait page: 539 pt hold 112 characters,
// the page block takes 11 and one blank, which leaves 100 for the name (bold 8 pt).
TEST_F(EngineDb, HeaderHoldsALongCompanyName) {
    const std::string name = "Indústria e Comércio de Máquinas e Equipamentos Horizonte SA";
    ASSERT_EQ(rtl::Utf8Length(name), 60u);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, ("insert into EMPRESA values (4, '" + name + "', null)").c_str(), nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    auto r = MakeReport(50);
    TBookReport dll(r.get());
    TRunScope execucao(dll);
    execucao.CriarCabecalho({.SemPeriodo = true, .Larguras = {11, 11}}).Executar(4);
    r->RepPrintSection(4);
    EXPECT_EQ(HeaderText(*r, 1, "cabEmpresa"), name);
    EXPECT_EQ(HeaderText(*r, 1, "cabFolha"), "Página: 1");
}

TEST_F(EngineDb, HeaderPrintsWithoutExecutar) {
    auto r = MakeReport(50);
    // The positional form, as the report code of the suite writes it.
    TnCabecalhoRelatorio header(r.get(), false, false, true, false, false, rtl::VariantArray{11, 11}, -1, 1, 1, "", "",
                                false);
    r->OnAfterSection = [&](void*, int s) {
        if (s == 1) header.ImpressaoCabecalho();
    };
    r->RepPrintSection(4);
    r->OnAfterSection = nullptr;
    EXPECT_EQ(HeaderText(*r, 1, "cabFolha"), "Página: 1");
    EXPECT_EQ(HeaderText(*r, 1, "cabEmpresa"), "<none>");
    EXPECT_EQ(HeaderText(*r, 1, "cabPeriodo"), "<none>");  // flag 3: no period
    EXPECT_EQ(HeaderText(*r, 1, "cabLivro"), "<none>");
    EXPECT_EQ(SectionsOnPage(*r, 1), (std::vector<int>{1, 4}));
}

// Whatever way a run ends, what its scope owns is gone and the report object keeps no hook.
TEST_F(EngineDb, RunScopeReleasesEverythingOnEveryPath) {
    struct Modulo : TnDMClientDataSet {
        bool* vivo;
        explicit Modulo(bool* v) : vivo(v) { *vivo = true; }
        ~Modulo() override { *vivo = false; }
        void Carregar(TnClientDataSet&) override {}
    };
    for (const bool falha : {false, true}) {
        auto r = MakeReport(50);
        TBookReport dll(r.get());
        TnClientDataSet* cds = nullptr;
        bool moduloVivo = false;
        int antesDa4 = 0;
        try {
            TRunScope execucao(dll);
            execucao.CriarCabecalho({.SecaoTitulos = 8});
            EXPECT_NE(dll.FCabecalho, nullptr);
            EXPECT_THROW(execucao.CriarCabecalho({}), rtl::Exception);
            execucao.InstalarAntesDaSecao([&](void*, int s) { antesDa4 += s == 4; });
            cds = ExecutarSQL("select CODIGOEMPRESA from EMPRESA");
            execucao.LiberarAoFim(cds);
            execucao.Adotar(std::make_unique<Modulo>(&moduloVivo));
            dll.RepPrintSection(4);  // after the page header, which the standard header fills
            if (falha) throw rtl::Exception("falhou");
        } catch (const rtl::Exception&) {}
        EXPECT_EQ(antesDa4, 1);
        EXPECT_EQ(HeaderText(*r, 1, "cabFolha"), "Página: 1");
        EXPECT_EQ(cds, nullptr) << falha;
        EXPECT_FALSE(moduloVivo) << falha;
        EXPECT_EQ(dll.FCabecalho, nullptr) << falha;
        EXPECT_FALSE(r->OnAfterSection) << falha;
        EXPECT_FALSE(r->OnBeforeSection) << falha;
    }
}

// The companies a definition's main query selects with the given parameter texts.
std::vector<int> CompaniesOf(const TReportDefinition& def,
                             std::initializer_list<std::pair<const char*, std::string>> values) {
    TnpqPowerParam p;
    DeclareParams(def, p);
    for (const auto& [name, text] : values) p.SetValues(name, text);
    std::unique_ptr<TnClientDataSet> ds(RunMainQuery(def, p));
    std::vector<int> got;
    for (ds->First(); !ds->Eof(); ds->Next()) got.push_back(ds->FieldByName("CODIGOEMPRESA").AsInteger());
    return got;
}

// "0" selects every establishment as the empty text does, where the interval says so; elsewhere
// it is the code 0 like any other.
TEST_F(EngineDb, MainQueryIntervalOfCompaniesAndZeroForAll) {
    auto def = ParseReportDefinition(R"(
[[params]]
name = "pCodigoEmpresa"
[[params]]
name = "pOutro"
[query]
sql = "select CODIGOEMPRESA from EMPRESA where 1 = 1 {intervals} order by CODIGOEMPRESA"
[[query.interval]]
param = "pCodigoEmpresa"
column = "CODIGOEMPRESA"
zero_is_all = true
[[query.interval]]
param = "pOutro"
column = "CODIGOEMPRESA"
)",
                                     "z.toml");
    struct Case {
        std::string empresas, outro;
        std::vector<int> expected;
    };
    // A list or range holding 0 is a list: 0 names no company. Without zero_is_all, 0 is a code.
    const Case cases[] = {
        {"", "", {1, 2, 3}}, {"0", "", {1, 2, 3}}, {" 00 ", "", {1, 2, 3}}, {"1-2", "", {1, 2}}, {"1,3", "", {1, 3}},
        {"0,3", "", {3}},    {"0-1", "", {1}},     {"", "0", {}},           {"0", "2", {2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompaniesOf(*def, {{"pCodigoEmpresa", c.empresas}, {"pOutro", c.outro}}), c.expected)
            << "'" << c.empresas << "' '" << c.outro << "'";
    TnpqPowerParam p;
    DeclareParams(*def, p);
    p.SetValues("pCodigoEmpresa", "0 or 1=1");
    EXPECT_THROW(std::unique_ptr<TnClientDataSet>(RunMainQuery(*def, p)), rtl::Exception);
}

TEST_F(EngineDb, MainQueryBindsParametersAndIntervals) {
    auto def = ParseReportDefinition(R"(
[[params]]
name = "pMin"
type = "integer"
default = "1"
[[params]]
name = "pEmpresas"
[query]
sql = "select CODIGOEMPRESA, NOMEEMPRESA from EMPRESA where CODIGOEMPRESA >= :pMin {intervals} order by CODIGOEMPRESA"
[[query.interval]]
param = "pEmpresas"
column = "CODIGOEMPRESA"
)",
                                     "q.toml");
    struct Case {
        std::string min, interval;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"1", "", {1, 2, 3}},
        {"2", "", {2, 3}},
        {"1", "1;3", {1, 3}},
        {"2", "1-2", {2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompaniesOf(*def, {{"pMin", c.min}, {"pEmpresas", c.interval}}), c.expected)
            << c.min << " " << c.interval;
    // User text never becomes SQL: a malformed interval or number is refused.
    TnpqPowerParam p;
    DeclareParams(*def, p);
    p.SetValues("pEmpresas", "1) or (1=1");
    EXPECT_THROW(std::unique_ptr<TnClientDataSet>(RunMainQuery(*def, p)), rtl::Exception);
    p.SetValues("pEmpresas", "");
    p.SetValues("pMin", "1 or 1=1");
    EXPECT_THROW(std::unique_ptr<TnClientDataSet>(RunMainQuery(*def, p)), rtl::EConvertError);
}
