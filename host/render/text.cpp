#include "render/text.h"

#include <algorithm>
#include <cmath>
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

// One line from its items. Items that do not overlap are laid side by side; where they do
// overlap, the line is drawn cell by cell in print order so that later labels win.
void BuildLine(std::vector<Item*>& items, std::string& line) {
    line.clear();
    std::sort(items.begin(), items.end(), [](const Item* a, const Item* b) {
        return a->column != b->column ? a->column < b->column : a->seq < b->seq;
    });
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
        long col = 0;
        for (const Item* it : items) {
            if (it->chars == 0) continue;
            if (it->column > col) line.append(static_cast<std::size_t>(it->column - col), ' ');
            line.append(it->text);
            col = it->column + static_cast<long>(it->chars);
        }
    } else {
        std::sort(items.begin(), items.end(), [](const Item* a, const Item* b) { return a->seq < b->seq; });
        std::u32string row;
        for (const Item* it : items) {
            std::u32string chars = DecodeUtf8(it->text);
            std::size_t need = static_cast<std::size_t>(it->column) + chars.size();
            if (row.size() < need) row.resize(need, U' ');
            std::copy(chars.begin(), chars.end(), row.begin() + it->column);
        }
        for (char32_t c : row) AppendUtf8(line, c);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line.push_back('\n');
}

}  // namespace

TTextRenderer::TTextRenderer(std::ostream& out, TTextOptions options) : out_(out), options_(options) {}

void TTextRenderer::AddPages(const korm::TPageLog& log) {
    const double column = kAdvanceEm * options_.baseFontSize;
    const double tolerance = options_.baseFontSize / 2;
    std::vector<Item> items;
    std::vector<Item*> lineItems;
    std::deque<std::string> storage;
    std::string line;
    std::size_t s = 0;
    const auto& sections = log.sections;
    while (s < sections.size()) {
        const int page = sections[s].page;
        items.clear();
        storage.clear();
        for (; s < sections.size() && sections[s].page == page; ++s) {
            const korm::TLoggedSection& sec = sections[s];
            if (sec.labels.empty()) {
                items.push_back(Item{sec.y, 0, {}, 0, items.size()});
                continue;
            }
            for (const korm::TLoggedLabel& label : sec.labels) {
                TPlacedText placed = PlaceLabel(label, storage);
                long col = std::lround(placed.x / column);
                if (col < 0) col = 0;
                items.push_back(Item{placed.y, col, placed.text, placed.chars, items.size()});
            }
        }
        if (pages_ > 0) out_.put('\f');
        // Items come mostly in top-to-bottom order already (then there is nothing to sort); a
        // stable sort keeps print order.
        const auto above = [](const Item& a, const Item& b) { return a.y < b.y; };
        if (!std::is_sorted(items.begin(), items.end(), above)) std::stable_sort(items.begin(), items.end(), above);
        for (std::size_t i = 0; i < items.size();) {
            const double top = items[i].y;
            lineItems.clear();
            for (; i < items.size() && items[i].y - top < tolerance; ++i) lineItems.push_back(&items[i]);
            BuildLine(lineItems, line);
            out_.write(line.data(), static_cast<std::streamsize>(line.size()));
        }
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
