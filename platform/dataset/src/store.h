// Row store shared by a dataset and its clones: one typed column per field, values held in
// fixed-size chunks (no reallocation copies while loading, at most one chunk of slack), a
// null bitmap per column and a deleted-row bitmap.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/dataset.h"

namespace korm::detail {

// How a field's values are held and compared.
enum class Storage { Int, Real, Date, Text };

Storage StorageOf(TFieldType t);
bool IsBooleanType(TFieldType t);

template <class T>
class Chunked {
public:
    static constexpr unsigned kShift = 14;
    static constexpr std::size_t kChunk = std::size_t{1} << kShift;
    static constexpr std::size_t kMask = kChunk - 1;

    T& operator[](std::size_t i) { return chunks_[i >> kShift][i & kMask]; }
    const T& operator[](std::size_t i) const { return chunks_[i >> kShift][i & kMask]; }
    std::size_t Capacity() const { return capacity_; }
    // Makes room for n elements: n itself while it fits one chunk (the table doubles it), else
    // whole chunks. Past the first chunk nothing is ever moved again. The first chunk is
    // value-initialised; the others are not: their numbers are never read before a value is
    // stored, since the row store keeps the cells beyond its rows null.
    void Reserve(std::size_t n) {
        if (n <= capacity_) return;
        if (capacity_ < kChunk) {
            const std::size_t first = std::min(n, kChunk);
            auto grown = std::make_unique<T[]>(first);
            if (!chunks_.empty()) {
                std::move(chunks_[0].get(), chunks_[0].get() + capacity_, grown.get());
                chunks_[0] = std::move(grown);
            } else {
                chunks_.push_back(std::move(grown));
            }
            capacity_ = first;
        }
        while (capacity_ < n) {
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
            capacity_ += kChunk;
        }
    }

    // Frees the chunks past the one that holds element n - 1 (the first chunk always stays).
    void Trim(std::size_t n) {
        const std::size_t keep = std::max<std::size_t>(1, (n + kMask) >> kShift);
        if (chunks_.size() <= keep) return;
        chunks_.resize(keep);
        capacity_ = keep << kShift;
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t capacity_ = 0;
};

class Bits {
public:
    bool Get(std::size_t i) const { return (w_[i >> 6] >> (i & 63)) & 1u; }
    void Set(std::size_t i, bool v) {
        if (v)
            w_[i >> 6] |= std::uint64_t{1} << (i & 63);
        else
            w_[i >> 6] &= ~(std::uint64_t{1} << (i & 63));
    }
    // Room for n bits; bits added take the value `fill`.
    void Grow(std::size_t n, bool fill) {
        std::size_t words = (n + 63) / 64;
        if (words > w_.size()) {
            if (words > w_.capacity()) w_.reserve(std::max(words, w_.capacity() + w_.capacity() / 2 + 16));
            w_.resize(words, fill ? ~std::uint64_t{0} : 0);
        }
    }
    // Every bit held takes the value `fill`.
    void Fill(bool fill) { std::fill(w_.begin(), w_.end(), fill ? ~std::uint64_t{0} : 0); }

private:
    std::vector<std::uint64_t> w_;
};

// A text cell: where its bytes are (in its column's arena) and how many.
struct TextRef {
    char* p;
    std::uint32_t n;
};

// The bytes of a text column's cells, appended one after the other in blocks that never move,
// so a load copies each text without an allocation of its own and the texts of neighbouring
// rows share cache lines and pages. Bytes are never freed one by one: a changed text either
// overwrites its own bytes (no longer) or is appended; the leftovers go at the next load.
class TextArena {
public:
    // A copy of s that stays put until Reset or Trim frees or reuses its block.
    char* Add(std::string_view s);
    // Forgets every text, keeping the blocks to be filled again from the first.
    void Reset() {
        cur_ = 0;
        used_ = 0;
    }
    // Frees the blocks past the one being filled.
    void Trim() {
        if (blocks_.size() > cur_ + 1) blocks_.resize(cur_ + 1);
    }

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
    };
    std::vector<Block> blocks_;
    std::size_t cur_ = 0;   // block being filled
    std::size_t used_ = 0;  // bytes of it taken
};

// Rows at or beyond a table's row count are null in every column (bit set in `nulls`) and not
// deleted, so adding a row only counts it; a loader then stores the values it has. The value
// held in a null cell is unspecified (never written, or left by an earlier load of a reused
// store): every reader asks IsNull first.
struct Column {
    TFieldDef def;
    Storage storage = Storage::Text;
    Chunked<std::int64_t> ints;
    Chunked<double> reals;  // Real and Date
    Chunked<TextRef> texts;
    TextArena arena;  // the bytes of texts
    Bits nulls;

    bool IsNull(std::uint32_t r) const { return nulls.Get(r); }
    // The text of a non-null cell of a text column; valid until the cell is changed or the
    // table is reloaded.
    std::string_view Text(std::uint32_t r) const {
        const TextRef& t = texts[r];
        return {t.p, t.n};
    }
    // Stores a loaded text in a row just added (never in place: in a reused table the cell's
    // old bytes may already hold another row's text).
    void LoadText(std::uint32_t r, std::string_view s) {
        texts[r] = {arena.Add(s), static_cast<std::uint32_t>(s.size())};
        nulls.Set(r, false);
    }
    rtl::Variant Get(std::uint32_t r) const;
    // Stores a value already made canonical for this column (see Canonical).
    void Put(std::uint32_t r, const rtl::Variant& v);
    // Room for n rows, the added ones null.
    void Reserve(std::size_t n);
    // Frees whole chunks past row n - 1 and the text blocks past the last text; returns the
    // rows still held.
    std::size_t Trim(std::size_t n);
};

struct EditEntry {
    std::uint32_t row;
    int field;
};

struct Table {
    std::vector<Column> cols;
    std::uint32_t rows = 0;      // rows ever added (deleted ones included)
    std::uint32_t live = 0;      // rows not deleted
    std::uint32_t capacity = 0;  // rows every column has room for
    Bits deleted;
    std::uint64_t deletes = 0;     // deletions so far
    std::vector<EditEntry> edits;  // in-place changes so far

    explicit Table(const std::vector<TFieldDef>& defs);
    // New row, every value null.
    std::uint32_t AddRow() {
        if (rows == capacity) Reserve(std::size_t{rows} + 1);
        ++live;
        return rows++;
    }
    bool IsDeleted(std::uint32_t r) const { return deleted.Get(r); }
    // Whether Reuse can take these definitions: same count and each value held the same way.
    bool CanReuse(const std::vector<TFieldDef>& defs) const;
    // Empties the table for a reload with these definitions, keeping the memory its columns
    // hold (chunks and text blocks), so a refresh of the same query neither
    // allocates nor faults in fresh pages up to the size of the largest result so far.
    void Reuse(const std::vector<TFieldDef>& defs);
    // After a load: frees what a larger earlier load left beyond the rows (whole chunks, text
    // blocks), so a dataset holds the memory of its present rows, never of the largest result
    // so far.
    void Trim();

private:
    void Reserve(std::size_t n);
};

// A search value prepared for one column: a number, a text or null. Numbers compare by value
// whatever their integer or floating form.
struct KeyValue {
    enum class Kind { Null, Num, Text } kind = Kind::Null;
    bool isInt = false;
    std::int64_t i = 0;
    double d = 0.0;
    std::string s;
};

// Turns a caller's value into the form a column compares against. With strict set, a text that
// does not convert to a numeric or date column raises EDatabaseError; otherwise it stays text
// (and never equals a number).
KeyValue KeyFor(const Column& c, const rtl::Variant& v, bool strict);
// <0, 0, >0: the cell against the key value; nulls first, numbers before texts, texts by bytes.
int CompareCell(const Column& c, std::uint32_t r, const KeyValue& k);
// Two cells of one column: nulls first, numbers and dates by value, texts by bytes. Inline: an
// index sort asks it for every comparison.
inline int CompareCells(const Column& c, std::uint32_t a, std::uint32_t b) {
    const bool na = c.nulls.Get(a), nb = c.nulls.Get(b);
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    switch (c.storage) {
    case Storage::Int: return c.ints[a] < c.ints[b] ? -1 : (c.ints[b] < c.ints[a] ? 1 : 0);
    case Storage::Real:
    case Storage::Date: return c.reals[a] < c.reals[b] ? -1 : (c.reals[b] < c.reals[a] ? 1 : 0);
    case Storage::Text: {
        const int x = c.Text(a).compare(c.Text(b));
        return x < 0 ? -1 : (x > 0 ? 1 : 0);
    }
    }
    return 0;
}

// The canonical value a field of type t holds for v (Null, Boolean, Integer, Float, DateTime
// or String), strings cut to size characters. Raises EConvertError when v does not convert.
rtl::Variant Canonical(const TFieldDef& def, const rtl::Variant& v);

// Typed readers over canonical values (null reads as "", 0, date 0, false).
std::string TextOf(TFieldType t, const rtl::Variant& v);
std::int64_t IntOf(const rtl::Variant& v);
double FloatOf(const rtl::Variant& v);
rtl::TDateTime DateOf(const rtl::Variant& v);
bool BoolOf(const rtl::Variant& v);

// 'YYYY-MM-DD' with optional ' HH:MM[:SS[.mmm]]' (or 'T' between).
bool ParseIsoDate(const std::string& s, rtl::TDateTime& out);
// dd/mm/yyyy[ hh:nn[:ss]] first, then the ISO form.
bool ParseAnyDate(const std::string& s, rtl::TDateTime& out);

}  // namespace korm::detail
