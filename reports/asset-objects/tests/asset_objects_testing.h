// Test helpers that the tests of every asset-object family use: the fixture that builds a test
// program's company once, the main query replaced by chosen rows, and the checks of a refused run
// and of a deliverable's plug-in. The families' own company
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
#include "testing/report_run.h"

namespace asset_objects_test {

using Lines = std::vector<std::string>;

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

// Runs T on the prepared report and expects the run to raise `message` and to leave no
// after-section hook behind.
template <class T>
void ExpectRefusal(korm::TnrwReport& report, const std::string& message) {
    try {
        vael::testing::Imprimir<T>(report);
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_EQ(report.OnAfterSection, nullptr);
}

// Prints the deliverable `nome` through its plug-in and through T on the same parameters and
// expects the plug-in to register `classe` and to print the same body. Returns that body.
template <class T>
Lines ExpectPluginPrintsAsClass(const char* nome, const char* classe, const vael::testing::Params& params,
                                Lines (*body)(const korm::TnrwReport&)) {
    vael::testing::Plugin plugin(nome);
    EXPECT_STREQ(plugin.Class()->name, classe);
    auto viaPlugin = vael::testing::PrepareReport(nome, params);
    plugin.Imprimir(*viaPlugin);
    auto direct = vael::testing::PrepareReport(nome, params);
    vael::testing::Imprimir<T>(*direct);
    const Lines impresso = body(*direct);
    EXPECT_EQ(body(*viaPlugin), impresso);
    return impresso;
}

}  // namespace asset_objects_test
