// Calendar arithmetic on TDateTime serials (day 0 = 30/12/1899, fraction = time of day).
#pragma once

#include "runtime/core.h"

namespace rtl {

bool IsLeapYear(int y);
int DaysInMonth(int y, int m);
bool IsValidDate(int y, int m, int d);

// EConvertError when the parts do not form a valid date/time.
TDateTime EncodeDate(int y, int m, int d);
TDateTime EncodeTime(int h, int n, int s, int ms);
TDateTime EncodeDateTime(int y, int m, int d, int h, int n, int s, int ms);
void DecodeDate(TDateTime t, int& y, int& m, int& d);
void DecodeTime(TDateTime t, int& h, int& n, int& s, int& ms);

int YearOf(TDateTime t);
int MonthOf(TDateTime t);
int DayOf(TDateTime t);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime t);

TDateTime DateOf(TDateTime t);
TDateTime TimeOf(TDateTime t);
bool HasTime(TDateTime t);

TDateTime StartOfTheMonth(TDateTime t);
// Last moment of the month: last day at 23:59:59.999.
TDateTime EndOfTheMonth(TDateTime t);
// Last day of the month, date only.
TDateTime LastDayOfMonth(TDateTime t);
TDateTime StartOfTheYear(TDateTime t);
// Last moment of the year: 31/12 at 23:59:59.999.
TDateTime EndOfTheYear(TDateTime t);

TDateTime IncDay(TDateTime t, int days);
// Moves by whole months, clamping the day to the target month's length; keeps the time.
TDateTime IncMonth(TDateTime t, int months);
TDateTime IncYear(TDateTime t, int years);

// Current date (no time). When SOURCE_DATE_EPOCH is set it is taken as the current instant,
// so that generated documents are reproducible.
TDateTime Today();
TDateTime NowDT();

// ISO text of a date-time as databases and filters take it: "YYYY-MM-DD" when the value has
// no time of day, otherwise "YYYY-MM-DD HH:MM:SS.SSS".
std::string DateTimeToIso(TDateTime t);
// Reads "YYYY-MM-DD", optionally followed by " " or "T", "HH:MM", ":SS" and a fraction of a
// second of any length. Nothing else is accepted (no surrounding blanks). hasTime, when given,
// tells whether the text held a time of day other than midnight.
bool TryIsoToDateTime(const std::string& s, TDateTime& out, bool* hasTime = nullptr);

}  // namespace rtl
