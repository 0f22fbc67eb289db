#include "render/text.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "render/placement.h"

namespace vael::render {

namespace {

struct Item {
    double y;
    long column;
    std::u32string chars;
    std::size_t seq;  // print order on the page
};

// Writes one page: items grouped into lines by their top, drawn in print order.
void WritePage(std::ostream& out, std::vector<Item>& items, double lineTolerance) {
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.y < b.y; });
    std::vector<std::size_t> order;
    std::u32string row;
    std::string line;
    std::size_t i = 0;
    while (i < items.size()) {
        double top = items[i].y;
        std::size_t end = i;
        while (end < items.size() && items[end].y - top < lineTolerance) ++end;
        // Within a line, draw in the order the labels were printed (later ones on top).
        order.clear();
        for (std::size_t k = i; k < end; ++k) order.push_back(k);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return items[a].seq < items[b].seq; });
        row.clear();
        for (std::size_t k : order) {
            const Item& it = items[k];
            std::size_t need = static_cast<std::size_t>(it.column) + it.chars.size();
            if (row.size() < need) row.resize(need, U' ');
            std::copy(it.chars.begin(), it.chars.end(), row.begin() + it.column);
        }
        while (!row.empty() && row.back() == U' ') row.pop_back();
        line.clear();
        for (char32_t c : row) AppendUtf8(line, c);
        line.push_back('\n');
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        i = end;
    }
}

}  // namespace

TTextRenderer::TTextRenderer(std::ostream& out, TTextOptions options) : out_(out), options_(options) {}

void TTextRenderer::AddPages(const korm::TPageLog& log) {
    const double column = kAdvanceEm * options_.baseFontSize;
    const double tolerance = options_.baseFontSize / 2;
    std::vector<Item> items;
    std::size_t s = 0;
    const auto& sections = log.sections;
    while (s < sections.size()) {
        const int page = sections[s].page;
        items.clear();
        for (; s < sections.size() && sections[s].page == page; ++s) {
            const korm::TLoggedSection& sec = sections[s];
            if (sec.labels.empty()) {
                items.push_back(Item{sec.y, 0, {}, items.size()});
                continue;
            }
            for (const korm::TLoggedLabel& label : sec.labels) {
                TPlacedText placed = PlaceLabel(label);
                long col = std::lround(placed.x / column);
                if (col < 0) col = 0;
                items.push_back(Item{placed.y, col, std::move(placed.chars), items.size()});
            }
        }
        if (pages_ > 0) out_.put('\f');
        WritePage(out_, items, tolerance);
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
