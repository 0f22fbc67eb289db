// The timed dataset operations that both the in-memory and the loaded-from-SQLite benchmarks
// measure: an index on two fields, 100,000 FindKey calls, a range walk and a filtered walk.
// Each takes the dataset and the names and keys that fit its columns.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

#include "dataset/dataset.h"
#include "testing/memory.h"

namespace vael::bench {

inline void TimeIndex(benchmark::State& state, korm::TnClientDataSet& ds, const char* index, int rows) {
    for (auto _ : state) {
        ds.SetIndexFieldNames(index);
        state.PauseTiming();
        ds.SetIndexFieldNames("");
        state.ResumeTiming();
    }
    state.counters["peak_rss_bytes_per_row"] = vael::testing::PeakRssBytes() / rows;
}

// key(k) gives the k-th of the 100,000 keys looked up.
inline void TimeFindKeys(benchmark::State& state, korm::TnClientDataSet& ds, const char* index,
                         const std::function<rtl::VariantArray(int)>& key) {
    ds.SetIndexFieldNames(index);
    long found = 0;
    for (auto _ : state)
        for (int k = 0; k < 100'000; ++k) found += ds.FindKey(key(k));
    benchmark::DoNotOptimize(found);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

// Walks the rows of the range [from, to] summing one field.
inline void TimeRangeWalk(benchmark::State& state, korm::TnClientDataSet& ds, const char* index,
                          const rtl::VariantArray& from, const rtl::VariantArray& to, const char* field) {
    ds.SetIndexFieldNames(index);
    korm::TField& f = ds.FieldByName(field);
    for (auto _ : state) {
        double sum = 0;
        long rows = 0;
        ds.SetRange(from, to);
        for (; !ds.Eof(); ds.Next(), ++rows) sum += f.AsFloat();
        ds.CancelRange();
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = static_cast<double>(rows);
    }
}

// Walks the rows that pass the filter summing one field.
inline void TimeFilteredWalk(benchmark::State& state, korm::TnClientDataSet& ds, const char* filter,
                             const char* field) {
    ds.SetIndexFieldNames("");
    korm::TField& f = ds.FieldByName(field);
    for (auto _ : state) {
        ds.SetFilter(filter);
        ds.SetFiltered(true);
        double sum = 0;
        long rows = 0;
        for (ds.First(); !ds.Eof(); ds.Next(), ++rows) sum += f.AsFloat();
        ds.SetFiltered(false);
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = static_cast<double>(rows);
    }
}

}  // namespace vael::bench
