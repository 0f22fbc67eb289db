// Dataset speed and memory at report scale: 1,000,000 rows of 10 numeric columns.
// Memory counters are bytes per row: peak resident size of the whole process, and the growth
// of the resident size while the rows were loaded.
#include <benchmark/benchmark.h>

#include <memory>

#include "dataset/dataset.h"
#include "testing/memory.h"
#include "walks.h"

using namespace korm;
using rtl::Variant;

namespace {

constexpr int kRows = 1'000'000;

// A: 100,000 distinct codes in scattered order; B: 10 values; C: 0..999; D..J: floats.
std::vector<TFieldDef> Defs() {
    std::vector<TFieldDef> d = {
        {"A", TFieldType::ftInteger}, {"B", TFieldType::ftInteger}, {"C", TFieldType::ftLargeint}};
    for (char c = 'D'; c <= 'J'; ++c) d.push_back({std::string(1, c), TFieldType::ftFloat});
    return d;
}

void Fill(TnClientDataSet& ds) {
    ds.LoadBegin(Defs());
    Variant row[10];
    for (int i = 0; i < kRows; ++i) {
        row[0] = Variant(static_cast<long long>((static_cast<long long>(i) * 7919) % 100000));
        row[1] = Variant(i % 10);
        row[2] = Variant(i % 1000);
        for (int c = 3; c < 10; ++c) row[c] = Variant(static_cast<double>(i % 997) / 997.0 + c);
        ds.LoadRow(row);
    }
    ds.LoadEnd();
}

TnClientDataSet& Shared() {
    static std::unique_ptr<TnClientDataSet> ds = [] {
        auto p = std::make_unique<TnClientDataSet>();
        Fill(*p);
        return p;
    }();
    return *ds;
}

void BM_LoadRows(benchmark::State& state) {
    double before = vael::testing::CurrentRssBytes();
    for (auto _ : state) {
        TnClientDataSet ds;
        Fill(ds);
        state.PauseTiming();
        state.counters["rss_growth_bytes_per_row"] = (vael::testing::CurrentRssBytes() - before) / kRows;
        state.counters["peak_rss_bytes_per_row"] = vael::testing::PeakRssBytes() / kRows;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadRows)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_IndexTwoFields(benchmark::State& state) { vael::bench::TimeIndex(state, Shared(), "A;B", kRows); }
BENCHMARK(BM_IndexTwoFields)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindKey100k(benchmark::State& state) {
    vael::bench::TimeFindKeys(state, Shared(), "A;B", [](int k) {
        return rtl::VariantArray{Variant(static_cast<long long>((k * 37) % 100000)),
                                 Variant(static_cast<double>(k % 10))};
    });
}
BENCHMARK(BM_FindKey100k)->Unit(benchmark::kMillisecond);

void BM_RangeWalk(benchmark::State& state) {
    // A tenth of the rows.
    vael::bench::TimeRangeWalk(state, Shared(), "A;B", {Variant(20000)}, {Variant(29999)}, "D");
}
BENCHMARK(BM_RangeWalk)->Unit(benchmark::kMillisecond);

void BM_FilteredWalk(benchmark::State& state) {
    vael::bench::TimeFilteredWalk(state, Shared(), "(C < 100 and B = 3) or E > 4.99", "D");
}
BENCHMARK(BM_FilteredWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
