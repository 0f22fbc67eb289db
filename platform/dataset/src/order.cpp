#include "order.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace korm::detail {

namespace {

// Numbers and dates as unsigned integers of the same order, so that several key columns fit
// one word. Integers: the sign bit flipped. Doubles: the IEEE bits, negatives reversed; -0.0
// is taken as 0.0, since they compare equal. NaN, which compares equal to everything, has no
// place in such an order: the caller then sorts by comparison, as the data asks.
std::uint64_t IntCode(std::int64_t v) { return static_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63); }
std::uint64_t RealCode(double d) {
    if (d == 0.0) d = 0.0;
    const auto b = std::bit_cast<std::uint64_t>(d);
    return (b >> 63) ? ~b : b | (std::uint64_t{1} << 63);
}

// One key column packed into its slice of the word: nulls 0, values from 1 (or from 0 when the
// column has no null) above the smallest one.
struct Slice {
    const Column* c;
    std::uint64_t min = 0;
    bool hasNull = false;
    unsigned bits = 0, shift = 0;
};

std::uint64_t CodeAt(const Column& c, std::uint32_t r) {
    return c.storage == Storage::Int ? IntCode(c.ints[r]) : RealCode(c.reals[r]);
}

// Measures a numeric column; false when it holds a NaN or needs all 64 bits and a null mark.
bool Measure(Slice& s, std::uint32_t rows) {
    const Column& c = *s.c;
    std::uint64_t lo = ~std::uint64_t{0}, hi = 0;
    bool any = false;
    for (std::uint32_t r = 0; r < rows; ++r) {
        if (c.IsNull(r)) {
            s.hasNull = true;
            continue;
        }
        if (c.storage != Storage::Int && std::isnan(c.reals[r])) return false;
        const std::uint64_t u = CodeAt(c, r);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        any = true;
    }
    s.min = any ? lo : 0;
    const std::uint64_t span = any ? hi - lo : 0;
    if (s.hasNull && span == ~std::uint64_t{0}) return false;
    s.bits = static_cast<unsigned>(std::bit_width(span + (s.hasNull && any ? 1 : 0)));
    return true;
}

// Least significant digit first; every key is distinct (the row is part of it), so the result
// is the sorted sequence whatever the passes do with equal digits.
void RadixSort(std::vector<std::uint64_t>& a, unsigned bits) {
    constexpr unsigned kDigit = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
    const std::size_t n = a.size();
    std::vector<std::uint64_t> tmp(n);
    std::vector<std::size_t> count(kBuckets);
    std::uint64_t* src = a.data();
    std::uint64_t* dst = tmp.data();
    for (unsigned shift = 0; shift < bits; shift += kDigit) {
        std::fill(count.begin(), count.end(), 0);
        for (std::size_t i = 0; i < n; ++i) ++count[(src[i] >> shift) & (kBuckets - 1)];
        if (count[(src[0] >> shift) & (kBuckets - 1)] == n) continue;  // one digit throughout
        std::size_t at = 0;
        for (auto& k : count) at += std::exchange(k, at);
        for (std::size_t i = 0; i < n; ++i) dst[count[(src[i] >> shift) & (kBuckets - 1)]++] = src[i];
        std::swap(src, dst);
    }
    if (src != a.data()) std::copy(src, src + n, a.data());
}

// Numeric keys whose values, packed, fit one 64-bit word; false (order untouched) otherwise.
bool SortPacked(const Table& t, const std::vector<int>& cols, std::vector<std::uint32_t>& order) {
    std::vector<Slice> slices;
    unsigned total = 0;
    for (int ci : cols) {
        const Column& c = t.cols[static_cast<std::size_t>(ci)];
        if (c.storage == Storage::Text) return false;
        Slice s{&c};
        if (!Measure(s, t.rows)) return false;
        total += s.bits;
        if (total > 64) return false;
        slices.push_back(s);
    }
    unsigned shift = total;
    for (auto& s : slices) s.shift = shift -= s.bits;
    auto pack = [&](std::uint32_t r) {
        std::uint64_t key = 0;
        for (const Slice& s : slices) {
            if (s.bits == 0) continue;
            const std::uint64_t v = s.c->IsNull(r) ? 0 : CodeAt(*s.c, r) - s.min + (s.hasNull ? 1 : 0);
            key |= v << s.shift;
        }
        return key;
    };
    const std::uint32_t n = t.rows;
    const auto rowBits = static_cast<unsigned>(std::bit_width(n > 0 ? n - 1 : 0u));
    order.resize(n);
    if (total + rowBits <= 64) {
        // The row in the low bits: one word per row, sorted as plain numbers.
        std::vector<std::uint64_t> keys(n);
        for (std::uint32_t r = 0; r < n; ++r) keys[r] = (total ? pack(r) << rowBits : 0) | r;
        if (n < 256)
            std::sort(keys.begin(), keys.end());
        else
            RadixSort(keys, total + rowBits);
        const std::uint64_t mask = rowBits ? (std::uint64_t{1} << rowBits) - 1 : 0;
        for (std::uint32_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(keys[i] & mask);
        return true;
    }
    struct Item {
        std::uint64_t key;
        std::uint32_t row;
    };
    std::vector<Item> items(n);
    for (std::uint32_t r = 0; r < n; ++r) items[r] = {pack(r), r};
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.key < b.key || (a.key == b.key && a.row < b.row); });
    for (std::uint32_t i = 0; i < n; ++i) order[i] = items[i].row;
    return true;
}

// Any key, by the cells' own comparison; rows equal on every column by row number.
void SortCompared(const Table& t, const std::vector<int>& cols, std::vector<std::uint32_t>& order) {
    order.resize(t.rows);
    std::iota(order.begin(), order.end(), 0u);
    std::vector<const Column*> keys;
    for (int ci : cols) keys.push_back(&t.cols[static_cast<std::size_t>(ci)]);
    std::sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) {
        for (const Column* c : keys)
            if (const int x = CompareCells(*c, a, b)) return x < 0;
        return a < b;
    });
}

}  // namespace

void SortRows(const Table& t, const std::vector<int>& cols, std::vector<std::uint32_t>& order) {
    if (!SortPacked(t, cols, order)) SortCompared(t, cols, order);
}

}  // namespace korm::detail
