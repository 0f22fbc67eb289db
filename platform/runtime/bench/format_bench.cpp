// Cost of the hot formatting paths: money text per printed cell and date text per row.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runtime/convert.h"
#include "runtime/format.h"

// Amounts as a database holds them: at most two decimals, the usual case of a report row.
static void BM_FormatFloatMoney(benchmark::State& state) {
    std::int64_t cents = -123456789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FormatFloat("#,##0.00", static_cast<double>(cents) / 100.0));
        cents += 7919;
    }
}
BENCHMARK(BM_FormatFloatMoney);

// Sums that carry binary noise in their last digits (a running total), the general path.
static void BM_FormatFloatMoneySums(benchmark::State& state) {
    double v = -1234567.891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FormatFloat("#,##0.00", v));
        v += 0.01;
    }
}
BENCHMARK(BM_FormatFloatMoneySums);

// A row formats its fields with two pictures in turn.
static void BM_FormatFloatTwoPictures(benchmark::State& state) {
    std::int64_t n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FormatFloat("000000", static_cast<double>(n)));
        benchmark::DoNotOptimize(rtl::FormatFloat("#,##0.00", static_cast<double>(n) / 100.0));
        n += 7919;
    }
}
BENCHMARK(BM_FormatFloatTwoPictures);

static void BM_FormatDateTime(benchmark::State& state) {
    double s = 45351.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FormatDateTime("dd/mm/yyyy hh:nn", rtl::TDateTime(s)));
        s += 1.25;
    }
}
BENCHMARK(BM_FormatDateTime);

static void BM_RoundHalfAway(benchmark::State& state) {
    double v = 2.675;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::RoundHalfAway(v, 2));
        v += 0.001;
    }
}
BENCHMARK(BM_RoundHalfAway);

// Dates of a century from 2024, the days a report prints (a plain count would soon pass the
// year 9999 and measure the picture path instead).
static void BM_DateToStr(benchmark::State& state) {
    int day = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::DateToStr(rtl::TDateTime(45351.0 + day)));
        day = day == 36524 ? 0 : day + 1;
    }
}
BENCHMARK(BM_DateToStr);

static void BM_StrToIntDef(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rtl::StrToIntDef("  12345", 0));
}
BENCHMARK(BM_StrToIntDef);

BENCHMARK_MAIN();
