// FilterInterval over a million codes: the list a user pastes from a spreadsheet, in any order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dataaccess/interval.h"

namespace {

// Every other code (nothing to join), shuffled; or consecutive codes (one range), in order.
std::string CodeList(int count, bool scattered) {
    std::vector<std::int64_t> codes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) codes[static_cast<std::size_t>(i)] = scattered ? 2 * i + 1 : i + 1;
    if (scattered) std::shuffle(codes.begin(), codes.end(), std::mt19937(42));
    std::string text;
    for (std::int64_t c : codes) {
        if (!text.empty()) text += ',';
        text += std::to_string(c);
    }
    return text;
}

void BM_FilterInterval(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string text = CodeList(count, state.range(1) != 0);
    std::size_t length = 0;
    for (auto _ : state) {
        std::string cond = korm::FilterInterval("CODIGOESTAB", text, 1, true);
        length = cond.size();
        benchmark::DoNotOptimize(cond);
    }
    state.counters["codes"] = count;
    state.counters["sql_bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_FilterInterval)
    ->ArgNames({"codes", "scattered"})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
