// Text <-> number/date conversions in the pt-BR convention (decimal ",", dates dd/mm/yyyy).
// Strict forms raise EConvertError naming the text; the ...Def forms fall back to a default.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core.h"

namespace rtl {

// Whole text must be an integer: optional leading blanks, optional sign, digits; a trailing
// blank makes the text no integer (" 5" is 5, "5 " is not).
int StrToInt(const std::string& s);
int StrToIntDef(const std::string& s, int def);
std::int64_t StrToInt64(const std::string& s);
std::int64_t StrToInt64Def(const std::string& s, std::int64_t def);
bool TryStrToInt(const std::string& s, int& out);

// Decimal separator ",", optional thousands "." groups; "." alone as decimal point is accepted
// when there is no "," in the text.
double StrToFloat(const std::string& s);
double StrToFloatDef(const std::string& s, double def);
bool TryStrToFloat(const std::string& s, double& out);

std::string IntToStr(std::int64_t v);
// Shortest exact-looking form with "," as decimal separator: 1234 -> "1234", 1234.5 -> "1234,5".
std::string FloatToStr(double v);

// Strict dd/mm/yyyy (day and month may have one digit; two-digit years are 2000+ below 50).
TDateTime StrToDate(const std::string& s);
bool TryStrToDate(const std::string& s, TDateTime& out);
TDateTime StrToDateDef(const std::string& s, TDateTime def);
// "dd/mm/yyyy" or "dd/mm/yyyy hh:nn[:ss]".
TDateTime StrToDateTime(const std::string& s);

std::string DateToStr(TDateTime d);
// "dd/mm/yyyy" when there is no time part, otherwise "dd/mm/yyyy hh:nn:ss".
std::string DateTimeToStr(TDateTime d);

// Variant readers. Null reads as "", 0, 0.0, date 0 and false.
std::string VarToStr(const Variant& v);
std::int64_t VarToInt(const Variant& v);
double VarToFloat(const Variant& v);
TDateTime VarToDateTime(const Variant& v);
bool VarToBool(const Variant& v);

}  // namespace rtl
