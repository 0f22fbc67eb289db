// Row store shared by a dataset and its clones: one typed column per field, values held in
// fixed-size chunks (no reallocation copies while loading, at most one chunk of slack), a
// null bitmap per column and a deleted-row bitmap.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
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
    // Makes room for n elements. Full chunks are never moved; only the last one grows, so a
    // small table stays small and a large one has at most one chunk of slack.
    void Grow(std::size_t n) {
        std::size_t need = (n + kMask) >> kShift;
        while (chunks_.size() < need) {
            if (!chunks_.empty()) Fit(chunks_.back(), kChunk);
            chunks_.emplace_back();
        }
        if (need > 0) Fit(chunks_.back(), n - ((need - 1) << kShift));
    }

private:
    static void Fit(std::vector<T>& v, std::size_t n) {
        if (n <= v.size()) return;
        if (n > v.capacity()) v.reserve(std::min(kChunk, std::max(n, v.capacity() * 2)));
        v.resize(n);
    }
    std::vector<std::vector<T>> chunks_;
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
    void Grow(std::size_t n) {
        std::size_t words = (n + 63) / 64;
        if (words > w_.size()) {
            if (words > w_.capacity()) w_.reserve(std::max(words, w_.capacity() + w_.capacity() / 2 + 16));
            w_.resize(words, 0);
        }
    }

private:
    std::vector<std::uint64_t> w_;
};

struct Column {
    TFieldDef def;
    Storage storage = Storage::Text;
    Chunked<std::int64_t> ints;
    Chunked<double> reals;  // Real and Date
    Chunked<std::string> texts;
    Bits nulls;

    bool IsNull(std::uint32_t r) const { return nulls.Get(r); }
    rtl::Variant Get(std::uint32_t r) const;
    // Stores a value already made canonical for this column (see Canonical).
    void Put(std::uint32_t r, const rtl::Variant& v);
    void Grow(std::size_t n);
};

struct EditEntry {
    std::uint32_t row;
    int field;
};

struct Table {
    std::vector<Column> cols;
    std::uint32_t rows = 0;  // rows ever added (deleted ones included)
    std::uint32_t live = 0;  // rows not deleted
    Bits deleted;
    std::uint64_t deletes = 0;     // deletions so far
    std::vector<EditEntry> edits;  // in-place changes so far

    explicit Table(const std::vector<TFieldDef>& defs);
    std::uint32_t AddRow();  // new row, every value null
    bool IsDeleted(std::uint32_t r) const { return deleted.Get(r); }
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
// Two cells of one column.
int CompareCells(const Column& c, std::uint32_t a, std::uint32_t b);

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
