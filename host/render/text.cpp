#include "render/text.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <sstream>
#include <string_view>
#include <vector>

#include "render/placement.h"

namespace vael::render {

namespace {

struct Item {
    double y;
    long column;
    std::string_view text;
    std::size_t chars;
    std::size_t seq;  // print order on the page
};

// The column nearest to a left edge, halves away from zero as std::lround rounds; an edge left
// of the page is column 0. The fraction of a positive double is exact, so this agrees with
// lround everywhere, without a call into the maths library per label.
long NearestColumn(double columns) {
    if (!(columns > 0)) return 0;
    const long whole = static_cast<long>(columns);
    return columns - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

// Stable sort by top. A page comes almost in order (sections print top to bottom; only labels
// of one section may come out of order), so insertion sort moves little; a page far out of
// order goes to the library sort, which is stable too and so gives the same order.
void SortByTop(std::vector<Item>& items) {
    const std::size_t budget = 8 * items.size() + 64;
    std::size_t moved = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (!(items[i].y < items[i - 1].y)) continue;
        const Item it = items[i];
        std::size_t j = i;
        for (; j > 0 && it.y < items[j - 1].y; --j) items[j] = items[j - 1];
        items[j] = it;
        moved += i - j;
        if (moved > budget) {
            std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.y < b.y; });
            return;
        }
    }
}

}  // namespace

// What one page needs while it is laid out, kept from page to page so that a long report does
// not allocate it again for every page.
struct TTextRenderer::Scratch {
    std::vector<Item> items;
    std::vector<const Item*> line;
    std::deque<std::string> storage;  // texts that had to be normalised or fitted
    std::u32string cells;             // a line whose labels overlap
    std::string page;                 // the page's text, written in one go
};

// One line from its items, appended to `out`. Items that do not overlap are laid side by side;
// where they do overlap, the line is drawn cell by cell in print order so that later labels win.
static void BuildLine(std::vector<const Item*>& items, std::u32string& cells, std::string& out) {
    const std::size_t start = out.size();
    const auto leftToRight = [](const Item* a, const Item* b) {
        return a->column != b->column ? a->column < b->column : a->seq < b->seq;
    };
    if (!std::is_sorted(items.begin(), items.end(), leftToRight)) std::sort(items.begin(), items.end(), leftToRight);
    bool overlap = false;
    long end = 0;  // first free column after the items seen so far
    for (const Item* it : items) {
        if (it->chars == 0) continue;
        if (it->column < end) {
            overlap = true;
            break;
        }
        end = it->column + static_cast<long>(it->chars);
    }
    if (!overlap) {
        // The line's bytes are known before it is written: one resize, then plain copies.
        std::size_t bytes = 0;
        long col = 0;
        for (const Item* it : items) {
            if (it->chars == 0) continue;
            if (it->column > col) bytes += static_cast<std::size_t>(it->column - col);
            bytes += it->text.size();
            col = it->column + static_cast<long>(it->chars);
        }
        out.resize(start + bytes);
        char* p = out.data() + start;
        col = 0;
        for (const Item* it : items) {
            if (it->chars == 0) continue;
            if (it->column > col) {
                const auto gap = static_cast<std::size_t>(it->column - col);
                std::memset(p, ' ', gap);
                p += gap;
            }
            std::memcpy(p, it->text.data(), it->text.size());
            p += it->text.size();
            col = it->column + static_cast<long>(it->chars);
        }
    } else {
        std::sort(items.begin(), items.end(), [](const Item* a, const Item* b) { return a->seq < b->seq; });
        cells.clear();
        for (const Item* it : items) {
            std::u32string chars = DecodeUtf8(it->text);
            std::size_t need = static_cast<std::size_t>(it->column) + chars.size();
            if (cells.size() < need) cells.resize(need, U' ');
            std::copy(chars.begin(), chars.end(), cells.begin() + it->column);
        }
        for (char32_t c : cells) AppendUtf8(out, c);
    }
    while (out.size() > start && out.back() == ' ') out.pop_back();
    out.push_back('\n');
}

TTextRenderer::TTextRenderer(std::ostream& out, TTextOptions options)
    : out_(out), options_(options), scratch_(std::make_unique<Scratch>()) {}

TTextRenderer::~TTextRenderer() = default;

void TTextRenderer::AddPages(const korm::TPageLog& log) {
    const double column = kAdvanceEm * options_.baseFontSize;
    const double tolerance = options_.baseFontSize / 2;
    Scratch& sc = *scratch_;
    std::vector<Item>& items = sc.items;
    std::string& page = sc.page;
    std::size_t s = 0;
    const auto& sections = log.sections;
    while (s < sections.size()) {
        const int pageNo = sections[s].page;
        items.clear();
        sc.storage.clear();
        for (; s < sections.size() && sections[s].page == pageNo; ++s) {
            const korm::TLoggedSection& sec = sections[s];
            if (sec.labels.empty()) {
                items.push_back(Item{sec.y, 0, {}, 0, items.size()});
                continue;
            }
            for (const korm::TLoggedLabel& label : sec.labels) {
                TPlacedText placed = PlaceLabel(label, sc.storage);
                items.push_back(
                    Item{placed.y, NearestColumn(placed.x / column), placed.text, placed.chars, items.size()});
            }
        }
        page.clear();
        if (pages_ > 0) page.push_back('\f');
        SortByTop(items);
        for (std::size_t i = 0; i < items.size();) {
            const double top = items[i].y;
            sc.line.clear();
            for (; i < items.size() && items[i].y - top < tolerance; ++i) sc.line.push_back(&items[i]);
            BuildLine(sc.line, sc.cells, page);
        }
        out_.write(page.data(), static_cast<std::streamsize>(page.size()));
        ++pages_;
    }
}

std::string RenderText(const korm::TPageLog& log, TTextOptions options) {
    std::ostringstream out;
    TTextRenderer r(out, options);
    r.AddPages(log);
    return out.str();
}

}  // namespace vael::render
