/*
 * Holds the rows of a client dataset in a shared store of typed columns (Table), while each cursor
 * keeps its own Impl: an order of the store's rows, a position, and its index, range, filter and
 * master link. Every public operation first runs Sync, which catches the cursor up with rows
 * added, index columns edited or rows deleted through any cursor sharing the store. It then works
 * on positions in `order`, skipping rows that are deleted or not visible. TField reads go through
 * the owning cursor's Impl and take typed values straight from a column when no edit is pending.
 * An edit lives in a Pending copy of the row until Post writes it to the store and logs index
 * edits for the other cursors. Bulk loads fill the store cell by cell between LoadBegin or
 * LoadReset and LoadEnd.
 */
#include "dataset/dataset.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>

#include "filter.h"
#include "order.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "store.h"

namespace korm {

using detail::Column;
using detail::KeyValue;
using detail::Table;
using rtl::Variant;

// One case per enumerator; the return after the switch answers for a value outside the enum, such
// as an integer cast to TFieldType.
const char* FieldTypeName(TFieldType t) {
    switch (t) {
    case TFieldType::ftUnknown: return "ftUnknown";
    case TFieldType::ftString: return "ftString";
    case TFieldType::ftSmallint: return "ftSmallint";
    case TFieldType::ftInteger: return "ftInteger";
    case TFieldType::ftLargeint: return "ftLargeint";
    case TFieldType::ftBoolean: return "ftBoolean";
    case TFieldType::ftFloat: return "ftFloat";
    case TFieldType::ftCurrency: return "ftCurrency";
    case TFieldType::ftBCD: return "ftBCD";
    case TFieldType::ftFMTBcd: return "ftFMTBcd";
    case TFieldType::ftDate: return "ftDate";
    case TFieldType::ftDateTime: return "ftDateTime";
    }
    return "ftUnknown";
}

// ---------------------------------------------------------------------------------------------
// TFieldDefs

void TFieldDefs::Add(const std::string& name, TFieldType type, int size) {
    // Duplicate names are accepted here; CreateDataSet is where a name defined twice is rejected.
    defs_.push_back(TFieldDef{name, type, size});
}

// A linear scan with SameText where the first match wins, so with two equal names the earlier
// definition is found.
int TFieldDefs::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < defs_.size(); ++i)
        if (rtl::SameText(defs_[i].Name, name)) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Cursor state

namespace {

// The "no position" answer of the position searches; as the largest size_t it can never be a real
// index into `order`.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Splits on ';', trims each part and drops the empty ones: "A; ;B;" gives {"A","B"} and "" gives
// an empty list, which callers read as "no names given".
std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> out;
    for (auto& part : rtl::SplitString(names, ';')) {
        std::string n = rtl::Trim(part);
        if (!n.empty()) out.push_back(n);
    }
    return out;
}

// Marked [[noreturn]] so callers can use it as the last step of a not-found branch without a
// return after it.
[[noreturn]] void FieldNotFound(const std::string& name) {
    throw rtl::EDatabaseError("Campo '" + name + "' não encontrado");
}

// Looks in the store's own column definitions, not in any dataset's field objects, so it also
// resolves names in a master's store. Returns -1 when absent.
int ColumnOf(const Table& t, const std::string& name) {
    for (std::size_t i = 0; i < t.cols.size(); ++i)
        if (rtl::SameText(t.cols[i].def.Name, name)) return static_cast<int>(i);
    return -1;
}

// Same field names in the same order: the field objects can stay (taking any new type).
bool SameNames(const std::vector<TFieldDef>& a, const std::vector<std::unique_ptr<TField>>& b) {
    // Differing counts never match; names are compared with SameText, ignoring case.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!rtl::SameText(a[i].Name, b[i]->FieldName())) return false;
    return true;
}

}  // namespace

// Per-cursor state. Clones hold separate Impls over one shared Table, so everything here except
// `table` belongs to one cursor only.
struct TnClientDataSet::Impl {
    // The row being appended or edited. For an edit, `values` starts as a copy of the current row
    // made by Edit and `changed` marks what writers set, so Post writes back only those cells; for
    // an insert, Post writes every value.
    struct Pending {
        bool insert = false;
        std::uint32_t row = 0;
        std::vector<Variant> values;
        std::vector<bool> changed;
    };

    explicit Impl(TnClientDataSet& s) : self(s) {}

    // Back-reference to the owning dataset, read for its switches (filtered_, rangeActive_,
    // master_) and its index and key names.
    TnClientDataSet& self;
    // Shared with every clone; null means this cursor is closed.
    std::shared_ptr<Table> table;
    // Field objects replaced by a new definition stay alive here with index -1, so references
    // callers still hold read null instead of dangling.
    std::vector<std::unique_ptr<TField>> retired;  // field objects of earlier definitions

    // This cursor's order of the store's rows: sorted by the index keys, ties by row number
    // (so the index is a stable sort of the load order). Without an index it is the load order.
    // Deleted rows stay in it and are skipped, so other cursors' positions stay meaningful.
    std::vector<std::uint32_t> order;
    std::uint32_t ordered = 0;  // rows of the store already placed in `order`
    // Store column positions of the index field names; empty means no index, and then `order` is
    // the load order.
    std::vector<int> indexCols;
    // How many entries of the store's edit log this cursor has already replayed; Sync replays the
    // rest.
    std::size_t seenEdits = 0;
    // The store's delete counter as last seen. Deletes never move rows, so a change here only
    // voids the cached count.
    std::uint64_t seenDeletes = 0;

    // Position in `order` of the current row; `curRow` is that row's number in the store. Both
    // mean something only while hasRow is true.
    std::size_t pos = 0;
    std::uint32_t curRow = 0;
    bool hasRow = false;
    bool bof = true, eof = true;
    std::uint64_t moves = 0;  // bumped whenever the current row may have changed

    // The range bounds as the caller gave them, kept so they can be converted again (rs, re) when
    // the order or the key fields change. lo and hi are their position bounds, used only when
    // indexed.
    rtl::VariantArray rangeStart, rangeEnd;
    std::vector<int> rangeCols;
    std::vector<KeyValue> rs, re;
    std::size_t lo = 0, hi = 0;

    std::shared_ptr<detail::FilterExpr> filter;  // parsed and bound filter text

    // The link's field names as given; SyncMaster resolves them to masterCols and detailCols and
    // converts the master's values into masterKey.
    std::string masterNames, detailNames;
    std::vector<int> masterCols, detailCols;
    std::vector<KeyValue> masterKey;
    bool masterHasRow = false;
    // The master's moves counter, store and edit count at the last key computation. SyncMaster
    // recomputes the key only when one of them differs.
    bool masterStampValid = false;
    std::uint64_t stampMoves = 0;
    const void* stampTable = nullptr;
    std::size_t stampEdits = 0;
    // Datasets whose master is this one, so the destructor can unlink them.
    std::vector<TnClientDataSet*> details;

    std::unique_ptr<Pending> pending;
    // The number of visible rows, or -1 when it must be counted again.
    long cachedCount = -1;

    // The deleted rows of `order`, by position, in a Fenwick tree: with no filter and no master
    // link, the place of the current row (RecNo) and the rows of an index range (RecordCount)
    // are counts of positions less the deleted ones among them, found without a walk. A delete
    // through this cursor updates the tree; anything else that moves rows or deletes them
    // through another cursor makes the next use build it again (one pass).
    std::uint64_t orderStamp = 0;  // bumped whenever `order` changes
    // Fenwick tree over positions, 1-based, sized order.size() + 1; gone[i] sums the deleted flags
    // of a block of positions ending at i - 1.
    std::vector<std::uint32_t> gone;
    bool goneValid = false;
    // The order stamp, store delete counter and store the tree was built for; GoneCurrent requires
    // all three to match.
    std::uint64_t goneStamp = 0, goneDeletes = 0;
    const Table* goneTable = nullptr;

    void OrderChanged() { ++orderStamp; }

    // An equality filter on leading fields of the index is a range of `order`: the rows outside
    // [flo, fhi) are never looked at, and when the equalities are the whole filter the rows
    // inside pass without evaluating it.
    mutable bool frValid = false, frOn = false, frWhole = false;
    mutable std::size_t flo = 0, fhi = 0;
    mutable std::uint64_t frStamp = 0, frFilterStamp = 0;
    mutable const Table* frTable = nullptr;
    std::uint64_t filterStamp = 0;  // bumped whenever the filter, its binding or its switch changes

    // Filled lazily and cached by the order stamp, the filter stamp and the store (the members are
    // mutable so the const visibility checks can fill it). It walks the index columns in order,
    // taking the equality the filter requires on each, and stops at the first column with none.
    // With index "A;B" and filter "A = 1 and C = 2" only A is used and frWhole stays false, so
    // rows inside A = 1 are still evaluated.
    void FilterRange() const {
        if (frValid && frStamp == orderStamp && frFilterStamp == filterStamp && frTable == table.get()) return;
        frValid = true;
        frStamp = orderStamp;
        frFilterStamp = filterStamp;
        frTable = table.get();
        frOn = frWhole = false;
        if (!FilterOn() || !Indexed() || !table) return;
        bool all = false;
        const auto terms = detail::RequiredEqualities(*filter, all);
        std::vector<int> cols;
        std::vector<KeyValue> key;
        for (int c : indexCols) {
            auto t =
                std::find_if(terms.begin(), terms.end(), [c](const detail::FilterEquality& e) { return e.col == c; });
            if (t == terms.end()) break;
            cols.push_back(c);
            key.push_back(t->key);
        }
        if (cols.empty()) return;
        // The binary searches rely on `order` being sorted by the index columns, of which cols is
        // a leading part: first is the first row not below the key, last is the first row above
        // it.
        auto first = std::partition_point(order.begin(), order.end(),
                                          [&](std::uint32_t r) { return CompareRowKey(r, cols, key) < 0; });
        auto last =
            std::partition_point(first, order.end(), [&](std::uint32_t r) { return CompareRowKey(r, cols, key) <= 0; });
        flo = static_cast<std::size_t>(first - order.begin());
        fhi = static_cast<std::size_t>(last - order.begin());
        frOn = true;
        // Evaluation can be skipped only when RequiredEqualities set `all` and every equality it
        // returned was used on an index column.
        frWhole = all && cols.size() == terms.size();
    }
    // The tree must also have one node per position of the current order plus the unused node 0.
    bool GoneCurrent() const {
        return goneValid && goneStamp == orderStamp && goneDeletes == table->deletes && goneTable == table.get() &&
               gone.size() == order.size() + 1;
    }
    // Builds in one pass: each node adds its own deleted flag, then passes its total to its parent
    // i + lowbit(i), where i & (~i + 1) is the lowest set bit. With 4 positions and positions 1
    // and 2 deleted: gone[2] = 1, gone[3] = 1, gone[4] = 2.
    void BuildGone() {
        const std::size_t n = order.size();
        gone.assign(n + 1, 0);
        for (std::size_t i = 1; i <= n; ++i) {
            gone[i] += table->IsDeleted(order[i - 1]) ? 1u : 0u;
            const std::size_t j = i + (i & (~i + 1));
            if (j <= n) gone[j] += gone[i];
        }
        goneValid = true;
        goneStamp = orderStamp;
        goneDeletes = table->deletes;
        goneTable = table.get();
    }
    // Deleted rows at positions [0, p).
    std::size_t GoneBefore(std::size_t p) const {
        // Walks down by removing the lowest set bit. In the 4-position example, GoneBefore(3) =
        // gone[3] + gone[2] = 2 and GoneBefore(2) = gone[2] = 1.
        std::size_t n = 0;
        for (std::size_t i = p; i > 0; i -= i & (~i + 1)) n += gone[i];
        return n;
    }
    void MarkGone(std::size_t p) {
        // Adds one at position p (node p + 1) and at each node covering it. Delete uses it to keep
        // a current tree current instead of rebuilding it.
        for (std::size_t i = p + 1; i < gone.size(); i += i & (~i + 1)) ++gone[i];
    }
    // Whether visibility is only "in the index range and not deleted".
    bool Countable() const {
        // A master link compares every row with the master's key, and a range without an index
        // compares keys row by row; neither is a plain window of positions.
        if (self.master_ || (self.rangeActive_ && !Indexed())) return false;
        if (!FilterOn()) return true;
        FilterRange();
        return frOn && frWhole;
    }

    bool Indexed() const { return !indexCols.empty(); }
    // On only when switched on and the parsed filter has an expression to evaluate.
    bool FilterOn() const { return self.filtered_ && filter && filter->root; }

    // -- ordering -------------------------------------------------------------------------
    int CompareRows(std::uint32_t a, std::uint32_t b) const {
        for (int c : indexCols) {
            int x = detail::CompareCells(table->cols[c], a, b);
            if (x) return x;
        }
        return 0;
    }
    bool RowLess(std::uint32_t a, std::uint32_t b) const {
        // Ties broken by row number make the order strict and total, so lower_bound and
        // upper_bound reach one exact row and rows with equal keys keep their load order.
        int x = CompareRows(a, b);
        return x < 0 || (x == 0 && a < b);
    }
    int CompareRowKey(std::uint32_t row, const std::vector<int>& cols, const std::vector<KeyValue>& key) const {
        // Compares only key.size() columns, so a key shorter than the index matches a whole group
        // of rows.
        for (std::size_t i = 0; i < key.size(); ++i) {
            int x = detail::CompareCell(table->cols[cols[i]], row, key[i]);
            if (x) return x;
        }
        return 0;
    }

    // The rebuilt order still holds deleted rows; Visible skips them.
    void RebuildOrder() {
        if (Indexed()) {
            detail::SortRows(*table, indexCols, order);
        } else {
            order.resize(table->rows);
            std::iota(order.begin(), order.end(), 0u);
        }
        ordered = table->rows;
        OrderChanged();
    }

    std::size_t PosOf(std::uint32_t row) const {
        // Without an index, row r normally sits at position r; the linear Find covers anything
        // else.
        if (!Indexed()) return row < order.size() && order[row] == row ? row : Find(row);
        // With an index, a binary search by RowLess finds the exact row, with the linear Find when
        // it misses.
        auto it = std::lower_bound(order.begin(), order.end(), row,
                                   [this](std::uint32_t a, std::uint32_t b) { return RowLess(a, b); });
        if (it != order.end() && *it == row) return static_cast<std::size_t>(it - order.begin());
        return Find(row);
    }
    std::size_t Find(std::uint32_t row) const {
        auto it = std::find(order.begin(), order.end(), row);
        return it == order.end() ? kNone : static_cast<std::size_t>(it - order.begin());
    }

    // Brings this cursor up to date with rows added, changed or deleted through any cursor.
    void Sync() {
        if (!table) return;
        bool reordered = false, changed = false;
        if (table->rows > ordered) {
            std::uint32_t added = table->rows - ordered;
            if (!Indexed()) {
                for (std::uint32_t r = ordered; r < table->rows; ++r) order.push_back(r);
                ordered = table->rows;
            } else if (added > order.size() / 8 + 16) {
                RebuildOrder();
            } else {
                for (std::uint32_t r = ordered; r < table->rows; ++r) {
                    auto it = std::upper_bound(order.begin(), order.end(), r,
                                               [this](std::uint32_t a, std::uint32_t b) { return RowLess(a, b); });
                    order.insert(it, r);
                }
                ordered = table->rows;
            }
            reordered = changed = true;
        }
        if (table->edits.size() > seenEdits) {
            // Only edits to index columns can move a row: its entry is taken out and put back at
            // its new sorted place. An edited row not in `order` is skipped.
            for (std::size_t e = seenEdits; e < table->edits.size(); ++e) {
                const auto& ed = table->edits[e];
                if (std::find(indexCols.begin(), indexCols.end(), ed.field) == indexCols.end()) continue;
                std::size_t at = Find(ed.row);
                if (at == kNone) continue;
                order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
                auto it = std::upper_bound(order.begin(), order.end(), ed.row,
                                           [this](std::uint32_t a, std::uint32_t b) { return RowLess(a, b); });
                order.insert(it, ed.row);
                reordered = true;
            }
            seenEdits = table->edits.size();
            changed = true;
        }
        // Deleted rows stay where they are in `order`, so only the count has to be redone.
        if (table->deletes != seenDeletes) {
            seenDeletes = table->deletes;
            changed = true;
        }
        if (changed) cachedCount = -1;
        if (reordered) OrderChanged();
        // Moved rows shift the range's position bounds, so they are recomputed, and the current
        // row is found again by its number, so the cursor stays on the same row.
        if (reordered) {
            RecomputeRange();
            if (hasRow) {
                std::size_t p = PosOf(curRow);
                if (p == kNone)
                    hasRow = false;
                else
                    pos = p;
            }
        }
        // Runs on every sync, so a detail follows its master's moves before any read or
        // navigation.
        SyncMaster();
    }

    // -- visibility -----------------------------------------------------------------------
    bool InRange(std::size_t p, std::uint32_t row) const {
        if (!self.rangeActive_) return true;
        // With an index the range is a window of positions; without one each row's key is
        // compared, with both bounds included.
        if (Indexed()) return p >= lo && p < hi;
        return CompareRowKey(row, rangeCols, rs) >= 0 && CompareRowKey(row, rangeCols, re) <= 0;
    }
    bool MasterMatch(std::uint32_t row) const {
        if (!self.master_) return true;
        // A master with no current row (empty, closed, or with an edit pending) shows no detail
        // rows at all.
        if (!masterHasRow) return false;
        for (std::size_t i = 0; i < detailCols.size(); ++i)
            if (detail::CompareCell(table->cols[detailCols[i]], row, masterKey[i]) != 0) return false;
        return true;
    }
    // The cheap checks come first: deleted, range, the filter's equality window, then the full
    // filter, then the master key.
    bool Visible(std::size_t p) const {
        std::uint32_t row = order[p];
        if (table->IsDeleted(row)) return false;
        if (!InRange(p, row)) return false;
        if (FilterOn()) {
            FilterRange();
            if (frOn && (p < flo || p >= fhi)) return false;
            if (!(frOn && frWhole) && !detail::EvalFilter(*filter, *table, row)) return false;
        }
        return MasterMatch(row);
    }
    std::size_t Begin() const {
        std::size_t b = self.rangeActive_ && Indexed() ? lo : 0;
        if (FilterOn()) {
            FilterRange();
            if (frOn) b = std::max(b, flo);
        }
        return b;
    }
    std::size_t End() const {
        std::size_t e = self.rangeActive_ && Indexed() ? hi : order.size();
        if (FilterOn()) {
            FilterRange();
            // Clamped to at least Begin, so an empty overlap gives an empty window: range [10,20)
            // and filter window [30,40) give Begin 30, End max(20,30) = 30.
            if (frOn) e = std::max(std::min(e, fhi), Begin());
        }
        return e;
    }
    std::size_t NextVisible(std::size_t from) const {
        if (!table) return kNone;
        // Begin and End are worked out again on each step of the loop.
        for (std::size_t p = std::max(from, Begin()); p < End(); ++p)
            if (Visible(p)) return p;
        return kNone;
    }
    // Starts at the lower of `from` and End - 1; the +1 followed by the post-decrement test keeps
    // the unsigned position from wrapping below Begin. With from 5, End 3 and Begin 0 it tests 2,
    // 1, 0.
    std::size_t PrevVisible(std::size_t from) const {  // from or before
        if (!table || order.empty()) return kNone;
        std::size_t b = Begin();
        for (std::size_t p = std::min(from, End() == 0 ? 0 : End() - 1) + 1; p-- > b;)
            if (Visible(p)) return p;
        return kNone;
    }
    // Without range, filter or master link every live row is visible, so counts come from the
    // store's live counter.
    bool Simple() const { return !self.rangeActive_ && !FilterOn() && !self.master_; }

    // p must be a valid position of `order`; the moves counter tells details and the Fenwick code
    // the current row may have changed.
    void SetAt(std::size_t p) {
        pos = p;
        curRow = order[p];
        hasRow = true;
        ++moves;
    }
    void SetEmpty() {
        hasRow = false;
        bof = eof = true;
        ++moves;
    }

    // On an empty result both Bof and Eof are true; on a row Bof is true and Eof false.
    void GoFirst() {
        std::size_t p = NextVisible(0);
        if (p == kNone) return SetEmpty();
        SetAt(p);
        bof = true;
        eof = false;
    }

    // Converts the bounds to the key columns' kinds; fewer values than key fields compare as a
    // prefix, so SetRange({1},{1}) on index "A;B" covers every row with A = 1. More values than
    // key fields throws.
    void RecomputeRange() {
        if (!self.rangeActive_ || !table) return;
        rangeCols = Indexed() ? indexCols : PlainKeyCols();
        std::size_t n = rangeCols.size();
        if (rangeStart.size() > n || rangeEnd.size() > n)
            throw rtl::EDatabaseError("A faixa tem mais valores do que campos na chave");
        rs.clear();
        re.clear();
        for (std::size_t i = 0; i < rangeStart.size(); ++i)
            rs.push_back(detail::KeyFor(table->cols[rangeCols[i]], rangeStart[i], false));
        for (std::size_t i = 0; i < rangeEnd.size(); ++i)
            re.push_back(detail::KeyFor(table->cols[rangeCols[i]], rangeEnd[i], false));
        if (Indexed()) {
            auto first = std::partition_point(order.begin(), order.end(),
                                              [this](std::uint32_t r) { return CompareRowKey(r, rangeCols, rs) < 0; });
            auto last = std::partition_point(first, order.end(),
                                             [this](std::uint32_t r) { return CompareRowKey(r, rangeCols, re) <= 0; });
            lo = static_cast<std::size_t>(first - order.begin());
            hi = static_cast<std::size_t>(last - order.begin());
        }
        cachedCount = -1;
    }

    // -- master link ----------------------------------------------------------------------
    void SyncMaster() {
        // The master syncs first so that its current row is the one the key is taken from.
        TnClientDataSet* m = self.master_;
        if (!m || !table) return;
        Impl& md = *m->d_;
        md.Sync();
        std::size_t edits = md.table ? md.table->edits.size() : 0;
        if (masterStampValid && stampMoves == md.moves && stampTable == md.table.get() && stampEdits == edits) return;
        masterStampValid = true;
        stampMoves = md.moves;
        stampTable = md.table.get();
        stampEdits = edits;
        // The names are resolved again whenever the stamps differ, so a name missing from either
        // store throws here.
        auto mnames = SplitNames(masterNames);
        auto dnames = detailNames.empty() ? mnames : SplitNames(detailNames);
        if (mnames.size() != dnames.size())
            throw rtl::EDatabaseError("Os campos de ligação mestre e detalhe não correspondem");
        masterCols.clear();
        detailCols.clear();
        masterKey.clear();
        for (std::size_t i = 0; i < dnames.size(); ++i) {
            int dc = ColumnOf(*table, dnames[i]);
            if (dc < 0) FieldNotFound(dnames[i]);
            detailCols.push_back(dc);
            if (md.table) {
                int mc = ColumnOf(*md.table, mnames[i]);
                if (mc < 0) FieldNotFound(mnames[i]);
                masterCols.push_back(mc);
            }
        }
        // While the master has an edit pending its row counts as absent, so the detail shows
        // nothing.
        masterHasRow = md.table && md.hasRow && !md.pending;
        if (masterHasRow)
            for (std::size_t i = 0; i < detailCols.size(); ++i)
                masterKey.push_back(
                    detail::KeyFor(table->cols[detailCols[i]], md.table->cols[masterCols[i]].Get(md.curRow), false));
        cachedCount = -1;
        // Any change of the master's row puts the detail on its first matching row.
        GoFirst();
    }

    // -- reads ----------------------------------------------------------------------------
    Variant Read(int field) {
        // A retired field (index -1) or a closed cursor reads as null.
        if (field < 0 || !table) return Variant();
        Sync();
        // During Edit or Insert the pending values win, so a field reads back what was just
        // written to it.
        if (pending) return pending->values[static_cast<std::size_t>(field)];
        if (!hasRow) return Variant();
        return table->cols[static_cast<std::size_t>(field)].Get(curRow);
    }

    // The column holding a field's value on the current row, for the typed reads; nullptr
    // when the value must be read through Read (an edit pending, no row, no store).
    const detail::Column* Stored(int field, std::uint32_t& row) {
        if (field < 0 || !table) return nullptr;
        Sync();
        if (pending || !hasRow) return nullptr;
        row = curRow;
        return &table->cols[static_cast<std::size_t>(field)];
    }

    void Write(int field, const Variant& v) {
        if (field < 0 || !table) throw rtl::EDatabaseError("Campo sem conjunto de dados ativo");
        if (!pending) throw rtl::EDatabaseError("O conjunto de dados não está em modo de edição ou inserção");
        auto f = static_cast<std::size_t>(field);
        // Canonical converts to the column's type on write, so Post stores values already in the
        // column's kind.
        pending->values[f] = detail::Canonical(table->cols[f].def, v);
        pending->changed[f] = true;
    }

    void CheckActive() const {
        if (!table) throw rtl::EDatabaseError("Operação não permitida em um conjunto de dados fechado");
    }

    // Navigation ends any pending edit by posting it.
    void Browse() {
        // Post is a no-op without pending, so every caller can call this unconditionally.
        if (pending) self.Post();
    }

    // Key columns while no index is set: the default key fields when there are some, else
    // every column in field order.
    std::vector<int> PlainKeyCols() const {
        // No default key fields means every column in field order; a default name missing from the
        // store throws.
        std::vector<int> cols;
        auto names = SplitNames(self.defaultKeyNames_);
        if (names.empty()) {
            for (std::size_t i = 0; i < table->cols.size(); ++i) cols.push_back(static_cast<int>(i));
            return cols;
        }
        for (const auto& n : names) {
            int c = ColumnOf(*table, n);
            if (c < 0) FieldNotFound(n);
            cols.push_back(c);
        }
        return cols;
    }

    std::vector<int> KeyCols(std::size_t k) const {
        std::vector<int> cols = Indexed() ? indexCols : PlainKeyCols();
        // A key longer than the key fields throws; a shorter one keeps only the leading columns.
        if (k > cols.size()) throw rtl::EDatabaseError("A chave tem mais valores do que campos no índice");
        cols.resize(k);
        return cols;
    }

    void ResolveIndex() {
        // Cleared first, so a missing name leaves no index; SetIndexFieldNames restores the old
        // columns in that case.
        indexCols.clear();
        if (!table) return;
        std::vector<int> cols;
        for (const auto& n : SplitNames(self.indexNames_)) {
            int c = ColumnOf(*table, n);
            if (c < 0) FieldNotFound(n);
            cols.push_back(c);
        }
        indexCols = std::move(cols);
    }

    void BindFilter() {
        // Binding is per store, so it is redone whenever the cursor moves to another store; the
        // stamp bump voids the cached filter window.
        if (filter && table) detail::BindFilter(*filter, *table);
        ++filterStamp;
    }

    // Puts this cursor on a row store (a new one or a shared one).
    void Attach(std::shared_ptr<Table> t) {
        // Any pending edit is dropped, not posted.
        pending.reset();
        table = std::move(t);
        std::vector<TFieldDef> defs;
        for (const auto& c : table->cols) defs.push_back(c.def);
        self.fieldDefs_.Assign(defs);
        // The same names in the same order keep the field objects, updated to the new type and
        // size; otherwise they are retired with index -1 and new ones are made.
        if (!SameNames(defs, self.fields_)) {
            for (auto& f : self.fields_) {
                f->index_ = -1;
                retired.push_back(std::move(f));
            }
            self.fields_.clear();
            for (std::size_t i = 0; i < defs.size(); ++i)
                self.fields_.push_back(std::unique_ptr<TField>(new TField(&self, static_cast<int>(i), defs[i])));
        } else {
            for (std::size_t i = 0; i < defs.size(); ++i) {
                self.fields_[i]->name_ = defs[i].Name;
                self.fields_[i]->type_ = defs[i].DataType;
                self.fields_[i]->size_ = defs[i].Size;
            }
        }
        self.state_ = TDataSetState::dsBrowse;
        // The range is dropped and `order` emptied with ordered = 0, so the next Sync adds every
        // row (sorted if indexed). Edits already in the log are marked as seen, as that order is
        // built fresh.
        self.rangeActive_ = false;
        order.clear();
        OrderChanged();
        ordered = 0;
        seenEdits = table->edits.size();
        seenDeletes = table->deletes;
        cachedCount = -1;
        masterStampValid = false;
        hasRow = false;
        bof = eof = true;
        ++moves;
        ResolveIndex();
        BindFilter();
    }

    long Count() {
        // Three ways to count: the live counter when nothing narrows the view; window size less
        // deleted rows when Countable; otherwise a walk over the window. Window [10,20) with 3
        // deleted before 10 and 5 before 20 gives 10 - 2 = 8.
        if (cachedCount >= 0) return cachedCount;
        long n = 0;
        if (Simple()) {
            n = table->live;
        } else if (Countable()) {
            if (!GoneCurrent()) BuildGone();
            n = static_cast<long>((End() - Begin()) - (GoneBefore(End()) - GoneBefore(Begin())));
        } else {
            for (std::size_t p = Begin(); p < End(); ++p) n += Visible(p);
        }
        cachedCount = n;
        return n;
    }
};

// ---------------------------------------------------------------------------------------------
// TField

namespace {

// A report reads the same fields of every row, walking the index order, which scatters the rows
// over the store: each read would wait for memory. So each read also asks for the same cell two
// rows ahead, and for the text bytes of the cell one row ahead (its string was asked for on the
// row before), and the next rows find them in cache. Asking is only a hint: a row that is not
// read (a filter, a range, the end) costs nothing else. The cursor's type is deduced, as the
// friend fields may use it but not name it here. Always inlined: a call to a function that only
// gives hints is dropped by the optimizer as one that does nothing.
template <class Cursor>
[[gnu::always_inline]] inline void FetchAhead(const Cursor& d, const detail::Column& c) {
    // Only positions inside `order` and row numbers below the store's row count are prefetched.
    const std::size_t n = d.order.size();
    const std::uint32_t rows = d.table->rows;
    if (d.pos + 2 < n) {
        const std::uint32_t ahead = d.order[d.pos + 2];
        if (ahead < rows) {
            switch (c.storage) {
            case detail::Storage::Text: __builtin_prefetch(&c.texts[ahead]); break;
            case detail::Storage::Int: __builtin_prefetch(&c.ints[ahead]); break;
            case detail::Storage::Real:
            case detail::Storage::Date: __builtin_prefetch(&c.reals[ahead]); break;
            }
        }
    }
    if (c.storage == detail::Storage::Text && d.pos + 1 < n) {
        const std::uint32_t next = d.order[d.pos + 1];
        if (next < rows) __builtin_prefetch(c.texts[next].p);
    }
}

}  // namespace

// The typed reads take a stored value of their own kind straight from its column; any other
// goes through the Variant conversions, which define the results.
bool TField::IsNull() const {
    // Through the column when no edit is pending and a row is current; otherwise through the
    // Variant of Read.
    std::uint32_t r;
    if (const auto* c = ds_->d_->Stored(index_, r)) return c->IsNull(r);
    return ds_->d_->Read(index_).IsNull();
}
std::string TField::AsString() const {
    std::uint32_t r;
    if (const auto* c = ds_->d_->Stored(index_, r)) {
        FetchAhead(*ds_->d_, *c);
        if (c->IsNull(r)) return std::string();
        switch (c->storage) {
        // A Boolean held as an integer falls out of the switch to TextOf, like any value that
        // needs the Variant conversion.
        case detail::Storage::Text: return std::string(c->Text(r));
        case detail::Storage::Real: return rtl::FloatToStr(c->reals[r]);
        case detail::Storage::Date: {
            const rtl::TDateTime t(c->reals[r]);
            // A date-only field prints only the date; other date-held types use DateTimeToStr.
            return type_ == TFieldType::ftDate ? rtl::DateToStr(t) : rtl::DateTimeToStr(t);
        }
        case detail::Storage::Int:
            if (!detail::IsBooleanType(c->def.DataType)) return rtl::IntToStr(c->ints[r]);
            break;
        }
    }
    return detail::TextOf(type_, ds_->d_->Read(index_));
}
std::string_view TField::AsStringView() const {
    std::uint32_t r;
    if (const auto* c = ds_->d_->Stored(index_, r)) {
        FetchAhead(*ds_->d_, *c);
        if (c->IsNull(r)) return {};
        if (c->storage == detail::Storage::Text) return c->Text(r);
        if (c->storage == detail::Storage::Int && !detail::IsBooleanType(c->def.DataType)) {
            // 24 bytes hold any int64 (at most 19 digits and a sign); viewText_ keeps its capacity
            // across rows, so most assigns do not allocate.
            char digits[24];  // IntToStr's text, into the buffer the field already has
            viewText_.assign(digits, std::to_chars(digits, digits + sizeof digits, c->ints[r]).ptr);
            return viewText_;
        }
    }
    viewText_ = AsString();
    return viewText_;
}
int TField::AsInteger() const {
    // A 32-bit read of a wider value is an error naming it: company 3000000000 must not become
    // company -1294967296.
    const std::int64_t v = AsLargeInt();
    // The whole 64-bit value is read first, so the range check sees the true value.
    if (v < INT32_MIN || v > INT32_MAX)
        throw rtl::EConvertError("'" + rtl::IntToStr(v) + "' não é um valor inteiro válido");
    return static_cast<int>(v);
}
std::int64_t TField::AsLargeInt() const {
    std::uint32_t r;
    if (const auto* c = ds_->d_->Stored(index_, r); c && c->storage == detail::Storage::Int) {
        FetchAhead(*ds_->d_, *c);
        if (c->IsNull(r)) return 0;
        // A Boolean held as an integer gives 0 or 1 whatever nonzero value is stored.
        return detail::IsBooleanType(c->def.DataType) ? (c->ints[r] != 0 ? 1 : 0) : c->ints[r];
    }
    return detail::IntOf(ds_->d_->Read(index_));
}
double TField::AsFloat() const {
    std::uint32_t r;
    if (const auto* c = ds_->d_->Stored(index_, r)) {
        FetchAhead(*ds_->d_, *c);
        if (c->IsNull(r)) return 0.0;
        switch (c->storage) {
        case detail::Storage::Real:
        case detail::Storage::Date: return c->reals[r];
        case detail::Storage::Int:
            if (detail::IsBooleanType(c->def.DataType)) return c->ints[r] != 0 ? 1.0 : 0.0;
            return static_cast<double>(c->ints[r]);
        case detail::Storage::Text: break;
        }
    }
    return detail::FloatOf(ds_->d_->Read(index_));
}
rtl::TDateTime TField::AsDateTime() const {
    std::uint32_t r;
    if (const auto* c = ds_->d_->Stored(index_, r); c && c->storage == detail::Storage::Date)
        return rtl::TDateTime(c->IsNull(r) ? 0.0 : c->reals[r]);
    return detail::DateOf(ds_->d_->Read(index_));
}
// Always through the Variant, whatever the column holds.
bool TField::AsBoolean() const { return detail::BoolOf(ds_->d_->Read(index_)); }
Variant TField::AsVariant() const { return ds_->d_->Read(index_); }

// Every setter goes through Write, which throws unless an edit or insert is pending.
void TField::SetAsString(const std::string& v) { ds_->d_->Write(index_, Variant(v)); }
void TField::SetAsInteger(std::int64_t v) { ds_->d_->Write(index_, Variant(static_cast<long long>(v))); }
void TField::SetAsFloat(double v) { ds_->d_->Write(index_, Variant(v)); }
void TField::SetAsDateTime(rtl::TDateTime v) { ds_->d_->Write(index_, Variant(v)); }
void TField::SetAsBoolean(bool v) { ds_->d_->Write(index_, Variant(v)); }
void TField::SetAsVariant(const Variant& v) { ds_->d_->Write(index_, v); }
void TField::Clear() { ds_->d_->Write(index_, Variant()); }

// ---------------------------------------------------------------------------------------------
// TnClientDataSet: structure

TnClientDataSet::TnClientDataSet() : d_(std::make_unique<Impl>(*this)) {}

TnClientDataSet::~TnClientDataSet() {
    // Unlinks from its master and clears the link of its own details, so neither side keeps a
    // pointer to this dataset; a detail left unlinked shows all its rows.
    if (master_) {
        auto& v = master_->d_->details;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    for (TnClientDataSet* det : d_->details) {
        det->master_ = nullptr;
        det->d_->cachedCount = -1;
        det->d_->masterStampValid = false;
    }
}

void TnClientDataSet::CreateDataSet() {
    const auto& defs = fieldDefs_.Items();
    // The quadratic check compares every pair ignoring case, so "Conta" and "CONTA" count as one
    // name defined twice.
    if (defs.empty()) throw rtl::EDatabaseError("Nenhuma definição de campo para criar o conjunto de dados");
    for (std::size_t i = 0; i < defs.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (rtl::SameText(defs[i].Name, defs[j].Name))
                throw rtl::EDatabaseError("Campo '" + defs[i].Name + "' definido mais de uma vez");
    defaultKeyNames_.clear();
    // The new store starts empty; Sync builds the empty order and GoFirst leaves Bof and Eof true.
    d_->Attach(std::make_shared<Table>(defs));
    d_->Sync();
    d_->GoFirst();
}

void TnClientDataSet::Open() {
    if (!Active()) CreateDataSet();
}

void TnClientDataSet::Close() {
    // Only this cursor's reference to the store goes; clones keep the rows. Field objects and
    // FieldDefs stay, so their reads now give null.
    d_->pending.reset();
    d_->table.reset();
    d_->order.clear();
    d_->OrderChanged();
    d_->ordered = 0;
    d_->hasRow = false;
    d_->bof = d_->eof = true;
    ++d_->moves;
    rangeActive_ = false;
    state_ = TDataSetState::dsInactive;
}

bool TnClientDataSet::Active() const { return d_->table != nullptr; }

TField& TnClientDataSet::Fields(int i) {
    // Throws for a negative index or one past the last field.
    if (i < 0 || i >= FieldCount()) throw rtl::EDatabaseError("Índice de campo fora dos limites: " + std::to_string(i));
    return *fields_[static_cast<std::size_t>(i)];
}

TField& TnClientDataSet::FieldByName(std::string_view name) {
    TField* f = FindField(name);
    if (!f) FieldNotFound(std::string(name));
    return *f;
}

TField* TnClientDataSet::FindField(std::string_view name) {
    int i = FieldIndex(name);
    return i < 0 ? nullptr : fields_[static_cast<std::size_t>(i)].get();
}

namespace {
// SameText without its two upper-cased copies, for names of plain ASCII letters: a report
// looks fields up by name in its row loops, millions of times on a large company. Other names
// (an accented alias) take SameText's way, which maps the accented letters as well.
bool SameName(const std::string& a, std::string_view b) {
    // Different byte lengths never match on this path; the accented cases of other lengths are
    // retried by FieldIndex.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        // A byte of 0x80 or more hands the whole comparison to SameText.
        if ((x | y) >= 0x80) return rtl::SameText(a, std::string(b));
        // ASCII letters fold to upper case: "conta" and "CONTA" match byte pair by byte pair.
        const unsigned char ux = (x >= 'a' && x <= 'z') ? x - 32 : x, uy = (y >= 'a' && y <= 'z') ? y - 32 : y;
        if (ux != uy) return false;
    }
    return true;
}
bool HasHighBytes(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}
}  // namespace

int TnClientDataSet::FieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (SameName(fields_[i]->FieldName(), name)) return static_cast<int>(i);
    // Upper-casing an accented letter may change its length in bytes: such names compare the
    // long way.
    if (HasHighBytes(name))
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (rtl::SameText(fields_[i]->FieldName(), std::string(name))) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Navigation

void TnClientDataSet::First() {
    d_->CheckActive();
    // Any pending edit is posted before moving.
    d_->Browse();
    d_->Sync();
    d_->GoFirst();
}

void TnClientDataSet::Next() {
    d_->CheckActive();
    d_->Browse();
    d_->Sync();
    Impl& d = *d_;
    // Without a current row Next only sets Eof.
    if (!d.hasRow) {
        d.eof = true;
        return;
    }
    std::size_t p = d.NextVisible(d.pos + 1);
    if (p != kNone) {
        d.SetAt(p);
        d.bof = d.eof = false;
        return;
    }
    // End of data: stay on the last row. If the current row itself has gone (deleted through
    // another cursor), the last visible row before it becomes current.
    if (!d.Visible(d.pos)) {
        std::size_t q = d.pos == 0 ? kNone : d.PrevVisible(d.pos - 1);
        if (q == kNone) return d.SetEmpty();
        d.SetAt(q);
    }
    d.eof = true;
}

void TnClientDataSet::Prior() {
    d_->CheckActive();
    d_->Browse();
    d_->Sync();
    Impl& d = *d_;
    if (!d.hasRow) {
        d.bof = true;
        return;
    }
    std::size_t p = d.pos == 0 ? kNone : d.PrevVisible(d.pos - 1);
    if (p != kNone) {
        d.SetAt(p);
        d.bof = d.eof = false;
        return;
    }
    // Mirror of Next's end case: if the current row has gone, the first visible row after it
    // becomes current.
    if (!d.Visible(d.pos)) {
        std::size_t q = d.NextVisible(d.pos + 1);
        if (q == kNone) return d.SetEmpty();
        d.SetAt(q);
    }
    d.bof = true;
}

void TnClientDataSet::Last() {
    d_->CheckActive();
    d_->Browse();
    d_->Sync();
    Impl& d = *d_;
    // PrevVisible clamps to the window's end, so the search starts from the last visible position.
    std::size_t p = d.order.empty() ? kNone : d.PrevVisible(d.order.size() - 1);
    if (p == kNone) return d.SetEmpty();
    d.SetAt(p);
    d.bof = false;
    d.eof = true;
}

bool TnClientDataSet::Eof() {
    if (!Active()) return true;
    d_->Sync();
    // No current row counts as Eof, so a loop from First while !Eof ends at once on an empty view.
    return !d_->hasRow || d_->eof;
}

bool TnClientDataSet::Bof() {
    if (!Active()) return true;
    d_->Sync();
    return !d_->hasRow || d_->bof;
}

bool TnClientDataSet::IsEmpty() {
    if (!Active()) return true;
    // A pending append counts as a row although the store does not hold it yet.
    if (d_->pending && d_->pending->insert) return false;
    d_->Sync();
    return d_->NextVisible(0) == kNone;
}

int TnClientDataSet::RecordCount() {
    if (!Active()) return 0;
    d_->Sync();
    return static_cast<int>(d_->Count());
}

int TnClientDataSet::RecNo() {
    if (!Active()) return 0;
    d_->Sync();
    Impl& d = *d_;
    if (!d.hasRow) return 0;
    // Without deleted rows and narrowing, the position itself is the record number.
    if (d.Simple() && d.table->live == d.table->rows) return static_cast<int>(d.pos) + 1;
    if (d.Countable() && d.pos >= d.Begin() && d.pos < d.End()) {
        if (!d.GoneCurrent()) d.BuildGone();
        // Positions from Begin less the deleted ones among them: pos 7, Begin 2 and one deleted
        // row in [2,7) give 5 - 1 + 1 = 5.
        return static_cast<int>((d.pos - d.Begin()) - (d.GoneBefore(d.pos) - d.GoneBefore(d.Begin()))) + 1;
    }
    int n = 0;
    // Otherwise counts the visible rows before the current one in a walk.
    for (std::size_t p = d.Begin(); p < d.pos && p < d.End(); ++p) n += d.Visible(p);
    return n + 1;
}

// ---------------------------------------------------------------------------------------------
// Editing

void TnClientDataSet::Append() {
    d_->CheckActive();
    d_->Browse();
    d_->Sync();
    // The new row reaches the store only at Post; the moves bump makes details see a master
    // without a row.
    auto p = std::make_unique<Impl::Pending>();
    p->insert = true;
    p->values.resize(fields_.size());
    p->changed.assign(fields_.size(), false);
    d_->pending = std::move(p);
    state_ = TDataSetState::dsInsert;
    ++d_->moves;
}

void TnClientDataSet::Edit() {
    d_->CheckActive();
    // A second Edit while an edit or insert is pending does nothing.
    if (d_->pending) return;
    d_->Sync();
    if (!d_->hasRow || d_->table->IsDeleted(d_->curRow)) throw rtl::EDatabaseError("Não há registro atual para editar");
    auto p = std::make_unique<Impl::Pending>();
    p->row = d_->curRow;
    for (const auto& c : d_->table->cols) p->values.push_back(c.Get(d_->curRow));
    p->changed.assign(fields_.size(), false);
    d_->pending = std::move(p);
    state_ = TDataSetState::dsEdit;
}

void TnClientDataSet::Post() {
    Impl& d = *d_;
    if (!d.pending) return;
    // Taken out of the cursor first, so the state is browse again before the store is written.
    std::unique_ptr<Impl::Pending> p = std::move(d.pending);
    state_ = TDataSetState::dsBrowse;
    Table& t = *d.table;
    std::uint32_t row;
    if (p->insert) {
        row = t.AddRow();
        for (std::size_t i = 0; i < t.cols.size(); ++i) t.cols[i].Put(row, p->values[i]);
    } else {
        row = p->row;
        for (std::size_t i = 0; i < t.cols.size(); ++i)
            if (p->changed[i]) {
                t.cols[i].Put(row, p->values[i]);
                // Each written cell is logged, so every cursor sharing the store, this one
                // included, re-sorts the row when the column is an index column.
                t.edits.push_back({row, static_cast<int>(i)});
            }
    }
    // After the sync the cursor moves to the posted row when it is found in `order`.
    d.Sync();
    std::size_t at = d.PosOf(row);
    if (at != kNone) {
        d.SetAt(at);
        d.bof = d.eof = false;
    }
}

void TnClientDataSet::Cancel() {
    d_->pending.reset();
    if (Active()) state_ = TDataSetState::dsBrowse;
    // Bumps moves even when nothing was pending, so details recompute their key.
    ++d_->moves;
}

void TnClientDataSet::Delete() {
    d_->CheckActive();
    Impl& d = *d_;
    if (d.pending) {
        bool wasInsert = d.pending->insert;
        Cancel();
        // An edit being cancelled falls through and deletes the current row; an append is only
        // dropped.
        if (wasInsert) return;  // deleting a row being appended just drops it
    }
    d.Sync();
    if (!d.hasRow || d.table->IsDeleted(d.curRow))
        throw rtl::EDatabaseError("Não é possível excluir: não há registro atual");
    Table& t = *d.table;
    // Checked before the counters change, so a tree valid for the old state is patched by MarkGone
    // instead of being rebuilt.
    const bool goneKept = d.GoneCurrent();
    t.deleted.Set(d.curRow, true);
    --t.live;
    // The store's delete counter tells the other cursors; this cursor marks it as seen at once.
    ++t.deletes;
    d.seenDeletes = t.deletes;
    if (goneKept) {
        d.MarkGone(d.pos);
        d.goneDeletes = t.deletes;
    }
    d.cachedCount = -1;
    // The following row becomes current; after the last row, the new last row (at the end).
    std::size_t p = d.NextVisible(d.pos + 1);
    if (p != kNone) {
        d.SetAt(p);
        d.bof = d.eof = false;
        return;
    }
    p = d.pos == 0 ? kNone : d.PrevVisible(d.pos - 1);
    if (p == kNone) return d.SetEmpty();
    d.SetAt(p);
    d.bof = false;
    d.eof = true;
}

void TnClientDataSet::EmptyDataSet() {
    d_->CheckActive();
    Impl& d = *d_;
    d.pending.reset();
    state_ = TDataSetState::dsBrowse;
    // The sole owner gets a new store through Attach (which also drops the range); a shared store
    // has every row marked deleted with one counter bump, so each clone sees it empty at its next
    // sync.
    if (d.table.use_count() == 1) {
        std::vector<TFieldDef> defs;
        for (const auto& c : d.table->cols) defs.push_back(c.def);
        bool filtered = filtered_;
        d.Attach(std::make_shared<Table>(defs));
        filtered_ = filtered;
    } else {
        Table& t = *d.table;
        for (std::uint32_t r = 0; r < t.rows; ++r)
            if (!t.IsDeleted(r)) t.deleted.Set(r, true);
        t.live = 0;
        ++t.deletes;
    }
    d.Sync();
    d.SetEmpty();
}

// ---------------------------------------------------------------------------------------------
// Index, keys and ranges

void TnClientDataSet::SetIndexFieldNames(const std::string& names) {
    Impl& d = *d_;
    // On a closed dataset the names are only stored; Attach resolves them when a store arrives.
    if (!d.table) {
        indexNames_ = names;
        return;
    }
    d.Browse();
    d.Sync();
    std::string old = indexNames_;
    std::vector<int> oldCols = d.indexCols;
    indexNames_ = names;
    // An unknown name throws after the old names and columns are restored, leaving the cursor as
    // it was.
    try {
        d.ResolveIndex();
    } catch (...) {
        indexNames_ = old;
        d.indexCols = oldCols;
        throw;
    }
    // Names that resolve to the same columns ("a;b" and "A; B") change nothing, not even the
    // range.
    if (d.indexCols == oldCols) return;
    // A new order voids the range's position bounds, so the range is cancelled; the cursor then
    // stays on its row when it is still in `order`.
    rangeActive_ = false;
    d.RebuildOrder();
    d.cachedCount = -1;
    if (d.hasRow) {
        std::size_t p = d.PosOf(d.curRow);
        if (p != kNone)
            d.SetAt(p);
        else
            d.GoFirst();
    }
}

void TnClientDataSet::SetDefaultKeyFields(const std::string& names) {
    // Names are checked against the store only when open; on a closed dataset they are stored
    // unchecked.
    if (d_->table)
        for (const auto& n : SplitNames(names))
            if (ColumnOf(*d_->table, n) < 0) FieldNotFound(n);
    defaultKeyNames_ = names;
    if (rangeActive_ && !d_->Indexed()) d_->RecomputeRange();
}

bool TnClientDataSet::FindKey(const rtl::VariantArray& key) {
    d_->CheckActive();
    d_->Browse();
    d_->Sync();
    Impl& d = *d_;
    // An empty key never matches, and the cursor is left where it was.
    if (key.empty()) return false;
    auto cols = d.KeyCols(key.size());
    std::vector<KeyValue> k;
    for (std::size_t i = 0; i < key.size(); ++i) k.push_back(detail::KeyFor(d.table->cols[cols[i]], key[i], false));
    std::size_t from = 0, to = d.order.size();
    // With an index, a binary search finds the first row not below the key and the walk stops at
    // the first row above it; without one every position is compared.
    if (d.Indexed()) {
        auto it = std::partition_point(d.order.begin(), d.order.end(),
                                       [&](std::uint32_t r) { return d.CompareRowKey(r, cols, k) < 0; });
        from = static_cast<std::size_t>(it - d.order.begin());
    }
    for (std::size_t p = from; p < to; ++p) {
        int c = d.CompareRowKey(d.order[p], cols, k);
        if (c != 0) {
            if (d.Indexed()) break;
            continue;
        }
        // An equal row that is deleted, out of range, filtered out or not linked is skipped in
        // favour of the next equal one.
        if (d.Visible(p)) {
            d.SetAt(p);
            d.bof = d.eof = false;
            return true;
        }
    }
    return false;
}

void TnClientDataSet::SetRange(const rtl::VariantArray& start, const rtl::VariantArray& end) {
    d_->CheckActive();
    d_->Browse();
    d_->Sync();
    Impl& d = *d_;
    bool wasActive = rangeActive_;
    // The old bounds are kept so a failed conversion restores the previous range unchanged.
    auto oldStart = d.rangeStart, oldEnd = d.rangeEnd;
    d.rangeStart = start;
    d.rangeEnd = end;
    rangeActive_ = true;
    try {
        d.RecomputeRange();
    } catch (...) {
        d.rangeStart = oldStart;
        d.rangeEnd = oldEnd;
        rangeActive_ = wasActive;
        if (wasActive) d.RecomputeRange();
        throw;
    }
    d.GoFirst();
}

void TnClientDataSet::CancelRange() {
    if (!rangeActive_) return;
    rangeActive_ = false;
    d_->cachedCount = -1;
    if (!Active()) return;
    d_->Sync();
    // A cursor still on a row stays there; one without a row goes to the first row.
    if (!d_->hasRow) d_->GoFirst();
}

// ---------------------------------------------------------------------------------------------
// Filter

void TnClientDataSet::SetFilter(const std::string& text) {
    Impl& d = *d_;
    d.Browse();
    // Parsing first means a syntax error leaves the old text and filter in force.
    auto f = detail::ParseFilter(text);
    if (d.table) detail::BindFilter(*f, *d.table);
    filterText_ = text;
    d.filter = std::move(f);
    ++d.filterStamp;
    d.cachedCount = -1;
    // The cursor is repositioned only when filtering is on, since only then does the new filter
    // change what is visible.
    if (d.table && filtered_) {
        d.Sync();
        d.GoFirst();
    }
}

void TnClientDataSet::SetFiltered(bool on) {
    Impl& d = *d_;
    d.Browse();
    // A filter text set before any parse is parsed when the switch is turned on; a syntax error
    // then throws before anything changes.
    if (on && !d.filter) d.filter = detail::ParseFilter(filterText_);
    if (on && d.table) detail::BindFilter(*d.filter, *d.table);
    bool changed = on != filtered_;
    filtered_ = on;
    ++d.filterStamp;
    d.cachedCount = -1;
    // Turning the switch to the state it already has rebinds the filter but leaves the cursor
    // where it is.
    if (changed && d.table) {
        d.Sync();
        d.GoFirst();
    }
}

bool TnClientDataSet::Locate(const std::string& fields, const rtl::VariantArray& values, unsigned options) {
    d_->CheckActive();
    d_->Browse();
    d_->Sync();
    Impl& d = *d_;
    auto names = SplitNames(fields);
    // Throws when no name is given or the values do not pair one to one with the names.
    if (names.empty() || names.size() != values.size())
        throw rtl::EDatabaseError("Locate: o número de valores difere do número de campos");
    std::vector<int> cols;
    std::vector<KeyValue> k;
    for (std::size_t i = 0; i < names.size(); ++i) {
        int c = ColumnOf(*d.table, names[i]);
        if (c < 0) FieldNotFound(names[i]);
        cols.push_back(c);
        k.push_back(detail::KeyFor(d.table->cols[c], values[i], false));
        // The case-insensitive key is upper-cased once here; each text cell is upper-cased on
        // comparison.
        if ((options & loCaseInsensitive) && k.back().kind == KeyValue::Kind::Text)
            k.back().s = rtl::AnsiUpperCase(k.back().s);
    }
    auto matches = [&](std::uint32_t row) {
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const Column& c = d.table->cols[cols[i]];
            if (c.storage == detail::Storage::Text && k[i].kind == KeyValue::Kind::Text && !c.IsNull(row) &&
                (options & (loCaseInsensitive | loPartialKey))) {
                std::string s(c.Text(row));
                if (options & loCaseInsensitive) s = rtl::AnsiUpperCase(s);
                // loPartialKey compares the key's length of the cell's text, so key "AB" matches
                // "ABC" but not "A".
                bool ok = (options & loPartialKey) ? s.compare(0, k[i].s.size(), k[i].s) == 0 : s == k[i].s;
                if (!ok) return false;
            } else if (detail::CompareCell(c, row, k[i]) != 0) {
                return false;
            }
        }
        return true;
    };
    // Searches the visible window in this cursor's order, so the first match is the first in the
    // current index.
    for (std::size_t p = d.Begin(); p < d.End(); ++p)
        if (matches(d.order[p]) && d.Visible(p)) {
            d.SetAt(p);
            d.bof = d.eof = false;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Clones and master/detail

std::unique_ptr<TnClientDataSet> TnClientDataSet::Clone() {
    auto c = std::make_unique<TnClientDataSet>();
    // The index and default key names are copied before Attach, so it resolves the same index;
    // filter, range and master link are not copied.
    c->fieldDefs_ = fieldDefs_;
    c->indexNames_ = indexNames_;
    c->defaultKeyNames_ = defaultKeyNames_;
    // A closed source gives a closed clone with the same definitions and names.
    if (!d_->table) return c;
    d_->Sync();
    Impl& cd = *c->d_;
    cd.Attach(d_->table);
    // Same index as the source: take its order as it stands instead of sorting again.
    cd.order = d_->order;
    cd.ordered = d_->ordered;
    cd.seenEdits = d_->seenEdits;
    cd.seenDeletes = d_->seenDeletes;
    cd.Sync();
    cd.GoFirst();
    return c;
}

void TnClientDataSet::SetMasterSource(TnClientDataSet* master, const std::string& masterFields,
                                      const std::string& detailFields) {
    if (master == this) throw rtl::EDatabaseError("Um conjunto de dados não pode ser mestre de si mesmo");
    // Any old link is removed first, so a failing call leaves the dataset unlinked.
    if (master_) {
        auto& v = master_->d_->details;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    master_ = nullptr;
    d_->masterStampValid = false;
    d_->cachedCount = -1;
    if (!master) {
        // Removing a link goes to the first row of the now unlinked view.
        if (Active()) First();
        return;
    }
    // A names text with no names after splitting throws.
    if (SplitNames(masterFields).empty()) throw rtl::EDatabaseError("Campos mestres não informados");
    master_ = master;
    master->d_->details.push_back(this);
    d_->masterNames = masterFields;
    d_->detailNames = detailFields;
    // On an open detail the names are resolved at once; a missing name undoes the link and
    // rethrows. A closed detail resolves them at its first sync.
    if (Active()) {
        try {
            d_->Sync();
        } catch (...) {
            auto& v = master->d_->details;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
            master_ = nullptr;
            throw;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bulk loading

// The store a load fills: the dataset's own one emptied when no clone shares it and every
// value is held as before (a refresh of the same query), else a new one.
static std::shared_ptr<Table> StoreFor(const std::shared_ptr<Table>& current, const std::vector<TFieldDef>& defs) {
    // use_count 1 means only this cursor holds the store, so emptying it in place affects no other
    // cursor.
    if (current && current.use_count() == 1 && current->CanReuse(defs)) {
        current->Reuse(defs);
        return current;
    }
    return std::make_shared<Table>(defs);
}

void TnClientDataSet::LoadBegin(const std::vector<TFieldDef>& defs) {
    // New definitions void the default key fields; the index names stay and are resolved by
    // Attach, which throws for a name no longer defined.
    defaultKeyNames_.clear();
    d_->Attach(StoreFor(d_->table, defs));
}

void TnClientDataSet::LoadReset() {
    d_->CheckActive();
    std::vector<TFieldDef> defs;
    // The current column definitions, so the reload keeps every type.
    for (const auto& c : d_->table->cols) defs.push_back(c.def);
    LoadReset(defs);
}

void TnClientDataSet::LoadReset(const std::vector<TFieldDef>& defs) {
    d_->CheckActive();
    if (!SameNames(defs, fields_))
        throw rtl::EDatabaseError("Os campos recarregados devem ter os nomes e a ordem dos atuais");
    // The filter is dropped entirely; the index names stay and Attach resolves them again against
    // the refilled store.
    filterText_.clear();
    filtered_ = false;
    d_->filter.reset();
    d_->Attach(StoreFor(d_->table, defs));
}

void TnClientDataSet::LoadRow(const Variant* values) {
    LoadAddRow();
    // values must hold one value per column, in column order.
    for (std::size_t i = 0; i < d_->table->cols.size(); ++i) LoadValue(static_cast<int>(i), values[i]);
}

void TnClientDataSet::LoadAddRow() {
    d_->CheckActive();
    // Adds a row whose cells are all null; the LoadX calls that follow write into this last row.
    d_->table->AddRow();
}

void TnClientDataSet::LoadValue(int field, const Variant& v) {
    Table& t = *d_->table;
    Column& c = t.cols[static_cast<std::size_t>(field)];
    using K = Variant::Kind;
    bool direct =
        (c.storage == detail::Storage::Int && v.kind() == K::Integer && c.def.DataType != TFieldType::ftBoolean) ||
        (c.storage == detail::Storage::Real && v.kind() == K::Float) ||
        (c.storage == detail::Storage::Date && v.kind() == K::DateTime) ||
        (c.storage == detail::Storage::Text && v.kind() == K::String && c.def.Size <= 0);
    // A null value leaves the new row's null cell as it is.
    if (v.IsNull()) return;  // a new row starts all null
    // A value already of the column's kind is stored as it is; any other is converted by Canonical
    // to the field's type first.
    c.Put(t.rows - 1, direct ? v : detail::Canonical(c.def, v));
}

void TnClientDataSet::LoadInt(int field, std::int64_t value) {
    Table& t = *d_->table;
    Column& c = t.cols[static_cast<std::size_t>(field)];
    if (c.storage != detail::Storage::Int || c.def.DataType == TFieldType::ftBoolean)
        return LoadValue(field, Variant(static_cast<long long>(value)));
    c.ints[t.rows - 1] = value;
    // The null bit is cleared by hand, as this path writes the array directly instead of going
    // through Put.
    c.nulls.Set(t.rows - 1, false);
}

void TnClientDataSet::LoadFloat(int field, double value) {
    Table& t = *d_->table;
    Column& c = t.cols[static_cast<std::size_t>(field)];
    if (c.storage != detail::Storage::Real) return LoadValue(field, Variant(value));
    // Only columns held as reals are written directly; any other kind takes the conversion path.
    c.reals[t.rows - 1] = value;
    c.nulls.Set(t.rows - 1, false);
}

void TnClientDataSet::LoadDate(int field, rtl::TDateTime value) {
    Table& t = *d_->table;
    Column& c = t.cols[static_cast<std::size_t>(field)];
    if (c.storage != detail::Storage::Date) return LoadValue(field, Variant(value));
    // The date's serial number is what a date column holds.
    c.reals[t.rows - 1] = value.serial;
    c.nulls.Set(t.rows - 1, false);
}

void TnClientDataSet::LoadText(int field, std::string_view value) {
    Table& t = *d_->table;
    Column& c = t.cols[static_cast<std::size_t>(field)];
    // A text of no more bytes than the size has no more characters either: nothing to cut.
    if (c.storage != detail::Storage::Text || (c.def.Size > 0 && value.size() > static_cast<std::size_t>(c.def.Size)))
        return LoadValue(field, Variant(std::string(value)));
    // Text that fits, or any text when the column has no size limit, is stored through the column
    // without conversion.
    c.LoadText(t.rows - 1, value);
}

void TnClientDataSet::LoadRetype(int field, TFieldType type) {
    d_->CheckActive();
    Column& c = d_->table->cols.at(static_cast<std::size_t>(field));
    // Only a type held the same way and with the same Boolean-ness passes; an integer to a large
    // integer passes, an integer to a float throws.
    if (detail::StorageOf(type) != c.storage || detail::IsBooleanType(type) != detail::IsBooleanType(c.def.DataType))
        throw rtl::EDatabaseError("O campo '" + c.def.Name + "' não pode passar de " + FieldTypeName(c.def.DataType) +
                                  " a " + FieldTypeName(type));
    // The type changes in three places that must agree: the column's definition, the field object
    // and the dataset's FieldDefs.
    c.def.DataType = type;
    fields_[static_cast<std::size_t>(field)]->type_ = type;
    std::vector<TFieldDef> defs;
    for (const auto& col : d_->table->cols) defs.push_back(col.def);
    fieldDefs_.Assign(defs);
}

void TnClientDataSet::LoadEnd() {
    d_->CheckActive();
    // Sync then builds the cursor's order over every loaded row, sorted when an index is set,
    // before going to the first visible row.
    d_->table->Trim();
    d_->Sync();
    d_->GoFirst();
}

}  // namespace korm
