// A report's per-establishment reload: one query over a ledger-account list (integers, texts, a
// date, money) run for establishment after establishment into the same dataset with RefreshSQL,
// indexed on three integer fields as the asset lists are; then the walk over one result in
// index order reading every field.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dataaccess/sql.h"
#include "testing/memory.h"

namespace {

// Establishment e (1..4) holds 60,000 / e rows: 125,000 in all, as uneven as a real company.
constexpr int kEstabs = 4;
// Establishment e holds 60,000 / e rows: 60,000, 30,000, 20,000 and 15,000.
constexpr int kLargest = 60000;

// A multiplicative hash of the running code gives the values, so each run builds the same
// spread-out data without a random generator.
std::string MakeFile() {
    const auto path =
        std::filesystem::temp_directory_path() / ("vael_refresh_bench_" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "create table lcto (estab integer, codigo integer, conta integer, item integer, adicao integer, "
                 "nf integer, classif varchar(30), descrconta varchar(60), data date, descr varchar(80), "
                 "chapa varchar(20), valor numeric(15,2), quantidade integer, taxa numeric(9,4), "
                 "taxaconta numeric(9,4), tipo smallint, acumulado numeric(15,2)); begin",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "insert into lcto values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    // The code runs from 1 to 125,000 across all establishments, so it is unique in the table.
    int codigo = 0;
    for (int e = 1; e <= kEstabs; ++e)
        for (int i = 0; i < kLargest / e; ++i) {
            // Unsigned arithmetic wraps on overflow, and different bit ranges of h feed the
            // different columns.
            const unsigned h = static_cast<unsigned>(++codigo) * 2654435761u;
            // The account is one of 180, from 1100 to 1279.
            const int conta = 1100 + static_cast<int>(h % 180);
            char text[96];
            sqlite3_bind_int(st, 1, e);
            sqlite3_bind_int(st, 2, codigo);
            sqlite3_bind_int(st, 3, conta);
            sqlite3_bind_int(st, 4, static_cast<int>((h >> 8) % 5000));
            sqlite3_bind_int(st, 5, static_cast<int>((h >> 20) % 3));
            sqlite3_bind_int(st, 6, static_cast<int>(h % 99991));
            // One buffer is reused for every text column. SQLITE_TRANSIENT makes SQLite copy it
            // before the next snprintf overwrites it.
            std::snprintf(text, sizeof text, "1.2.3.%02d.%03d", conta % 97, conta);
            sqlite3_bind_text(st, 7, text, -1, SQLITE_TRANSIENT);
            std::snprintf(text, sizeof text, "Conta de imobilizado número %d", conta);
            sqlite3_bind_text(st, 8, text, -1, SQLITE_TRANSIENT);
            std::snprintf(text, sizeof text, "20%02u-%02u-%02u", 10 + h % 14, 1 + (h >> 4) % 12, 1 + (h >> 9) % 28);
            sqlite3_bind_text(st, 9, text, -1, SQLITE_TRANSIENT);
            std::snprintf(text, sizeof text, "Bem patrimonial de teste %u, adquirido para a filial %d", h % 100000, e);
            sqlite3_bind_text(st, 10, text, -1, SQLITE_TRANSIENT);
            std::snprintf(text, sizeof text, "CH-%06u", h % 1000000);
            sqlite3_bind_text(st, 11, text, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 12, static_cast<double>(h % 10000000) / 100.0);
            sqlite3_bind_int(st, 13, 1 + static_cast<int>(h % 3));
            sqlite3_bind_double(st, 14, 10.0);
            sqlite3_bind_double(st, 15, static_cast<double>(h % 2000) / 100.0);
            sqlite3_bind_int(st, 16, 1 + static_cast<int>(h % 4));
            sqlite3_bind_double(st, 17, static_cast<double>(h % 5000000) / 100.0);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    sqlite3_finalize(st);
    // The index on estab is built after the commit, so the per-establishment query finds its rows
    // through it.
    sqlite3_exec(db, "commit; create index lcto_estab on lcto (estab)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path.string();
}

// Sixteen columns, leaving out estab, which the :e parameter selects.
const char* const kSql =
    "select codigo, conta, item, adicao, nf, classif, descrconta, data, descr, chapa, valor, quantidade, taxa, "
    "taxaconta, tipo, acumulado from lcto where estab = :e";

// Members are initialised in declaration order, so the file exists before the connection opens it.
struct Company {
    std::string path = MakeFile();
    std::shared_ptr<korm::TConnection> conn = korm::OpenConnection(path);
    // The connection is closed before its file is removed.
    ~Company() {
        conn.reset();
        std::filesystem::remove(path);
    }
};

// Made on first use and destroyed at program exit, so every benchmark shares one file.
Company& TheCompany() {
    static Company c;
    return c;
}

// Every establishment once, into one dataset (the first by ExecutarSQL, as a report does).
void BM_RefreshPerEstablishment(benchmark::State& state) {
    Company& c = TheCompany();
    const double rssBefore = vael::testing::CurrentRssBytes();
    long rows = 0;
    // Each iteration recounts its rows from zero, so the total ends at 125,000.
    for (auto _ : state) {
        // The first establishment comes through ExecutarSQL, and the index is set before the
        // reloads that follow.
        korm::TnClientDataSet* ds = korm::ExecutarSQL(kSql, {1}, false, false, -1, "", c.conn.get());
        ds->SetIndexFieldNames("CONTA;ITEM;ADICAO");
        rows = ds->RecordCount();
        for (int e = 2; e <= kEstabs; ++e) {
            // Each later establishment is reloaded into the same dataset, keeping the index set on
            // it.
            korm::RefreshSQL(ds, {e}, true);
            rows += ds->RecordCount();
        }
        korm::DestruirSQL(ds);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["ns_per_row"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The growth is divided by the largest result's 60,000 rows, not by the total, since the
    // dataset holds one establishment at a time.
    state.counters["peak_rss_growth_bytes_per_row"] = (vael::testing::PeakRssBytes() - rssBefore) / kLargest;
}
BENCHMARK(BM_RefreshPerEstablishment)->Unit(benchmark::kMillisecond)->Iterations(5);

// The largest establishment walked in index order, every field read as a report does.
void BM_WalkIndexedReadingEveryField(benchmark::State& state) {
    Company& c = TheCompany();
    // Loading and indexing happen outside the timed loop, so only the walk is measured.
    korm::TnClientDataSet* ds = korm::ExecutarSQL(kSql, {1}, false, false, -1, "", c.conn.get());
    ds->SetIndexFieldNames("CONTA;ITEM;ADICAO");
    const int n = ds->FieldCount();
    for (auto _ : state) {
        double sum = 0;
        std::size_t chars = 0;
        for (ds->First(); !ds->Eof(); ds->Next())
            for (int f = 0; f < n; ++f) {
                korm::TField& field = ds->Fields(f);
                // Strings and dates are read as text and other fields as numbers. Both reads feed
                // totals that are kept alive below.
                if (field.DataType() == korm::TFieldType::ftString || field.DataType() == korm::TFieldType::ftDate)
                    chars += field.AsString().size();
                else
                    sum += field.AsFloat();
            }
        // Using the totals keeps the field reads from being optimised away.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    // The time is per row of establishment 1, the 60,000 rows walked.
    state.counters["ns_per_row"] =
        benchmark::Counter(kLargest, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The dataset is destroyed after the timed loop ends.
    korm::DestruirSQL(ds);
}
BENCHMARK(BM_WalkIndexedReadingEveryField)->Unit(benchmark::kMillisecond);

}  // namespace
