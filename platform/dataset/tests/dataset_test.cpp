// Cursor, index, key, range, clone, master/detail and field behaviour of TnClientDataSet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <string_view>

#include "helpers.h"
#include "runtime/convert.h"

using namespace korm;
using namespace korm::test;

namespace {

std::unique_ptr<TnClientDataSet> Numbers(std::vector<int> values) {
    std::vector<std::vector<V>> rows;
    for (int v : values) rows.push_back({v});
    return Make({{"V", FT::ftInteger}}, rows);
}

// ---------------------------------------------------------------------------------------------
// Navigation

TEST(Navigation, EndOfDataStaysOnTheLastRow) {
    auto ds = Numbers({10, 20, 30});
    TField& v = ds->FieldByName("v");
    // Each step: operation, then expected value, Bof, Eof.
    struct Step {
        char op;
        int value;
        bool bof, eof;
    };
    const Step steps[] = {
        {'F', 10, true, false}, {'N', 20, false, false}, {'N', 30, false, false}, {'N', 30, false, true},
        {'N', 30, false, true}, {'P', 20, false, false}, {'P', 10, false, false}, {'P', 10, true, false},
        {'L', 30, false, true}, {'F', 10, true, false},
    };
    for (const auto& s : steps) {
        switch (s.op) {
        case 'F': ds->First(); break;
        case 'N': ds->Next(); break;
        case 'P': ds->Prior(); break;
        case 'L': ds->Last(); break;
        }
        EXPECT_EQ(v.AsInteger(), s.value) << s.op;
        EXPECT_EQ(ds->Bof(), s.bof) << s.op << s.value;
        EXPECT_EQ(ds->Eof(), s.eof) << s.op << s.value;
    }
    EXPECT_EQ(Walk(*ds, "V"), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(ds->RecNo(), 3);  // the walk ended on the last row
}

TEST(Navigation, EmptyDatasetReadsNull) {
    auto ds = Make(
        {{"S", FT::ftString, 10}, {"I", FT::ftInteger}, {"F", FT::ftFloat}, {"D", FT::ftDate}, {"B", FT::ftBoolean}},
        {});
    for (auto op : {0, 1, 2, 3}) {
        if (op == 0) ds->First();
        if (op == 1) ds->Next();
        if (op == 2) ds->Last();
        if (op == 3) ds->Prior();
        EXPECT_TRUE(ds->Eof());
        EXPECT_TRUE(ds->Bof());
        EXPECT_TRUE(ds->IsEmpty());
        EXPECT_EQ(ds->RecordCount(), 0);
        EXPECT_EQ(ds->RecNo(), 0);
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField& f = ds->Fields(i);
            EXPECT_TRUE(f.IsNull());
            EXPECT_EQ(f.AsString(), "");
            EXPECT_EQ(f.AsInteger(), 0);
            EXPECT_EQ(f.AsFloat(), 0.0);
            EXPECT_EQ(f.AsDateTime().serial, 0.0);
            EXPECT_FALSE(f.AsBoolean());
            EXPECT_TRUE(f.AsVariant().IsNull());
        }
    }
    EXPECT_THROW(ds->Delete(), rtl::EDatabaseError);
}

// ---------------------------------------------------------------------------------------------
// Delete

// Walks from the last row backwards; an even value is deleted (the cursor then shows the
// following row, which is looked at again), any other value steps back.
std::vector<int> BackwardDeleteWalk(TnClientDataSet& ds) {
    std::vector<int> seen;
    ds.Last();
    while (!ds.Bof()) {
        int v = ds.FieldByName("V").AsInteger();
        seen.push_back(v);
        if (v % 2 == 0)
            ds.Delete();
        else
            ds.Prior();
    }
    return seen;
}

TEST(Delete, DuringABackwardWalk) {
    struct Case {
        std::vector<int> rows;
        std::string filter;
        std::vector<int> seen, left;
        int allRows;
    };
    const Case cases[] = {
        // 6 deleted (last row: the new last row 5 is next), 4 deleted (5 seen again),
        // 2 deleted (3 seen again), then 1 and the walk ends before the first row.
        {{1, 2, 3, 4, 5, 6}, "", {6, 5, 4, 5, 3, 2, 3, 1}, {1, 3, 5}, 3},
        // The same under a filter hiding 4: it is never seen and survives underneath.
        {{1, 2, 3, 4, 5, 6}, "V <> 4", {6, 5, 3, 2, 3, 1}, {1, 3, 5}, 4},
        // Deleting every row: the only row left is deleted and the dataset is empty.
        {{2, 4}, "", {4, 2}, {}, 0},
    };
    for (const auto& c : cases) {
        auto ds = Numbers(c.rows);
        if (!c.filter.empty()) {
            ds->SetFilter(c.filter);
            ds->SetFiltered(true);
        }
        EXPECT_EQ(BackwardDeleteWalk(*ds), c.seen);
        EXPECT_EQ(Walk(*ds, "V"), c.left);
        EXPECT_EQ(ds->IsEmpty(), c.left.empty());
        ds->SetFiltered(false);
        EXPECT_EQ(ds->RecordCount(), c.allRows);
    }
}

TEST(Delete, CursorPlacement) {
    auto ds = Numbers({1, 2, 3});
    ds->First();
    ds->Next();
    ds->Delete();  // middle row: the following row
    EXPECT_EQ(ds->FieldByName("V").AsInteger(), 3);
    EXPECT_FALSE(ds->Eof());
    ds->Delete();  // last row: the new last row, at the end
    EXPECT_EQ(ds->FieldByName("V").AsInteger(), 1);
    EXPECT_TRUE(ds->Eof());
    EXPECT_FALSE(ds->Bof());
    ds->Delete();  // only row: empty
    EXPECT_TRUE(ds->Eof());
    EXPECT_TRUE(ds->Bof());
    EXPECT_TRUE(ds->FieldByName("V").IsNull());
}

// ---------------------------------------------------------------------------------------------
// Index

std::unique_ptr<TnClientDataSet> Chart() {
    V null;
    return Make({{"SEQ", FT::ftInteger},
                 {"CLASSIF", FT::ftString, 20},
                 {"TIPO", FT::ftInteger},
                 {"DESCR", FT::ftString, 20},
                 {"CONTA", FT::ftFloat}},
                {
                    {1, "1.1", 2, "B", 1101.0},
                    {2, "1", 1, "A", 1.0},
                    {3, "1.1", 2, "A", 1102.0},
                    {4, null, 1, "Z", 5.0},
                    {5, "1.1", 1, "C", 1100.0},
                    {6, "1", 1, "A", 2.0},
                    {7, "1.10", 2, "\xC3\x81", 3.0},  // "Á": its first byte sorts after every ASCII letter
                });
}

TEST(Index, StableMixedTypesNullsFirst) {
    struct Case {
        std::string index;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"CLASSIF;TIPO", {4, 2, 6, 5, 1, 3, 7}},         // ties 2/6 and 1/3 keep the load order
        {"classif;Tipo;DESCR;", {4, 2, 6, 5, 3, 1, 7}},  // names ignore case; trailing ";" ignored
        {"DESCR", {2, 3, 6, 1, 5, 4, 7}},                // text by bytes
        {"CONTA", {2, 6, 7, 4, 5, 1, 3}},                // numbers by value
        {"TIPO;CONTA", {2, 6, 4, 5, 7, 1, 3}},           // integer then float
        {"", {1, 2, 3, 4, 5, 6, 7}},                     // back to the load order
    };
    auto ds = Chart();
    for (const auto& c : cases) {
        ds->SetIndexFieldNames(c.index);
        EXPECT_EQ(Walk(*ds, "SEQ"), c.order) << c.index;
    }
    EXPECT_THROW(ds->SetIndexFieldNames("CLASSIF;NADA"), rtl::EDatabaseError);
    EXPECT_EQ(ds->IndexFieldNames(), "");
}

// Numeric keys at the edges of their ranges; the expected orders follow from the collation
// (nulls first, then by value, equal keys in load order).
TEST(Index, NumericKeysAtTheEdgesOfTheirRanges) {
    V null;
    const double inf = std::numeric_limits<double>::infinity();
    const std::int64_t big = std::int64_t{1} << 53;  // 2^53 and 2^53 + 1 are one double apart no more
    auto ds = Make(
        {{"SEQ", FT::ftInteger}, {"I", FT::ftLargeint}, {"F", FT::ftFloat}, {"D", FT::ftDate}, {"B", FT::ftBoolean}},
        {
            {1, V(static_cast<long long>(big + 1)), 0.0, Date(2024, 1, 2), true},
            {2, V(static_cast<long long>(INT64_MIN)), -0.0, null, false},
            {3, null, inf, Date(1899, 12, 30), null},
            {4, V(static_cast<long long>(INT64_MAX)), -inf, Date(2024, 1, 2), true},
            {5, V(static_cast<long long>(big)), null, Date(1800, 1, 1), false},
            {6, V(-1LL), -1e-300, Date(2024, 1, 1), true},
        });
    const struct {
        const char* index;
        std::vector<int> order;
    } cases[] = {
        {"I", {3, 2, 6, 5, 1, 4}},       // a null beside the whole 64-bit range
        {"F", {5, 4, 6, 1, 2, 3}},       // -0.0 equals 0.0: load order
        {"D", {2, 5, 3, 6, 1, 4}},       // dates before 1899-12-30 are negative serials
        {"B;F", {3, 5, 2, 4, 6, 1}},     // false before true, then the float
        {"B;D;SEQ", {3, 2, 5, 6, 1, 4}}  // several keys packed together
    };
    for (const auto& c : cases) {
        ds->SetIndexFieldNames(c.index);
        EXPECT_EQ(Walk(*ds, "SEQ"), c.order) << c.index;
    }
}

// Enough rows for the bulk sort, with ties and nulls in every key: the order is the stable
// sort of the load order under the collation, written here as a plain comparison.
TEST(Index, ManyRowsSortStablyWithTiesAndNulls) {
    constexpr int kRows = 5000;
    std::vector<std::vector<V>> rows;
    for (int r = 0; r < kRows; ++r) {
        const unsigned h = static_cast<unsigned>(r) * 2654435761u;
        V a = h % 13 == 0 ? V() : V(static_cast<long long>(h % 40) - 20);
        V b = h % 7 == 0 ? V() : V(static_cast<double>((h >> 8) % 9) / 4.0 - 1.0);
        V wide = V(static_cast<long long>((h >> 4) % 3) * 400000000000000000LL);
        V c = h % 17 == 0 ? V() : V(static_cast<long long>((h >> 12) % 5));
        rows.push_back({r, a, b, wide, c});
    }
    auto ds = Make(
        {{"SEQ", FT::ftInteger}, {"A", FT::ftInteger}, {"B", FT::ftFloat}, {"W", FT::ftLargeint}, {"C", FT::ftInteger}},
        rows);
    auto less = [](const V& x, const V& y) {  // nulls first, then by value
        if (x.IsNull() || y.IsNull()) return x.IsNull() && !y.IsNull();
        if (x.kind() == V::Kind::Integer) return x.asInt() < y.asInt();
        return x.asFloat() < y.asFloat();
    };
    // Narrow keys, keys too wide to share a word with the row number, keys too wide for one word.
    for (const std::vector<int>& key : {std::vector<int>{1}, {1, 4}, {3}, {2}, {2, 1}, {3, 1, 2}, {4, 3}}) {
        std::vector<int> expected(kRows);
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) {
            for (int k : key) {
                if (less(rows[x][k], rows[y][k])) return true;
                if (less(rows[y][k], rows[x][k])) return false;
            }
            return false;
        });
        std::string names;
        for (int k : key) names += std::string(names.empty() ? "" : ";") + "?ABWC"[k];
        ds->SetIndexFieldNames(names);
        EXPECT_EQ(Walk(*ds, "SEQ"), expected) << names;
    }
}

TEST(Index, FindKeyOnLeadingFields) {
    auto ds = Chart();
    ds->SetIndexFieldNames("TIPO;CLASSIF");
    // Order: TIPO 1: 4(null) 2 6 5; TIPO 2: 1 3 7.
    struct Case {
        rtl::VariantArray key;
        bool found;
        int seq;
    };
    const Case cases[] = {
        {{V(2.0)}, true, 1},                          // a float finds the integer 2
        {{2, "1.10"}, true, 7}, {{1, V()}, true, 4},  // null finds null
        {{1, "1"}, true, 2},                          // first of the tie
        {{3}, false, 2},                              // not found: the cursor stays where it was
        {{V(1.5)}, false, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ds->FindKey(c.key), c.found);
        EXPECT_EQ(ds->FieldByName("SEQ").AsInteger(), c.seq);
    }
    ds->SetIndexFieldNames("CONTA");
    EXPECT_TRUE(ds->FindKey({1101}));  // integer key on a float column
    EXPECT_EQ(ds->FieldByName("SEQ").AsInteger(), 1);
    EXPECT_THROW(ds->FindKey({1, 2}), rtl::EDatabaseError);  // more values than index fields
}

TEST(Index, BooleanKeyAndNoIndex) {
    auto flags = Make({{"K", FT::ftInteger}, {"B", FT::ftBoolean}, {"N", FT::ftInteger}},
                      {{1, true, 1}, {1, false, 2}, {2, true, 3}});
    flags->SetIndexFieldNames("K;B");
    EXPECT_EQ(Walk(*flags, "N"), (std::vector<int>{2, 1, 3}));  // false before true
    EXPECT_TRUE(flags->FindKey({1, true}));
    EXPECT_EQ(flags->FieldByName("N").AsInteger(), 1);
    EXPECT_FALSE(flags->FindKey({2, false}));

    // No index set: the key matches the leading columns, rows in load order.
    auto enc = Make({{"CONTACTB", FT::ftFloat}, {"CODIGOESTAB", FT::ftInteger}, {"VALOR", FT::ftFloat}},
                    {{1101.0, 1, 10.0}, {1101.0, 2, 20.0}, {1102.0, 1, 30.0}});
    EXPECT_TRUE(enc->FindKey({1101, 2}));
    EXPECT_EQ(enc->FieldByName("VALOR").AsFloat(), 20.0);
    EXPECT_TRUE(enc->FindKey({V(1102.0)}));
    EXPECT_EQ(enc->FieldByName("VALOR").AsFloat(), 30.0);
    EXPECT_FALSE(enc->FindKey({1102, 2}));
}

TEST(Index, AppendedAndEditedRowsKeepTheirPlace) {
    TnClientDataSet t;
    t.FieldDefs().Add("CONTACTB", FT::ftFloat);
    t.FieldDefs().Add("QUANTIDADE", FT::ftInteger);
    t.CreateDataSet();
    t.SetIndexFieldNames("CONTACTB");
    for (double c : {1103.0, 1101.0, 1102.0}) {
        t.Append();
        t.FieldByName("CONTACTB").SetAsFloat(c);
        t.Post();
        EXPECT_TRUE(t.FindKey({V(c)}));  // findable right after Post
    }
    TField& q = t.FieldByName("QUANTIDADE");
    ASSERT_TRUE(t.FindKey({1102}));
    EXPECT_TRUE(q.IsNull());
    t.Edit();
    q.SetAsInteger(q.AsInteger() + 4);  // a new row's empty column counts as 0
    t.Post();
    EXPECT_EQ(q.AsInteger(), 4);
    EXPECT_EQ(Walk(t, "CONTACTB"), (std::vector<int>{1101, 1102, 1103}));
    // Changing a key moves the row; the cursor follows it.
    ASSERT_TRUE(t.FindKey({1101}));
    t.Edit();
    t.FieldByName("CONTACTB").SetAsFloat(1104);
    t.Post();
    EXPECT_EQ(t.RecNo(), 3);
    EXPECT_EQ(Walk(t, "CONTACTB"), (std::vector<int>{1102, 1103, 1104}));
    EXPECT_TRUE(t.FindKey({1104}));
    EXPECT_FALSE(t.FindKey({1101}));
    // Writing outside Edit/Append is refused.
    EXPECT_THROW(q.SetAsInteger(1), rtl::EDatabaseError);
    // Cancel drops the pending row.
    t.Append();
    t.FieldByName("CONTACTB").SetAsFloat(1);
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 3);
}

// ---------------------------------------------------------------------------------------------
// Ranges

std::unique_ptr<TnClientDataSet> Detail() {
    auto ds = Make({{"CodigoEstab", FT::ftInteger},
                    {"Codigo", FT::ftString, 10},
                    {"Conta", FT::ftInteger},
                    {"ValorTotal", FT::ftFloat}},
                   {{1, "10", 3, 1.0}, {1, "10", 1, 2.0}, {1, "11", 1, 3.0}, {2, "10", 1, 4.0}, {1, "9", 5, 5.0}});
    ds->SetIndexFieldNames("CodigoEstab;Codigo;Conta");
    return ds;
}

TEST(Range, PartialKeys) {
    // Index order: (1,"10",1)=2  (1,"10",3)=1  (1,"11",1)=3  (1,"9",5)=5  (2,"10",1)=4  [value]
    struct Case {
        rtl::VariantArray from, to;
        std::vector<int> values;
    };
    const Case cases[] = {
        {{1, 10}, {1, 10}, {2, 1}},         // 2 of 3 fields; the number 10 against a text column
        {{1}, {1}, {2, 1, 3, 5}},           // 1 of 3 fields
        {{1, "10", 3}, {1, "10", 3}, {1}},  // all fields
        {{1, "10"}, {1, "11"}, {2, 1, 3}},  // from < to
        {{2}, {2}, {4}},
        {{3}, {3}, {}},  // empty range
    };
    auto ds = Detail();
    for (const auto& c : cases) {
        ds->SetRange(c.from, c.to);
        std::vector<int> got;
        for (; !ds->Eof(); ds->Next())
            got.push_back(ds->FieldByName("ValorTotal").AsInteger());  // SetRange leaves the first row current
        EXPECT_EQ(got, c.values);
        EXPECT_EQ(ds->RecordCount(), static_cast<int>(c.values.size()));
        // The range stays until cancelled: First walks it again.
        EXPECT_EQ(Walk(*ds, "ValorTotal"), c.values);
        if (c.values.empty()) {
            EXPECT_TRUE(ds->FieldByName("ValorTotal").IsNull());
            EXPECT_EQ(ds->FieldByName("ValorTotal").AsFloat(), 0.0);
            EXPECT_EQ(ds->FieldByName("Codigo").AsString(), "");
        }
    }
    ds->CancelRange();
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_THROW(ds->SetRange({1, 2, 3, 4}, {1, 2, 3, 4}), rtl::EDatabaseError);
}

TEST(Range, RecNoInsideARange) {
    auto ds = Detail();
    ds->SetRange({1}, {1});
    ds->Next();
    ds->Next();
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(ds->FieldByName("ValorTotal").AsInteger(), 3);
}

// RecNo and RecordCount count around deleted rows (counted, not walked): deletes through this
// cursor and through a clone, inside an index range, then a row added that moves the others.
TEST(Range, RecNoAndCountAroundDeletedRows) {
    auto ds = Numbers({50, 10, 40, 20, 30});
    ds->SetIndexFieldNames("V");  // 10 20 30 40 50
    std::unique_ptr<TnClientDataSet> clone;
    TField& v = ds->FieldByName("V");
    struct Step {
        const char* what;
        std::function<void()> op;
        int value, recNo, count;
    };
    const Step steps[] = {
        {"first", [&] { ds->First(); }, 10, 1, 5},
        {"next", [&] { ds->Next(); }, 20, 2, 5},
        {"delete 20", [&] { ds->Delete(); }, 30, 2, 4},
        {"next", [&] { ds->Next(); }, 40, 3, 4},
        {"delete 50 through a clone",
         [&] {
             clone = ds->Clone();
             clone->Last();
             clone->Delete();
         },
         40, 3, 3},
        {"range 25-45, first",
         [&] {
             ds->SetRange({25}, {45});
             ds->First();
         },
         30, 1, 2},
        {"next", [&] { ds->Next(); }, 40, 2, 2},
        {"delete the range's last row", [&] { ds->Delete(); }, 30, 1, 1},
        {"no range, last",
         [&] {
             ds->CancelRange();
             ds->Last();
         },
         30, 2, 2},
        {"append 5",
         [&] {
             ds->Append();
             v.SetAsInteger(5);
             ds->Post();
         },
         5, 1, 3},
        {"last", [&] { ds->Last(); }, 30, 3, 3},
        {"delete the first row",
         [&] {
             ds->First();
             ds->Delete();
         },
         10, 1, 2},
    };
    for (const Step& s : steps) {
        s.op();
        EXPECT_EQ(v.AsInteger(), s.value) << s.what;
        EXPECT_EQ(ds->RecNo(), s.recNo) << s.what;
        EXPECT_EQ(ds->RecordCount(), s.count) << s.what;
    }
}

TEST(Range, NullEqualsNullInAKey) {
    V null;
    auto ds = Make({{"Codigo", FT::ftInteger},
                    {"Data", FT::ftDate},
                    {"Tipo", FT::ftInteger},
                    {"Origem", FT::ftInteger},
                    {"N", FT::ftInteger}},
                   {{1, Date(2024, 1, 31), 1, 1, 1}, {1, null, 1, 1, 2}, {1, null, 1, 2, 3}, {1, null, 1, 1, 4}});
    ds->SetIndexFieldNames("Codigo;Data;Tipo;Origem;");
    ds->SetRange({1, null, 1, 1}, {1, null, 1, 1});
    EXPECT_EQ(Walk(*ds, "N"), (std::vector<int>{2, 4}));
    ds->SetRange({1, Date(2024, 1, 31), 1, 1}, {1, Date(2024, 1, 31), 1, 1});
    EXPECT_EQ(Walk(*ds, "N"), (std::vector<int>{1}));
}

TEST(Range, NoIndexUsesTheLeadingColumn) {
    // Delivered ordered by CODIGOBEM, with a -1 totals row; no index set.
    auto ds = Make({{"CODIGOBEM", FT::ftInteger}, {"N", FT::ftInteger}}, {{-1, 0}, {7, 1}, {7, 2}, {8, 3}});
    ds->SetRange({V(7.0)}, {V(7.0)});
    EXPECT_EQ(Walk(*ds, "N"), (std::vector<int>{1, 2}));
    ds->SetRange({-1}, {-1});
    EXPECT_EQ(Walk(*ds, "N"), (std::vector<int>{0}));
}

TEST(Keys, DefaultKeyFieldsServeFindKeyAndRangeWithoutIndex) {
    // A result sorted by its second and third columns (account, establishment), the first
    // column being a classification text; no index set.
    auto ds = Make({{"CLASSIFCONTA", FT::ftString, 20},
                    {"CONTACTB", FT::ftFloat},
                    {"CODIGOESTAB", FT::ftInteger},
                    {"N", FT::ftInteger}},
                   {{"1.1", 1101.0, 1, 1}, {"1.1", 1101.0, 2, 2}, {"1.2", 1102.0, 1, 3}});
    ds->SetDefaultKeyFields("contactb;CodigoEstab");
    struct Case {
        std::vector<V> key;
        bool found;
        int n;
    };
    const Case cases[] = {
        {{V(1101.0), V(2)}, true, 2},
        {{V(1102), V(1)}, true, 3},
        {{V(1102.0), V(2)}, false, 3},  // not found: the cursor stays
        {{V(1101)}, true, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ds->FindKey(c.key), c.found);
        EXPECT_EQ(ds->FieldByName("N").AsInteger(), c.n);
    }
    ds->SetRange({V(1101.0)}, {V(1101.0)});
    EXPECT_EQ(Walk(*ds, "N"), (std::vector<int>{1, 2}));
    ds->CancelRange();
    // A clone keeps them; an unknown name is refused; new field definitions clear them.
    auto clone = ds->Clone();
    EXPECT_TRUE(clone->FindKey({V(1102), V(1)}));
    EXPECT_THROW(ds->SetDefaultKeyFields("NOPE"), rtl::EDatabaseError);
    ds->LoadBegin({{"A", FT::ftInteger}});
    EXPECT_EQ(ds->DefaultKeyFields(), "");
}

// ---------------------------------------------------------------------------------------------
// Clones

TEST(Clone, SharesRowsOwnCursorIndexAndFilter) {
    auto src = Chart();
    src->SetIndexFieldNames("CONTA");
    src->First();
    auto c = src->Clone();
    EXPECT_EQ(c->IndexFieldNames(), "CONTA");
    EXPECT_EQ(Walk(*c, "SEQ"), (std::vector<int>{2, 6, 7, 4, 5, 1, 3}));
    // Own cursor.
    c->First();
    src->Next();
    EXPECT_EQ(c->FieldByName("SEQ").AsInteger(), 2);
    EXPECT_EQ(src->FieldByName("SEQ").AsInteger(), 6);
    // Own filter and index.
    c->SetFilter("TIPO = 2");
    c->SetFiltered(true);
    c->SetIndexFieldNames("SEQ");
    EXPECT_EQ(Walk(*c, "SEQ"), (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(src->RecordCount(), 7);
    EXPECT_EQ(src->IndexFieldNames(), "CONTA");
    // A row added through the source shows in the clone.
    src->Append();
    src->FieldByName("SEQ").SetAsInteger(8);
    src->FieldByName("TIPO").SetAsInteger(2);
    src->Post();
    EXPECT_EQ(Walk(*c, "SEQ"), (std::vector<int>{1, 3, 7, 8}));
}

TEST(Clone, DeletesThroughAnotherCursor) {
    auto src = Numbers({1, 2, 3, 4, 5});
    auto c = src->Clone();
    // The clone walks; the source deletes the clone's current row and a row ahead of it.
    std::vector<int> seen;
    for (c->First(); !c->Eof(); c->Next()) {
        int v = c->FieldByName("V").AsInteger();
        seen.push_back(v);
        if (v == 2) {
            ASSERT_TRUE(src->Locate("V", {2}));
            src->Delete();
            ASSERT_TRUE(src->Locate("V", {4}));
            src->Delete();
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(c->RecordCount(), 3);
    // Deleting through the clone is seen by the source.
    c->First();
    c->Delete();
    EXPECT_EQ(Walk(*src, "V"), (std::vector<int>{3, 5}));
    // The last row deleted through the other cursor: Next ends on the new last row.
    c->Last();
    src->Last();
    src->Delete();
    c->Next();
    EXPECT_TRUE(c->Eof());
    EXPECT_EQ(c->FieldByName("V").AsInteger(), 3);
}

TEST(Clone, OutlivesItsSourceRefill) {
    auto src = Numbers({1, 2});
    auto c = src->Clone();
    src->LoadBegin({{"X", FT::ftString, 5}});
    V row[] = {V("novo")};
    src->LoadRow(row);
    src->LoadEnd();
    EXPECT_EQ(src->FieldByName("X").AsString(), "novo");
    EXPECT_EQ(Walk(*c, "V"), (std::vector<int>{1, 2}));
    src.reset();
    EXPECT_EQ(Walk(*c, "V"), (std::vector<int>{1, 2}));
}

// ---------------------------------------------------------------------------------------------
// Master/detail

TEST(MasterDetail, DetailFollowsTheMasterRow) {
    auto m = Make({{"CONTACTB", FT::ftFloat}, {"CODIGOESTAB", FT::ftInteger}}, {{1101.0, 1}, {1101.0, 2}, {1102.0, 1}});
    auto d = Make({{"contactb", FT::ftInteger}, {"CodigoEstab", FT::ftInteger}, {"Valor", FT::ftFloat}},
                  {{1101, 1, 10.0}, {1102, 1, 30.0}, {1101, 1, 5.0}});
    d->SetMasterSource(m.get(), "CONTACTB;CODIGOESTAB");
    struct Step {
        int count;
        double first;
    };
    const Step steps[] = {{2, 10.0}, {0, 0.0}, {1, 30.0}};
    int i = 0;
    for (m->First(); !m->Eof(); m->Next(), ++i) {
        EXPECT_EQ(d->RecordCount(), steps[i].count) << i;
        EXPECT_EQ(d->FieldByName("VALOR").AsFloat(), steps[i].first) << i;  // no row reads 0
    }
    // Inside a range walk of the master.
    m->SetIndexFieldNames("CONTACTB;CODIGOESTAB");
    m->SetRange({1101}, {1101});
    std::vector<double> sums;
    for (; !m->Eof(); m->Next()) {
        double s = 0;
        for (d->First(); !d->Eof(); d->Next()) s += d->FieldByName("Valor").AsFloat();
        sums.push_back(s);
    }
    EXPECT_EQ(sums, (std::vector<double>{15.0, 0.0}));
    // The link dies with the master.
    m.reset();
    EXPECT_EQ(d->MasterSource(), nullptr);
    EXPECT_EQ(d->RecordCount(), 3);
}

// ---------------------------------------------------------------------------------------------
// Fields

// Lookups by name ignore case, in any letter, also past the first of forty fields and after a
// reload that renames the fields.
TEST(Fields, LookupsByNameIgnoreCase) {
    std::vector<TFieldDef> defs;
    for (int i = 0; i < 40; ++i) defs.push_back({"CAMPO" + std::to_string(i), FT::ftInteger, 0});
    defs.push_back({"CodigoBemContaContabil", FT::ftInteger, 0});
    defs.push_back({"Descrição", FT::ftString, 20});
    auto ds = Make(defs, {});
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"CAMPO0", 0},
        {"campo39", 39},
        {"CODIGOBEMCONTACONTABIL", 40},
        {"codigobemcontacontabil", 40},
        {"CodigoBemContaContabi", -1},
        {"CodigoBemContaContabill", -1},
        {"DESCRIÇÃO", 41},
        {"descrição", 41},
        {"Descricao", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ds->FieldIndex(c.name), c.index) << c.name;
        EXPECT_EQ(ds->FindField(c.name) != nullptr, c.index >= 0) << c.name;
    }
    EXPECT_THROW(ds->FieldByName("CAMPO40"), rtl::EDatabaseError);

    ds->LoadBegin({{"Outro", FT::ftInteger, 0}, {"campo0", FT::ftInteger, 0}});
    ds->LoadEnd();
    EXPECT_EQ(ds->FieldIndex("CAMPO0"), 1);
    EXPECT_EQ(ds->FieldIndex("OUTRO"), 0);
    EXPECT_EQ(ds->FieldIndex("CAMPO39"), -1);
}

TEST(Fields, TypedReads) {
    V null;
    auto ds = Make(
        {{"D", FT::ftDate},
         {"DT", FT::ftDateTime},
         {"F", FT::ftFloat},
         {"I", FT::ftInteger},
         {"S", FT::ftString, 10},
         {"B", FT::ftBoolean},
         {"C", FT::ftCurrency}},
        {{Date(2024, 1, 31), V(rtl::EncodeDateTime(2024, 1, 31, 8, 5, 0, 0)), 1234.5, 1101, "1234,5", true, 1101.0},
         {null, null, 1234.0, null, "", false, null}});
    struct Read {
        int row;
        const char* field;
        std::string text;
        double number;
    };
    const Read reads[] = {
        {0, "d", "31/01/2024", 45322.0}, {0, "F", "1234,5", 1234.5}, {0, "I", "1101", 1101.0},
        {0, "s", "1234,5", 1234.5},  // text read as a number
        {0, "B", "True", 1.0},           {0, "C", "1101", 1101.0},   {1, "D", "", 0.0},
        {1, "F", "1234", 1234.0},        {1, "I", "", 0.0},          {1, "S", "", 0.0},
        {1, "B", "False", 0.0},
    };
    for (const auto& r : reads) {
        ds->First();
        if (r.row == 1) ds->Next();
        TField& f = ds->FieldByName(r.field);
        EXPECT_EQ(f.AsString(), r.text) << r.field << r.row;
        EXPECT_EQ(f.DisplayText(), r.text) << r.field << r.row;
        EXPECT_DOUBLE_EQ(f.AsFloat(), r.number) << r.field << r.row;
    }
    ds->First();
    EXPECT_EQ(ds->FieldByName("DT").AsString(), "31/01/2024 08:05:00");
    EXPECT_EQ(ds->FieldByName("C").AsInteger(), 1101);  // float 1101.0 as an integer
    EXPECT_TRUE(ds->FieldByName("B").AsBoolean());
    ds->Next();
    EXPECT_FALSE(ds->FieldByName("S").IsNull());  // empty text is not null
    EXPECT_TRUE(ds->FieldByName("I").IsNull());
    // Lookup by name ignores case; a missing name raises naming it.
    EXPECT_EQ(ds->FieldByName("dt").Index(), 1);
    EXPECT_EQ(ds->FindField("nada"), nullptr);
    try {
        ds->FieldByName("Nada");
        ADD_FAILURE();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Campo 'Nada' não encontrado");
    }
}

// The text view of a field gives AsString's text for every kind of value, walking an index
// whose order is not the load order, and each field keeps its own text: the views of one row
// stay true while the other fields of the row are read.
TEST(Fields, TextViewsReadLikeAsString) {
    V null;
    const std::string longText = "Descrição de um bem longa demais para o espaço interno de um texto";
    auto ds = Make({{"K", FT::ftInteger},
                    {"S", FT::ftString},
                    {"I", FT::ftInteger},
                    {"L", FT::ftLargeint},
                    {"SM", FT::ftSmallint},
                    {"F", FT::ftFloat},
                    {"C", FT::ftCurrency},
                    {"D", FT::ftDate},
                    {"DT", FT::ftDateTime},
                    {"B", FT::ftBoolean}},
                   {{3, "", 0, V(static_cast<long long>(INT64_MIN)), -1, 1e20, 1234.565, Date(2024, 2, 29),
                     Date(2024, 2, 29), false},
                    {2, longText, -42, V(static_cast<long long>(INT64_MAX)), 7, -1234.5, 0.1 + 0.2, Date(2024, 1, 31),
                     V(rtl::EncodeDateTime(2024, 1, 31, 8, 5, 0, 0)), true},
                    {1, null, null, null, null, null, null, null, null, null}});
    ds->SetIndexFieldNames("K");
    const std::vector<std::vector<std::string>> expected{
        {"1", "", "", "", "", "", "", "", "", ""},
        {"2", longText, "-42", "9223372036854775807", "7", "-1234,5", "0,3", "31/01/2024", "31/01/2024 08:05:00",
         "True"},
        {"3", "", "0", "-9223372036854775808", "-1", "1E20", "1234,565", "29/02/2024", "29/02/2024", "False"},
    };
    std::size_t row = 0;
    for (ds->First(); !ds->Eof(); ds->Next(), ++row) {
        ASSERT_LT(row, expected.size());
        std::vector<std::string_view> views;
        for (int f = 0; f < ds->FieldCount(); ++f) views.push_back(ds->Fields(f).AsStringView());
        for (int f = 0; f < ds->FieldCount(); ++f) {
            const auto i = static_cast<std::size_t>(f);
            EXPECT_EQ(views[i], expected[row][i]) << "row " << row << " field " << f;
            EXPECT_EQ(ds->Fields(f).AsString(), expected[row][i]) << "row " << row << " field " << f;
        }
    }
    EXPECT_EQ(row, expected.size());

    // A pending edit is what a view shows; cancelled, the stored text again.
    ds->First();
    ds->Next();
    ds->Edit();
    ds->FieldByName("S").SetAsString("novo");
    ds->FieldByName("I").SetAsInteger(5);
    EXPECT_EQ(ds->FieldByName("S").AsStringView(), "novo");
    EXPECT_EQ(ds->FieldByName("I").AsStringView(), "5");
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("S").AsStringView(), longText);
    EXPECT_EQ(ds->FieldByName("I").AsStringView(), "-42");

    // Through a filter that skips rows of the index order.
    ds->SetFilter("K <> 2");
    ds->SetFiltered(true);
    std::vector<std::string> seen;
    for (ds->First(); !ds->Eof(); ds->Next()) seen.emplace_back(ds->FieldByName("L").AsStringView());
    EXPECT_EQ(seen, (std::vector<std::string>{"", "-9223372036854775808"}));
}

// A value that an integer read cannot hold raises the conversion error naming it, never a
// wrapped number (3000000000 read as 32 bits is not -1294967296).
TEST(Fields, IntegerReadsOutOfRangeNameTheValue) {
    auto ds = Make({{"L", FT::ftLargeint}, {"F", FT::ftFloat}},
                   {{V(3000000000LL), 1e300}, {V(-2147483648LL), 2147483647.4}, {V(2147483648LL), -2.5}});
    ds->First();
    EXPECT_EQ(ds->FieldByName("L").AsLargeInt(), 3000000000LL);
    const struct {
        int row;
        const char* field;
        bool large;
        const char* shown;
    } bad[] = {
        {0, "L", false, "3000000000"},
        {0, "F", true, "1E300"},
        {0, "F", false, "1E300"},
        {2, "L", false, "2147483648"},
    };
    for (const auto& b : bad) {
        ds->First();
        for (int i = 0; i < b.row; ++i) ds->Next();
        TField& f = ds->FieldByName(b.field);
        try {
            if (b.large)
                f.AsLargeInt();
            else
                f.AsInteger();
            ADD_FAILURE() << b.shown << " read";
        } catch (const rtl::EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + b.shown + "' não é um valor inteiro válido");
        }
    }
    ds->First();
    ds->Next();
    EXPECT_EQ(ds->FieldByName("L").AsInteger(), -2147483647 - 1);
    EXPECT_EQ(ds->FieldByName("F").AsInteger(), 2147483647);
    ds->Next();
    EXPECT_EQ(ds->FieldByName("F").AsInteger(), -3);  // halves away from zero
}

TEST(Fields, WritesConvertAndCutTextToSize) {
    TnClientDataSet t;
    t.FieldDefs().Add("DESCR", FT::ftString, 5);
    t.FieldDefs().Add("VALOR", FT::ftFloat);
    t.FieldDefs().Add("DATA", FT::ftDate);
    t.FieldDefs().Add("FLAG", FT::ftBoolean);
    t.CreateDataSet();
    t.Append();
    t.FieldByName("DESCR").SetAsString("Ações e mais");  // cut in characters, not bytes
    t.FieldByName("VALOR").SetAsString("1234,5");        // text round trip of a float
    t.FieldByName("DATA").SetAsString("29/02/2024");
    t.FieldByName("FLAG").SetAsString("True");
    t.Post();
    EXPECT_EQ(t.FieldByName("DESCR").AsString(), "Ações");
    EXPECT_EQ(t.FieldByName("VALOR").AsFloat(), 1234.5);
    EXPECT_EQ(t.FieldByName("DATA").AsDateTime(), rtl::EncodeDate(2024, 2, 29));
    EXPECT_TRUE(t.FieldByName("FLAG").AsBoolean());
    t.Edit();
    EXPECT_THROW(t.FieldByName("DATA").SetAsString("31/02/2024"), rtl::EConvertError);
    t.Cancel();
    // The text of a null value is empty; written back, every kind of field holds null again.
    t.Append();
    for (const char* name : {"VALOR", "DATA", "FLAG"}) {
        t.FieldByName(name).SetAsString("");
        EXPECT_TRUE(t.FieldByName(name).IsNull()) << name;
    }
    t.Cancel();
}

TEST(Fields, RedefinedWorkTable) {
    TnClientDataSet t;
    t.FieldDefs().Add("A", FT::ftInteger);
    t.CreateDataSet();
    TField& old = t.FieldByName("A");
    t.Append();
    old.SetAsInteger(5);
    t.Post();
    // Recreated with other definitions: the old reference reads null instead of failing.
    t.Close();
    t.FieldDefs().Clear();
    t.FieldDefs().Add("B", FT::ftString, 3);
    t.CreateDataSet();
    EXPECT_TRUE(old.IsNull());
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(t.FieldCount(), 1);
    EXPECT_EQ(t.FindField("A"), nullptr);
    // Emptying keeps the fields.
    t.Append();
    t.FieldByName("B").SetAsString("abcd");
    t.Post();
    EXPECT_EQ(t.FieldByName("B").AsString(), "abc");
    t.EmptyDataSet();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_TRUE(t.FieldByName("B").IsNull());
}

TEST(Loading, ResetKeepsFieldsPositionsAndIndexDropsFilter) {
    auto ds = Chart();
    ds->SetIndexFieldNames("CONTA");
    ds->SetFilter("TIPO = 2");
    ds->SetFiltered(true);
    TField& seq = ds->FieldByName("SEQ");
    int pos = ds->FieldIndex("CONTA");
    ds->LoadReset();
    V r1[] = {V(10), V("x"), V(1), V("d"), V(9.0)};
    V r2[] = {V(11), V("y"), V(1), V("e"), V(3.0)};
    ds->LoadRow(r1);
    ds->LoadRow(r2);
    ds->LoadEnd();
    EXPECT_FALSE(ds->Filtered());
    EXPECT_EQ(ds->Filter(), "");
    EXPECT_EQ(ds->IndexFieldNames(), "CONTA");
    EXPECT_EQ(ds->FieldIndex("CONTA"), pos);
    EXPECT_EQ(seq.AsInteger(), 11);  // the same field object, on the first row of the index
    EXPECT_EQ(Walk(*ds, "SEQ"), (std::vector<int>{11, 10}));
}

// Cell by cell: a value of the field's own kind is stored as it is, any other converts as a
// whole row would; a field not set stays null.
TEST(Loading, TypedCellsConvertLikeRows) {
    auto ds = std::make_unique<TnClientDataSet>();
    ds->LoadBegin({{"S", FT::ftString, 3},
                   {"T", FT::ftString},
                   {"I", FT::ftInteger},
                   {"F", FT::ftFloat},
                   {"D", FT::ftDate},
                   {"B", FT::ftBoolean}});
    ds->LoadAddRow();  // every kind into its own field
    ds->LoadText(0, "abcdef");
    ds->LoadText(1, "livre");
    ds->LoadInt(2, 42);
    ds->LoadFloat(3, 2.5);
    ds->LoadDate(4, rtl::EncodeDate(2024, 1, 31));
    ds->LoadInt(5, 5);
    ds->LoadAddRow();  // every kind into another field
    ds->LoadInt(0, 7);
    ds->LoadFloat(1, 0.5);
    ds->LoadText(2, "12");
    ds->LoadInt(3, 4);
    ds->LoadText(4, "2024-02-29");
    ds->LoadInt(5, 0);
    ds->LoadAddRow();  // nothing set
    ds->LoadEnd();
    const std::vector<std::vector<std::string>> expected{
        {"abc", "livre", "42", "2,5", "31/01/2024", "True"},
        {"7", "0,5", "12", "4", "29/02/2024", "False"},
        {"", "", "", "", "", ""},
    };
    for (const auto& row : expected) {
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(ds->Fields(f).AsString(), row[static_cast<std::size_t>(f)]) << f;
            EXPECT_EQ(ds->Fields(f).IsNull(), row[static_cast<std::size_t>(f)].empty()) << f;
        }
        ds->Next();
    }
    EXPECT_TRUE(ds->Eof());
}

// A reload into the same dataset (a refresh) reuses its store: nothing of the earlier rows
// may show through, whether the new result is shorter or longer, and the index orders the new
// rows (ties in load order, nulls first).
TEST(Loading, ResetToFewerAndMoreRowsShowsOnlyTheNewRows) {
    V null;
    auto ds = Make({{"SEQ", FT::ftInteger}, {"K", FT::ftInteger}, {"T", FT::ftString}, {"F", FT::ftFloat}}, {});
    ds->SetIndexFieldNames("K");
    TField& t = ds->FieldByName("T");
    TField& f = ds->FieldByName("F");
    const std::string longText(100, 'x');
    const struct {
        std::vector<std::vector<V>> rows;
        std::vector<int> order;
        std::vector<std::string> texts;  // in index order
    } loads[] = {
        {{{1, 5, longText, 1.5}, {2, null, "b", 2.5}, {3, 5, "c", null}, {4, 1, null, 4.5}},
         {2, 4, 1, 3},
         {"b", "", longText, "c"}},
        {{{1, 7, null, null}, {2, 7, "curto", 0.5}}, {1, 2}, {"", "curto"}},
        {{{1, 2, "a", null}, {2, 2, longText + "y", 1.0}, {3, null, null, null}, {4, 1, "d", 2.0}, {5, 2, "e", 3.0}},
         {3, 4, 1, 2, 5},
         {"", "d", "a", longText + "y", "e"}},
        {{}, {}, {}},
    };
    for (std::size_t i = 0; i < std::size(loads); ++i) {
        const auto& load = loads[i];
        ds->LoadReset();
        for (const auto& r : load.rows) ds->LoadRow(r.data());
        ds->LoadEnd();
        EXPECT_EQ(Walk(*ds, "SEQ"), load.order) << "load " << i;
        std::vector<std::string> texts;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const auto& row = load.rows[static_cast<std::size_t>(ds->FieldByName("SEQ").AsInteger() - 1)];
            EXPECT_EQ(t.IsNull(), row[2].IsNull()) << "load " << i;
            EXPECT_EQ(f.IsNull(), row[3].IsNull()) << "load " << i;
            texts.push_back(t.AsString());
        }
        EXPECT_EQ(texts, load.texts) << "load " << i;
    }
}

// The same across many chunks of rows: a reload shorter than the one before frees the room past
// its rows, a longer one takes it again. Row i holds i, its text "t<i>" on even rows (null on
// odd ones), so each load's count, sum and texts are known.
TEST(Loading, ResetAcrossManyChunksOfRows) {
    auto ds = std::make_unique<TnClientDataSet>();
    ds->LoadBegin({{"N", FT::ftInteger}, {"T", FT::ftString}});
    for (int rows : {40000, 20000, 3, 50000}) {
        ds->LoadReset();
        for (int i = 0; i < rows; ++i) {
            ds->LoadAddRow();
            ds->LoadInt(0, i);
            if (i % 2 == 0) ds->LoadText(1, "t" + std::to_string(i));
        }
        ds->LoadEnd();
        ASSERT_EQ(ds->RecordCount(), rows);
        long long sum = 0;
        int texts = 0, bad = 0;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const int n = ds->Fields(0).AsInteger();
            sum += n;
            if (n % 2 == 0) {
                ++texts;
                bad += ds->Fields(1).AsString() != "t" + std::to_string(n);
            } else {
                bad += !ds->Fields(1).IsNull();
            }
        }
        EXPECT_EQ(sum, static_cast<long long>(rows) * (rows - 1) / 2) << rows;
        EXPECT_EQ(texts, (rows + 1) / 2) << rows;
        EXPECT_EQ(bad, 0) << rows;
    }
}

// Texts over many chunks of rows, changed to a longer text, a shorter one, an empty one, null
// and back, one longer than any block of text bytes: each reads back through the editing
// cursor and through a clone, the rows around them keep their texts, an index on the text
// orders them (nulls first, empty before any other text), and a refresh after the edits shows
// only its own texts.
TEST(Loading, EditedTextsAcrossManyChunksKeepTheirNeighbours) {
    constexpr int kRows = 40000;
    // Row i: null when i % 11 == 0, empty when i % 7 == 0, else i % 40 letters and the number.
    auto loaded = [](int i, int load) -> V {
        if (i % 11 == 0) return V();
        if (i % 7 == 0) return V(std::string());
        return V(std::string(static_cast<std::size_t>(i % 40), static_cast<char>('a' + (i + load) % 26)) +
                 std::to_string(i));
    };
    auto ds = std::make_unique<TnClientDataSet>();
    ds->LoadBegin({{"N", FT::ftInteger}, {"T", FT::ftString}});
    auto load = [&](int number) {
        ds->LoadReset();
        for (int i = 0; i < kRows; ++i) {
            ds->LoadAddRow();
            ds->LoadInt(0, i);
            const V t = loaded(i, number);
            if (!t.IsNull()) ds->LoadText(1, t.asString());
        }
        ds->LoadEnd();
    };
    load(0);
    std::vector<V> expected;
    for (int i = 0; i < kRows; ++i) expected.push_back(loaded(i, 0));
    auto clone = ds->Clone();
    const std::string huge(300000, 'H');
    const struct {
        int row;
        V value;
    } edits[] = {
        {1, V(std::string(1000, 'L'))},  // "b1" grows
        {39, V(std::string("z"))},       // a long text shrinks
        {2, V(std::string())},           // to empty
        {3, V()},                        // to null
        {22, V(std::string("agora"))},   // null to a text
        {14, V(std::string("x"))},       // empty to a text
        {20001, V(huge)},                // past any block
        {5, V(std::string(90, 'M'))},    // grows, then shrinks below what it was
        {5, V(std::string("m"))},
        {3, V(std::string("de volta"))},  // null and back
        {39999, V(std::string(200, 'Z'))},
    };
    for (const auto& e : edits) {
        ASSERT_TRUE(ds->Locate("N", {V(e.row)}));
        ds->Edit();
        if (e.value.IsNull())
            ds->FieldByName("T").Clear();
        else
            ds->FieldByName("T").SetAsString(e.value.asString());
        ds->Post();
        expected[static_cast<std::size_t>(e.row)] = e.value;
    }
    auto check = [&](TnClientDataSet& d, const std::vector<V>& want, const char* who) {
        int bad = 0, rows = 0;
        TField& t = d.FieldByName("T");
        for (d.First(); !d.Eof(); d.Next(), ++rows) {
            const V& w = want[static_cast<std::size_t>(d.FieldByName("N").AsInteger())];
            bad += t.IsNull() != w.IsNull() || t.AsString() != (w.IsNull() ? std::string() : w.asString()) ||
                   t.AsStringView() != t.AsString();
        }
        EXPECT_EQ(rows, kRows) << who;
        EXPECT_EQ(bad, 0) << who;
    };
    check(*ds, expected, "editing cursor");
    check(*clone, expected, "clone");
    clone->SetIndexFieldNames("T");
    std::vector<V> sorted = expected;
    std::stable_sort(sorted.begin(), sorted.end(), [](const V& a, const V& b) {
        if (a.IsNull() || b.IsNull()) return a.IsNull() && !b.IsNull();
        return a.asString() < b.asString();
    });
    int nulls = 0, bad = 0;
    std::size_t at = 0;
    for (clone->First(); !clone->Eof(); clone->Next(), ++at) {
        const TField& t = clone->FieldByName("T");
        nulls += t.IsNull();
        bad += t.IsNull() != sorted[at].IsNull() || (!t.IsNull() && t.AsString() != sorted[at].asString());
    }
    EXPECT_EQ(nulls, (kRows + 10) / 11 - 1);  // 3 became null and came back, 22 took a text
    EXPECT_EQ(bad, 0);
    clone.reset();  // the refresh reuses the store
    load(1);
    for (int i = 0; i < kRows; ++i) expected[static_cast<std::size_t>(i)] = loaded(i, 1);
    check(*ds, expected, "refresh");
}

// What the earlier rows went through (a deletion, an edit, an append) is gone with them; a
// clone taken before the reload keeps the earlier rows.
TEST(Loading, ResetForgetsDeletionsAndEditsAndSparesClones) {
    auto ds = Numbers({3, 1, 2});
    ds->SetIndexFieldNames("V");
    ds->First();
    ds->Delete();  // 1
    ds->Edit();
    ds->FieldByName("V").SetAsInteger(9);  // 2 -> 9
    ds->Post();
    ds->Append();
    ds->FieldByName("V").SetAsInteger(0);
    ds->Post();
    auto clone = ds->Clone();
    EXPECT_EQ(Walk(*clone, "V"), (std::vector<int>{0, 3, 9}));
    ds->LoadReset();
    for (int v : {6, 5, 4, 8}) {
        V row[] = {V(v)};
        ds->LoadRow(row);
    }
    ds->LoadEnd();
    EXPECT_EQ(Walk(*ds, "V"), (std::vector<int>{4, 5, 6, 8}));
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(Walk(*clone, "V"), (std::vector<int>{0, 3, 9}));
    ds->LoadReset();
    for (int v : {7, 6}) {
        V row[] = {V(v)};
        ds->LoadRow(row);
    }
    ds->LoadEnd();
    EXPECT_EQ(Walk(*ds, "V"), (std::vector<int>{6, 7}));
    ds->Last();
    ds->Delete();
    EXPECT_EQ(Walk(*ds, "V"), (std::vector<int>{6}));
}

// A field widened during a load keeps its values; a change to another kind of value is refused.
TEST(Loading, RetypeWidensWithinTheSameKindOnly) {
    auto ds = std::make_unique<TnClientDataSet>();
    ds->LoadBegin({{"N", FT::ftInteger}, {"T", FT::ftString}});
    TField& n = ds->FieldByName("N");
    ds->LoadAddRow();
    ds->LoadInt(0, 5);
    ds->LoadAddRow();
    ds->LoadInt(0, 6000000000);
    ds->LoadRetype(0, FT::ftLargeint);
    EXPECT_THROW(ds->LoadRetype(0, FT::ftFloat), rtl::EDatabaseError);
    EXPECT_THROW(ds->LoadRetype(0, FT::ftBoolean), rtl::EDatabaseError);
    EXPECT_THROW(ds->LoadRetype(1, FT::ftInteger), rtl::EDatabaseError);
    ds->LoadEnd();
    EXPECT_EQ(n.DataType(), FT::ftLargeint);
    EXPECT_EQ(ds->FieldDefs().Items()[0].DataType, FT::ftLargeint);
    EXPECT_EQ(n.AsString(), "5");
    ds->Next();
    EXPECT_EQ(n.AsLargeInt(), 6000000000);
}

TEST(Locate, ByFieldsAndOptions) {
    auto ds = Chart();
    EXPECT_TRUE(ds->Locate("TIPO;CLASSIF", {2, "1.1"}));
    EXPECT_EQ(ds->FieldByName("SEQ").AsInteger(), 1);
    EXPECT_FALSE(ds->Locate("DESCR", {"b"}));
    EXPECT_TRUE(ds->Locate("DESCR", {"b"}, loCaseInsensitive));
    EXPECT_EQ(ds->FieldByName("SEQ").AsInteger(), 1);
    EXPECT_TRUE(ds->Locate("CLASSIF", {"1.1"}, loPartialKey));
    EXPECT_EQ(ds->FieldByName("SEQ").AsInteger(), 1);
    EXPECT_TRUE(ds->Locate("CONTA", {1100}));
    EXPECT_EQ(ds->FieldByName("SEQ").AsInteger(), 5);
}

struct Helper {
    int uses = 0;
};

TEST(Attachments, OneObjectPerDataset) {
    TnClientDataSet ds;
    ds.ObterMapeamento<Helper>().uses++;
    EXPECT_EQ(ds.ObterMapeamento<Helper>().uses, 1);
}

}  // namespace
