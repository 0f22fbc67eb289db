// Number formatting and money rounding. Every expected text below is worked out from the
// pattern rules by hand: pt-BR separators, halves rounded away from zero on the decimal value.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "runtime/datetime.h"
#include "runtime/format.h"

namespace {

struct FloatCase {
    const char* pattern;
    double value;
    const char* expected;
};

const FloatCase kFloatCases[] = {
    // money
    {"#,##0.00", 0, "0,00"},
    {"#,##0.00", 1234.5, "1.234,50"},
    {"#,##0.00", -1234.5, "-1.234,50"},
    {"#,##0.00", 1234567.891, "1.234.567,89"},
    {"#,##0.00", 999.995, "1.000,00"},
    {"#,##0.00", 2.675, "2,68"},
    {"#,##0.00", -2.675, "-2,68"},
    {"#,##0.00", 0.005, "0,01"},
    {"#,##0.00", -0.005, "-0,01"},
    {"#,##0.00", -0.004, "0,00"},
    {"#,##0.00", -1e-12, "0,00"},
    {"#,##0.00", 123456789012.34, "123.456.789.012,34"},
    {"#,##0.00", 1e15, "1.000.000.000.000.000,00"},
    {"#,##0.00", 12, "12,00"},
    // quantities
    {"#,##0", 0, "0"},
    {"#,##0", 999, "999"},
    {"#,##0", 1000, "1.000"},
    {"#,##0", 1234.5, "1.235"},
    {"#,##0", -1234.5, "-1.235"},
    {"#,##0", -0.4, "0"},
    // zero-padded codes
    {"0000000000", 0, "0000000000"},
    {"0000000000", 123, "0000000123"},
    {"0000000000", -5, "-0000000005"},
    {"0000000000", 7.5, "0000000008"},
    {"0000000000", 12345678901, "12345678901"},
    {"000000", 42, "000042"},
    {"000000", 12.4, "000012"},
    {"000000", 1234567, "1234567"},
    {"0000", 0, "0000"},
    {"0000", 7, "0007"},
    {"0000", 12345, "12345"},
    // the percent sign is plain text and does not scale
    {"0.00 %", 0, "0,00 %"},
    {"0.00 %", 12.5, "12,50 %"},
    {"0.00 %", 0.125, "0,13 %"},
    {"0.00 %", -3.456, "-3,46 %"},
    {"0.00 %", 100, "100,00 %"},
    // rates
    {"##0.00", 0, "0,00"},
    {"##0.00", 5, "5,00"},
    {"##0.00", -0.5, "-0,50"},
    {"##0.00", 1234.5, "1234,50"},
    {"###,###,##0.00", 0, "0,00"},
    {"###,###,##0.00", -1000, "-1.000,00"},
    {"###,###,##0.00", 1234567.8, "1.234.567,80"},
    {"###,###,##0.00", 9876543210.12, "9.876.543.210,12"},
    {"0.00", 3.14159, "3,14"},
    {"0.00", 1.005, "1,01"},
    {"0.00", -0.001, "0,00"},
    {"0.00", 10, "10,00"},
    // general features: optional decimals, sections, quoted text, empty pattern
    {"0.##", 1, "1"},
    {"0.##", 1.5, "1,5"},
    {"0.00;(0.00);zero", -5, "(5,00)"},
    {"0.00;(0.00);zero", 0.001, "zero"},
    {"0.00;(0.00);zero", 2, "2,00"},
    {"0.00;(0.00)", -0.001, "0,00"},
    {"0.00;(0.00)", -0.5, "(0,50)"},
    {"\"R$ \"#,##0.00", 5, "R$ 5,00"},
    {"", 1234.5, "1234,5"},
    // the shortest decimal text decides a half, whatever binary value lies just below it
    {"#,##0.00", 0.615, "0,62"},
    {"#,##0.00", 1.115, "1,12"},
    {"#,##0.00", 8.345, "8,35"},
    {"#,##0.00", 123456.785, "123.456,79"},
    {"#,##0.00", -999999.995, "-1.000.000,00"},
    // many significant digits (a running sum), integers past 2^52, tiny values
    {"0.0000000000000000", 0.1 + 0.2, "0,3000000000000000"},
    {"#,##0", 4503599627370497.0, "4.503.599.627.370.497"},
    {"0.00", 1e-7, "0,00"},
    {"0.0000000", 1.5e-7, "0,0000002"},
};

TEST(FormatFloat, Patterns) {
    for (const auto& c : kFloatCases)
        EXPECT_EQ(rtl::FormatFloat(c.pattern, c.value), c.expected) << c.pattern << " with " << c.value;
    // Pictures are kept once parsed: the same cases again, in the other order, and each one
    // right after a different picture, still give their own texts.
    for (auto it = std::rbegin(kFloatCases); it != std::rend(kFloatCases); ++it) {
        EXPECT_EQ(rtl::FormatFloat(it->pattern, it->value), it->expected) << it->pattern << " with " << it->value;
        EXPECT_EQ(rtl::FormatFloat("0.0", 1), "1,0");
    }
    // An empty negative section leaves negatives to the first one.
    EXPECT_EQ(rtl::FormatFloat("0.00;;zero", -5), "-5,00");
    EXPECT_EQ(rtl::FormatFloat("0.00;;zero", 0), "zero");
}

TEST(FormatFloat, ManyPictures) {
    // More distinct pictures than are kept: k zeros pad 7 to k digits, every round.
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 1; k <= 100; ++k)
            EXPECT_EQ(rtl::FormatFloat(std::string(k, '0'), 7), std::string(k - 1, '0') + "7") << k;
}

struct DateCase {
    const char* pattern;
    const char* expected;
};

// 05/03/2024 (a Tuesday) 14:07:09.045.
const DateCase kDateCases[] = {
    {"dd/mm/yyyy", "05/03/2024"},
    {"d/m/yy", "5/3/24"},
    {"mm/yyyy", "03/2024"},
    {"yyyy-mm-dd", "2024-03-05"},
    {"hh:mm", "14:07"},  // "m" after an hour is minutes
    {"HH:MM", "14:07"},
    {"hh'h'mm", "14h07"},      // quoted text between keeps the hour before it
    {"hh dd mm", "14 05 03"},  // the day in between makes "mm" the month again
    {"mm hh", "03 14"},
    {"hh:nn:ss.zzz", "14:07:09.045"},
    {"h:n:s.z", "14:7:9.45"},
    {"ddd, dd 'de' mmm", "ter, 05 de mar"},
    {"dddd, d \"de\" mmmm \"de\" yyyy", "terça-feira, 5 de março de 2024"},
};

TEST(FormatDateTime, Pictures) {
    const rtl::TDateTime t = rtl::EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    for (const auto& c : kDateCases) EXPECT_EQ(rtl::FormatDateTime(c.pattern, t), c.expected) << c.pattern;
    // Kept pictures still give their own texts in another order and after another picture.
    for (auto it = std::rbegin(kDateCases); it != std::rend(kDateCases); ++it) {
        EXPECT_EQ(rtl::FormatDateTime(it->pattern, t), it->expected) << it->pattern;
        EXPECT_EQ(rtl::FormatDateTime("yyyy", t), "2024");
    }
    // More distinct pictures than are kept.
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 0; k < 100; ++k)
            EXPECT_EQ(rtl::FormatDateTime(std::string(k, '-') + "dd", t), std::string(k, '-') + "05") << k;
}

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

TEST(RoundHalfAway, RoundsTheDecimalValue) {
    const RoundCase cases[] = {
        {2.675, 2, 2.68},        {-2.675, 2, -2.68}, {1.005, 2, 1.01}, {0.5, 0, 1.0}, {-0.5, 0, -1.0},    {2.5, 0, 3.0},
        {1234.5678, 2, 1234.57}, {0.0049, 2, 0.0},   {125, -1, 130.0}, {0.0, 2, 0.0}, {99.999, 2, 100.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtl::RoundHalfAway(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST(Money, SignAndComparisonUseCents) {
    EXPECT_EQ(rtl::MoneySign(100.10 - (50.05 + 50.05)), 0);
    EXPECT_EQ(rtl::MoneySign(-0.004), 0);
    EXPECT_EQ(rtl::MoneySign(-0.005), -1);
    EXPECT_EQ(rtl::MoneySign(0.01), 1);
    EXPECT_EQ(rtl::CompareMoney(100.10, 50.05 + 50.05), 0);
    EXPECT_EQ(rtl::CompareMoney(100.11, 50.05 + 50.05), 1);
    EXPECT_EQ(rtl::CompareMoney(0.1 + 0.2, 0.3), 0);
}

TEST(Format, OnlyPercentS) {
    EXPECT_EQ(rtl::Format("select %s from t where %s", {"a", "b = 1"}), "select a from t where b = 1");
    EXPECT_EQ(rtl::Format("%s", {"%s %d"}), "%s %d");  // arguments are never read as directives
    EXPECT_EQ(rtl::Format("100%% %s", {"x"}), "100% x");
    const std::pair<const char*, std::vector<std::string>> bad[] = {
        {"%s %s", {"a"}},
        {"%s", {"a", "b"}},
        {"%d", {"1"}},
        {"50%", {}},
    };
    for (const auto& [pattern, args] : bad) EXPECT_THROW(rtl::Format(pattern, args), rtl::EConvertError) << pattern;
}

TEST(IntToHex, UpperCasePadded) {
    EXPECT_EQ(rtl::IntToHex(0xDEADBEEFu, 8), "DEADBEEF");
    EXPECT_EQ(rtl::IntToHex(255, 8), "000000FF");
    EXPECT_EQ(rtl::IntToHex(0x1F, 1), "1F");
    EXPECT_EQ(rtl::IntToHex(0, 2), "00");
}

}  // namespace
