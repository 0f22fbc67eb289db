// The same queries on SQLite and PostgreSQL: typed rows, dates at period edges, computed
// column types, refresh. The SQLite file and the PostgreSQL database are made by the test;
// PostgreSQL cases run only when VAEL_TEST_PG holds a libpq connection string.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "dataaccess/datamodule.h"
#include "dataaccess/interval.h"
#include "dataaccess/literals.h"
#include "dataaccess/sql.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "testing/pg.h"
#include "testing/silent_server.h"

using namespace korm;
using rtl::EncodeDate;
using rtl::Variant;
using rtl::VariantArray;

namespace {

// Fixture data: dates on the first and last day of January 2024 and just outside it.
const char* const kSchema[] = {
    "create table item (codigo integer, nome varchar(30), valor numeric(15,2), data date, momento timestamp, "
    "flag smallint)",
    "insert into item values (1, 'Alfa', 100.50, '2024-01-01', '2024-01-01 08:00:00.000', 1)",
    "insert into item values (2, 'Beta', 200.00, '2024-01-31', '2024-01-31 23:59:59.000', 0)",
    "insert into item values (3, 'Gama', 0.25, '2024-02-01', '2024-02-01 00:00:00.000', 1)",
    "insert into item values (12, 'Doze', 12, '2023-12-31', null, null)",
    "create index item_codigo on item (codigo)",
};

std::map<std::string, int> gRan;  // tests run per backend, printed at the end

class CountPrinter : public ::testing::Environment {
public:
    void TearDown() override {
        std::printf("dataaccess backend tests run: SQLite %d, PostgreSQL %d\n", gRan["SQLite"], gRan["PostgreSQL"]);
    }
};
const auto* const gPrinter = ::testing::AddGlobalTestEnvironment(new CountPrinter);

std::string MakeSQLiteFile() {
    const auto path = std::filesystem::temp_directory_path() / ("vael_da_" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    for (const char* s : kSchema) {
        char* err = nullptr;
        if (sqlite3_exec(db, s, nullptr, nullptr, &err) != SQLITE_OK) {
            ADD_FAILURE() << err;
            sqlite3_free(err);
        }
    }
    sqlite3_close(db);
    return path.string();
}

struct Backends {
    std::shared_ptr<TConnection> sqlite, pg;
    std::string sqlitePath;
    std::unique_ptr<vael::testing::TempPgDatabase> pgDb;

    Backends() {
        sqlitePath = MakeSQLiteFile();
        sqlite = OpenConnection(sqlitePath);
        const std::string server = vael::testing::TestServer();
        if (server.empty()) return;
        pgDb = std::make_unique<vael::testing::TempPgDatabase>(server, "vael_da_");
        std::string all;
        for (const char* s : kSchema) all += std::string(s) + ";";
        vael::testing::ExecSql(pgDb->ConnInfo(), all);
        pg = OpenConnection(pgDb->ConnInfo());
    }
    ~Backends() {
        sqlite.reset();
        std::filesystem::remove(sqlitePath);
        pg.reset();
        pgDb.reset();
    }
};

Backends& Db() {
    static Backends b;
    return b;
}

class BothBackends : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        conn_ = GetParam() == "SQLite" ? Db().sqlite : Db().pg;
        if (!conn_) GTEST_SKIP() << "VAEL_TEST_PG is not set";
        SetDefaultConnection(conn_);
    }
    void TearDown() override {
        if (conn_ && !HasFailure()) ++gRan[GetParam()];
        SetDefaultConnection(nullptr);
    }
    // Codes of the rows a query returns, in order.
    static std::vector<int> Codes(const std::string& sql, const VariantArray& values) {
        TnClientDataSet* ds = ExecutarSQL(sql, values);
        std::vector<int> out;
        for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldByName("CODIGO").AsInteger());
        DestruirSQL(ds);
        return out;
    }
    std::shared_ptr<TConnection> conn_;
};

TEST_P(BothBackends, TypedRowsFromDeclaredColumns) {
    TnClientDataSet* ds = ExecutarSQL("select codigo, nome, valor, data, momento, flag from item order by codigo");
    ASSERT_EQ(ds->RecordCount(), 4);
    const struct {
        const char* name;
        TFieldType type;
    } cols[] = {{"CODIGO", TFieldType::ftInteger},   {"Nome", TFieldType::ftString},
                {"valor", TFieldType::ftFloat},      {"DATA", TFieldType::ftDate},
                {"MOMENTO", TFieldType::ftDateTime}, {"FLAG", TFieldType::ftSmallint}};
    for (auto c : cols) EXPECT_EQ(ds->FieldByName(c.name).DataType(), c.type) << c.name;
    EXPECT_EQ(ds->FieldByName("NOME").Size(), 30);
    // first row, on its first row
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->FieldByName("codigo").AsInteger(), 1);
    EXPECT_EQ(ds->FieldByName("nome").AsString(), "Alfa");
    EXPECT_DOUBLE_EQ(ds->FieldByName("valor").AsFloat(), 100.5);
    EXPECT_EQ(ds->FieldByName("data").AsDateTime(), EncodeDate(2024, 1, 1));
    EXPECT_EQ(ds->FieldByName("momento").AsDateTime(), rtl::EncodeDateTime(2024, 1, 1, 8, 0, 0, 0));
    ds->Last();
    EXPECT_TRUE(ds->FieldByName("momento").IsNull());
    EXPECT_TRUE(ds->FieldByName("flag").IsNull());
    DestruirSQL(ds);
    EXPECT_EQ(ds, nullptr);
    DestruirSQL(ds);  // a second call on the emptied reference does nothing
}

TEST_P(BothBackends, DatesAtPeriodEdges) {
    const auto jan1 = EncodeDate(2024, 1, 1), jan31 = EncodeDate(2024, 1, 31), feb1 = EncodeDate(2024, 2, 1);
    const auto lastMoment = rtl::EndOfTheMonth(jan1);  // 31/01/2024 23:59:59.999
    const struct {
        const char* cond;
        VariantArray values;
        std::vector<int> codes;
    } cases[] = {
        {"data between :i and :f", {jan1, jan31}, {1, 2}},
        {"data between :i and :f", {rtl::StartOfTheMonth(jan31), lastMoment}, {1, 2}},
        {"data >= :i and data <= :f", {jan1, lastMoment}, {1, 2}},
        {"data < :d", {feb1}, {1, 2, 12}},
        {"data <= :d", {jan31}, {1, 2, 12}},
        {"data >= :d", {lastMoment}, {3}},  // the last day is not open at the last moment
        {"momento between :i and :f", {jan1, lastMoment}, {1, 2}},
        {"momento <= :d", {jan31}, {1}},  // a date bound is midnight for a timestamp column
        {":d between data and momento", {EncodeDate(2024, 1, 1)}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cond);
        EXPECT_EQ(Codes(std::string("select codigo from item where ") + c.cond + " order by codigo", c.values),
                  c.codes);
    }
}

TEST_P(BothBackends, ValuesKeepTheirTypeWhenBound) {
    EXPECT_EQ(Codes("select codigo from item where codigo = :c", {12.0}), std::vector<int>{12});
    EXPECT_EQ(Codes("select codigo from item where codigo = :c", {12}), std::vector<int>{12});
    EXPECT_EQ(Codes("select codigo from item where valor = :v", {100.5}), std::vector<int>{1});
    EXPECT_EQ(Codes("select codigo from item where nome = :n", {"Beta"}), std::vector<int>{2});
    EXPECT_EQ(Codes("select codigo from item where nome = :n", {"x' or '1'='1"}), std::vector<int>{});
    // the same name twice with one value
    EXPECT_EQ(Codes("select codigo from item where codigo = :c or codigo + 1 = :c order by 1", {2}),
              (std::vector<int>{1, 2}));
    // an interval text from the user, through the strict parser
    EXPECT_EQ(
        Codes("select codigo from item where 1 = 1" + FilterInterval("codigo", "2-3; 12", 1, true) + " order by codigo",
              {}),
        (std::vector<int>{2, 3, 12}));
}

// A code read through AsFloat comes back as a double: where it meets an integer column it must
// be compared as that integer, so that the column's index serves the comparison (bound as
// numeric, PostgreSQL compares "codigo::numeric" and walks the whole table).
TEST_P(BothBackends, AWholeDoubleMeetsAnIntegerColumnAsAnInteger) {
    const struct {
        const char* cond;
        VariantArray values;
        std::vector<int> codes;
    } cases[] = {
        {"codigo = :c", {12.0}, {12}},
        {"codigo = :c", {12.5}, {}},
        {"codigo in (:a, :b)", {1.0, 3.0}, {1, 3}},
        {"codigo between :a and :b", {1.0, 2.5}, {1, 2}},  // a fraction: compared as numeric
        {"valor = :v", {12.0}, {12}},
        {"valor > :v", {100.25}, {1, 2}},
        {"codigo = :c and valor < :v", {2.0, 200.5}, {2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(std::string("select codigo from item where ") + c.cond + " order by codigo", c.values), c.codes)
            << c.cond;

    // A double that meets no column keeps its type.
    std::unique_ptr<TnClientDataSet> ds(ExecutarSQL("select :v as x from item where codigo = 1", {2.0}));
    EXPECT_EQ(ds->Fields(0).DataType(), TFieldType::ftFloat);
    EXPECT_EQ(ds->Fields(0).AsFloat(), 2.0);

    // The plan of the comparison uses the index.
    std::string plan;
    if (GetParam() == "SQLite") {
        auto eqp = conn_->Query("explain query plan select codigo from item where codigo = ?", {12.0});
        for (eqp->First(); !eqp->Eof(); eqp->Next()) plan += eqp->Fields(3).AsString() + "\n";
        EXPECT_NE(plan.find("USING COVERING INDEX item_codigo (codigo=?)"), std::string::npos) << plan;
    } else {
        conn_->Query("select set_config('enable_seqscan', 'off', false)");
        auto eqp = conn_->Query("explain select codigo from item where codigo = ?", {12.0});
        conn_->Query("select set_config('enable_seqscan', 'on', false)");
        for (eqp->First(); !eqp->Eof(); eqp->Next()) plan += eqp->Fields(0).AsString() + "\n";
        EXPECT_NE(plan.find("Index Cond: (codigo = 12)"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("numeric"), std::string::npos) << plan;
    }
}

TEST_P(BothBackends, ComputedColumnTypes) {
    const struct {
        const char* sql;
        TFieldType type;
        Variant value;
    } cases[] = {
        {"select sum(codigo) as total from item", TFieldType::ftInteger, 18},
        {"select sum(valor) as total from item", TFieldType::ftFloat, 312.75},
        {"select count(*) as total from item", TFieldType::ftInteger, 4},
        {"select max(data) as total from item", TFieldType::ftDate, EncodeDate(2024, 2, 1)},
        {"select max(momento) as total from item", TFieldType::ftDateTime, rtl::EncodeDate(2024, 2, 1)},
        {"select case when codigo > 2 then 1 else 0 end as total from item order by codigo", TFieldType::ftInteger, 0},
        {"select coalesce(flag, 0) as total from item where codigo = 12", TFieldType::ftInteger, 0},
        {"select cast(codigo as varchar(10)) || ' - ' || nome as total from item where codigo = 1",
         TFieldType::ftString, "1 - Alfa"},
        {"select upper(nome) || upper(' ação') || lower(' ÇÃ') as total from item where codigo = 1",
         TFieldType::ftString, "ALFA AÇÃO çã"},
        {"select min(data) as total from item where codigo = 1 union select max(data) from item where codigo = 3 "
         "order by 1",
         TFieldType::ftDate, EncodeDate(2024, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        TnClientDataSet* ds = ExecutarSQL(c.sql);
        TField& f = ds->FieldByName("TOTAL");
        EXPECT_EQ(f.DataType(), c.type) << FieldTypeName(f.DataType());
        EXPECT_EQ(f.AsString(), rtl::VarToStr(c.value));
        DestruirSQL(ds);
    }
}

TEST_P(BothBackends, ComputedColumnsOfAnEmptyResultAreTypedFromTheirExpression) {
    // Each expression runs with no row (code 99), with, for an aggregate, one row of null (no
    // group by), and with the row of code 2, whose values are whole (200.00, flag 0): the type
    // must be the same every time and on both backends.
    using FT = TFieldType;
    const struct {
        const char* expr;
        bool aggregate;
        FT type;
    } cases[] = {
        {"sum(E.VALOR) Valor", true, FT::ftFloat},
        {"sum(E.CODIGO) Valor", true, FT::ftInteger},
        {"avg(E.CODIGO) as Valor", true, FT::ftFloat},
        {"max(E.DATA) Valor", true, FT::ftDate},
        {"min(E.MOMENTO) Valor", true, FT::ftDateTime},
        {"max(S.NOME) Valor", true, FT::ftString},
        {"count(distinct E.NOME) Valor", true, FT::ftInteger},
        {"min(E.FLAG) Valor", true, FT::ftSmallint},
        {"coalesce(sum(E.VALOR), 0) Valor", true, FT::ftFloat},
        {"sum(case when E.FLAG = 1 then E.VALOR else 0 end) Valor", true, FT::ftFloat},
        {"cast(E.CODIGO as numeric(15,2)) Valor", false, FT::ftFloat},
        {"cast(E.VALOR as integer) as Valor", false, FT::ftInteger},
        {"E.VALOR * 2 Valor", false, FT::ftFloat},
        {"E.CODIGO + 1 Valor", false, FT::ftInteger},
        {"-E.VALOR Valor", false, FT::ftFloat},
        {"round(E.VALOR / 3, 2) Valor", false, FT::ftFloat},
        {"(select sum(I.VALOR) from item I where I.CODIGO = E.CODIGO) Valor", false, FT::ftFloat},
        {"cast(E.CODIGO as varchar(10)) || ' - ' || E.NOME Valor", false, FT::ftString},
        {"coalesce((select max(I.DATA) from item I where I.CODIGO > E.CODIGO), E.DATA) \"Valor\"", false, FT::ftDate},
    };
    for (const auto& c : cases) {
        const std::string sql =
            std::string("select ") + c.expr + " from item E join item S on S.CODIGO = E.CODIGO where E.CODIGO = :c";
        std::vector<std::pair<std::string, int>> runs = {{sql, 99}, {sql, 2}};
        if (c.aggregate) runs.push_back({sql + " group by E.CODIGO", 99});
        for (const auto& [text, code] : runs) {
            SCOPED_TRACE(text + " with code " + std::to_string(code));
            TnClientDataSet* ds = ExecutarSQL(text, {code});
            EXPECT_EQ(ds->FieldByName("VALOR").DataType(), c.type)
                << FieldTypeName(ds->FieldByName("VALOR").DataType());
            DestruirSQL(ds);
        }
    }
}

TEST_P(BothBackends, ComputedColumnsOfAnEmptyResultAreTypedThroughSubqueriesUnionsAndCommonTables) {
    using FT = TFieldType;
    const struct {
        const char* sql;
        FT type;
    } cases[] = {
        {"select E.CODIGO, AN.Soma Valor from item E join (select codigo, sum(valor) Soma from item where flag = 1 "
         "group by codigo) AN on AN.codigo = E.codigo where E.CODIGO = :c",
         FT::ftFloat},
        {"select Valor from (select codigo, max(data) as Valor from item group by codigo) X where X.codigo = :c",
         FT::ftDate},
        {"with T as (select codigo, valor from item) select sum(T.valor) Valor from T where T.codigo = :c "
         "group by T.codigo",
         FT::ftFloat},
        {"select sum(valor) Valor from item where codigo = :c group by codigo union all "
         "select sum(valor) from item where codigo = :c group by codigo order by 1",
         FT::ftFloat},
        {"select case E.FLAG when 1 then 'Sim' when 0 then 'Não' end Valor -- a comment, with a comma\n"
         "from item E where E.CODIGO = :c",
         FT::ftString},
    };
    for (const auto& c : cases)
        for (int code : {99, 2}) {
            SCOPED_TRACE(std::string(c.sql) + " with code " + std::to_string(code));
            TnClientDataSet* ds = ExecutarSQL(c.sql, {code});
            EXPECT_EQ(ds->FieldByName("VALOR").DataType(), c.type)
                << FieldTypeName(ds->FieldByName("VALOR").DataType());
            DestruirSQL(ds);
        }
}

TEST_P(BothBackends, RowsAppendedToAnEmptyResultSortByValue) {
    TnClientDataSet* ds =
        ExecutarSQL("select E.NOME, sum(E.VALOR) Valor from item E where E.CODIGO = :c group by E.NOME", {99});
    ASSERT_TRUE(ds->IsEmpty());
    for (const auto& [nome, valor] : {std::pair{"A", 10.25}, {"B", 9.5}, {"C", 100.0}}) {
        ds->Append();
        ds->FieldByName("NOME").SetAsString(nome);
        ds->FieldByName("VALOR").SetAsFloat(valor);
        ds->Post();
    }
    ds->SetIndexFieldNames("VALOR");
    std::vector<std::string> order;
    for (ds->First(); !ds->Eof(); ds->Next()) order.push_back(ds->FieldByName("VALOR").AsString());
    EXPECT_EQ(order, (std::vector<std::string>{"9,5", "10,25", "100"}));
    DestruirSQL(ds);
}

TEST_P(BothBackends, RefreshKeepsFieldsAndIndexAndDropsTheFilter) {
    TnClientDataSet* ds = ExecutarSQL("select codigo, nome from item where codigo >= :c", {1});
    ds->SetIndexFieldNames("NOME");
    TField* nome = &ds->FieldByName("nome");
    const int ix = ds->FieldIndex("CODIGO");
    ds->SetFilter("codigo = 2");
    ds->SetFiltered(true);
    ASSERT_EQ(ds->RecordCount(), 1);
    ds->Last();

    RefreshSQL(ds, {3}, true);
    EXPECT_EQ(ds->Filter(), "");
    EXPECT_FALSE(ds->Filtered());
    EXPECT_EQ(ds->IndexFieldNames(), "NOME");
    EXPECT_EQ(ds->FieldIndex("CODIGO"), ix);
    EXPECT_EQ(ds->RecordCount(), 2);  // 3 Gama, 12 Doze, ordered by name
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(nome->AsString(), "Doze");
    ds->Next();
    EXPECT_EQ(ds->Fields(ix).AsInteger(), 3);
    DestruirSQL(ds);
}

TEST_P(BothBackends, RefreshWidensColumnsTypedFromTheirValues) {
    // No row first, then a whole sum, then a fraction: field objects stay and read every value.
    TnClientDataSet* ds =
        ExecutarSQL("select sum(valor) as total, max(data) as ultima from item where codigo = :c", {99});
    TField& total = ds->FieldByName("TOTAL");
    TField& ultima = ds->FieldByName("ULTIMA");
    const struct {
        int codigo;
        const char* total;
        const char* ultima;
    } runs[] = {{2, "200", "31/01/2024"}, {1, "100,5", "01/01/2024"}, {99, "", ""}, {2, "200", "31/01/2024"}};
    for (const auto& r : runs) {
        RefreshSQL(ds, {r.codigo}, true);
        EXPECT_EQ(total.AsString(), r.total) << r.codigo;
        EXPECT_EQ(ultima.AsString(), r.ultima) << r.codigo;
    }
    EXPECT_EQ(total.DataType(), TFieldType::ftFloat);
    EXPECT_EQ(ultima.DataType(), TFieldType::ftDate);
    DestruirSQL(ds);
}

// Refreshes of one query to fewer and more rows: each result alone, ordered by the index (the
// null flag of 12 first, equal flags in the query's order), texts of the new rows only.
TEST_P(BothBackends, RefreshToFewerAndMoreRowsOrdersOnlyTheNewRows) {
    TnClientDataSet* ds = ExecutarSQL("select codigo, nome, flag from item where codigo >= :c order by codigo", {1});
    ds->SetIndexFieldNames("FLAG");
    const struct {
        int from;
        std::vector<std::string> names;  // in index order
    } runs[] = {
        {1, {"Doze", "Beta", "Alfa", "Gama"}}, {3, {"Doze", "Gama"}}, {13, {}}, {2, {"Doze", "Beta", "Gama"}},
        {1, {"Doze", "Beta", "Alfa", "Gama"}},
    };
    for (const auto& r : runs) {
        RefreshSQL(ds, {r.from}, true);
        std::vector<std::string> names;
        for (ds->First(); !ds->Eof(); ds->Next()) names.push_back(ds->FieldByName("NOME").AsString());
        EXPECT_EQ(names, r.names) << "from " << r.from;
        EXPECT_EQ(ds->RecordCount(), static_cast<int>(r.names.size())) << "from " << r.from;
        if (ds->FindKey({Variant()})) {
            EXPECT_EQ(ds->FieldByName("CODIGO").AsInteger(), 12) << "from " << r.from;
        }
    }
    DestruirSQL(ds);
}

// A computed bigint is an integer while its values fit 32 bits and a large integer once one
// does not, also when that value comes after rows already loaded (6,000,000,000 is the last).
TEST_P(BothBackends, ComputedBigintTakesSixtyFourBitsWhenALaterValueNeedsThem) {
    const std::string sql =
        "select codigo, sum(codigo) * 500000000 as total from item where codigo <= :c group by codigo order by 1";
    TnClientDataSet* ds = ExecutarSQL(sql, {3});
    EXPECT_EQ(ds->FieldByName("TOTAL").DataType(), TFieldType::ftInteger);
    DestruirSQL(ds);
    for (bool refresh : {false, true}) {
        SCOPED_TRACE(refresh ? "refresh" : "new");
        ds = ExecutarSQL(sql, {refresh ? 3 : 12});
        TField& total = ds->FieldByName("TOTAL");
        if (refresh) RefreshSQL(ds, {12}, true);
        EXPECT_EQ(total.DataType(), TFieldType::ftLargeint);
        std::vector<std::string> values;
        for (ds->First(); !ds->Eof(); ds->Next()) values.push_back(total.AsString());
        EXPECT_EQ(values, (std::vector<std::string>{"500000000", "1000000000", "1500000000", "6000000000"}));
        DestruirSQL(ds);
    }
}

// The same text fails on one value (abs of the least bigint, on the third row) and runs on
// another, again and again: a failed run leaves nothing behind for the next.
TEST_P(BothBackends, AQueryRunsAgainAfterItFailed) {
    const std::string sql =
        "select codigo, abs(case when codigo = :c then -9223372036854775807 - 1 else codigo end) as v from item "
        "order by 1";
    TnClientDataSet* ds = ExecutarSQL(sql, {99});
    for (int round = 0; round < 2; ++round) {
        EXPECT_THROW(RefreshSQL(ds, {3}, true), rtl::EDatabaseError);
        RefreshSQL(ds, {99}, true);
        EXPECT_EQ(ds->RecordCount(), 4);
        ds->Last();
        EXPECT_EQ(ds->FieldByName("V").AsInteger(), 12);
    }
    DestruirSQL(ds);
}

TEST_P(BothBackends, CloneAndLookup) {
    TnClientDataSet* ds = ExecutarSQL("select codigo, nome from item order by codigo");
    ds->SetIndexFieldNames("CODIGO");
    TnClientDataSet* clone = CloneCDS(ds, false);
    EXPECT_EQ(clone->IndexFieldNames(), "CODIGO");
    EXPECT_TRUE(clone->FindKey({12.0}));
    EXPECT_EQ(clone->FieldByName("NOME").AsString(), "Doze");
    EXPECT_EQ(ds->FieldByName("NOME").AsString(), "Alfa");  // own cursor
    DestruirSQL(clone);
    EXPECT_EQ(PegarValorCampo("item", "nome", "codigo = " + ValorParaSQL(3, TFieldType::ftInteger)).asString(), "Gama");
    EXPECT_EQ(PegarValorCampo("item", "nome", "codigo = :c", {2}).asString(), "Beta");
    EXPECT_TRUE(PegarValorCampo("item", "nome", "codigo = :c", {99}).IsNull());
    EXPECT_THROW(PegarValorCampo("item; drop table item", "nome", ""), rtl::Exception);
    DestruirSQL(ds);
}

TEST_P(BothBackends, FindKeyBeforeAnyIndexSearchesTheOrderByColumns) {
    // The first column is not part of the key; the rows are sorted by the second and third.
    TnClientDataSet* ds = ExecutarSQL(
        "select I.nome, I.flag, I.codigo, I.valor from item I where I.flag is not null order by 2, I.codigo desc");
    EXPECT_EQ(ds->DefaultKeyFields(), ds->Fields(1).FieldName() + ";" + ds->Fields(2).FieldName());
    const struct {
        VariantArray key;
        bool found;
        const char* nome;
    } cases[] = {
        {{1, 3.0}, true, "Gama"},
        {{0.0, 2}, true, "Beta"},
        {{1, 2}, false, "Beta"},
        {{1}, true, "Gama"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ds->FindKey(c.key), c.found);
        EXPECT_EQ(ds->FieldByName("NOME").AsString(), c.nome);
    }
    ds->SetRange({1}, {1});
    EXPECT_EQ(ds->RecordCount(), 2);  // 3 Gama, 1 Alfa
    DestruirSQL(ds);
}

TEST_P(BothBackends, ErrorsRaiseAndConnectionIsReadOnly) {
    EXPECT_THROW(ExecutarSQL("select nada from tabela_que_nao_existe"), rtl::EDatabaseError);
    EXPECT_THROW(ExecutarSQL("delete from item"), rtl::EDatabaseError);
    EXPECT_EQ(Codes("select codigo from item order by 1", {}).size(), 4u);
    // An error on the third row, after two were sent: the query raises and the connection is
    // ready for the next one (abs of the least bigint overflows on both; on PostgreSQL the
    // division by zero comes with rows typed as they arrive).
    std::vector<std::string> failing{
        "select codigo, abs(case when codigo = 3 then -9223372036854775807 - 1 else codigo end) from item order by 1"};
    if (GetParam() == "PostgreSQL") failing.push_back("select codigo, 1 / (codigo - 3) from item order by 1");
    for (const std::string& sql : failing) {
        EXPECT_THROW(ExecutarSQL(sql), rtl::EDatabaseError) << sql;
        EXPECT_EQ(Codes("select codigo from item order by 1", {}).size(), 4u) << sql;
    }
}

class TItensPorData : public TnDMPowerParam {
public:
    TItensPorData() {
        AddComponent("nClientDataSet");
        Params().Add("pDataInicial");
        Params().Add("pDataFinal");
    }
    void ExecutarConsulta() override {
        PreencherComParams(Componente("nClientDataSet"),
                           "select codigo from item where data between :pDataInicial and :pDataFinal order by 1");
    }
};

TEST_P(BothBackends, ParameterListFormAndQueryModules) {
    TnDMParams p;
    p.Add("pCodigo").SetAsInteger(3);
    TnClientDataSet* ds = ExecutarSQL("select nome from item where codigo = :PCODIGO or codigo = :pCodigo + 9", &p);
    ASSERT_EQ(ds->RecordCount(), 2);  // 3 Gama and 12 Doze
    DestruirSQL(ds);
    ds = ExecutarSQL("select count(*) as n from item", nullptr);
    EXPECT_EQ(ds->FieldByName("N").AsInteger(), 4);
    DestruirSQL(ds);
    EXPECT_THROW(ExecutarSQL("select 1 where 1 = :x", nullptr), rtl::Exception);

    static TDataModuleRegistrar<TItensPorData> reg("TItensPorData");
    auto dm = CriarDMNovo("TITENSPORDATA");
    TnClientDataSet* comp = dm->FindComponent("nclientdataset");
    dm->Params().Param("pDataInicial").SetAsDate(EncodeDate(2024, 1, 1));
    dm->Params().Param("pDataFinal").SetAsDate(rtl::EndOfTheMonth(EncodeDate(2024, 1, 1)));
    dm->ExecutarConsulta();
    EXPECT_EQ(comp->RecordCount(), 2);
    dm->Params().Param("pDataFinal").SetAsDate(EncodeDate(2024, 2, 1));
    dm->ExecutarConsulta();
    EXPECT_EQ(dm->FindComponent("nClientDataSet"), comp);  // same object after a second run
    EXPECT_EQ(comp->RecordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Db, BothBackends, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });

TEST(Connections, MissingFileAndPasswordsNeverShown) {
    try {
        OpenConnection("/nao/existe/banco.db");
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("/nao/existe/banco.db"), std::string::npos);
    }
    EXPECT_EQ(RedactConnInfo("postgresql://ana:segredo@127.0.0.1:1/base").find("segredo"), std::string::npos);
    EXPECT_EQ(RedactConnInfo("host=127.0.0.1 password=segredo dbname=base").find("segredo"), std::string::npos);
    try {
        OpenConnection("postgresql://ana:segredo@127.0.0.1:1/base?connect_timeout=2");
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        const std::string m = e.what();
        EXPECT_EQ(m.find("segredo"), std::string::npos) << m;
        EXPECT_NE(m.find("127.0.0.1"), std::string::npos) << m;
    }
    SetDefaultConnection(nullptr);
    EXPECT_THROW(ExecutarSQL("select 1"), rtl::EDatabaseError);
}

// A SQLite file that another program is committing to is read once the commit is done, not
// refused with "database is locked". The writer holds its lock for a moment, as a commit does.
TEST(Connections, SQLiteWaitsForACommittingWriter) {
    const auto path = std::filesystem::temp_directory_path() / ("vael_busy_" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(path);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "create table t (n integer); insert into t values (1);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto reader = OpenConnection(path.string());
    ASSERT_EQ(sqlite3_exec(writer, "begin exclusive; insert into t values (2);", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(writer, "commit", nullptr, nullptr, nullptr);
    });
    std::unique_ptr<TnClientDataSet> ds;
    EXPECT_NO_THROW(ds = reader->Query("select count(*) as n from t", {}));
    commit.join();
    if (ds) {
        EXPECT_EQ(ds->FieldByName("N").AsInteger(), 2);
    }
    reader.reset();
    sqlite3_close(writer);
    std::filesystem::remove(path);
}

// A numeric column holding the text 'NaN' fails naming the value; it never reads as a number
// that prints "NAN".
TEST(Connections, NaNTextInANumericColumnFails) {
    const auto path = std::filesystem::temp_directory_path() / ("vael_nan_" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "create table v (x numeric(15,2)); insert into v values ('NaN');", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    auto conn = OpenConnection(path.string());
    try {
        conn->Query("select x from v", {});
        ADD_FAILURE() << "NaN accepted";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Valor 'NaN' da coluna 'x' não cabe no tipo", 0), 0u) << e.what();
    }
    conn.reset();
    std::filesystem::remove(path);
}

// PostgreSQL numbers and dates read straight from their text: NaN reads as null, an infinity is
// refused naming it, dates on both sides of day 0 keep their day.
TEST(Connections, PostgreSQLNumbersAndDatesFromTheirText) {
    if (!Db().pg) GTEST_SKIP() << "VAEL_TEST_PG is not set";
    auto ds = Db().pg->Query(
        "select k, n, d from (values (1, 'NaN'::numeric, date '2024-02-29'), (2, -0.125, date '1899-12-29'), "
        "(3, 12345678901.25, date '1899-12-31')) as x(k, n, d) order by k");
    const struct {
        bool nullNumber;
        const char* number;
        const char* date;
    } rows[] = {{true, "", "29/02/2024"}, {false, "-0,125", "29/12/1899"}, {false, "12345678901,25", "31/12/1899"}};
    for (const auto& r : rows) {
        EXPECT_EQ(ds->FieldByName("N").IsNull(), r.nullNumber) << r.date;
        EXPECT_EQ(ds->FieldByName("N").AsString(), r.number) << r.date;
        EXPECT_EQ(ds->FieldByName("D").AsString(), r.date);
        ds->Next();
    }
    try {
        Db().pg->Query("select 'Infinity'::float8 as x");
        ADD_FAILURE() << "infinity accepted";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("'Infinity'"), std::string::npos) << e.what();
    }
}

// Doubles are typed by asking the server to prepare the text with their types left open. Inside
// a run's snapshot a text it cannot type so ("unknown + unknown") must not abort the
// transaction: the query runs with the doubles as numeric, and so does every query after it.
TEST(Connections, PostgreSQLTypingDoublesInsideASnapshotLeavesItUsable) {
    if (!Db().pg) GTEST_SKIP() << "VAEL_TEST_PG is not set";
    std::shared_ptr<TConnection> conn = OpenConnection(Db().pgDb->ConnInfo());
    conn->BeginSnapshot();
    auto sum = conn->Query("select ? + ? as x", {1.5, 2.5});
    EXPECT_DOUBLE_EQ(sum->Fields(0).AsFloat(), 4.0);
    auto after = conn->Query("select codigo from item where codigo = ?", {12.0});
    ASSERT_EQ(after->RecordCount(), 1);
    EXPECT_EQ(after->Fields(0).AsInteger(), 12);
}

// A server that accepts the connection and never answers: connecting gives up (after the
// default connect timeout) with an error instead of waiting for ever.
TEST(Connections, PostgreSQLPeerThatNeverAnswersTimesOut) {
    vael::testing::SilentServer server;
    unsetenv("PGCONNECT_TIMEOUT");
    try {
        OpenConnection(server.ConnInfo());
        ADD_FAILURE() << "connected to a silent peer";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Não foi possível conectar ao PostgreSQL", 0), 0u) << e.what();
    }
}

}  // namespace
