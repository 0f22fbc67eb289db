// What the tests of both DACON statements share: the company of suite/tests/dacon_fixture.h
// (March 2024) built for each test, the amounts of its credits as both statements print them,
// the printed body, and the check that a failure passes with nothing printed and no hook left.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

#include "dacon_fixture.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace extrato_dacon_test {

using Linhas = std::vector<std::string>;

// Printed sections but the page header (1) and the column captions (10); the rule before the
// company total (9) shortened.
inline Linhas Corpo(const korm::TnrwReport& report) {
    Linhas v;
    for (const std::string& l : vael::testing::Lines(report.PageLog(), {1, 10}))
        v.push_back(l.rfind("9|", 0) == 0 ? "9|---" : l);
    return v;
}

// The fixture company, made afresh for each test.
class ExtratoDACON : public ::testing::Test {
protected:
    void SetUp() override { dacon_test::PreencherCreditos(db_); }
    vael::testing::FixtureDb db_;
};

// The seven amounts of each item (value, quota, appropriated, balance, base, PIS, COFINS), which
// also close each group of that one credit. Item 17: 120,00, 1st month of 12. Item 13: 2.400,00,
// rule 3, 1st of 24. Item 12: 5.000,00 on a base of 3.600,00, 2nd of its own 36. Item 11: 3rd of
// 12, 300,00 appropriated, in establishment 2 since 15/03. Item 14: company 2, 50,00 of 600,00.
inline const std::string f17 = "|120,00|10,00|10,00|110,00|120,00|0,17|0,76";
inline const std::string f13 = "|2.400,00|100,00|100,00|2.300,00|2.400,00|2,10|9,65";
inline const std::string f12 = "|5.000,00|100,00|200,00|3.400,00|3.600,00|2,10|9,65";
inline const std::string f11 = "|1.200,00|100,00|300,00|900,00|1.200,00|1,65|7,60";
inline const std::string f14 = "|600,00|50,00|50,00|550,00|600,00|0,83|3,80";
// Company 1: items 17, 13, 12 and 11.
inline const std::string fEmpresa1 = "|8.720,00|310,00|610,00|6.710,00|7.320,00|6,02|27,66";

// A parameter value that makes the run fail, and the failure's message.
struct Falha {
    const char* parametro;
    const char* valor;
    const char* mensagem;
};

// Each failure passes out of the statement T of the deliverable, with nothing printed and both
// hooks cleared.
template <class T>
void FalhasPassamSemGancho(const std::string& entrega, std::initializer_list<Falha> casos) {
    for (const Falha& c : casos) {
        SCOPED_TRACE(c.parametro);
        vael::testing::Params params = {{"pPeriodo", "15/03/2024"}};
        params[c.parametro] = c.valor;
        auto report = vael::testing::PrepareReport(entrega, params);
        try {
            vael::testing::Imprimir<T>(*report);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
        EXPECT_TRUE(report->PageLog().sections.empty());
        EXPECT_EQ(report->OnAfterSection, nullptr);
        EXPECT_EQ(report->OnBeforeSection, nullptr);
    }
}

}  // namespace extrato_dacon_test
