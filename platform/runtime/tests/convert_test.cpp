// Text conversions, the date serial and date arithmetic. Serials worked out by hand:
// 01/01/1900 = 2; 01/01/2000 = 2 + 100*365 + 24 leap days = 36526;
// 01/01/2024 = 36526 + 24*365 + 6 = 45292; 01/02/2024 = 45323; 29/02/2024 = 45351.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/format.h"

namespace {

using rtl::TDateTime;

// A value of nullopt means StrToInt must throw and StrToIntDef must give the default.
struct IntCase {
    const char* text;
    std::optional<int> value;  // nullopt: not an integer
};

TEST(Convert, IntegersStrictAndFallBack) {
    // The table expects leading blanks to be accepted but not trailing ones, a sign in front, and
    // the 32-bit range. The lowest value is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit an int.
    const IntCase cases[] = {
        {"01", 1},
        {" 5", 5},
        {"5 ", std::nullopt},
        {"1,2", std::nullopt},
        {"1-3", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"abc", std::nullopt},
        {"-7", -7},
        {"+3", 3},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", -2147483647 - 1},
        {"1.0", std::nullopt},
        {"0", 0},
    };
    for (const auto& c : cases) {
        if (c.value) {
            EXPECT_EQ(rtl::StrToInt(c.text), *c.value) << c.text;
        } else {
            EXPECT_THROW(rtl::StrToInt(c.text), rtl::EConvertError) << c.text;
        }
        // No valid case is 99, so the default shows only on failure.
        EXPECT_EQ(rtl::StrToIntDef(c.text, 99), c.value.value_or(99)) << c.text;
    }
    EXPECT_EQ(rtl::StrToInt64("9223372036854775807"), 9223372036854775807LL);
    EXPECT_THROW(rtl::StrToInt64("9223372036854775808"), rtl::EConvertError);
}

// The messages quote the text in single quotes, and the Portuguese wording must match exactly.
TEST(Convert, ErrorsNameTheText) {
    try {
        rtl::StrToInt("abc");
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' não é um valor inteiro válido");
    }
    try {
        // The text is well formed, but February 2024 has only 29 days.
        rtl::StrToDate("31/02/2024");
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_STREQ(e.what(), "'31/02/2024' não é uma data válida");
    }
}

struct FloatCase {
    const char* text;
    std::optional<double> value;
};

TEST(Convert, Floats) {
    // Comma is the decimal separator and dot groups thousands: "1.234.567" reads as grouping,
    // while "1234.56" with a single dot reads as a decimal point and "1.23,4" is rejected. Blanks
    // on both sides are accepted.
    const FloatCase cases[] = {
        {"1,5", 1.5},
        {"1.234,56", 1234.56},
        {"1234.56", 1234.56},
        {" -2,5 ", -2.5},
        {"1.234.567", 1234567},
        {"1e3", 1000},
        {",5", 0.5},
        {"12", 12},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.23,4", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.value) {
            EXPECT_DOUBLE_EQ(rtl::StrToFloat(c.text), *c.value) << c.text;
        } else {
            EXPECT_THROW(rtl::StrToFloat(c.text), rtl::EConvertError) << c.text;
        }
        EXPECT_DOUBLE_EQ(rtl::StrToFloatDef(c.text, 0), c.value.value_or(0)) << c.text;
    }
}

TEST(Convert, NumberTexts) {
    // The expected texts use a comma, print -0.0 as "0", use exponent form from 1e15 up and below
    // 0.0001, and round to fifteen significant digits, so 1/3 gives fifteen threes and 0.1 + 0.2
    // gives "0,3".
    const std::pair<double, const char*> cases[] = {
        {1234, "1234"},
        {1234.5, "1234,5"},
        {-0.25, "-0,25"},
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0,1"},
        {1e20, "1E20"},
        {0.00001, "1E-5"},
        {1.0 / 3, "0,333333333333333"},
        {123456789012345, "123456789012345"},
        // fifteen digits at most: the shortest digits; beyond: rounded to fifteen
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {-1.25e21, "-1,25E21"},
        {0.0001, "0,0001"},
        {0.000015, "1,5E-5"},
        {1234567.891, "1234567,891"},
        {100, "100"},
        {0.1 + 0.2, "0,3"},
        {123456789012345.6, "123456789012346"},
        {1e-300, "1E-300"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(rtl::FloatToStr(v), text) << v;
    EXPECT_EQ(rtl::IntToStr(-42), "-42");
}

struct DateCase {
    const char* text;
    // Serials count days from 30/12/1899.
    double serial;  // < 0: not a date
};

TEST(Dates, StrictParsing) {
    // 29/02/2000 is 59 days after 01/01/2000 (31 for January, then 28 more); 1900 is not a leap
    // year. A two-digit year 24 reads as 2024, blanks around the text are accepted, and a time
    // part is not.
    const DateCase cases[] = {
        {"30/12/1899", 0},
        {"01/01/1900", 2},
        {"01/01/2000", 36526},
        {"29/02/2024", 45351},
        {"1/2/2024", 45323},
        {"01/02/24", 45323},
        {" 01/02/2024 ", 45323},
        {"29/02/2000", 36526 + 59},
        {"31/02/2024", -1},
        {"29/02/2023", -1},
        {"29/02/1900", -1},
        {"2024-01-31", -1},
        {"", -1},
        {"abc", -1},
        {"01/13/2024", -1},
        {"31/12/2024 10:00", -1},
        {"00/01/2024", -1},
        {"01/01/20245", -1},
    };
    for (const auto& c : cases) {
        // Starting at -99 means a success must actually write t.
        TDateTime t(-99);
        bool ok = rtl::TryStrToDate(c.text, t);
        EXPECT_EQ(ok, c.serial >= 0) << c.text;
        if (c.serial >= 0) {
            EXPECT_EQ(t.serial, c.serial) << c.text;
            EXPECT_EQ(rtl::StrToDate(c.text).serial, c.serial) << c.text;
        } else {
            EXPECT_THROW(rtl::StrToDate(c.text), rtl::EConvertError) << c.text;
            // The default, serial 1, is returned unchanged for every invalid text.
            EXPECT_EQ(rtl::StrToDateDef(c.text, TDateTime(1)).serial, 1) << c.text;
        }
    }
}

TEST(Dates, SerialZeroAndTexts) {
    EXPECT_EQ(rtl::DateToStr(TDateTime(0)), "30/12/1899");
    EXPECT_EQ(rtl::FormatDateTime("mm/yyyy", TDateTime(0)), "12/1899");
    EXPECT_EQ(rtl::DateToStr(TDateTime(1)), "31/12/1899");
    EXPECT_EQ(rtl::DateToStr(rtl::StrToDate("05/03/2024")), "05/03/2024");
    // Years below 1000 are padded to four digits.
    EXPECT_EQ(rtl::DateToStr(rtl::EncodeDate(10, 7, 4)), "04/07/0010");
    EXPECT_EQ(rtl::DateToStr(rtl::EncodeDate(9999, 12, 31)), "31/12/9999");
    TDateTime t = rtl::EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    EXPECT_EQ(rtl::DateTimeToStr(t), "05/03/2024 14:07:09");
    // A serial with no fraction prints without a time.
    EXPECT_EQ(rtl::DateTimeToStr(TDateTime(45351)), "29/02/2024");
    EXPECT_EQ(rtl::FormatDateTime("hh:mm", t), "14:07");  // m after h reads as minutes
    EXPECT_EQ(rtl::FormatDateTime("d/m/yy", TDateTime(45323)), "1/2/24");
    EXPECT_EQ(rtl::FormatDateTime("dddd, d 'de' mmmm", TDateTime(45323)), "quinta-feira, 1 de fevereiro");
    EXPECT_EQ(rtl::DateTimeToStr(rtl::StrToDateTime("05/03/2024 14:07")), "05/03/2024 14:07:00");
    EXPECT_THROW(rtl::StrToDateTime("05/03/2024 25:00"), rtl::EConvertError);
    // A negative serial counts its fraction forwards from its day: -1.25 is 29/12/1899 06:00.
    EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy hh:nn", TDateTime(-1.25)), "29/12/1899 06:00");
}

TEST(Dates, MonthEdgesAndArithmetic) {
    const TDateTime midday(45351.5);  // 29/02/2024 12:00
    // The end of the month is its last millisecond, 45351 + 86399999/86400000; 45351.99998 lies
    // about 1.7 s before midnight, so the bounds hold it in the final seconds.
    TDateTime end = rtl::EndOfTheMonth(midday);
    EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", end), "29/02/2024 23:59:59.999");
    EXPECT_LT(end, TDateTime(45352));
    EXPECT_GT(end, TDateTime(45351.99998));
    // 45323.7 is 01/02/2024 16:48; the result keeps no time part.
    EXPECT_EQ(rtl::LastDayOfMonth(TDateTime(45323.7)).serial, 45351);
    EXPECT_FALSE(rtl::HasTime(rtl::LastDayOfMonth(midday)));
    EXPECT_EQ(rtl::StartOfTheMonth(midday).serial, 45323);
    EXPECT_EQ(rtl::StartOfTheYear(midday).serial, 45292);
    EXPECT_EQ(rtl::DateOf(midday).serial, 45351);
    EXPECT_TRUE(rtl::HasTime(midday));
    EXPECT_EQ(rtl::DateToStr(rtl::IncDay(midday, 1)), "01/03/2024");
    // The day is clamped to the length of the target month: 31/01 + 1 gives 29/02 in 2024, and
    // 31/03/2023 − 1 gives 28/02. Adding a month to December rolls over into the next year.
    EXPECT_EQ(rtl::DateToStr(rtl::IncMonth(rtl::StrToDate("31/01/2024"), 1)), "29/02/2024");
    EXPECT_EQ(rtl::DateToStr(rtl::IncMonth(rtl::StrToDate("31/03/2023"), -1)), "28/02/2023");
    EXPECT_EQ(rtl::DateToStr(rtl::IncMonth(rtl::StrToDate("15/12/2023"), 1)), "15/01/2024");
    EXPECT_EQ(rtl::MonthOf(midday), 2);
    EXPECT_EQ(rtl::YearOf(midday), 2024);
    EXPECT_EQ(rtl::DayOf(midday), 29);
    // Sunday is 1, so Saturday is 7.
    EXPECT_EQ(rtl::DayOfWeek(TDateTime(0)), 7);  // 30/12/1899 was a Saturday

    // 1900 and 2100 are century years without a leap day; 2000 is divisible by 400 and keeps its
    // leap day.
    const int months[][3] = {{2024, 2, 29}, {2023, 2, 28},  {1900, 2, 28}, {2000, 2, 29},
                             {2023, 4, 30}, {2023, 12, 31}, {2100, 2, 28}};
    for (const auto& m : months) EXPECT_EQ(rtl::DaysInMonth(m[0], m[1]), m[2]) << m[0] << "-" << m[1];
    EXPECT_THROW(rtl::EncodeDate(2023, 2, 29), rtl::EConvertError);
    EXPECT_THROW(rtl::EncodeDate(2023, 13, 1), rtl::EConvertError);
}

TEST(Dates, IsoTexts) {
    // Serial 45322 is 31/01/2024; 0.5 is noon; 23:59:59.999 is the last moment of a day.
    const double lastMoment = (86400000.0 - 1) / 86400000.0;
    struct Case {
        const char* text;
        bool ok;
        double serial;
        bool hasTime;
        const char* back;
    };
    const Case cases[] = {
        {"2024-01-31", true, 45322, false, "2024-01-31"},
        {"2024-01-31 12:00", true, 45322.5, true, "2024-01-31 12:00:00.000"},
        {"2024-01-31T12:00:00", true, 45322.5, true, "2024-01-31 12:00:00.000"},
        {"2024-01-31 23:59:59.999", true, 45322 + lastMoment, true, "2024-01-31 23:59:59.999"},
        {"2024-01-31 00:00:00.000", true, 45322, false, "2024-01-31"},
        {"1899-12-30", true, 0, false, "1899-12-30"},
        {"2024-02-30", false, 0, false, nullptr},
        {" 2024-01-31", false, 0, false, nullptr},
        {"2024-01-31 24:00", false, 0, false, nullptr},
        {"31/01/2024", false, 0, false, nullptr},
        {"", false, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        rtl::TDateTime t;
        // hasTime starts as the opposite of the expected value, so a call that never writes it
        // fails the check.
        bool hasTime = !c.hasTime;
        // ASSERT stops here, because the checks that follow read t.
        ASSERT_EQ(rtl::TryIsoToDateTime(c.text, t, &hasTime), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_NEAR(t.serial, c.serial, 1e-9) << c.text;
        EXPECT_EQ(hasTime, c.hasTime) << c.text;
        // A midnight time such as "00:00:00.000" reports no time and prints back as a date alone.
        EXPECT_EQ(rtl::DateTimeToIso(t), c.back) << c.text;
    }
}

TEST(Dates, TodayFollowsSourceDateEpoch) {
    ::setenv("SOURCE_DATE_EPOCH", "90000", 1);  // 02/01/1970 01:00 UTC
    // 90000 s is one day and one hour; 01/01/1970 is serial 25569, so today is 25570.
    EXPECT_EQ(rtl::Today().serial, 25570);
    EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy hh:nn", rtl::NowDT()), "02/01/1970 01:00");
    ::unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_GT(rtl::Today().serial, 45292);  // a real clock is past 2024
}

TEST(Variants, Readers) {
    using rtl::Variant;
    EXPECT_EQ(rtl::VarToStr(Variant()), "");
    EXPECT_EQ(rtl::VarToStr(Variant(1234.5)), "1234,5");
    EXPECT_EQ(rtl::VarToStr(Variant(7)), "7");
    EXPECT_EQ(rtl::VarToStr(Variant(TDateTime(45351))), "29/02/2024");
    // Null reads as "", 0, serial 0 and false; 2.5 rounds to 3. An array fails with EInvalidCast,
    // not EConvertError.
    EXPECT_EQ(rtl::VarToInt(Variant()), 0);
    EXPECT_EQ(rtl::VarToInt(Variant("12")), 12);
    EXPECT_EQ(rtl::VarToInt(Variant(2.5)), 3);
    EXPECT_THROW(rtl::VarToInt(Variant("x")), rtl::EConvertError);
    EXPECT_THROW(rtl::VarToInt(rtl::VarArrayOf({1, 2})), rtl::EInvalidCast);
    EXPECT_DOUBLE_EQ(rtl::VarToFloat(Variant("1,5")), 1.5);
    EXPECT_EQ(rtl::VarToDateTime(Variant("29/02/2024")).serial, 45351);
    EXPECT_EQ(rtl::VarToDateTime(Variant()).serial, 0);
    EXPECT_TRUE(rtl::VarToBool(Variant("1")));
    EXPECT_FALSE(rtl::VarToBool(Variant("false")));
    EXPECT_FALSE(rtl::VarToBool(Variant()));
}

}  // namespace
