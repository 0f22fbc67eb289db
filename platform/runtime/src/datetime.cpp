/*
 * Converts between calendar dates and TDateTime serials, whose whole part counts days from serial
 * 0 (30/12/1899) and whose fraction is the time of day. Split breaks a serial into whole days and
 * rounded milliseconds, and Join builds one back from them. Decoding, increments and truncation
 * all go through this pair. Dates become day counts through the civil conversions, shifted by
 * kUnixEpochSerial. Encoding accepts years 1 to 9999 and throws EConvertError otherwise, and
 * NowDT, Today and the ISO text functions are built on top.
 */
#include "runtime/datetime.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace rtl {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
// Added to a DaysFromCivil result to get a serial, and taken off a serial before CivilFromDays.
constexpr std::int64_t kUnixEpochSerial = 25569;  // 01/01/1970 as a day serial

// Days since 01/01/1970 of a proleptic Gregorian date (H. Hinnant's civil algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so a leap day falls at its end: January and February belong
    // to the previous year.
    y -= m <= 2;
    // Floor division into 400-year eras, so negative years land in the era below zero.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked example for 01/01/1970: y=1969, era=4, yoe=369, doy=306, doe=135080, and
    // 4*146097+135080-719468 gives 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: turns a day count from 01/01/1970 back into year, month and day.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(era * 400 + yoe + (m <= 2));
}

// Splits a serial into whole days and milliseconds of the day. As in the class library
// we stand in for, a negative serial counts its fraction forwards from the start of its day
// (-1.25 is 29/12/1899 06:00). Rounding to the millisecond may carry into the next day.
void Split(TDateTime t, std::int64_t& day, std::int64_t& ms) {
    double whole = std::trunc(t.serial);
    double frac = std::fabs(t.serial - whole);
    day = static_cast<std::int64_t>(whole);
    // Rounded half up, as llround does for a value that is never negative, without the library
    // call every date read would make: the part below one is taken off exactly and compared.
    const double scaled = frac * static_cast<double>(kMsPerDay);
    ms = static_cast<std::int64_t>(scaled);
    if (scaled - static_cast<double>(ms) >= 0.5) ++ms;
    // Example: 0.99999999999 scales to about 86399999.9999, rounds to 86400000, and becomes day 1
    // with ms 0.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        // A negative serial's day moves away from zero, matching the forward count of its
        // fraction.
        day += t.serial < 0 ? -1 : 1;
    }
}

// Mirrors Split, so for a negative day the fraction is taken off: Join(-1, 21600000) gives -1.25.
TDateTime Join(std::int64_t day, std::int64_t ms) {
    double frac = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
    double d = static_cast<double>(day);
    return TDateTime(d < 0 ? d - frac : d + frac);
}

[[noreturn]] void ThrowEncode() { throw EConvertError("Argumento inválido para codificação de data"); }

// Keeps the day of date and only the milliseconds of timeSource; the day of timeSource is dropped.
TDateTime WithTimeOf(TDateTime date, TDateTime timeSource) {
    std::int64_t d, ms, d2, ms2;
    Split(date, d, ms);
    Split(timeSource, d2, ms2);
    return Join(d, ms2);
}

}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero for a bad month, so IsValidDate rejects every day of it.
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

bool IsValidDate(int y, int m, int d) {
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

TDateTime EncodeDate(int y, int m, int d) {
    if (!IsValidDate(y, m, d)) ThrowEncode();
    return TDateTime(
        static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) + kUnixEpochSerial));
}

TDateTime EncodeTime(int h, int n, int s, int ms) {
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
        throw EConvertError("Argumento inválido para codificação de hora");
    // A time alone is a serial with day 0.
    return Join(0, ((h * 60LL + n) * 60 + s) * 1000 + ms);
}

TDateTime EncodeDateTime(int y, int m, int d, int h, int n, int s, int ms) {
    TDateTime date = EncodeDate(y, m, d);
    TDateTime time = EncodeTime(h, n, s, ms);
    return WithTimeOf(date, time);
}

void DecodeDate(TDateTime t, int& y, int& m, int& d) {
    std::int64_t day, ms;
    Split(t, day, ms);
    // The day is shifted from serial 0 to 1970 before the civil conversion.
    CivilFromDays(day - kUnixEpochSerial, y, m, d);
}

void DecodeTime(TDateTime t, int& h, int& n, int& s, int& ms) {
    std::int64_t day, msOfDay;
    Split(t, day, msOfDay);
    // Example: 45296789 ms gives 12:34:56.789.
    ms = static_cast<int>(msOfDay % 1000);
    s = static_cast<int>(msOfDay / 1000 % 60);
    n = static_cast<int>(msOfDay / 60000 % 60);
    h = static_cast<int>(msOfDay / 3600000);
}

int YearOf(TDateTime t) {
    int y, m, d;
    DecodeDate(t, y, m, d);
    return y;
}
int MonthOf(TDateTime t) {
    int y, m, d;
    DecodeDate(t, y, m, d);
    return m;
}
int DayOf(TDateTime t) {
    int y, m, d;
    DecodeDate(t, y, m, d);
    return d;
}

int DayOfWeek(TDateTime t) {
    std::int64_t day, ms;
    Split(t, day, ms);
    // Serial 0 (30/12/1899) was a Saturday (7).
    std::int64_t w = (day + 6) % 7;
    // The C++ % keeps the dividend's sign: day -7 gives -1, moved to 6, so the result is 7
    // (Saturday).
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

TDateTime DateOf(TDateTime t) {
    std::int64_t day, ms;
    Split(t, day, ms);
    // The time is dropped by day, not by truncation alone: -1.25 gives -1.0.
    return TDateTime(static_cast<double>(day));
}

TDateTime TimeOf(TDateTime t) {
    std::int64_t day, ms;
    Split(t, day, ms);
    return Join(0, ms);
}

bool HasTime(TDateTime t) {
    std::int64_t day, ms;
    Split(t, day, ms);
    return ms != 0;
}

TDateTime StartOfTheMonth(TDateTime t) {
    int y, m, d;
    DecodeDate(t, y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime LastDayOfMonth(TDateTime t) {
    int y, m, d;
    DecodeDate(t, y, m, d);
    return EncodeDate(y, m, DaysInMonth(y, m));
}

TDateTime EndOfTheMonth(TDateTime t) { return WithTimeOf(LastDayOfMonth(t), EncodeTime(23, 59, 59, 999)); }

TDateTime StartOfTheYear(TDateTime t) { return EncodeDate(YearOf(t), 1, 1); }

TDateTime EndOfTheYear(TDateTime t) { return EncodeDateTime(YearOf(t), 12, 31, 23, 59, 59, 999); }

TDateTime IncDay(TDateTime t, int days) {
    std::int64_t day, ms;
    Split(t, day, ms);
    return Join(day + days, ms);
}

TDateTime IncMonth(TDateTime t, int months) {
    int y, m, d;
    DecodeDate(t, y, m, d);
    // Months are counted from year 0. Example: 31/01/2024 plus 1 gives 2024 and February, then day
    // 31 is cut to 29.
    std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
    int ny = static_cast<int>(total / 12);
    int nm = static_cast<int>(total % 12) + 1;
    int nd = d < DaysInMonth(ny, nm) ? d : DaysInMonth(ny, nm);
    // The time of day of t is kept.
    return WithTimeOf(EncodeDate(ny, nm, nd), t);
}

TDateTime IncYear(TDateTime t, int years) { return IncMonth(t, years * 12); }

TDateTime NowDT() {
    // SOURCE_DATE_EPOCH, when it is an integer with no trailing text, fixes the clock in UTC
    // seconds. Anything else falls through to the system clock, which is read in local time.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        char* end = nullptr;
        long long secs = std::strtoll(epoch, &end, 10);
        if (end && *end == '\0')
            return Join(kUnixEpochSerial + secs / 86400 - (secs % 86400 < 0 ? 1 : 0),
                        ((secs % 86400 + 86400) % 86400) * 1000);
    }
    auto now = std::chrono::system_clock::now();
    std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // A leap second (tm_sec 60) is clamped, because EncodeTime rejects seconds above 59.
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ms));
}

TDateTime Today() { return DateOf(NowDT()); }

namespace {

// Reads exactly n digits at position at. It fails if they run past the end or if any byte is not a
// digit.
bool IsoDigits(const std::string& s, std::size_t at, std::size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

std::string DateTimeToIso(TDateTime t) {
    int y, m, d, h, n, sec, ms;
    DecodeDate(t, y, m, d);
    DecodeTime(t, h, n, sec, ms);
    char buf[40];
    // A midnight value is written as the date alone, which TryIsoToDateTime reads back with
    // hasTime false.
    if (h == 0 && n == 0 && sec == 0 && ms == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, h, n, sec, ms);
    return buf;
}

// Accepts YYYY-MM-DD, then optionally ' ' or 'T' with HH:MM, then optionally :SS and a '.'
// followed by one or more digits. Any other trailing byte fails, and out is left untouched on
// failure.
bool TryIsoToDateTime(const std::string& s, TDateTime& out, bool* hasTime) {
    int y, m, d;
    if (s.size() < 10 || !IsoDigits(s, 0, 4, y) || s[4] != '-' || !IsoDigits(s, 5, 2, m) || s[7] != '-' ||
        !IsoDigits(s, 8, 2, d) || !IsValidDate(y, m, d))
        return false;
    double serial = EncodeDate(y, m, d).serial;
    bool timed = false;
    if (s.size() > 10) {
        int h, n, sec = 0;
        if ((s[10] != ' ' && s[10] != 'T') || !IsoDigits(s, 11, 2, h) || s.size() < 16 || s[13] != ':' ||
            !IsoDigits(s, 14, 2, n) || h > 23 || n > 59)
            return false;
        std::size_t i = 16;
        double frac = 0;
        if (i < s.size()) {
            if (s[i] != ':' || !IsoDigits(s, i + 1, 2, sec) || sec > 59) return false;
            i += 3;
            if (i < s.size()) {
                if (s[i] != '.' || i + 1 >= s.size()) return false;
                double scale = 0.1;
                for (++i; i < s.size(); ++i) {
                    if (s[i] < '0' || s[i] > '9') return false;
                    frac += (s[i] - '0') * scale;
                    scale /= 10;
                }
            }
        }
        // The fraction may have any number of digits and is rounded to the millisecond:
        // 00:00:00.0005 gives 1 ms.
        const double ms = std::round(((h * 60.0 + n) * 60.0 + sec + frac) * 1000.0);
        serial += ms / 86400000.0;
        // An explicit 00:00 still reports no time.
        timed = ms != 0;
    }
    out = TDateTime(serial);
    if (hasTime) *hasTime = timed;
    return true;
}

}  // namespace rtl
