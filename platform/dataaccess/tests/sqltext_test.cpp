// Placeholder rule, interval filter grammar and the small helpers of the data layer.
#include <gtest/gtest.h>

#include "dataaccess/datamodule.h"
#include "dataaccess/fieldmapper.h"
#include "dataaccess/interval.h"
#include "dataaccess/literals.h"
#include "dataaccess/sql.h"
#include "dataaccess/sqltext.h"
#include "dataaccess/valuehelpers.h"
#include "runtime/datetime.h"

using namespace korm;
using rtl::Variant;
using rtl::VariantArray;

namespace {

struct BindCase {
    const char* sql;
    VariantArray values;
    const char* expectSql;
    VariantArray expectValues;
};

TEST(Placeholders, RuleTable) {
    const BindCase cases[] = {
        // per occurrence
        {"select * from t where a = :a and b = :b", {1, 2}, "select * from t where a = ? and b = ?", {1, 2}},
        // a repeated name with as many values as occurrences: still per occurrence
        {"where a = :x or b = :x", {1, 2}, "where a = ? or b = ?", {1, 2}},
        // per distinct name
        {"where a = :x or b = :x", {7}, "where a = ? or b = ?", {7, 7}},
        // six occurrences, four names, in order of first occurrence
        {":pPeriodoIni :pDataFinal :pDataFinal :pCodigobem :pDataFinal :pDataInicial",
         {10, 20, 30, 40},
         "? ? ? ? ? ?",
         {10, 20, 20, 30, 20, 40}},
        // names compared ignoring case
        {"a = :P and b = :p", {5}, "a = ? and b = ?", {5, 5}},
        // ':' inside quoted literals and identifiers left alone
        {"select ':x', \"a:b\" from t where c = :c", {1}, "select ':x', \"a:b\" from t where c = ?", {1}},
        {"where a = 'it''s :x' and b = :b", {1}, "where a = 'it''s :x' and b = ?", {1}},
        // '::' casts
        {"select a::integer from t where b = :b::text", {1}, "select a::integer from t where b = ?::text", {1}},
        // comments
        {"select 1 -- :no\n from t /* :nor /* :nested */ */ where a = :a",
         {3},
         "select 1 -- :no\n from t /* :nor /* :nested */ */ where a = ?",
         {3}},
        // no placeholders
        {"select 1", {}, "select 1", {}},
        // a name right after text, then the text goes on
        {"where x = :pDaconCredito and y = 1", {9}, "where x = ? and y = 1", {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const TBoundSql b = BindPlaceholders(c.sql, c.values);
        EXPECT_EQ(b.sql, c.expectSql);
        EXPECT_EQ(b.values, c.expectValues);
    }
}

// A '$' goes on a name as in PostgreSQL's identifiers: otherwise ":n$$" would bind "n" and leave
// a "$$" that opens a dollar-quoted literal once the name is a marker, hiding ":d" (found by
// fuzz_placeholders).
TEST(Placeholders, DollarGoesOnTheName) {
    EXPECT_EQ(PlaceholderNames("a = $:n$$ -- :c\n and b = :d"), (std::vector<std::string>{"n$$", "d"}));
}

TEST(Placeholders, CountsThatFitNeitherRuleRaise) {
    try {
        BindPlaceholders("a = :x or b = :x or c = :y", {1, 2, 3, 4});
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "Quantidade de valores (4) não corresponde às ocorrências (3) nem aos nomes distintos (2) "
                     "dos parâmetros do SQL");
    }
    EXPECT_THROW(BindPlaceholders("select 1", {1}), rtl::Exception);
    EXPECT_THROW(BindPlaceholders("a = ? and b = :b", {1}), rtl::Exception);  // stray marker
}

TEST(Placeholders, NumberMarkersForPostgreSQL) {
    EXPECT_EQ(NumberMarkers("a = ? and b = '?' -- ?\n and c = ?"), "a = $1 and b = '?' -- ?\n and c = $2");
}

TEST(OrderBy, TermsOfTheFinalOrderBy) {
    using T = std::vector<std::string>;
    const struct {
        const char* sql;
        T terms;
    } cases[] = {
        {"select a, b from t group by a, b order by 2, 3", {"2", "3"}},
        {"select * from t order by A.CONTACTB desc, CodigoEstab", {"contactb", "codigoestab"}},
        {"select * from t order by 1,2 ", {"1", "2"}},
        {"select a from t order by a nulls last limit 5", {"a"}},
        {"select x from (select x from t order by x) s", {}},  // inner one only
        {"select a from t union select b from u order by 1", {"1"}},
        {"select a from t where c = 'order by z' -- order by y\n", {}},
        {"select a, b from t order by upper(a), b", {}},     // expression first
        {"select a, b from t order by b, a || 'x'", {"b"}},  // stops at it
        {"select a from t order by :p", {}},
        {"select a from t", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(OrderByTerms(c.sql), c.terms) << c.sql;
}

TEST(Placeholders, ByName) {
    TnDMParams p;
    p.Add("pEmpresa").SetAsInteger(3);
    p.Add("pData").SetAsDate(rtl::EncodeDate(2024, 1, 31));
    const auto b = BindPlaceholdersByName("e = :PEMPRESA and d <= :pData and f = :pEmpresa",
                                          [&](const std::string& n) { return p.ParamByName(n).Value(); });
    EXPECT_EQ(b.sql, "e = ? and d <= ? and f = ?");
    EXPECT_EQ(b.values, (VariantArray{3, rtl::EncodeDate(2024, 1, 31), 3}));
    EXPECT_THROW(p.ParamByName("pOutro"), rtl::Exception);
}

struct IntervalCase {
    TColumnList columns;
    const char* text;
    TKindList kinds;
    bool connective;
    const char* expected;
};

TEST(FilterInterval, ValidForms) {
    const IntervalCase cases[] = {
        {{"CODIGOBEM"}, "", {1}, true, ""},
        {"X", "   ", 1, false, ""},
        {"C.CONTACTB", "5", {1}, true, " and (C.CONTACTB = 5)"},
        {"E.CodigoEmpresa", "1,3", 1, false, "(E.CodigoEmpresa in (1,3))"},
        {"A", " 1 ; 3 , 5 - 9 ", 1, true, " and (A in (1,3) or A between 5 and 9)"},
        {"A", "9-5", 1, false, "(A between 5 and 9)"},
        {"A", "007", 1, false, "(A = 7)"},
        {"A", "1,1", 1, false, "(A = 1)"},
        {"A", "\t2\t", 1, false, "(A = 2)"},
        {"A", "1-2", 2, false, "(not (A between 1 and 2))"},
        {{"A", "B"}, "4", 1, false, "(A = 4 or B = 4)"},
        // Sorted, overlapping and adjacent items joined.
        {"A", "3,1,2", 1, false, "(A between 1 and 3)"},
        {"A", "11,3-9,1-5", 1, false, "(A = 11 or A between 1 and 9)"},
        {"A", "7,5-6,1,3", 1, false, "(A in (1,3) or A between 5 and 7)"},
        {"A", "4-4,2", 1, false, "(A in (2,4))"},
        {"A", "9223372036854775807,9223372036854775806", 1, false,
         "(A between 9223372036854775806 and 9223372036854775807)"},
        {{"A", "B"}, "2,1", 1, false, "(A between 1 and 2 or B between 1 and 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FilterInterval(c.columns, c.text, c.kinds, c.connective, 3), c.expected);
    }
}

TEST(FilterInterval, HostileAndMalformedTextsRaise) {
    const char* bad[] = {"1) or (1=1", "1;drop table x",
                         "1 or 1",     "'1'",
                         "1'",         "1 -- x",
                         "1/*x*/",     "--1",
                         "-1",         "1-",
                         "1,",         ",1",
                         "1--2",       "1.5",
                         "1e3",        "x",
                         "1;;2",       ":p",
                         "1 2",        "99999999999999999999",
                         "1-2-3",      "1\"",
                         "(1)",        "1=1"};
    for (const char* t : bad) {
        SCOPED_TRACE(t);
        try {
            FilterInterval("A", t, 1, true, 0);
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Intervalo inválido: '") + t + "'");
        }
    }
    // The text is quoted on one line and cut after 80 characters.
    const struct {
        std::string text, shown;
    } quoted[] = {
        {"1\n2", "1\\n2"},
        {"1\r\n2\x01", "1\\r\\n2\\x01"},
        {std::string(100, '9') + "x", std::string(80, '9') + "…"},
        {"1,2,3," + std::string(79, 'x'), "1,2,3," + std::string(74, 'x') + "…"},
    };
    for (const auto& q : quoted) {
        try {
            FilterInterval("A", q.text, 1, true, 0);
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Intervalo inválido: '" + q.shown + "'");
        }
    }
    EXPECT_THROW(FilterInterval("A; drop", "1", 1, true), rtl::Exception);  // bad column name
    EXPECT_THROW(FilterInterval("A", "1", 7, true), rtl::Exception);        // unknown kind
}

TEST(Helpers, Arithmetic) {
    EXPECT_DOUBLE_EQ(Dividir(10, 4), 2.5);
    EXPECT_DOUBLE_EQ(Dividir(1, 0), 0);
    EXPECT_DOUBLE_EQ(Dividir(5, Dividir(100, 0) * 12), 0);  // nested zero divisor
    const struct {
        double x, r;
    } rounds[] = {{2.675, 2.68}, {-2.675, -2.68}, {1.005, 1.01}, {2.674, 2.67}, {0.125, 0.13}};
    for (auto c : rounds) EXPECT_DOUBLE_EQ(RoundValor(c.x, 2), c.r) << c.x;
}

TEST(Helpers, MonthsBetweenCountsBothMonths) {
    using rtl::EncodeDate;
    const struct {
        rtl::TDateTime a, b;
        int n;
    } cases[] = {
        {EncodeDate(2024, 1, 15), EncodeDate(2024, 1, 31), 1},
        {EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31), 12},
        {rtl::EncodeDateTime(2023, 12, 31, 23, 0, 0, 0), EncodeDate(2024, 1, 1), 2},
        {EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(MonthsBetween(c.a, c.b), c.n);
}

TEST(Helpers, Texts) {
    EXPECT_EQ(StrToStrArray("", "|"), std::vector<std::string>{});
    EXPECT_EQ(StrToStrArray("a|b", "|"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(StrToStrArray("a||b|", "|"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(DeleteChar("1.234-5-", '-'), "1.2345");
    EXPECT_EQ(SubstituirDic("x [DICTEXTO] y", "", ""), "x [DICTEXTO] y");
}

TEST(Helpers, SqlLiterals) {
    const struct {
        Variant v;
        const char* lit;
    } cases[] = {
        {12, "12"},
        {12.5, "12.5"},
        {12.0, "12"},
        {-0.1, "-0.1"},
        {"O'Brien", "'O''Brien'"},
        {rtl::EncodeDate(2024, 1, 31), "'2024-01-31'"},
        {rtl::EncodeDateTime(2024, 1, 31, 23, 59, 59, 999), "'2024-01-31 23:59:59.999'"},
        {Variant(), "NULL"},
        {true, "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValorParaSQL(c.v), c.lit);
    EXPECT_EQ(ValorParaSQL(5.0, TFieldType::ftInteger), "5");
    EXPECT_EQ(ValorParaSQL("12", TFieldType::ftInteger), "12");
    EXPECT_THROW(ValorParaSQL(5.5, TFieldType::ftInteger), rtl::Exception);
    EXPECT_THROW(ValorParaSQL("1 or 1=1", TFieldType::ftInteger), rtl::Exception);
}

// A literal made from a float field filters an integer column of another dataset.
TEST(Helpers, ValorParaFiltroReadsBackInTheDatasetFilter) {
    TnClientDataSet totals;
    totals.FieldDefs().Add("CONTACTB", TFieldType::ftFloat);
    totals.CreateDataSet();
    totals.Append();
    totals.FieldByName("CONTACTB").SetAsFloat(1101.0);
    totals.Post();

    TnClientDataSet items;
    items.FieldDefs().Add("ContaCtb", TFieldType::ftInteger);
    items.FieldDefs().Add("Data", TFieldType::ftDate);
    items.CreateDataSet();
    const struct {
        int conta;
        int day;
    } rows[] = {{1101, 1}, {1102, 31}, {1101, 31}};
    for (auto r : rows) {
        items.Append();
        items.FieldByName("ContaCtb").SetAsInteger(r.conta);
        items.FieldByName("Data").SetAsDateTime(rtl::EncodeDate(2024, 1, r.day));
        items.Post();
    }
    items.SetFilter(ValorParaFiltro(totals.FieldByName("CONTACTB"), "=", true));
    items.SetFiltered(true);
    EXPECT_EQ(items.RecordCount(), 2);
    items.SetFilter("ContaCtb = " + ValorParaFiltro(1101) +
                    " AND Data = " + ValorParaFiltro(rtl::EncodeDate(2024, 1, 31)));
    EXPECT_EQ(items.RecordCount(), 1);
    EXPECT_THROW(ValorParaFiltro(totals.FieldByName("CONTACTB"), "or"), rtl::Exception);
}

TEST(FieldMaps, MembersBindByNameIgnoringCaseAndAMissingFieldIsNamed) {
    TnClientDataSet ds;
    ds.FieldDefs().Add("CONTACTB", TFieldType::ftInteger);
    ds.FieldDefs().Add("Valor", TFieldType::ftFloat);
    ds.CreateDataSet();
    struct TMapa : TnFieldMap {
        std::string extra;
        TField* conta = nullptr;
        TField* valor = nullptr;
        void DeclararCampos(TFieldBinder& b) override {
            b.Campo("ContaCtb", conta);
            b.Campo("VALOR", valor);
            if (!extra.empty()) b.Campo(extra, valor);
        }
    } mapa;
    FieldMapper::MapearFields(mapa, ds);
    EXPECT_EQ(mapa.conta, &ds.FieldByName("CONTACTB"));
    EXPECT_EQ(mapa.valor, &ds.FieldByName("Valor"));
    mapa.extra = "VALORBAIXA";
    try {
        FieldMapper::MapearFields(mapa, ds);
        FAIL() << "no exception";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("VALORBAIXA"), std::string::npos) << e.what();
    }
}

TEST(Params, StrictTypedReads) {
    TnDMParams p;
    auto& x = p.Add("pX");
    x.SetValue("12");
    EXPECT_EQ(x.GetAsInteger(), 12);
    x.SetValue("abc");
    EXPECT_THROW(x.GetAsInteger(), rtl::EConvertError);
    x.SetValue("31/01/2024");
    EXPECT_EQ(x.GetAsDate(), rtl::EncodeDate(2024, 1, 31));
    x.SetValue("31/02/2024");
    EXPECT_THROW(x.GetAsDate(), rtl::EConvertError);
    x.SetAsBoolean(true);
    EXPECT_TRUE(x.GetAsBoolean());
    x.SetValue("1");
    EXPECT_TRUE(x.GetAsBoolean());
    x.Clear();
    EXPECT_EQ(x.GetAsInteger(), 0);
    EXPECT_EQ(x.GetAsString(), "");
    EXPECT_EQ(&p.Param("PX"), &x);
}

class TTestConsulta : public TnDMPowerParam {
public:
    TTestConsulta() {
        AddComponent("nClientDataSet");
        Params().Add("pCodigoEmpresa");
    }
    void ExecutarConsulta() override { ++runs; }
    int runs = 0;
};

class TTestTabela : public TnDMClientDataSet {
protected:
    void Carregar(TnClientDataSet& ds) override {
        ++loads;
        ds.FieldDefs().Add("CODIGO", TFieldType::ftInteger);
        ds.CreateDataSet();
    }

public:
    int loads = 0;
};

TEST(DataModules, RegistryAndKinds) {
    RegisterDataModule("TTestConsulta", [] { return std::unique_ptr<TnDataModule>(new TTestConsulta()); });
    static TDataModuleRegistrar<TTestTabela> reg("TTestTabela");

    auto q = CriarDMNovo("ttestconsulta");
    q->Params().Param("pCodigoEmpresa").SetAsInteger(1);
    q->ExecutarConsulta();
    EXPECT_EQ(q->FindComponent("NCLIENTDATASET"), q->FindComponent("nClientDataSet"));
    EXPECT_NE(q->FindComponent("nClientDataSet"), nullptr);
    EXPECT_EQ(q->FindComponent("cdsOutro"), nullptr);
    EXPECT_THROW(q->Componente("cdsOutro"), rtl::Exception);

    auto t = CriarDM("TTestTabela", nullptr, "");
    auto& tab = t->AsClientDataSet();
    tab.Abrir();
    tab.Abrir();
    EXPECT_EQ(static_cast<TTestTabela&>(tab).loads, 1);
    EXPECT_TRUE(tab.ClientDataSet()->Active());

    EXPECT_THROW(CriarDM("TTestConsulta", nullptr, ""), rtl::EInvalidCast);
    EXPECT_THROW(CriarDMNovo("TTestTabela"), rtl::EInvalidCast);
    EXPECT_NO_THROW(CriarDM("TTestConsulta", nullptr, "Relatorio")->AsPowerParam());
    try {
        CriarDMNovo("TVaelDPRelacGeralBem'; drop");
        FAIL() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Classe de módulo de dados não registrada: 'TVaelDPRelacGeralBem'; drop'");
    }
}

}  // namespace
