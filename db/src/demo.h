// The demo company database: two companies with their charts, trees, assets, items, charges,
// write-offs, transfers, agglutinations, documents, accounting tables and PIS/COFINS credits.
// Deterministic: the same seed and scale give the same rows in the same order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "schema.h"
#include "sink.h"

namespace demodb {

struct Options {
    int scale = 1;                                // multiplies the assets and items of every establishment
    std::uint64_t seed = 1;                       // seed of the pseudo-random choices
    std::function<void(const std::string&)> log;  // progress lines, when set
};

// The period the demo covers: monthly charges run from January 2022 to December 2024; assets
// acquired before 2022 arrive with their accumulated charges as an opening value.
constexpr int kFirstYear = 2022;
constexpr int kLastYear = 2024;

// Writes every table through the sink: tables first, rows, then indexes and statistics.
void Generate(Sink& sink, const SchemaStatements& schema, const Options& options);

// Creates the database at target (a SQLite file path, or a PostgreSQL URI / key=value text).
// On failure nothing is left behind (the SQLite file is removed, the PostgreSQL transaction rolled
// back) and Error is thrown. Returns the number of rows written per table.
std::map<std::string, std::int64_t> CreateDemoDatabase(const std::string& target, const Options& options,
                                                       bool overwrite);

}  // namespace demodb
