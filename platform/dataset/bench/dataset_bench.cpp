// Dataset speed and memory at report scale: 1,000,000 rows of 10 numeric columns, and 1,000,000
// rows of texts loaded cell by cell as the database backends do.
// Memory counters are bytes per row: peak resident size of the whole process, and the growth
// of the resident size while the rows were loaded.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

// N: a scattered number; T: a description of 30 to 60 bytes; K: a short code.
void FillTexts(TnClientDataSet& ds) {
    ds.LoadBegin({{"N", TFieldType::ftInteger}, {"T", TFieldType::ftString}, {"K", TFieldType::ftString}});
    std::string t, k;
    for (int i = 0; i < kRows; ++i) {
        ds.LoadAddRow();
        ds.LoadInt(0, (static_cast<long long>(i) * 7919) % kRows);
        t = "Bem patrimonial " + std::to_string(i) + " da conta " + std::string(static_cast<std::size_t>(i % 31), 'x');
        k = "C" + std::to_string(i % 5000);
        ds.LoadText(1, t);
        ds.LoadText(2, k);
    }
    ds.LoadEnd();
}

void BM_LoadTexts(benchmark::State& state) {
    for (auto _ : state) {
        TnClientDataSet ds;
        FillTexts(ds);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LoadTexts)->Unit(benchmark::kMillisecond);

// A report's loop: every row in the order of an index on a scattered number, reading two texts.
void BM_TextWalkInIndexOrder(benchmark::State& state) {
    TnClientDataSet ds;
    FillTexts(ds);
    ds.SetIndexFieldNames("N");
    TField& t = ds.FieldByName("T");
    TField& k = ds.FieldByName("K");
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (ds.First(); !ds.Eof(); ds.Next()) bytes += t.AsStringView().size() + k.AsStringView().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TextWalkInIndexOrder)->Unit(benchmark::kMillisecond);

// An index on a text column over the same rows.
void BM_IndexOnText(benchmark::State& state) {
    TnClientDataSet ds;
    FillTexts(ds);
    vael::bench::TimeIndex(state, ds, "K;T", kRows);
}
BENCHMARK(BM_IndexOnText)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
