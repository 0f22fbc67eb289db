// Filter grammar: every filter text the reports build, parsed and evaluated on two tiny
// datasets, plus the literal helpers and the error cases.
#include <gtest/gtest.h>

#include "../src/filter.h"
#include "dataset/filtertext.h"
#include "helpers.h"

using namespace korm;
using namespace korm::test;

namespace {

// Asset-item rows (ID 1..6) for the item-register, written-off and totals filters.
std::unique_ptr<TnClientDataSet> Items() {
    V null;
    return Make({{"ID", FT::ftInteger},
                 {"CODIGOESTAB", FT::ftInteger},
                 {"CODIGOCONTA", FT::ftInteger},
                 {"TIPOREGISTRO", FT::ftInteger},
                 {"NUMEROBEM", FT::ftLargeint},
                 {"ADICAO", FT::ftFloat},
                 {"PERIODO", FT::ftDate},
                 {"TIPOBAIXA", FT::ftString, 10},
                 {"TIPODEPRECIACAO", FT::ftSmallint},
                 {"CONTACTB", FT::ftInteger},
                 {"CODIGOAGLUTINADO", FT::ftFloat}},
                {
                    {1, 1, 1101, 2, 7, 0.0, Date(2024, 1, 31), "Perda", 1, 1101, 5.0},
                    {2, 1, 1101, 2, 7, 150.5, Date(2024, 1, 31), "Venda", 2, 1102, 5.0},
                    {3, 1, 1102, 2, 7, 20.0, Date(2024, 2, 29), "Perda", 2, 1101, 6.0},
                    {4, 2, 1101, 2, 8, null, Date(2024, 1, 31), "perda", 1, 1103, null},
                    {5, 1, 1101, 1, 7, 30.0, Date(2024, 1, 31), null, 1, null, 5.0},
                    {6, 1, 1101, 2, 7, 10.0, V(rtl::EncodeDateTime(2024, 1, 31, 13, 0, 0, 0)), "Venda", 1, 1101, 7.5},
                });
}

// Chart and location rows (ID 1..6) for the written-off objects, grid and listing filters.
std::unique_ptr<TnClientDataSet> Codes() {
    return Make({{"ID", FT::ftInteger},
                 {"TipoBaixa", FT::ftInteger},
                 {"TipoItemGrid", FT::ftInteger},
                 {"TIPOCONTA", FT::ftInteger},
                 {"CONTAIMOB", FT::ftInteger},
                 {"ClassifLocalFisico", FT::ftString, 30},
                 {"TipoLocalFisico", FT::ftInteger}},
                {
                    {1, 1, 1, 1, 0, "1", 1},
                    {2, 2, 2, 2, 1, "1.1", 1},
                    {3, 3, 2, 2, 0, "1.1.01", 2},
                    {4, 4, 3, 1, 1, "1.10", 1},
                    {5, 2, 2, 2, 1, "1_1%'x", 2},
                    {6, 1, 2, 2, 1, "2", 1},
                });
}

struct FilterCase {
    const char* name;
    bool items;  // which dataset
    std::string filter;
    std::vector<int> ids;
};

std::vector<FilterCase> Cases() {
    return {
        // F1: three integer literals joined by upper-case AND.
        {"F1", true, "CODIGOESTAB = 1 AND CODIGOCONTA = 1101 AND TIPOREGISTRO = 2", {1, 2, 6}},
        // F2: two blanks before the last AND; the date literal as FilterLiteral writes it.
        // Row 3 is in February, row 6 carries a time, row 1 has ADICAO 0.
        {"F2",
         true,
         "CODIGOESTAB = 1 AND NUMEROBEM = 7 AND ADICAO <> 0  AND PERIODO = " + FilterLiteral(Date(2024, 1, 31)),
         {2, 5}},
        // F3: text equality is exact ('perda' in row 4 is not 'Perda'), joined by lower-case and.
        {"F3 perda", true, "TIPOBAIXA = 'Perda' and TIPODEPRECIACAO = 1", {1}},
        {"F3 venda", true, "TIPOBAIXA = 'Venda' and TIPODEPRECIACAO <> 1", {2}},
        {"F3 basis only", true, "TIPODEPRECIACAO <> 1", {2, 3}},
        // F5: literal made from a float field holding 1101.0, against an integer column.
        {"F5", true, "CONTACTB = " + FilterLiteral(V(1101.0)), {1, 3, 6}},
        // F8: literal from a float field against a float column; the null row never matches.
        {"F8", true, "CODIGOAGLUTINADO = " + FilterLiteral(V(5.0)), {1, 2, 5}},
        {"date-time literal",
         true,
         "PERIODO = " + FilterLiteral(V(rtl::EncodeDateTime(2024, 1, 31, 13, 0, 0, 0))),
         {6}},
        {"date order", true, "PERIODO >= '2024-02-01'", {3}},
        {"float literal", true, "CODIGOAGLUTINADO = 7.5", {6}},
        {"greater than, null left out", true, "ADICAO > 15.25", {2, 3, 5}},
        {"is null", true, "ADICAO is null", {4}},
        {"is not null", true, "TIPOBAIXA IS NOT NULL and ADICAO < 1", {1}},
        {"text <> skips null", true, "TIPOBAIXA <> 'Perda'", {2, 4, 6}},
        {"or, lower-case names", true, "tipobaixa = 'Perda' OR numerobem = 8", {1, 3, 4}},
        {"not", true, "not (CODIGOESTAB = 1)", {4}},
        {"negative literal", true, "NUMEROBEM = -7", {}},
        {"literal on the left", true, "1101 = CONTACTB and 1 >= CODIGOESTAB", {1, 3, 6}},
        // F4
        {"F4", false, "TipoItemGrid = 2", {2, 3, 5, 6}},
        // F6 and F12 clear the filter: see the switch test below. F7:
        {"F7 a", false, "TipoBaixa = 1 or TipoBaixa = 2", {1, 2, 5, 6}},
        {"F7 b", false, "TipoBaixa = 3", {3}},
        {"F7 c", false, "TipoBaixa = 4", {4}},
        {"F7 empty text", false, "", {1, 2, 3, 4, 5, 6}},
        // F9: nested parentheses.
        {"F9", false, "((TIPOCONTA = 2) and (CONTAIMOB = 1)) or (TIPOCONTA = 1)", {1, 2, 4, 5, 6}},
        // F10: prefix match; the user's text escaped so that _ % and ' are literal.
        {"F10", false, "ClassifLocalFisico like '1.1%'", {2, 3, 4}},
        {"F10 escaped", false, "ClassifLocalFisico like '" + FilterLikeEscape("1_1%'") + "%'", {5}},
        {"F10 unescaped _", false, "ClassifLocalFisico like '1_1%'", {2, 3, 4, 5}},
        // F11: both forms.
        {"F11 alone", false, "(TipoLocalFisico = 1)", {1, 2, 4, 6}},
        {"F11 joined", false, "(ClassifLocalFisico like '1.1%') and (TipoLocalFisico = 1)", {2, 4}},
        {"like one character", false, "ClassifLocalFisico like '1._'", {2}},
        {"like suffix", false, "ClassifLocalFisico LIKE '%1'", {1, 2, 3}},
        {"not like", false, "ClassifLocalFisico not like '1%'", {6}},
    };
}

class FilterGrammar : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterGrammar, SelectsTheExpectedRows) {
    const FilterCase& c = GetParam();
    auto ds = c.items ? Items() : Codes();
    ds->SetFilter(c.filter);
    ds->SetFiltered(true);
    EXPECT_EQ(Walk(*ds, "ID"), c.ids) << c.filter;
    EXPECT_EQ(ds->RecordCount(), static_cast<int>(c.ids.size()));
    EXPECT_EQ(ds->IsEmpty(), c.ids.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, FilterGrammar, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string n;
    for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

TEST(Filter, ClearingAndSwitchingOff) {
    auto ds = Codes();
    ds->SetFilter("TipoBaixa = 3");
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 1);
    // F6 / F12: empty text and filtering off.
    ds->SetFilter("");
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 6);
    // Switching off keeps the text; switching on again applies it.
    ds->SetFilter("TipoBaixa = 2");
    EXPECT_EQ(ds->RecordCount(), 6);
    ds->SetFiltered(true);
    EXPECT_EQ(Walk(*ds, "ID"), (std::vector<int>{2, 5}));
    ds->SetFiltered(false);
    EXPECT_EQ(ds->Filter(), "TipoBaixa = 2");
    EXPECT_EQ(ds->RecordCount(), 6);
}

TEST(Filter, RecNoCountsTheFilteredView) {
    auto ds = Codes();
    ds->SetFilter("TipoItemGrid = 2");
    ds->SetFiltered(true);
    std::vector<int> recnos;
    for (ds->First(); !ds->Eof(); ds->Next()) recnos.push_back(ds->RecNo());
    EXPECT_EQ(recnos, (std::vector<int>{1, 2, 3, 4}));
}

// Equalities on the leading fields of the index select a range of the index; the rest of the
// filter, or a filter that is no such equality, is evaluated row by row. Both give the rows the
// filter's meaning gives.
TEST(Filter, EqualitiesOnTheIndexAreARange) {
    auto make = [] {
        V null;
        auto ds = Make({{"N", FT::ftInteger}, {"A", FT::ftInteger}, {"B", FT::ftString, 5}, {"C", FT::ftFloat}},
                       {{1, 2, "x", 1.0},
                        {2, 1, "y", 2.0},
                        {3, 1, "x", 3.0},
                        {4, 2, "x", 4.0},
                        {5, 1, "x", 5.0},
                        {6, null, "x", 6.0},
                        {7, 3, "y", 7.0}});
        ds->SetIndexFieldNames("A;B");  // 6 | 3 5 2 | 1 4 | 7
        return ds;
    };
    const struct {
        const char* filter;
        std::vector<int> rows;
    } cases[] = {
        {"A = 1", {3, 5, 2}},
        {"A = 1 and B = 'x'", {3, 5}},
        {"B = 'x' and A = 1", {3, 5}},
        {"A = 1 and C > 3", {5}},
        {"B = 'y'", {2, 7}},
        {"A = 1 or A = 3", {3, 5, 2, 7}},
        {"A = 4", {}},
        {"A = 1 and A = 2", {}},
        {"A = null", {6}},
        {"A = 3", {7}},
    };
    for (const auto& c : cases) {
        auto ds = make();
        ds->SetFilter(c.filter);
        ds->SetFiltered(true);
        EXPECT_EQ(Walk(*ds, "N"), c.rows) << c.filter;
        EXPECT_EQ(ds->RecordCount(), static_cast<int>(c.rows.size())) << c.filter;
        if (!c.rows.empty()) {
            ds->Last();
            EXPECT_EQ(ds->RecNo(), static_cast<int>(c.rows.size())) << c.filter;
        }
    }

    // With deleted rows, an index range and a change of index.
    auto ds = make();
    ds->SetFilter("A = 1");
    ds->SetFiltered(true);
    ds->First();
    ds->Delete();  // row 3
    EXPECT_EQ(ds->FieldByName("N").AsInteger(), 5);
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(Walk(*ds, "N"), (std::vector<int>{5, 2}));
    ds->SetFilter("B = 'x'");
    ds->SetRange({1}, {2});
    EXPECT_EQ(Walk(*ds, "N"), (std::vector<int>{5, 1, 4}));
    ds->CancelRange();
    ds->SetIndexFieldNames("B;A");  // 6 | 3 5 1 4 (3 deleted) | 2 7
    ds->SetFilter("B = 'x' and A = 2");
    EXPECT_EQ(Walk(*ds, "N"), (std::vector<int>{1, 4}));
    ds->SetIndexFieldNames("");
    EXPECT_EQ(Walk(*ds, "N"), (std::vector<int>{1, 4}));
}

TEST(Filter, Errors) {
    struct Bad {
        std::string text;
        std::string fragment;
    };
    const Bad bad[] = {
        {"FOO = 1", "Campo 'FOO' não encontrado"},
        {"TIPOCONTA = ", "Filtro inválido"},
        {"(TIPOCONTA = 1", "esperado ')'"},
        {"TIPOCONTA = 'x", "aspa"},
        {"TIPOCONTA == 1", "Filtro inválido"},
        {"TIPOCONTA 1", "Filtro inválido"},
        {"TIPOCONTA = 1 ; drop", "caractere inesperado"},
        {"ClassifLocalFisico like 1", "like"},
        {"TIPOCONTA = 'abc'", "inválido para o campo 'TIPOCONTA'"},
    };
    for (const auto& b : bad) {
        auto ds = Codes();
        try {
            ds->SetFilter(b.text);
            ds->SetFiltered(true);
            ADD_FAILURE() << "no error for " << b.text;
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(b.fragment), std::string::npos) << b.text << " -> " << e.what();
        }
        // A rejected filter leaves the dataset as it was.
        EXPECT_EQ(ds->RecordCount(), 6) << b.text;
    }
    auto items = Items();
    EXPECT_THROW(items->SetFilter("PERIODO = '31-01-2024'"), rtl::EDatabaseError);
}

TEST(Filter, LiteralForms) {
    struct Case {
        V value;
        std::string text;
    };
    const Case cases[] = {
        {V(1101), "1101"},
        {V(1101.0), "1101"},
        {V(-12.5), "-12.5"},
        {V(0.1), "0.1"},
        {V("O'Brien"), "'O''Brien'"},
        {Date(2024, 1, 31), "'2024-01-31'"},
        {V(rtl::EncodeDateTime(2024, 12, 31, 23, 59, 59, 999)), "'2024-12-31 23:59:59.999'"},
        {V(true), "true"},
        {V(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(FilterLiteral(c.value), c.text);
    EXPECT_EQ(FilterLikeEscape("a_b%c'd\\e"), "a\\_b\\%c''d\\\\e");
}

TEST(Filter, QuoteInsideATextLiteral) {
    auto ds = Make({{"ID", FT::ftInteger}, {"NOME", FT::ftString, 20}}, {{1, "O'Brien"}, {2, "OBrien"}});
    ds->SetFilter("NOME = " + FilterLiteral(V("O'Brien")));
    ds->SetFiltered(true);
    EXPECT_EQ(Walk(*ds, "ID"), (std::vector<int>{1}));
}

}  // namespace

// Hostile texts: nesting beyond the limit is a syntax error (not a crash), a long "or" chain is
// no nesting at all, and an overflowing number is refused rather than read as infinity.
TEST(Filter, NestingIsBoundedAndChainsAreFlat) {
    auto ds = Codes();
    auto nested = [](int depth, const char* open, const char* close) {
        std::string t;
        for (int i = 0; i < depth; ++i) t += open;
        t += "ID = 1";
        for (int i = 0; i < depth; ++i) t += close;
        return t;
    };
    ds->SetFilter(nested(detail::kMaxFilterDepth, "(", ")"));
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 1);
    for (const std::string& deep :
         {nested(detail::kMaxFilterDepth + 1, "(", ")"), nested(20000, "(", ")"), nested(20000, "not ", "")}) {
        try {
            ds->SetFilter(deep);
            ADD_FAILURE() << "accepted";
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("expressão aninhada demais (mais de 256 níveis)"), std::string::npos)
                << e.what();
        }
    }
    std::string chain = "ID = 6";
    for (int i = 0; i < 100000; ++i) chain += " or ID = 2";
    ds->SetFilter(chain);
    ds->SetFiltered(true);
    EXPECT_EQ(Walk(*ds, "ID"), (std::vector<int>{2, 6}));
    EXPECT_THROW(ds->SetFilter("ID = 1e999"), rtl::EDatabaseError);
}

// Like patterns: the wildcard cases worked by hand, and many '%' against a text that does
// not match (which a backtracking match takes exponential time to refuse).
TEST(Filter, LikeMatching) {
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"", "", true},
        {"", "%", true},
        {"", "_", false},
        {"a", "", false},
        {"abc", "a%", true},
        {"abc", "%c", true},
        {"abc", "%b%", true},
        {"abc", "a_c", true},
        {"abc", "a__c", false},
        {"abc", "%%%", true},
        {"abc", "ab", false},
        {"ação", "a_ão", true},
        {"ação", "____", true},
        {"ação", "_____", false},
        {"a%b", "a\\%b", true},
        {"axb", "a\\%b", false},
        {"a_b", "a\\_b", true},
        {"aab", "%ab", true},
        {"abab", "%ab%ab", true},
        {"abab", "%ab%abab", false},
        {"mississippi", "m%iss%ppi", true},
        {"mississippi", "m%iss%iss%iss%", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::LikeMatch(c.text, c.pattern), c.match) << c.text << " / " << c.pattern;
    std::string pattern;
    for (int i = 0; i < 13; ++i) pattern += "%a";
    pattern += "%b";
    EXPECT_FALSE(detail::LikeMatch(std::string(32, 'a'), pattern));
    EXPECT_TRUE(detail::LikeMatch(std::string(32, 'a') + "b", pattern));
}

// The canonical text parses back to itself, with only the parentheses the grammar needs.
TEST(Filter, CanonicalTextRoundTrips) {
    struct Case {
        const char* text;
        const char* canonical;
    };
    const Case cases[] = {
        {"", ""},
        {"A = 1", "[A] = 1"},
        {"a=1 or b<>2 and not c != 'x''y'", "[a] = 1 or [b] <> 2 and not [c] <> 'x''y'"},
        {"(a = 1 or b = 2) and c", "([a] = 1 or [b] = 2) and [c]"},
        {"((a = 1))", "[a] = 1"},
        {"not (a = 1 and b = 2)", "not ([a] = 1 and [b] = 2)"},
        {"(a = 1 or b = 2) or c = 3", "([a] = 1 or [b] = 2) or [c] = 3"},
        {"[x y] like 'a%' and z not like '_''' ", "[x y] like 'a%' and [z] not like '_'''"},
        {"a is null or a is not null", "[a] is null or [a] is not null"},
        {"a >= -5 and b <= 2.5 and c < 1e20 and d > -0.0", "[a] >= -5 and [b] <= 2.5 and [c] < 1e+20 and [d] > 0"},
        {"a = true or b = false or c = null", "[a] = true or [b] = false or [c] = null"},
        {"5 = a", "5 = [a]"},
    };
    for (const auto& c : cases) {
        const std::string once = detail::FormatFilter(*detail::ParseFilter(c.text));
        EXPECT_EQ(once, c.canonical) << c.text;
        EXPECT_EQ(detail::FormatFilter(*detail::ParseFilter(once)), once) << c.text;
    }
}
