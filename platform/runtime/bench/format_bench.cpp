// Cost of the hot formatting paths: money text per printed cell and date text per row.
#include <benchmark/benchmark.h>

#include "runtime/convert.h"
#include "runtime/format.h"

static void BM_FormatFloatMoney(benchmark::State& state) {
    double v = -1234567.891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FormatFloat("#,##0.00", v));
        v += 0.01;
    }
}
BENCHMARK(BM_FormatFloatMoney);

static void BM_RoundHalfAway(benchmark::State& state) {
    double v = 2.675;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::RoundHalfAway(v, 2));
        v += 0.001;
    }
}
BENCHMARK(BM_RoundHalfAway);

static void BM_DateToStr(benchmark::State& state) {
    double s = 45351;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::DateToStr(rtl::TDateTime(s)));
        s += 1;
    }
}
BENCHMARK(BM_DateToStr);

static void BM_StrToIntDef(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rtl::StrToIntDef("  12345", 0));
}
BENCHMARK(BM_StrToIntDef);

BENCHMARK_MAIN();
