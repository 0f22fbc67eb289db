// Internal: the shortest decimal text of a double, and rounding on those decimal digits.
#pragma once

#include <string>

namespace rtl::detail {

// value = (neg ? -1 : 1) * 0.d1d2d3... * 10^point, i.e. `point` digits stand before the
// decimal point (point may be <= 0 or beyond the digit count). Zero has empty digits.
struct Decimal {
    bool neg = false;
    std::string digits;
    int point = 0;
};

// Shortest digits that read back as the same double.
Decimal ToDecimal(double v);
// Rounds to `decimals` places after the point, halves away from zero.
void RoundDecimal(Decimal& d, int decimals);
// Integer part digits ("" for zero) and exactly `decimals` fraction digits.
void SplitDecimal(const Decimal& d, int decimals, std::string& intDigits, std::string& fracDigits);

}  // namespace rtl::detail
