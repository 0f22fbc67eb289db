// A company interval through vael-report: one run of the included-assets list over both demo
// companies prints each company under its own header with its own total, the same text on
// SQLite and PostgreSQL; "0" selects every establishment as the empty text does.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/demo_company.h"
#include "testing/process.h"

namespace fs = std::filesystem;

namespace {

class CompanyInterval : public testing::Test {
protected:
    static void SetUpTestSuite() { demo_ = std::make_unique<vael::testing::DemoCompany>("vael_company_interval_"); }
    static void TearDownTestSuite() { demo_.reset(); }

    static std::string Run(const std::string& db, const std::string& estab) {
        std::vector<std::string> argv{VAEL_REPORT_BIN,
                                      "run",
                                      "VaelORPatrimonioIncluido",
                                      "--param",
                                      "pCodigoEmpresa=1-2",
                                      "--param",
                                      "pCodigoEstab=" + estab,
                                      "--param",
                                      "pDataInicial=01/01/2020",
                                      "--param",
                                      "pDataFinal=31/12/2024",
                                      "--db",
                                      db,
                                      "--plugins",
                                      VAEL_PLUGIN_DIR,
                                      "--layouts",
                                      VAEL_LAYOUT_DIR};
        const vael::testing::RunResult r = vael::testing::RunProgram(argv, demo_->Dir());
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    // Each company's total as the list must print it: the live records whose asset was launched
    // in the period, summed in cents by the database.
    static std::vector<std::string> CompanyTotals() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(demo_->Sqlite().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(db,
                               "select sum(cast(round(A.VALORPATRIMONIO * 100) as integer)) "
                               "from PATRIMONIOOBJCTB A join PATRIMONIOOBJ O on O.CODIGOEMPRESA = A.CODIGOEMPRESA "
                               "and O.CODIGOPATRIMONIOOBJ = A.CODIGOPATRIMONIOOBJ "
                               "where O.DATALCTOPAT between '2020-01-01' and '2024-12-31' and A.BAIXADO = '0' "
                               "group by A.CODIGOEMPRESA order by A.CODIGOEMPRESA",
                               -1, &st, nullptr),
            SQLITE_OK);
        std::vector<std::string> out;
        while (sqlite3_step(st) == SQLITE_ROW) out.push_back(Money(sqlite3_column_int64(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    // "#,##0.00" of a positive amount in cents.
    static std::string Money(std::int64_t cents) {
        std::string whole = std::to_string(cents / 100);
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<std::size_t>(i), ".");
        const std::int64_t c = cents % 100;
        return whole + "," + (c < 10 ? "0" : "") + std::to_string(c);
    }

    static inline std::unique_ptr<vael::testing::DemoCompany> demo_;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    return out;
}

// Index of the first line at or after `from` that contains `what`; -1 when none.
long Find(const std::vector<std::string>& lines, const std::string& what, long from = 0) {
    for (long i = from; i < static_cast<long>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)].find(what) != std::string::npos) return i;
    return -1;
}

}  // namespace

TEST_F(CompanyInterval, BothCompaniesWithTheirBreakOnBothBackends) {
    const std::vector<std::string> totals = CompanyTotals();
    ASSERT_EQ(totals.size(), 2u);

    const std::string text = Run(demo_->Sqlite(), "");
    const std::vector<std::string> lines = Lines(text);
    // Company 1's pages, its total, then company 2's pages, numbered from 1 again, and its total.
    const long first = Find(lines, "Metalúrgica Horizonte Ltda.");
    const long total1 = Find(lines, "*** Total:");
    const long second = Find(lines, "Comercial Serra Azul S.A.");
    const long total2 = Find(lines, "*** Total:", total1 + 1);
    ASSERT_EQ(first, 0);
    ASSERT_GT(total1, first);
    ASSERT_GT(second, total1);
    ASSERT_GT(total2, second);
    EXPECT_EQ(Find(lines, "*** Total:", total2 + 1), -1);
    EXPECT_EQ(Find(lines, "Metalúrgica Horizonte Ltda.", second), -1);
    EXPECT_NE(lines[static_cast<std::size_t>(second)].find("Página: 1"), std::string::npos);
    EXPECT_TRUE(lines[static_cast<std::size_t>(total1)].ends_with(" " + totals[0]))
        << lines[static_cast<std::size_t>(total1)];
    EXPECT_TRUE(lines[static_cast<std::size_t>(total2)].ends_with(" " + totals[1]))
        << lines[static_cast<std::size_t>(total2)];
    // Several establishments: a branch line before each of company 1's.
    EXPECT_GT(Find(lines, "Filial: "), first);

    // "0" is every establishment, as the empty text; only the header's filter text differs.
    std::string zero = Run(demo_->Sqlite(), "0");
    const std::string shown = "Estabelecimento: 0";
    for (std::size_t at; (at = zero.find(shown)) != std::string::npos;)
        zero.replace(at, shown.size(), std::string(shown.size(), ' '));
    EXPECT_EQ(zero, text);

    if (demo_->Postgres().empty()) GTEST_SKIP() << "VAEL_TEST_PG not set: SQLite only";
    EXPECT_EQ(Run(demo_->Postgres(), ""), text);
    EXPECT_EQ(Run(demo_->Postgres(), "0"), Run(demo_->Sqlite(), "0"));
}
