// Every SELECT text the reports send (db/tests/report_queries.sql) must prepare and run against
// the company schema on SQLite and on PostgreSQL, with its placeholders bound to typed values and
// to nulls, and must give the same number of rows on both back-ends for the same demo data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "dataaccess/sql.h"
#include "dataaccess/sqltext.h"
#include "demo_databases.h"
#include "runtime/datetime.h"
#include "runtime/strings.h"
#include "testing/dirs.h"

namespace {

struct QueryBlock {
    std::string name;
    std::string sql;  // with its "%s" places filled
};

std::vector<QueryBlock> LoadQueries() {
    const std::string path = vael::testing::SourceDir() + "/db/tests/report_queries.sql";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("fixture not found: " + path);
    std::vector<QueryBlock> blocks;
    std::vector<std::string> fills;
    std::string line;
    bool open = false;
    while (std::getline(in, line)) {
        if (line.rfind("-- query: ", 0) == 0) {
            blocks.push_back({line.substr(10), {}});
            fills.clear();
            open = true;
        } else if (line.rfind("-- fill:", 0) == 0 && open) {
            std::string f = line.substr(8);
            if (!f.empty() && f[0] == ' ') f.erase(0, 1);
            for (std::size_t p; (p = f.find("\\r\\n")) != std::string::npos;) f.replace(p, 4, "\r\n");
            fills.push_back(f);
        } else if (open && !line.empty() && line.rfind("--", 0) != 0) {
            std::string sql = line;
            std::size_t next = 0;
            for (const auto& f : fills) {
                const std::size_t p = sql.find("%s", next);
                if (p == std::string::npos)
                    throw std::runtime_error("more fills than places in: " + blocks.back().name);
                sql.replace(p, 2, f);
                next = p + f.size();
            }
            if (sql.find("%s", next) != std::string::npos)
                throw std::runtime_error("a place without a fill in: " + blocks.back().name);
            blocks.back().sql = sql;
            open = false;
        }
    }
    return blocks;
}

// A sensible value per placeholder name: codes of the demo's first company and branch, codes the
// reports read from rows as floating-point values, the year 2024 as the period (its end as the
// last moment of December, as the month-end reports bind it).
rtl::Variant ValueFor(const std::string& name) {
    const std::string n = rtl::UpperCase(name);
    if (n == "PCODIGOEMPRESA" || n == "CODIGOEMPRESA" || n == "PEMPRESA") return 1;
    if (n == "PCODIGOESTAB" || n == "CODIGOESTAB") return 1;
    if (n == "PNUMEROBEM" || n == "PCODIGOBEM" || n == "PCODIGO") return 1.0;
    if (n == "POBJETO") return 1;
    if (n == "PTIPOCONFIGURACAO") return 1;
    if (n == "PDACONCREDITO") return 2;
    if (n == "PDATAINICIAL" || n == "PDATAINICIALPE2" || n == "PPERIODOINI") return rtl::EncodeDate(2024, 1, 1);
    if (n == "PDATAFINAL" || n == "PDATAFINALPE1" || n == "PDATAFINALPE2" || n == "DATAFINAL")
        return rtl::EndOfTheMonth(rtl::EncodeDate(2024, 12, 1));
    throw std::runtime_error("no test value for placeholder :" + name);
}

// One value per distinct placeholder name, in order of first occurrence.
rtl::VariantArray Values(const std::string& sql, bool nulls) {
    rtl::VariantArray values;
    std::vector<std::string> seen;
    for (const auto& name : korm::PlaceholderNames(sql)) {
        bool dup = false;
        for (const auto& s : seen) dup = dup || rtl::SameText(s, name);
        if (dup) continue;
        seen.push_back(name);
        values.push_back(nulls ? rtl::Variant() : ValueFor(name));
    }
    return values;
}

// Runs every block; returns the row count per block name.
std::map<std::string, int> RunAll(korm::TConnection& conn, bool nulls) {
    std::map<std::string, int> rows;
    for (const auto& q : LoadQueries()) {
        SCOPED_TRACE(q.name);
        try {
            korm::TnClientDataSet* ds =
                korm::ExecutarSQL(q.sql, Values(q.sql, nulls), false, false, -1, "", &conn, true);
            rows[q.name] = ds->RecordCount();
            korm::DestruirSQL(ds);
        } catch (const std::exception& e) {
            ADD_FAILURE() << conn.BackendName() << ": " << e.what();
        }
    }
    return rows;
}

class ReportQueries : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam() && demotest::PgDemo().empty()) GTEST_SKIP() << "VAEL_TEST_PG is not set";
    }
};

TEST(ReportQueryFixture, HoldsEveryTextWithItsPlacesFilled) {
    const auto blocks = LoadQueries();
    EXPECT_EQ(blocks.size(), 43u);
    for (const auto& b : blocks) EXPECT_FALSE(b.sql.empty()) << b.name;
}

TEST_P(ReportQueries, RunWithTypedValues) {
    auto conn = demotest::Open(GetParam());
    const auto rows = RunAll(*conn, false);
    // Counts worked out from the demo's fixed master data: one company header; the chart's eight
    // asset accounts (two synthetic, six analytic); the eleven cost centres and eleven locations;
    // two companies with branches; the three branches of company 1; ten history texts.
    EXPECT_EQ(rows.at("report header: company name and registration"), 1);
    EXPECT_EQ(rows.at("charges over the plan tree: zero items, accounts"), 8);
    EXPECT_EQ(rows.at("charges over the plan tree: zero items, cost centres"), 11);
    EXPECT_EQ(rows.at("charges over the plan tree: zero items, physical locations"), 11);
    EXPECT_EQ(rows.at("ledgers: companies with a branch (consolidated)"), 2);
    EXPECT_EQ(rows.at("ledgers: branches of the selected companies"), 3);
    EXPECT_EQ(rows.at("asset accounting table: history texts"), 10);
}

TEST_P(ReportQueries, RunWithNullValues) {
    auto conn = demotest::Open(GetParam());
    RunAll(*conn, true);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportQueries, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

TEST(ReportQueriesAcrossBackends, GiveTheSameRowCounts) {
    if (demotest::PgDemo().empty()) GTEST_SKIP() << "VAEL_TEST_PG is not set";
    auto lite = demotest::Open(false);
    auto pg = demotest::Open(true);
    const auto a = RunAll(*lite, false);
    const auto b = RunAll(*pg, false);
    ASSERT_EQ(a.size(), b.size());
    int nonEmpty = 0;
    for (const auto& [name, n] : a) {
        EXPECT_EQ(n, b.at(name)) << name;
        nonEmpty += n > 0;
    }
    // The demo is meant to make the reports print: most texts find rows for company 1 in 2024.
    EXPECT_GE(nonEmpty, 30);
}

}  // namespace
