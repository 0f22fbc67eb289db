// Small number, text and date helpers the reports call.
#pragma once

#include <string>
#include <vector>

#include "runtime/core.h"

namespace korm {

// a / b; 0 when b is 0 (also for a nested Dividir whose inner result is 0).
double Dividir(double a, double b);
// Rounds halves away from zero on the decimal value (2.675 -> 2.68).
double RoundValor(double x, int decimals = 2);
// Removes every occurrence of c.
std::string DeleteChar(const std::string& text, char c);
// Pieces of text between separators, in order; "" gives no pieces, "a|" gives {"a", ""}.
std::vector<std::string> StrToStrArray(const std::string& text, const std::string& sep);
// Dictionary substitution of a history text: every occurrence of `de` becomes `para`; with an
// empty `de` the text comes back unchanged (so "[DICTEXTO]" markers stay in place).
std::string SubstituirDic(const std::string& text, const std::string& de, const std::string& para);
// Calendar months from a's month to b's month counting both: same month 1, eleven months
// later 12; times are ignored. Formula (y2*12+m2) - (y1*12+m1) + 1, so 0 or less when b's
// month lies before a's.
int MonthsBetween(rtl::TDateTime a, rtl::TDateTime b);

}  // namespace korm
