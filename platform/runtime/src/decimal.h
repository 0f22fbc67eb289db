// Internal: the shortest decimal text of a double, and rounding on those decimal digits.
#pragma once

namespace rtl::detail {

// value = (neg ? -1 : 1) * 0.d1d2d3... * 10^point, i.e. `point` digits stand before the
// decimal point (point may be <= 0 or beyond the digit count). Zero has no digits. The
// digits are held in place: a double has at most 17 significant ones, and rounding adds at
// most one, so every number is formatted without touching the heap.
struct Decimal {
    bool neg = false;
    int count = 0;  // significant digits, no trailing zeros
    int point = 0;
    char digits[24] = {};

    bool Zero() const { return count == 0; }
    // Digit i of the significant digits, '0' outside them (either side).
    char At(long i) const { return i >= 0 && i < count ? digits[i] : '0'; }
};

// Shortest digits that read back as the same double.
Decimal ToDecimal(double v);
// Rounds to `decimals` places after the point, halves away from zero.
void RoundDecimal(Decimal& d, int decimals);

}  // namespace rtl::detail
