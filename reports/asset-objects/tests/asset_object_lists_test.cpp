// The inclusion list and the conference list run on a small company database built here, with
// every expected line worked out by hand from the fixture below.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VaelORConferenciaPatrimonio.h"
#include "VaelORPatrimonioIncluido.h"
#include "dataaccess/connection.h"
#include "dataaccess/sql.h"
#include "engine/definition.h"
#include "engine/report.h"
#include "frame/exports.h"

using namespace korm;
using vael::VaelORConferenciaPatrimonio::TVaelORConferenciaPatrimonio;
using vael::VaelORPatrimonioIncluido::TVaelORPatrimonioIncluido;
using Lines = std::vector<std::string>;

namespace {

// Company 1 has three establishments: Matriz (1) with five live records and one written off,
// Filial Sul (2) with one record, Vazia (3) with none. Company 2 has one record. Companies 3 and
// 4 total zero and less than zero. Company 9 has a record but no EMPRESA row, so its header
// fails. Records are inserted out of order on purpose.
//
//  record estab asset  account item add  NF  asset date  record date  qty value     acc.chg  off
//    10    1    1      1101    1    0   123  2023-06-15  2024-02-15   1    1000.00   100.00  0
//    11    1    2      1101    2    0   124  2024-03-10  2023-12-01   2    2500.50     0.00  0
//    12    1    2      1101    2    1   125  2024-03-10  2024-03-10   1     499.50     0.00  0
//    13    1    3      1102    3    0   200  2024-05-20  2024-05-20   1   80000.00  5000.00  0
//    14    1    4      1103    4    0   -    2022-01-10  2022-01-10   1   30000.00     0.00  0
//    15    1    5      1101    5    0   300  2024-02-01  2024-02-01   1     700.00     0.00  1
//    16    2    6      1101    6    0   400  2024-07-07  2024-07-07   3    1200.00     0.00  0
// Accounts: 1101 rate 10 type 2 (depreciation), 1102 rate 20 type 3 (amortisation),
// 1103 rate 0 type 7 (unknown). Fiscal year of company 1 starts 2024-01-01.
const char* kFixture = R"(
create table EMPRESA (CODIGOEMPRESA integer not null, NOMEEMPRESA varchar(60) not null,
  INSCRFEDERAL varchar(18), primary key (CODIGOEMPRESA));
create table ESTAB (CODIGOEMPRESA integer not null, CODIGOESTAB integer not null,
  APELIDOESTAB varchar(20) not null, NOMEESTAB varchar(60) not null, INSCRFEDERAL varchar(18),
  primary key (CODIGOEMPRESA, CODIGOESTAB));
create table CFGEMPRESAPAT (CODIGOEMPRESA integer not null, DATAINICIALEXERC date not null,
  primary key (CODIGOEMPRESA));
create table PLANOESPEC (CODIGOEMPRESA integer not null, CONTACTB integer not null,
  CLASSIFCONTA varchar(30) not null, DESCRCONTA varchar(50) not null, TIPOCONTA smallint not null,
  CONTAIMOB smallint not null, TAXAENCARGO numeric(9,4), TIPOENCARGO smallint,
  primary key (CODIGOEMPRESA, CONTACTB));
create table PATRIMONIOOBJ (CODIGOEMPRESA integer not null, CODIGOPATRIMONIOOBJ integer not null,
  DESCRPATRIMONIO varchar(100) not null, NUMEROCHAP varchar(20), DATALCTOPAT date not null,
  primary key (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ));
create table PATRIMONIOOBJCTB (CODIGOEMPRESA integer not null, CODIGOPATRIMONIOOBJCTB integer not null,
  CODIGOESTAB integer not null, CODIGOPATRIMONIOOBJ integer not null, CONTACTB integer not null,
  NUMEROITEM integer not null, NUMEROADICAO integer not null, NUMERONF integer,
  DATALCTOPAT date not null, QUANTIDADE integer not null, VALORPATRIMONIO numeric(15,2) not null,
  VALORENCARGOACUM numeric(15,2) not null, PERCENTENCARGO numeric(9,4) not null,
  BAIXADO char(1) not null, primary key (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB));

insert into EMPRESA values (1, 'Empresa Um', '11.111.111/0001-11'), (2, 'Empresa Dois', null),
  (3, 'Empresa Tres', null), (4, 'Empresa Quatro', null);
insert into ESTAB values (1, 1, 'Matriz', 'Matriz', null), (1, 2, 'Filial Sul', 'Filial Sul', null),
  (1, 3, 'Vazia', 'Vazia', null), (2, 1, 'Dois', 'Dois', null), (3, 1, 'Tres', 'Tres', null),
  (4, 1, 'Quatro', 'Quatro', null), (9, 1, 'Nove', 'Nove', null);
insert into CFGEMPRESAPAT values (1, '2024-01-01'), (2, '2024-01-01');
insert into PLANOESPEC values
  (1, 1101, '1.2.01.001', 'Maquinas', 2, 1, 10, 2), (1, 1102, '1.2.01.002', 'Veiculos', 2, 1, 20, 3),
  (1, 1103, '1.2.01.003', 'Terrenos', 2, 1, 0, 7), (2, 1101, '1.2.01.001', 'Maquinas', 2, 1, 10, 2),
  (3, 1101, '1.2.01.001', 'Maquinas', 2, 1, 10, 2), (4, 1101, '1.2.01.001', 'Maquinas', 2, 1, 10, 2),
  (9, 1101, '1.2.01.001', 'Maquinas', 2, 1, 10, 2);
insert into PATRIMONIOOBJ values
  (1, 1, 'Torno', 'CH-001', '2023-06-15'), (1, 2, 'Fresa', 'CH-002', '2024-03-10'),
  (1, 3, 'Caminhao', 'CH-003', '2024-05-20'), (1, 4, 'Terreno', null, '2022-01-10'),
  (1, 5, 'Prensa', 'CH-005', '2024-02-01'), (1, 6, 'Furadeira', 'CH-006', '2024-07-07'),
  (2, 1, 'Maquina B', 'B-1', '2024-04-04'), (3, 1, 'Maquina C', 'C-1', '2024-04-04'),
  (4, 1, 'Maquina D', 'D-1', '2024-04-04'), (9, 1, 'Maquina N', 'N-1', '2024-04-04');
insert into PATRIMONIOOBJCTB values
  (1, 13, 1, 3, 1102, 3, 0, 200, '2024-05-20', 1, 80000.00, 5000.00, 20, '0'),
  (1, 12, 1, 2, 1101, 2, 1, 125, '2024-03-10', 1, 499.50, 0, 10, '0'),
  (1, 10, 1, 1, 1101, 1, 0, 123, '2024-02-15', 1, 1000.00, 100.00, 10, '0'),
  (1, 11, 1, 2, 1101, 2, 0, 124, '2023-12-01', 2, 2500.50, 0, 10, '0'),
  (1, 14, 1, 4, 1103, 4, 0, null, '2022-01-10', 1, 30000.00, 0, 0, '0'),
  (1, 15, 1, 5, 1101, 5, 0, 300, '2024-02-01', 1, 700.00, 0, 10, '1'),
  (1, 16, 2, 6, 1101, 6, 0, 400, '2024-07-07', 3, 1200.00, 0, 10, '0'),
  (2, 20, 1, 1, 1101, 1, 0, 500, '2024-04-04', 1, 900.00, 0, 10, '0'),
  (3, 30, 1, 1, 1101, 1, 0, 1, '2024-04-04', 1, 100.00, 0, 10, '0'),
  (3, 31, 1, 1, 1101, 1, 1, 2, '2024-04-04', 1, -100.00, 0, 10, '0'),
  (4, 40, 1, 1, 1101, 1, 0, 3, '2024-04-04', 1, -50.00, 0, 10, '0'),
  (9, 90, 1, 1, 1101, 1, 0, 4, '2024-04-04', 1, 10.00, 0, 10, '0');
)";

// Layouts are read from this directory. A set VAEL_SOURCE_DIR, even an empty one, takes the place
// of the directory fixed at build time.
std::string SourceDir() {
    const char* s = std::getenv("VAEL_SOURCE_DIR");
    return s ? s : VAEL_TEST_SOURCE_DIR;
}
// Same rule as SourceDir, for the build tree: the plug-in test loads its shared objects from the
// plugins folder under this directory.
std::string BinaryDir() {
    const char* s = std::getenv("VAEL_BINARY_DIR");
    return s ? s : VAEL_TEST_BINARY_DIR;
}

// Every test in the suite uses one SQLite database, built once from kFixture and set as the
// default connection. Through that connection each report's main query and its inner lookups read
// the company, establishment, account and record rows.
class AssetObjectLists : public ::testing::Test {
protected:
    // The directory name carries the process id, so suites running at the same time get separate
    // database files. If either assertion fails, the function returns before the default
    // connection is set, and every test after it fails on its query instead of reading a
    // half-built database.
    static void SetUpTestSuite() {
        dir_ = std::filesystem::temp_directory_path() /
               ("asset-object-lists-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const std::string path = (dir_ / "empresa.db").string();
        // The file is removed first because kFixture begins with plain create table statements. A
        // file left by an earlier run with the same process id would make the first of them fail.
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        // sqlite3_exec runs the statements of kFixture in order and stops at the first error.
        // SQLite allocates the message, so it is copied into msg and freed, and the handle is
        // closed, before the assertion can return early.
        const int rc = sqlite3_exec(db, kFixture, nullptr, nullptr, &err);
        const std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << msg;
        // All reports prepared from here on, including those built with SetRows, do their lookups
        // through this connection.
        SetDefaultConnection(OpenSQLite(path));
    }
    static void TearDownTestSuite() {
        // The connection is dropped before the directory is deleted, so the database file is no
        // longer held open when it is removed.
        SetDefaultConnection(nullptr);
        std::filesystem::remove_all(dir_);
    }

    static std::shared_ptr<const TReportDefinition> Layout(const std::string& name) {
        return LoadReportDefinition(SourceDir() + "/layouts/" + name + ".toml");
    }

    // A report object with the layout's parameters set, its main query run as the host runs it.
    static std::unique_ptr<TnrwReport> Prepare(std::shared_ptr<const TReportDefinition> def,
                                               const std::vector<std::pair<std::string, std::string>>& params) {
        // Parameters are set by name before RunMainQuery because the main query reads them. Tests
        // that pass no parameters get the layout's defaults. The report then takes ownership of
        // the dataset the query returns.
        auto report = std::make_unique<TnrwReport>(def);
        for (const auto& [name, value] : params) report->GetParams().Param(name)->SetAsString(value);
        report->AdoptQuery(std::unique_ptr<TnClientDataSet>(RunMainQuery(*def, report->GetParams())));
        return report;
    }

    // Replaces the main query with rows (company, establishment, nickname) in the given order.
    static void SetRows(TnrwReport& report, const std::vector<std::tuple<int, int, std::string>>& rows) {
        // The replacement dataset has only the three fields that drive the grouping: company,
        // establishment and nickname. Tests can then choose the row order, mix companies, or add
        // company 9, which has no EMPRESA row.
        auto q = std::make_unique<TnClientDataSet>();
        q->FieldDefs().Add("CODIGOEMPRESA", TFieldType::ftInteger);
        q->FieldDefs().Add("CODIGOESTAB", TFieldType::ftInteger);
        q->FieldDefs().Add("APELIDOESTAB", TFieldType::ftString, 20);
        q->CreateDataSet();
        for (const auto& [emp, estab, apelido] : rows) {
            q->Append();
            q->FieldByName("CODIGOEMPRESA").SetAsInteger(emp);
            q->FieldByName("CODIGOESTAB").SetAsInteger(estab);
            q->FieldByName("APELIDOESTAB").SetAsString(apelido);
            q->Post();
        }
        // After the appends the cursor sits on the last row. First() rewinds it so the report
        // starts from the first row given.
        q->First();
        report.AdoptQuery(std::move(q));
    }

    template <class TReport>
    static void Run(TnrwReport& report) {
        // The instance is created through the class's registration info and released by
        // FreeReportInstance. It is released even when ImprimirInterno throws, which the tests
        // that catch exceptions rely on.
        std::unique_ptr<TnrwBaseDll, void (*)(TnrwBaseDll*)> instance(TReport::ClassInfo().create(&report),
                                                                      FreeReportInstance);
        instance->ImprimirInterno();
    }

    // The body of the printed pages: one line per section other than the page header and the
    // column titles, "section|label text|label text...".
    static Lines Body(const TnrwReport& report) {
        Lines out;
        // Each logged section becomes one line: its number, then the text of each label in order.
        // Sections 1 and 8 (page header and column titles) repeat on every page and are skipped,
        // so the expected bodies do not depend on page breaks.
        for (const auto& s : report.PageLog().sections) {
            if (s.section == 1 || s.section == 8) continue;
            std::string line = std::to_string(s.section);
            for (const auto& l : s.labels) line += "|" + l.text;
            out.push_back(line);
        }
        return out;
    }
    // The record numbers of the printed records (section 9's first column), in print order.
    static Lines Records(const TnrwReport& report) {
        Lines out;
        // Only section 9 carries a record's first column. For a section 9 with no labels, at(0)
        // throws rather than reading past the end.
        for (const auto& s : report.PageLog().sections)
            if (s.section == 9) out.push_back(s.labels.at(0).text);
        return out;
    }
    static int Count(const Lines& lines, const std::string& prefix) {
        int n = 0;
        // rfind with a start position of 0 matches only at the beginning, so this counts lines
        // that start with prefix.
        for (const auto& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // Set in SetUpTestSuite and shared by all tests, so TearDownTestSuite can delete the whole
    // directory.
    static std::filesystem::path dir_;
};
std::filesystem::path AssetObjectLists::dir_;

// Expected account headings, built from PLANOESPEC: code, classification, description, rate with a
// decimal comma, and the charge type's name.
const std::string kHead1101 = "Conta: 1101 - 1.2.01.001 - Maquinas - Taxa de Encargo: 10,00 - Tipo de Encargo: Depreciação.";
const std::string kHead1102 = "Conta: 1102 - 1.2.01.002 - Veiculos - Taxa de Encargo: 20,00 - Tipo de Encargo: Amortização.";
// Account 1103 has charge type 7, which has no name in the list. Its heading ends right after the
// "Tipo de Encargo: " caption.
const std::string kHead1103 = "Conta: 1103 - 1.2.01.003 - Terrenos - Taxa de Encargo: 0,00 - Tipo de Encargo: ";

// ---- the whole inclusion list of company 1 -----------------------------------------------------

TEST_F(AssetObjectLists, InclusionListOfTheYearLineByLine) {
    // The period covers the whole of 2024 on the asset date. The result is Matriz with accounts
    // 1101 (2.500,50 + 499,50 = 3.000,00) and 1102, and Filial Sul with account 1101, for
    // 83.000,00 + 1.200,00 = 84.200,00.
    auto report = Prepare(Layout("VaelORPatrimonioIncluido"),
                          {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
    Run<TVaelORPatrimonioIncluido>(*report);
    // Record 10 (asset of 2023, record of 2024) and 14 (2022) fall outside the period, 15 is
    // written off, and Vazia has no record at all. Text section 12, totals 11.
    const Lines expected = {
        "12|Filial: Matriz", "12|",
        "12|" + kHead1101, "12|",
        "9|11|000002|0|10/03/2024|CH-002|000124|10,00|2|2.500,50", "10|Fresa",
        "9|12|000002|1|10/03/2024|CH-002|000125|10,00|1|499,50", "10|Fresa",
        "11|*** Total da Conta 1101|3.000,00", "12|",
        "12|" + kHead1102, "12|",
        "9|13|000003|0|20/05/2024|CH-003|000200|20,00|1|80.000,00", "10|Caminhao",
        "11|*** Total da Conta 1102|80.000,00", "12|",
        "11|*** Total da Filial Matriz|83.000,00", "12|",
        "12|Filial: Filial Sul", "12|",
        "12|" + kHead1101, "12|",
        "9|16|000006|0|07/07/2024|CH-006|000400|10,00|3|1.200,00", "10|Furadeira",
        "11|*** Total da Conta 1101|1.200,00", "12|",
        "11|*** Total da Filial Filial Sul|1.200,00", "12|",
        "11|*** Total:|84.200,00",
    };
    EXPECT_EQ(Body(*report), expected);
    // The report installs its after-section handler only while it prints, and must leave the slot
    // empty once it is done.
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

// ---- the conference list: one record with its blank lines ----------------------------------------

TEST_F(AssetObjectLists, ConferenceListPrintsBlankLinesAroundEachRecordDescription) {
    // Only establishment 2 is selected, so the list shows one record (16) and no "Filial:" line.
    // The extra column is the accumulated charges, 0,00 here.
    auto report = Prepare(Layout("VaelORConferenciaPatrimonio"), {{"pCodigoEstab", "2"}});
    Run<TVaelORConferenciaPatrimonio>(*report);
    // Text section 11, totals 12; a single establishment: no branch line.
    const Lines expected = {
        "11|" + kHead1101, "11|",
        "9|16|000006|0|07/07/2024|CH-006|000400|10,00|3|1.200,00|0,00", "11|",
        "10|Furadeira", "11|",
        "12|*** Total da Conta 1101|1.200,00", "11|",
        "12|*** Total da Filial Filial Sul|1.200,00", "11|",
        "12|*** Total:|1.200,00",
    };
    EXPECT_EQ(Body(*report), expected);
}

TEST_F(AssetObjectLists, UnknownChargeTypeAfterAKnownOneShowsNothingAfterItsCaption) {
    auto report = Prepare(Layout("VaelORConferenciaPatrimonio"), {{"pCodigoEstab", "1"}});
    Run<TVaelORConferenciaPatrimonio>(*report);
    const Lines body = Body(*report);
    // The conference list has no period, so Matriz lists 10, 11, 12, 13 and 14, with record 15
    // left out as written off. The headings must follow account order whatever the order of the
    // records in the fixture.
    const Lines headings = {"11|" + kHead1101, "11|" + kHead1102, "11|" + kHead1103};
    Lines got;
    for (const auto& l : body)
        if (l.rfind("11|Conta: ", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, headings);
    // 1000 + 2500.50 + 499.50, 80000, 30000 (accumulated charges print per record only).
    EXPECT_EQ(Count(body, "12|*** Total da Conta 1101|4.000,00"), 1);
    EXPECT_EQ(Count(body, "12|*** Total da Conta 1103|30.000,00"), 1);
    // 4.000,00 + 80.000,00 + 30.000,00 = 114.000,00. Record 13's 5.000,00 of charges does not
    // enter the totals.
    EXPECT_EQ(Count(body, "12|*** Total da Filial Matriz|114.000,00"), 1);
    EXPECT_EQ(Count(body, "12|*** Total:|114.000,00"), 1);
    EXPECT_EQ(Records(*report), (Lines{"10", "11", "12", "13", "14"}));
}

// ---- empty main query, period ------------------------------------------------------------------

TEST_F(AssetObjectLists, EmptyMainQueryPrintsNothingWhateverTheParameters) {
    // Company 77 has no rows, so nothing prints. The inverted dates and the bad account text do
    // not raise either, since the same inputs raise in other tests when rows exist.
    auto inclusion = Prepare(Layout("VaelORPatrimonioIncluido"),
                             {{"pCodigoEmpresa", "77"}, {"pDataInicial", "31/12/2024"}, {"pDataFinal", "01/01/2024"}});
    EXPECT_NO_THROW(Run<TVaelORPatrimonioIncluido>(*inclusion));
    EXPECT_TRUE(inclusion->PageLog().sections.empty());
    auto conference = Prepare(Layout("VaelORConferenciaPatrimonio"),
                              {{"pCodigoEmpresa", "77"}, {"pContaCTB", "1) or (1=1"}});
    EXPECT_NO_THROW(Run<TVaelORConferenciaPatrimonio>(*conference));
    EXPECT_TRUE(conference->PageLog().sections.empty());
}

TEST_F(AssetObjectLists, InclusionPeriodIsOnTheAssetDate) {
    struct Case {
        const char* inicial;
        const char* final_;
        Lines records;
        const char* companyTotal;  // "" when no "*** Total:" line
    };
    // The period is tested on the asset date (PATRIMONIOOBJ), not the record date. Record 10 has a
    // 2023 asset date and a 2024 record date, so it appears only in June 2023. In February 2024
    // only record 15 has a matching asset date, and it is written off.
    const Case cases[] = {
        {"01/01/2024", "31/12/2024", {"11", "12", "13", "16"}, "84.200,00"},
        {"10/03/2024", "10/03/2024", {"11", "12"}, "3.000,00"},          // equal dates pass
        {"01/06/2023", "30/06/2023", {"10"}, "1.000,00"},                // record dated 2024
        {"01/02/2024", "29/02/2024", {}, ""},                            // 10's own date, 15 off
        {"xx", "31/12/2022", {"14"}, "30.000,00"},                       // no date: zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inicial) + " a " + c.final_);
        auto report = Prepare(Layout("VaelORPatrimonioIncluido"), {{"pDataInicial", c.inicial}, {"pDataFinal", c.final_}});
        Run<TVaelORPatrimonioIncluido>(*report);
        EXPECT_EQ(Records(*report), c.records);
        const Lines body = Body(*report);
        // A non-empty companyTotal means exactly one "*** Total:" line is expected, and it must be
        // the last line.
        EXPECT_EQ(Count(body, "11|*** Total:|"), *c.companyTotal ? 1 : 0);
        if (*c.companyTotal) {
            EXPECT_EQ(body.back(), std::string("11|*** Total:|") + c.companyTotal);
        }
        // When no record qualifies, not even headings or zero totals may print.
        if (c.records.empty()) {
            EXPECT_TRUE(report->PageLog().sections.empty());
        }
    }
}

TEST_F(AssetObjectLists, InvertedPeriodRaisesBeforeAnythingPrints) {
    // The start date is one day after the end date. The check must raise before any section is
    // logged, and the report must not keep its hook.
    auto report = Prepare(Layout("VaelORPatrimonioIncluido"), {{"pDataInicial", "02/01/2024"}, {"pDataFinal", "01/01/2024"}});
    try {
        Run<TVaelORPatrimonioIncluido>(*report);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "A data inicial deve ser inferior a data final.");
    }
    EXPECT_TRUE(report->PageLog().sections.empty());
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

// ---- establishments and companies ---------------------------------------------------------------

TEST_F(AssetObjectLists, BranchLineOnlyWhenSeveralEstablishmentsAreSelected) {
    struct Case {
        const char* estab;
        Lines branchLines;
        Lines branchTotals;
    };
    // The "Filial:" line appears only when more than one establishment is selected, by a list or
    // by an empty filter. Each establishment with records gets its branch total either way. Vazia
    // (3) prints nothing.
    const Case cases[] = {
        {"1", {}, {"*** Total da Filial Matriz"}},
        {"2", {}, {"*** Total da Filial Filial Sul"}},
        {"1,2", {"Filial: Matriz", "Filial: Filial Sul"}, {"*** Total da Filial Matriz", "*** Total da Filial Filial Sul"}},
        {"", {"Filial: Matriz", "Filial: Filial Sul"}, {"*** Total da Filial Matriz", "*** Total da Filial Filial Sul"}},
        {"3", {}, {}},  // an establishment without records prints nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pCodigoEstab='") + c.estab + "'");
        auto report = Prepare(Layout("VaelORConferenciaPatrimonio"), {{"pCodigoEstab", c.estab}});
        Run<TVaelORConferenciaPatrimonio>(*report);
        Lines branches, totals;
        for (const auto& s : report->PageLog().sections) {
            const std::string t = s.labels.empty() ? "" : s.labels[0].text;
            if (t.rfind("Filial: ", 0) == 0) branches.push_back(t);
            if (t.rfind("*** Total da Filial ", 0) == 0) totals.push_back(t);
        }
        EXPECT_EQ(branches, c.branchLines);
        EXPECT_EQ(totals, c.branchTotals);
        if (c.branchTotals.empty()) {
            EXPECT_TRUE(report->PageLog().sections.empty());
        }
    }
}

TEST_F(AssetObjectLists, CompanyTotalsFollowTheRowsOfTheMainQuery) {
    using Rows = std::vector<std::tuple<int, int, std::string>>;
    struct Case {
        const char* name;
        Rows rows;
        Lines companyTotals;
    };
    const Case cases[] = {
        // Both establishments of company 1 together: one total after the second.
        {"together", {{1, 1, "Matriz"}, {1, 2, "Filial Sul"}, {2, 1, "Dois"}}, {"115.200,00", "900,00"}},
        // Company 2 in between splits company 1's total.
        {"split", {{1, 1, "Matriz"}, {2, 1, "Dois"}, {1, 2, "Filial Sul"}}, {"114.000,00", "900,00", "1.200,00"}},
        // Zero (100 - 100) and negative (-50) totals print no line and are reset all the same.
        {"non-positive", {{3, 1, "Tres"}, {4, 1, "Quatro"}, {2, 1, "Dois"}}, {"900,00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto report = Prepare(Layout("VaelORConferenciaPatrimonio"), {});
        SetRows(*report, c.rows);
        Run<TVaelORConferenciaPatrimonio>(*report);
        Lines totals;
        for (const auto& l : Body(*report))
            if (l.rfind("12|*** Total:|", 0) == 0) totals.push_back(l.substr(14));
        EXPECT_EQ(totals, c.companyTotals);
        if (std::string(c.name) == "non-positive") {
            const Lines body = Body(*report);
            EXPECT_EQ(Count(body, "12|*** Total da Filial Tres|0,00"), 1);
            EXPECT_EQ(Count(body, "12|*** Total da Filial Quatro|-50,00"), 1);
        }
    }
}

// ---- conference options and the account filter ----------------------------------------------------

TEST_F(AssetObjectLists, ConferenceOnlyBeforeTheFiscalYearWithExactlyOne) {
    // With the condition only the assets launched before 2024-01-01 remain: records 10 and 14.
    const Lines all = {"10", "11", "12", "13", "14", "16"};
    const Lines before = {"10", "14"};
    struct Case {
        const char* value;
        Lines records;
    };
    // The option is on only when the text, with spaces trimmed, is exactly 1. "0", empty, "sim"
    // and "11" all leave every live record listed.
    const Case cases[] = {{" 1 ", before}, {"1", before}, {"0", all}, {"", all}, {"sim", all}, {"11", all}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pValidaAnteriores='") + c.value + "'");
        auto report = Prepare(Layout("VaelORConferenciaPatrimonio"), {{"pValidaAnteriores", c.value}});
        Run<TVaelORConferenciaPatrimonio>(*report);
        EXPECT_EQ(Records(*report), c.records);
    }
}

TEST_F(AssetObjectLists, AccountFilterIsAStrictInterval) {
    struct Case {
        const char* text;
        Lines records;
        bool raises;
    };
    // A single account, a range with spaces around it, and a semicolon list that need not be in
    // order are accepted. Any other text raises "Intervalo inválido" with the text quoted, prints
    // nothing and leaves no hook.
    const Case cases[] = {
        {"1101", {"10", "11", "12", "16"}, false},
        {" 1102 - 1103 ", {"13", "14"}, false},
        {"1103;1101", {"10", "11", "12", "14", "16"}, false},
        {"1) or (1=1", {}, true},
        {"1101' --", {}, true},
        {"1101 or 1=1", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pContaCTB='") + c.text + "'");
        auto report = Prepare(Layout("VaelORConferenciaPatrimonio"), {{"pContaCTB", c.text}});
        if (c.raises) {
            try {
                Run<TVaelORConferenciaPatrimonio>(*report);
                ADD_FAILURE() << "no exception";
            } catch (const rtl::Exception& e) {
                EXPECT_EQ(std::string(e.what()), std::string("Intervalo inválido: '") + c.text + "'");
            }
            EXPECT_TRUE(report->PageLog().sections.empty());
            EXPECT_EQ(report->OnAfterSection, nullptr);
        } else {
            Run<TVaelORConferenciaPatrimonio>(*report);
            EXPECT_EQ(Records(*report), c.records);
        }
    }
}

// ---- blank lines near the page end ---------------------------------------------------------------

// A page with room for the page header, the column titles and `rows` body lines of 10 pt.
std::shared_ptr<const TReportDefinition> TinyPage(const std::string& name, int rows, bool conference) {
    // Text and total lines swap section numbers between the two reports, 11 and 12 in the
    // conference list and 12 and 11 in the inclusion list. The page is 20 pt for header and titles
    // plus rows × 10 pt with no margins. With rows = 1, the page height is 30 and only one body
    // line fits per page.
    const int texto = conference ? 11 : 12, total = conference ? 12 : 11;
    std::ostringstream t;
    t << "[report]\nname = \"" << name << "\"\nvariables = [\"RTexto\", \"RValor\", \"RLcto\", \"RNrItem\", "
      << "\"RAdicao\", \"RData\", \"RChapeira\", \"RNumeroNF\", \"RTaxaItem\", \"RQtde\", \"RDescricao\", "
      << "\"REncargoAcum\"]\n[page]\nheight = " << 20 + rows * 10 << "\nmargin_top = 0\nmargin_bottom = 0\n"
      << "[[params]]\nname = \"pCodigoEstab\"\n[[params]]\nname = \"pContaCTB\"\n"
      << "[[params]]\nname = \"pValidaAnteriores\"\n[[params]]\nname = \"pDataInicial\"\ndefault = \"01/01/2024\"\n"
      << "[[params]]\nname = \"pDataFinal\"\ndefault = \"31/12/2024\"\n"
      << "[[sections]]\nnumber = 1\nheight = 10\n[[sections]]\nnumber = 8\nheight = 10\n"
      << "[[sections]]\nnumber = 9\nheight = 10\n[[sections.labels]]\nvariable = \"RLcto\"\nwidth = 50\n"
      << "[[sections]]\nnumber = 10\nheight = 10\n[[sections.labels]]\nvariable = \"RDescricao\"\nwidth = 50\n"
      << "[[sections]]\nnumber = " << texto << "\nheight = 10\n[[sections.labels]]\nvariable = \"RTexto\"\nwidth = 500\n"
      << "[[sections]]\nnumber = " << total << "\nheight = 10\n[[sections.labels]]\nvariable = \"RTexto\"\n"
      << "name = \"T\"\nwidth = 500\n";
    // The definition is built from text, not from the layouts folder. It has no main query, so the
    // test supplies rows with SetRows.
    return ParseReportDefinition(t.str(), name);
}

TEST_F(AssetObjectLists, InclusionBlankLineOnlyWhenItFitsConferenceAlways) {
    // Establishment 2 alone: heading, record 16, account, branch and company totals. With one
    // body line per page every blank line of the inclusion list meets a full page and is left
    // out; the conference list prints its blank lines on pages of their own.
    struct Case {
        bool conference;
        int rows;
        Lines body;
    };
    const std::string h = kHead1101;
    // With 30 rows, everything fits on one page, and the inclusion list prints its blank lines.
    // With 1 row, each inclusion blank line would start a page already full and is dropped. The
    // conference list keeps every blank line, each on a page of its own.
    const Case cases[] = {
        {false, 30, {"12|" + h, "12|", "9|16", "10|Furadeira", "11|*** Total da Conta 1101", "12|",
                     "11|*** Total da Filial Filial Sul", "12|", "11|*** Total:"}},
        {false, 1, {"12|" + h, "9|16", "10|Furadeira", "11|*** Total da Conta 1101",
                    "11|*** Total da Filial Filial Sul", "11|*** Total:"}},
        {true, 1, {"11|" + h, "11|", "9|16", "11|", "10|Furadeira", "11|", "12|*** Total da Conta 1101", "11|",
                   "12|*** Total da Filial Filial Sul", "11|", "12|*** Total:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conference ? "conferência" : "inclusão") + ", linhas " + std::to_string(c.rows));
        const std::string name = c.conference ? "VaelORConferenciaPatrimonio" : "VaelORPatrimonioIncluido";
        auto def = TinyPage(name, c.rows, c.conference);
        auto report = std::make_unique<TnrwReport>(def);
        report->GetParams().Param("pCodigoEstab")->SetAsString("2");
        SetRows(*report, {{1, 2, "Filial Sul"}});
        if (c.conference)
            Run<TVaelORConferenciaPatrimonio>(*report);
        else
            Run<TVaelORPatrimonioIncluido>(*report);
        EXPECT_EQ(Body(*report), c.body);
        if (c.rows == 1) {
            // With one body line per page, every line is on its own page, so the page count equals
            // the number of body lines.
            EXPECT_EQ(report->PageLog().pageCount, static_cast<int>(c.body.size()));
        }
    }
}

// ---- progress ----------------------------------------------------------------------------------

TEST_F(AssetObjectLists, StopAskedByTheProgressIndicatorIsIgnored) {
    // Company 1's three establishments (Matriz, Filial Sul, Vazia); the indicator asks to stop at
    // every row and is told 1 of 3, 2 of 3, 3 of 3 all the same, with every record listed.
    struct Case {
        const char* name;
        Lines records;
    };
    const Case cases[] = {{"VaelORPatrimonioIncluido", {"11", "12", "13", "16"}},
                          {"VaelORConferenciaPatrimonio", {"10", "11", "12", "13", "14", "16"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto report = Prepare(Layout(c.name), {});
        std::vector<std::pair<int, int>> calls;
        // The callback returns true on every call, which the test's own comment reads as a request
        // to stop. The expected calls and records show that the report goes on through all three
        // main-query rows anyway.
        report->SetProgressCallback([&](int n, int total) {
            calls.emplace_back(n, total);
            return true;
        });
        if (std::string(c.name) == "VaelORPatrimonioIncluido")
            Run<TVaelORPatrimonioIncluido>(*report);
        else
            Run<TVaelORConferenciaPatrimonio>(*report);
        EXPECT_EQ(Records(*report), c.records);
        EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    }
}

// ---- failure half-way, and the plug-in ----------------------------------------------------------------

TEST_F(AssetObjectLists, FailureHalfWayLeavesNoHookAndNoDataset) {
    // Company 1 prints, then company 9's header cannot find its company and raises.
    auto report = Prepare(Layout("VaelORConferenciaPatrimonio"), {});
    // Company 1's row prints completely before company 9's header fails to find an EMPRESA row.
    // The company total of 1.200,00 must already be in the log, and both hooks must be cleared
    // despite the exception.
    SetRows(*report, {{1, 2, "Filial Sul"}, {9, 1, "Nove"}});
    try {
        Run<TVaelORConferenciaPatrimonio>(*report);
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Empresa 9 não encontrada.");
    }
    EXPECT_EQ(Count(Body(*report), "12|*** Total:|1.200,00"), 1);
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

TEST_F(AssetObjectLists, PluginsPrintTheSameAsTheirClasses) {
    struct Case {
        const char* name;
        const char* className;
    };
    const Case cases[] = {{"VaelORPatrimonioIncluido", "TVaelORPatrimonioIncluido"},
                          {"VaelORConferenciaPatrimonio", "TVaelORConferenciaPatrimonio"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string so = BinaryDir() + "/plugins/" + c.name + ".so";
        // RTLD_LOCAL keeps the plug-in's symbols out of the global namespace, so only the two
        // looked up by name are used. dlerror explains a failed load.
        void* lib = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        auto imprimir = reinterpret_cast<vael::TImprimirProc>(dlsym(lib, vael::kImprimirSymbol));
        auto classDll = reinterpret_cast<vael::TClassDllProc>(dlsym(lib, vael::kClassDllSymbol));
        ASSERT_NE(imprimir, nullptr);
        ASSERT_NE(classDll, nullptr);
        // The class the plug-in exports must carry the report class's registered name.
        EXPECT_STREQ(classDll()->name, c.className);

        auto viaPlugin = Prepare(Layout(c.name), {});
        // The plug-in's print entry point gets the report by its address as an integer, not as a
        // typed pointer.
        imprimir(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(viaPlugin.get())));
        auto direct = Prepare(Layout(c.name), {});
        if (std::string(c.name) == "VaelORPatrimonioIncluido")
            Run<TVaelORPatrimonioIncluido>(*direct);
        else
            Run<TVaelORConferenciaPatrimonio>(*direct);
        // Non-empty output is required here, so two empty bodies cannot pass as equal.
        EXPECT_FALSE(Body(*direct).empty());
        EXPECT_EQ(Body(*viaPlugin), Body(*direct));
        // The library is closed only after both reports have been printed and compared.
        dlclose(lib);
    }
}

TEST_F(AssetObjectLists, VersionTexts) {
    // A report with no definition is enough to construct both classes and read their version text.
    auto report = std::make_unique<TnrwReport>();
    TVaelORPatrimonioIncluido inclusion(report.get());
    TVaelORConferenciaPatrimonio conference(report.get());
    EXPECT_EQ(inclusion.Versao(), "[versao: 1.1.25.0]");
    EXPECT_EQ(conference.Versao(), "[versao: 1.1.25.0]");
}

}  // namespace
