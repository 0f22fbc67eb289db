// Loads 1,000,000 rows of 10 columns from a SQLite file (made here once) into a
// TnClientDataSet through ExecutarSQL; reports the time and the peak resident memory per row.
// Then, on that loaded result: an index on two fields, 100,000 FindKey calls, a range walk and
// a filtered walk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dataaccess/sql.h"
#include "testing/memory.h"
#include "walks.h"

namespace {

// 1,000,000 rows.
constexpr int kRows = 1000000;

// The process id in the file name keeps concurrent runs from sharing a file, and any stale file is
// removed first.
std::string MakeFile() {
    const auto path = std::filesystem::temp_directory_path() / ("vael_da_bench_" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // "begin" runs in the same call as the table creation, so every insert below is one
    // transaction, committed after the loop.
    sqlite3_exec(db,
                 "create table bem (codigoempresa integer, codigoestab integer, numerobem integer, adicao integer, "
                 "contactb integer, tipo smallint, valor numeric(15,2), encargo numeric(15,2), taxa numeric(9,4), "
                 "dataaquisicao date); begin",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // One prepared statement is reused for every row. Reset rewinds it, and each row binds all ten
    // parameters again.
    sqlite3_prepare_v2(db, "insert into bem values (?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < kRows; ++i) {
        sqlite3_bind_int(st, 1, 1 + i % 3);
        // The values cycle: company 1 to 3, establishment 1 to 17, and account 1100 to 1349 (250
        // accounts). Asset number equals i, so each row's key is unique.
        sqlite3_bind_int(st, 2, 1 + i % 17);
        sqlite3_bind_int(st, 3, i);
        sqlite3_bind_int(st, 4, i % 5);
        sqlite3_bind_int(st, 5, 1100 + i % 250);
        sqlite3_bind_int(st, 6, 1 + i % 2);
        sqlite3_bind_double(st, 7, 1000.25 + i % 1000);
        sqlite3_bind_double(st, 8, 10.5 + i % 100);
        sqlite3_bind_double(st, 9, 0.1);
        char date[16];
        // For i = 0 the date is "2010-01-01". Years run from 2010 to 2023 and days from 1 to 28,
        // so every date is valid.
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 10 + i % 14, 1 + i % 12, 1 + i % 28);
        sqlite3_bind_text(st, 10, date, -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path.string();
}

void BM_LoadFromSQLite(benchmark::State& state) {
    // The static makes the file only once, however often the benchmark function is called.
    static const std::string path = MakeFile();
    // ExecutarSQL is called below with only its SQL, so it reads through this default connection.
    korm::SetDefaultConnection(korm::OpenConnection(path));
    // Memory is measured from here, so the per-row figure counts only what loading adds.
    const double rssBefore = vael::testing::CurrentRssBytes();
    for (auto _ : state) {
        korm::TnClientDataSet* ds = korm::ExecutarSQL("select * from bem");
        if (ds->RecordCount() != kRows) state.SkipWithError("wrong row count");
        korm::DestruirSQL(ds);
    }
    const double peak = vael::testing::PeakRssBytes();
    state.counters["rows"] = kRows;
    state.counters["peak_rss_bytes_per_row"] = (peak - rssBefore) / kRows;
    // Inverting the rows-per-time rate gives time per row.
    state.counters["ns_per_row"] =
        benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The default connection is released before the file it uses is removed.
    korm::SetDefaultConnection(nullptr);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadFromSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The result of one load, kept for the steps below.
korm::TnClientDataSet& Loaded() {
    // A lambda-initialised static makes the file, loads it once on first use through its own
    // connection, and removes the file. The four benchmarks below then share this one dataset.
    static korm::TnClientDataSet* ds = [] {
        const std::string path = MakeFile();
        auto conn = korm::OpenConnection(path);
        korm::TnClientDataSet* d = korm::ExecutarSQL("select * from bem", {}, false, false, -1, "", conn.get());
        std::filesystem::remove(path);
        return d;
    }();
    return *ds;
}

void BM_IndexTwoFields(benchmark::State& state) {
    vael::bench::TimeIndex(state, Loaded(), "CONTACTB;NUMEROBEM", kRows);
}
BENCHMARK(BM_IndexTwoFields)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindKey100k(benchmark::State& state) {
    vael::bench::TimeFindKeys(state, Loaded(), "CONTACTB;NUMEROBEM", [](int k) {
        // k × 7919 stays below 2^31 for k under 100,000 and spreads the lookups over the rows. The
        // key built is (1100 + row % 250, row), the values that row was inserted with.
        const int row = (k * 7919) % kRows;  // the row's own key, found
        return rtl::VariantArray{rtl::Variant(1100 + row % 250), rtl::Variant(static_cast<double>(row))};
    });
}
BENCHMARK(BM_FindKey100k)->Unit(benchmark::kMillisecond);

// Accounts 1100 to 1124 on the first index field cover 25 of the 250 accounts.
void BM_RangeWalk(benchmark::State& state) {
    // 25 of 250 accounts: a tenth.
    vael::bench::TimeRangeWalk(state, Loaded(), "CONTACTB;NUMEROBEM", {rtl::Variant(1100)}, {rtl::Variant(1124)},
                               "VALOR");
}
BENCHMARK(BM_RangeWalk)->Unit(benchmark::kMillisecond);

void BM_FilteredWalk(benchmark::State& state) {
    // Company 2 is every third row and tipo 1 every other row. The date matches its own cycle of
    // rows.
    vael::bench::TimeFilteredWalk(state, Loaded(), "(CODIGOEMPRESA = 2 and TIPO = 1) or DATAAQUISICAO = '2023-12-28'",
                                  "VALOR");
}
BENCHMARK(BM_FilteredWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
