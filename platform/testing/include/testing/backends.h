// Fixture tests that run on each backend: SQLite always, PostgreSQL when VAEL_TEST_PG names a
// server (skipped otherwise). Header-only, for test programs that link GoogleTest.
//
//   class MyTest : public vael::testing::BackendTest {
//       void Fill(vael::testing::FixtureDb& db) override { db.Insert(...); }
//   };
//   INSTANTIATE_TEST_SUITE_P(Backends, MyTest, vael::testing::AllBackends(), vael::testing::BackendName);
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/fixture_db.h"

namespace vael::testing {

class BackendTest : public ::testing::TestWithParam<FixtureDb::Backend> {
protected:
    void SetUp() override {
        if (GetParam() == FixtureDb::Backend::PostgreSQL && !FixtureDb::PostgresAvailable())
            GTEST_SKIP() << "VAEL_TEST_PG not set";
        db = std::make_unique<FixtureDb>(GetParam());
        Fill(*db);
    }

    // The test's company, inserted into the fresh database before each test.
    virtual void Fill(FixtureDb&) {}

    std::unique_ptr<FixtureDb> db;
};

// Both backends, as the values of a parameterised suite.
inline auto AllBackends() { return ::testing::Values(FixtureDb::Backend::SQLite, FixtureDb::Backend::PostgreSQL); }

// "SQLite" or "PostgreSQL": the suffix of each test's name.
inline std::string BackendName(const ::testing::TestParamInfo<FixtureDb::Backend>& info) {
    return info.param == FixtureDb::Backend::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace vael::testing
