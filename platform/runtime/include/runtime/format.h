// Number and date formatting in pt-BR (decimal ",", thousands ".").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core.h"

namespace rtl {

// Picture formatting: "0" forced digit, "#" optional digit, "," in the integer part turns on
// thousands grouping, "." marks the decimal point, ";" separates positive;negative;zero
// sections, quoted text and any other character are copied as they are. Rounds half away
// from zero on the decimal value and never prints a negative zero. Each picture is read once
// per thread and kept (a bounded cache), so formatting a value costs no parsing and, for a
// text that fits the string's own buffer, no allocation.
std::string FormatFloat(std::string_view pattern, double value);

// Date picture: d dd ddd dddd, m mm mmm mmmm, yy yyyy, h hh, n nn, s ss, z zzz, "/" and ":"
// literal, quoted text copied. "m" right after h/hh means minutes. Pictures are kept like
// FormatFloat's.
std::string FormatDateTime(std::string_view pattern, TDateTime t);

// Replaces each "%s" by the next argument in order; "%%" is a percent sign. The count of
// "%s" must equal args.size(), otherwise EConvertError.
std::string Format(const std::string& pattern, const std::vector<std::string>& args);

// Rounds to `decimals` places, halves away from zero, judged on the shortest decimal text of
// the value (so 2.675 -> 2.68 even though its binary value is slightly below).
double RoundHalfAway(double value, int decimals);

// Sign tests and comparisons of money held as double: both sides are rounded to cents
// first, so 100.10 - (50.05 + 50.05) counts as zero and -0.004 as no amount at all.
int MoneySign(double value);           // -1, 0 or 1
int CompareMoney(double a, double b);  // -1, 0 or 1

// Upper-case hexadecimal, left-padded with zeros to `digits`.
std::string IntToHex(std::uint32_t v, int digits);

}  // namespace rtl
