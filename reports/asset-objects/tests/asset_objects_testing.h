// Test helpers that the tests of every asset-object family use: the fixture that builds a test
// program's company once, and the main query replaced by chosen rows. The families' own company
// databases are headers in their tests/ folders.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dataset/dataset.h"
#include "engine/report.h"
#include "testing/fixture_db.h"

namespace asset_objects_test {

// The company of a test program, built by `Insert` once for all its tests.
template <void (*Insert)(vael::testing::FixtureDb&)>
class EmpresaDoPrograma : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db_ = std::make_unique<vael::testing::FixtureDb>();
        Insert(*db_);
    }
    static void TearDownTestSuite() { db_.reset(); }

    static inline std::unique_ptr<vael::testing::FixtureDb> db_;
};

// Replaces the main query with rows (company, establishment, nickname) in the given order.
inline void SetRows(korm::TnrwReport& report, const std::vector<std::tuple<int, int, std::string>>& rows) {
    auto q = std::make_unique<korm::TnClientDataSet>();
    q->FieldDefs().Add("CODIGOEMPRESA", korm::TFieldType::ftInteger);
    q->FieldDefs().Add("CODIGOESTAB", korm::TFieldType::ftInteger);
    q->FieldDefs().Add("APELIDOESTAB", korm::TFieldType::ftString, 20);
    q->CreateDataSet();
    for (const auto& [emp, estab, apelido] : rows) {
        q->Append();
        q->FieldByName("CODIGOEMPRESA").SetAsInteger(emp);
        q->FieldByName("CODIGOESTAB").SetAsInteger(estab);
        q->FieldByName("APELIDOESTAB").SetAsString(apelido);
        q->Post();
    }
    q->First();
    report.AdoptQuery(std::move(q));
}

}  // namespace asset_objects_test
