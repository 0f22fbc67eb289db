// The accounting-rules list on a small company built here; every expected line is worked out by
// hand from the rows below.
//
// Company 1 (establishments 1 Matriz, 2 Filial), company 2 (establishment 1 Outra).
// Tables: 1201 "Tabela Maquinas", 1202 "Tabela Veiculos". Chart: 3101 Despesa, 2101 Acumulada.
// Histories: 1 "Deprec. [DICTEXTO] de [DICTEXTO]", 2 "Venda 10% do_bem 'A'", 3 "Baixa à vista".
// Rules of company 1 (account, seq, estab, kind, nature, value rule, posts to, history, complement):
//   1202 1 1 LS 2 "B" 2101 1 "x"
//   1201 1 2 LF 1 "A" 3101 1 "mes|conta"
//   1201 2 1 lf 2 "A" 2101 1 "mes"
//   1201 3 1 XX 1 "A" 3101 2 null
//   1201 4 1 LS 1 "A" 3101 3 null
// Company 2: 1201 1 1 LF 1 "A" 3101 2 (its own history match must never show in company 1).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VaelORRelacaoRegrasContabeis.h"
#include "testing/backends.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::testing::Row;
using vael::VaelORRelacaoRegrasContabeis::TVaelORRelacaoRegrasContabeis;
using Lines = std::vector<std::string>;

namespace {

class RegrasContabeis : public vael::testing::BackendTest {
protected:
    void Fill(vael::testing::FixtureDb& db) override {
        db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}, {"INSCRFEDERAL", "11.111"}},
                              {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}}});
        db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"}},
                            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"NOMEESTAB", "Filial"}},
                            {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Outra"}}});
        db.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 3101}, {"DESCRCONTA", "Despesa"}},
                                 {{"CODIGOEMPRESA", 1}, {"CONTACTB", 2101}, {"DESCRCONTA", "Acumulada"}},
                                 {{"CODIGOEMPRESA", 2}, {"CONTACTB", 3101}, {"DESCRCONTA", "Despesa 2"}}});
        db.Insert("PATTABELACTB", {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"DESCRISAO", "Tabela Maquinas"}},
                                   {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1202}, {"DESCRISAO", "Tabela Veiculos"}},
                                   {{"CODIGOEMPRESA", 2}, {"CONTACTB", 1201}, {"DESCRISAO", "Outra tabela"}}});
        db.Insert("HISTORICOCTB", {{{"CODIGOHISTCTB", 1}, {"DESCRHISTCTB", "Deprec. [DICTEXTO] de [DICTEXTO]"}},
                                   {{"CODIGOHISTCTB", 2}, {"DESCRHISTCTB", "Venda 10% do_bem 'A'"}},
                                   {{"CODIGOHISTCTB", 3}, {"DESCRHISTCTB", "Baixa à vista"}}});
        auto regra = [](int emp, int conta, int seq, int estab, const char* tipo, int nat, const char* valor, int lcto,
                        int hist, vael::testing::Cell complemento) -> Row {
            return {{"CODIGOEMPRESA", emp},       {"CONTACTB", conta},      {"SEQ", seq},
                    {"CODIGOESTAB", estab},       {"TIPOLANCAMENTO", tipo}, {"NATUREZA", nat},
                    {"REGRAVALORLCTOCTB", valor}, {"CONTACTBLCTO", lcto},   {"CODIGOHISTCTB", hist},
                    {"COMPLHISTCTB", complemento}};
        };
        db.Insert(
            "PATTABELACTBLCTO",
            {regra(1, 1202, 1, 1, "LS", 2, "B", 2101, 1, "x"), regra(1, 1201, 1, 2, "LF", 1, "A", 3101, 1, "mes|conta"),
             regra(1, 1201, 2, 1, "lf", 2, "A", 2101, 1, "mes"), regra(1, 1201, 3, 1, "XX", 1, "A", 3101, 2, nullptr),
             regra(1, 1201, 4, 1, "LS", 1, "A", 3101, 3, nullptr),
             regra(2, 1201, 1, 1, "LF", 1, "A", 3101, 2, nullptr)});
    }

    // The rules printed (section 9), as "seq|estab|kind|nature|value rule|account|history".
    Lines Regras(const vael::testing::Params& params) {
        auto report = PrepareReport("VaelORRelacaoRegrasContabeis", params);
        Imprimir<TVaelORRelacaoRegrasContabeis>(*report);
        EXPECT_EQ(report->OnAfterSection, nullptr);
        Lines out;
        for (const auto& l : vael::testing::Lines(report->PageLog(), {1, 8, 12}))
            if (l.rfind("9|", 0) == 0) out.push_back(l.substr(2));
        return out;
    }
};

const std::string k1201_1 = "1|2 - Filial|Fiscal|Debito|A|3101 - Despesa|Deprec. mes de conta";
const std::string k1201_2 = "2|1 - Matriz|Fiscal|Credito|A|2101 - Acumulada|Deprec. mes de [DICTEXTO]";
const std::string k1201_3 = "3|1 - Matriz|Societário|Debito|A|3101 - Despesa|Venda 10% do_bem 'A'";
const std::string k1201_4 = "4|1 - Matriz|Societário|Debito|A|3101 - Despesa|Baixa à vista";
const std::string k1202_1 = "1|1 - Matriz|Societário|Credito|B|2101 - Acumulada|Deprec. x de [DICTEXTO]";

TEST_P(RegrasContabeis, PrintsEveryRuleOfTheCompanyGroupedByAccountInEitherOrder) {
    auto report = PrepareReport("VaelORRelacaoRegrasContabeis", {{"pCodigoEmpresa", "1"}});
    Imprimir<TVaelORRelacaoRegrasContabeis>(*report);
    // Order 1: account, kind ("LF" < "LS" < "XX" < "lf" byte order), value rule, nature, estab.
    const Lines esperado = {
        "10|1201 - Tabela Maquinas", "12", "9|" + k1201_1, "9|" + k1201_4, "9|" + k1201_3, "9|" + k1201_2,
        "10|1202 - Tabela Veiculos", "12", "9|" + k1202_1,
    };
    EXPECT_EQ(vael::testing::Lines(report->PageLog(), {1, 8}), esperado);
    const auto& cabecalho = report->PageLog().sections.front();
    EXPECT_EQ(vael::testing::LabelText(cabecalho, "pNomeEmpresa"), "Empresa Um");
    EXPECT_EQ(vael::testing::LabelText(cabecalho, "pInscrFederal"), "11.111");
    EXPECT_EQ(report->GetParams().GetValues("pPag"), "1");

    // Order 2 (or any value but 1): account, establishment, kind, value rule, nature.
    for (const char* ordem : {"2", "7"})
        EXPECT_EQ(Regras({{"pCodigoEmpresa", "1"}, {"pOrdenacao", ordem}}),
                  (Lines{k1201_4, k1201_3, k1201_2, k1201_1, k1202_1}));
}

TEST_P(RegrasContabeis, DescriptionFilterIsContainsTheTextWhateverItHolds) {
    struct Case {
        const char* descricao;
        Lines regras;
    };
    const Case cases[] = {
        {"deprec", {k1201_1, k1201_2, k1202_1}},           // lower case finds upper and mixed case
        {"  DICTEXTO] DE ", {k1201_1, k1201_2, k1202_1}},  // trimmed, found anywhere
        {"10%", {k1201_3}},                                // "%" is a character, not a wildcard
        {"0%", {k1201_3}},
        {"1_%", {}},  // neither "_" nor "%" match anything else
        {"o_b", {k1201_3}},
        {"do_", {k1201_3}},
        {"d_", {}},
        {"'a'", {k1201_3}},  // a quote changes nothing
        {"' or '1'='1", {}},
        {"\\", {}},              // the escape character is matched literally
        {"À VISTA", {k1201_4}},  // accents fold alike on both databases
        {"à vista", {k1201_4}},
        {"a vista", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pDescricao='") + c.descricao + "'");
        EXPECT_EQ(Regras({{"pCodigoEmpresa", "1"}, {"pDescricao", c.descricao}}), c.regras);
    }
}

TEST_P(RegrasContabeis, EstablishmentAndAccountFiltersAreStrictIntervals) {
    EXPECT_EQ(Regras({{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "2"}}), (Lines{k1201_1}));
    EXPECT_EQ(Regras({{"pCodigoEmpresa", "1"}, {"pContaCTB", "2101"}}), (Lines{k1201_2, k1202_1}));
    EXPECT_EQ(Regras({{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pContaCTB", "3000-3200"}}),
              (Lines{k1201_4, k1201_3}));
    for (const char* bad : {"1) or (1=1", "1;drop"}) {
        SCOPED_TRACE(bad);
        auto report = PrepareReport("VaelORRelacaoRegrasContabeis", {{"pCodigoEmpresa", "1"}, {"pContaCTB", bad}});
        EXPECT_THROW(Imprimir<TVaelORRelacaoRegrasContabeis>(*report), rtl::Exception);
        EXPECT_TRUE(report->PageLog().sections.empty());
    }
}

TEST_P(RegrasContabeis, NoRuleStillPrintsOneGroupHeader) {
    auto report = PrepareReport("VaelORRelacaoRegrasContabeis", {{"pCodigoEmpresa", "1"}, {"pDescricao", "nada"}});
    Imprimir<TVaelORRelacaoRegrasContabeis>(*report);
    EXPECT_EQ(vael::testing::Lines(report->PageLog(), {1, 8}), (Lines{"10| - ", "12"}));
}

TEST_P(RegrasContabeis, ACompanyThatDoesNotExistPrintsNothing) {
    auto report = PrepareReport("VaelORRelacaoRegrasContabeis", {{"pCodigoEmpresa", "77"}});
    EXPECT_NO_THROW(Imprimir<TVaelORRelacaoRegrasContabeis>(*report));
    EXPECT_TRUE(report->PageLog().sections.empty());
}

TEST_P(RegrasContabeis, OrderThatIsNoIntegerRaisesTheConversionErrorBeforeTheQuery) {
    auto report = PrepareReport("VaelORRelacaoRegrasContabeis", {{"pCodigoEmpresa", "1"}});
    report->GetParams().SetValues("pOrdenacao", "x");
    EXPECT_THROW(Imprimir<TVaelORRelacaoRegrasContabeis>(*report), rtl::EConvertError);
    EXPECT_TRUE(report->PageLog().sections.empty());
}

TEST_P(RegrasContabeis, HookIsClearedAfterARunThatRaisedHalfWay) {
    // A main query without the company name column: the header exists when the list fails.
    auto report = PrepareReport("VaelORRelacaoRegrasContabeis", {{"pCodigoEmpresa", "1"}});
    auto q = std::make_unique<korm::TnClientDataSet>();
    q->FieldDefs().Add("CODIGOEMPRESA", korm::TFieldType::ftInteger);
    q->CreateDataSet();
    q->Append();
    q->FieldByName("CODIGOEMPRESA").SetAsInteger(1);
    q->Post();
    q->First();
    report->AdoptQuery(std::move(q));
    EXPECT_ANY_THROW(Imprimir<TVaelORRelacaoRegrasContabeis>(*report));
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

TEST_P(RegrasContabeis, ALongHistoryWrapsInTheFaceOfTheRest) {
    // "Baixa de " and twelve words of nine letters: 9 + 12 × 9 + 11 = 128 characters. The first
    // line ends before the blank at character 98 (the ninth word ends there; the tenth would run
    // to 108), the other three words make the second.
    std::string palavras;
    for (int i = 0; i < 12; ++i) palavras += (i ? " " : "") + std::string("abcdefghi");
    db->Insert("HISTORICOCTB", {{{"CODIGOHISTCTB", 4}, {"DESCRHISTCTB", "Baixa de [DICTEXTO]"}}});
    db->Insert("PATTABELACTB", {{{"CODIGOEMPRESA", 2}, {"CONTACTB", 1203}, {"DESCRISAO", "Longa"}}});
    db->Insert("PATTABELACTBLCTO", {{{"CODIGOEMPRESA", 2},
                                     {"CONTACTB", 1203},
                                     {"SEQ", 1},
                                     {"CODIGOESTAB", 1},
                                     {"TIPOLANCAMENTO", "LF"},
                                     {"NATUREZA", 1},
                                     {"REGRAVALORLCTOCTB", "A"},
                                     {"CONTACTBLCTO", 3101},
                                     {"CODIGOHISTCTB", 4},
                                     {"COMPLHISTCTB", palavras}}});
    auto report = PrepareReport("VaelORRelacaoRegrasContabeis", {{"pCodigoEmpresa", "2"}, {"pContaCTB", "3101"}});
    Imprimir<TVaelORRelacaoRegrasContabeis>(*report);
    const Lines linhas = vael::testing::Lines(report->PageLog(), {1, 8, 10, 12});
    std::string primeira = "Baixa de abcdefghi";
    for (int i = 1; i < 9; ++i) primeira += " abcdefghi";
    ASSERT_EQ(primeira.size(), 98u);
    EXPECT_EQ(linhas, (Lines{"9|1|1 - Outra|Fiscal|Debito|A|3101 - Despesa 2|Venda 10% do_bem 'A'",
                             "9|1|1 - Outra|Fiscal|Debito|A|3101 - Despesa 2|" + primeira,
                             "11|abcdefghi abcdefghi abcdefghi"}));
    // Every label in the face of the rest of the list.
    for (const auto& secao : report->PageLog().sections)
        for (const auto& rotulo : secao.labels) EXPECT_GE(rotulo.fontSize, 8) << rotulo.name;
}

TEST(RegrasContabeisLinhas, HistoryLinesBreakAfterTheLastBlankThatFits) {
    struct Caso {
        const char* texto;
        std::size_t largura;
        Lines linhas;
    };
    const Caso casos[] = {
        {"", 10, {""}},
        {"abc", 10, {"abc"}},
        {"abcde fghij", 5, {"abcde", "fghij"}},         // the blank at the limit breaks the line exactly
        {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},  // a word longer than a line is cut
        {"ab  cd", 3, {"ab", "cd"}},                    // blanks at a break are dropped
        {"ação é boa", 6, {"ação é", "boa"}},           // counted in characters, not bytes
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TVaelORRelacaoRegrasContabeis::QuebrarLinhas(c.texto, c.largura), c.linhas) << c.texto;
}

INSTANTIATE_TEST_SUITE_P(Backends, RegrasContabeis, vael::testing::AllBackends(), vael::testing::BackendName);

}  // namespace
