// The general register on a tiny fixture: company 1 has three items in two accounts of
// establishment 1, company 2 has none. Period 01/04/2024 to 30/06/2024, fiscal basis:
//   item 10 (number 1)             1.000,00 account 1101, acquired 10/01/2024, 10,00 a month Feb-Jun
//   item 11 (number 1, addition 1)   200,00 account 1101, acquired 01/02/2024,  2,00 a month Mar-Jun
//   item 12 (number 2)               500,00 account 1102, acquired 01/03/2024, no charge
//   item 15 (number 5)               300,00 account 1101, acquired 10/01/2024 (the day of item 10),
//                                    3,00 a month Apr-Jun; only with the fixture's `comItem15`
// Every expected figure below is worked from these rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../suite/tests/bens_movimentos_fixture.h"
#include "VaelORRelacGeralBem.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

using vael::testing::FixtureDb;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::VaelORRelacGeralBem::TVaelORRelacGeralBem;
using Lines = std::vector<std::string>;

namespace {

void Preencher(FixtureDb& db, bool comItem15) {
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                          {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}}});
    db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}}});
    db.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1},
                              {"CONTACTB", 1101},
                              {"CLASSIFCONTA", "1.2.01"},
                              {"DESCRCONTA", "Máquinas"},
                              {"TIPOCONTA", 2},
                              {"CONTAIMOB", 1}},
                             {{"CODIGOEMPRESA", 1},
                              {"CONTACTB", 1102},
                              {"CLASSIFCONTA", "1.2.02"},
                              {"DESCRCONTA", "Móveis"},
                              {"TIPOCONTA", 2},
                              {"CONTAIMOB", 1}}});
    auto bem = [](int codigo, int numero, int adicao, const char* descr, const char* data, double valor) {
        return vael::testing::Row{{"CODIGOBEM", codigo}, {"CODIGOEMPRESA", 1}, {"NUMEROBEM", numero},
                                  {"ADICAO", adicao},    {"DESCRISAO", descr}, {"DATAAQUISICAO", data},
                                  {"QUANTIDADE", 1},     {"VALOR", valor},     {"NUMEROCHAPEIRA", "CH"}};
    };
    auto alocacao = [](int id, int bemCodigo, int conta, const char* ini, double valor) {
        return vael::testing::Row{{"CODIGOBEMCONTACONTABIL", id},
                                  {"CODIGOEMPRESA", 1},
                                  {"CODIGOBEM", bemCodigo},
                                  {"CODIGOESTAB", 1},
                                  {"CONTACTB", conta},
                                  {"DATAINICIAL", ini},
                                  {"VALOR", valor},
                                  {"QUANTIDADE", 1}};
    };
    std::vector<vael::testing::Row> bens = {bem(10, 1, 0, "Torno", "2024-01-10", 1000.0),
                                            bem(11, 1, 1, "Motor do torno", "2024-02-01", 200.0),
                                            bem(12, 2, 0, "Mesa", "2024-03-01", 500.0)};
    std::vector<vael::testing::Row> alocacoes = {alocacao(100, 10, 1101, "2024-01-10", 1000.0),
                                                 alocacao(101, 11, 1101, "2024-02-01", 200.0),
                                                 alocacao(102, 12, 1102, "2024-03-01", 500.0)};
    std::vector<vael::testing::Row> encargos;
    int id = 1;
    auto encargo = [&](int bemCodigo, int alocacaoId, int mes, double valor) {
        // Entry m holds month m's last day (February has 29 because 2024 is a leap year), so `mes`
        // must be 1 to 6; the date prefix "2024-0" also assumes a single-digit month.
        const char* ultimo[] = {"", "31", "29", "31", "30", "31", "30"};
        const std::string m = "2024-0" + std::to_string(mes) + "-";
        // Each charge covers one whole month and gets the next id, starting at 1; every charge is
        // booked to account 1101, which holds items 10, 11 and 15.
        encargos.push_back({{"CODIGOENCCONTACONTABIL", id++},
                            {"CODIGOBEM", bemCodigo},
                            {"CODIGOESTAB", 1},
                            {"CONTACTB", 1101},
                            {"TIPODEPRECIACAO", 1},
                            {"TIPOCONFIGURACAO", 1},
                            {"TIPOENCARGO", 1},
                            {"DATAINICIAL", m + "01"},
                            {"DATAFINAL", m + ultimo[mes]},
                            {"VALOR", valor},
                            {"CODIGOBEMCONTACONTABIL", alocacaoId}});
    };
    // Item 10 is charged February to June: 5 x 10,00 = 50,00 accumulated, of which April to June,
    // 30,00, fall in the period; residual 1.000,00 - 50,00 = 950,00 and percentage 50 / 1.000 =
    // 5,00 %.
    for (int mes = 2; mes <= 6; ++mes) encargo(10, 100, mes, 10.0);
    // Item 11 is charged March to June: 4 x 2,00 = 8,00 accumulated, 6,00 in the period, residual
    // 192,00 and 8 / 200 = 4,00 %.
    for (int mes = 3; mes <= 6; ++mes) encargo(11, 101, mes, 2.0);
    // The item, its allocation and its charges are appended before the inserts below, so all three
    // tables get them together.
    if (comItem15) {
        bens.push_back(bem(15, 5, 0, "Serra", "2024-01-10", 300.0));
        alocacoes.push_back(alocacao(105, 15, 1101, "2024-01-10", 300.0));
        for (int mes = 4; mes <= 6; ++mes) encargo(15, 105, mes, 3.0);
    }
    // Company 2 gets no rows in any of these tables, nor an establishment or accounts, which is
    // what sends it to the no-movement page.
    db.Insert("PATBEM", bens);
    db.Insert("PATBEMCONTACONTABIL", alocacoes);
    db.Insert("PATENCCONTACONTABIL", encargos);
}

// The constructor builds a fresh database per test, so reports in one test never see another
// test's rows.
class RelacGeralBem : public ::testing::Test {
protected:
    // The default argument keeps the fixture default-constructible for TEST_F;
    // RelacGeralBemMesAMes passes true to add item 15.
    explicit RelacGeralBem(bool comItem15 = false) { Preencher(db_, comItem15); }
    FixtureDb db_;
};

// The entries in `extra` override the period's two dates, so a case like {"pDataInicial",
// "01/07/2024"} runs from 01/07 to 30/06.
vael::testing::Params Periodo(vael::testing::Params extra) {
    vael::testing::Params p = {{"pDataInicial", "01/04/2024"}, {"pDataFinal", "30/06/2024"}};
    for (const auto& [k, v] : extra) p[k] = v;
    return p;
}

// The printed lines of the body without the page header, captions, filler and closing lines.
Lines Corpo(const korm::TnrwReport& r, std::set<int> semMais = {}) {
    // These sections are dropped from every comparison; `semMais` can only add to them. Each kept
    // line reads as section number then fields, joined by '|'.
    std::set<int> pular = {1, 8, 13, 14, 16, 17};
    pular.insert(semMais.begin(), semMais.end());
    return vael::testing::Lines(r.PageLog(), pular);
}

// "1-2" selects companies 1 and 2 in one run, so book and page numbering can be checked across
// both.
TEST_F(RelacGeralBem, AnalyticRegisterOfACompanyThenTheNoMovementPageOfTheNext) {
    auto r = PrepareReport(
        "VaelORRelacGeralBem",
        Periodo({{"pCodigoEmpresa", "1-2"}, {"pExibirLivro", "1"}, {"pNumFolha", "5"}, {"pNumLivro", "3"}}));
    Imprimir<TVaelORRelacGeralBem>(*r);
    // Accumulated: item 10 Feb-Jun 50,00, in the period Apr-Jun 30,00; item 11 8,00 and 6,00.
    // Quota: the last monthly charge; percentage: accumulated / value. The item total of number 1
    // prints only in item-number order (pOrdem 6).
    const Lines esperado = {
        "12|Conta: 1101 - 1.2.01 - Máquinas (Filial 1)",
        "9|10|0000000001|0|Torno|CH",
        "10|1|10/01/2024|10,00|5,00 %||0|1.000,00|50,00|30,00|950,00",
        "9|11|0000000001|1|Motor do torno|CH",
        "10|1|01/02/2024|2,00|4,00 %||0|200,00|8,00|6,00|192,00",
        "11|Total da conta 1101 (Filial 1)|1.200,00|58,00|36,00|1.142,00",
        "12|Conta: 1102 - 1.2.02 - Móveis (Filial 1)",
        "9|12|0000000002|0|Mesa|CH",
        "10|1|01/03/2024|0,00|0,00 %||0|500,00|0,00|0,00|500,00",
        "11|Total da conta 1102 (Filial 1)|500,00|0,00|0,00|500,00",
        "11|Total da filial 1|1.700,00|58,00|36,00|1.642,00",
        "11|Total da empresa 1|1.700,00|58,00|36,00|1.642,00",
    };
    // Account 1101 adds items 10 and 11: 1.000 + 200 = 1.200,00, 50 + 8 = 58,00, 30 + 6 = 36,00,
    // residual 1.142,00; with 1102's 500,00, the branch and company reach 1.700,00 and 1.642,00.
    EXPECT_EQ(Corpo(*r), esperado);

    // Company 2: a page of its own, the last. The landscape page holds 595 - 2 x 28 = 539 pt, the
    // header and captions take 70: 46 lines of 10 pt, so 23 + 1 lines and 22 of the second diagonal.
    const auto& log = r->PageLog();
    // Counts the section-17 lines and keeps the page of the last one, to show the no-movement page
    // is the run's final page.
    int semMov = 0, paginaSemMov = 0;
    for (const auto& s : log.sections)
        if (s.section == 17) {
            ++semMov;
            paginaSemMov = s.page;
        }
    EXPECT_EQ(semMov, 46);
    EXPECT_EQ(paginaSemMov, log.pageCount);
    // Both companies start at the user's book and page numbers.
    Lines folhas;
    for (const auto& s : log.sections)
        if (s.section == 1)
            folhas.push_back(vael::testing::LabelText(s, "cabEmpresa") + " " + vael::testing::LabelText(s, "cabFolha") +
                             " " + vael::testing::LabelText(s, "cabLivro"));
    EXPECT_EQ(folhas, (Lines{"Empresa Um Folha: 0005 Livro: 0003", "Empresa Dois Folha: 0005 Livro: 0003"}));
    // The title follows the basis.
    EXPECT_EQ(r->GetParams().GetValues("pTitulo"), "Relação Geral de Bens - Depreciação Fiscal");
}

// Item number 1 has two rows (addition 0 and 1), which is what gives it an item total; number 2
// has only addition 0.
TEST_F(RelacGeralBem, ItemTotalOnlyInNumberOrderAndWithAnAddition) {
    auto r = PrepareReport("VaelORRelacGeralBem", Periodo({{"pOrdem", "6"}}));
    Imprimir<TVaelORRelacGeralBem>(*r);
    // Number 1 has addition 1: its total prints; number 2 has none.
    EXPECT_EQ(vael::testing::Column(r->PageLog(), 11, "RDescricaoTotal"),
              (Lines{"Total do bem 0000000001", "Total da conta 1101 (Filial 1)", "Total da conta 1102 (Filial 1)",
                     "Total da filial 1", "Total da empresa 1"}));

    // The synthetic model drops item and detail lines: each account prints one line carrying its
    // own totals, followed by the branch and company totals.
    auto s = PrepareReport("VaelORRelacGeralBem", Periodo({{"pOrdem", "6"}, {"pModelo", "2"}}));
    Imprimir<TVaelORRelacGeralBem>(*s);
    EXPECT_EQ(Corpo(*s), (Lines{"11|1101 - Máquinas (Filial 1)|1.200,00|58,00|36,00|1.142,00",
                                "11|1102 - Móveis (Filial 1)|500,00|0,00|0,00|500,00",
                                "11|Total da filial 1|1.700,00|58,00|36,00|1.642,00",
                                "11|Total da empresa 1|1.700,00|58,00|36,00|1.642,00"}));
}

// Each case must throw its exact message, print no section and leave both section hooks unset.
TEST_F(RelacGeralBem, ValidationsStopBeforeAnythingPrintsAndClearTheHooks) {
    struct Caso {
        vael::testing::Params params;
        std::string mensagem;
    };
    // The leading space in " ContaContabil" is not trimmed, so that value fails; only the three
    // listed allocation names are accepted.
    const Caso casos[] = {
        {{{"pDataInicial", "32/01/2024"}}, "Data inicial inválida!"},
        {{{"pDataFinal", "x"}}, "Data Final inválida!"},
        {{{"pDataInicial", "01/07/2024"}}, "A Data Final deve ser maior que a Data Inicial"},
        {{{"pAlocacao", " ContaContabil"}},
         "Alocação inválida: ' ContaContabil'. Informe ContaContabil, CentroCusto ou LocalFisico."},
        {{{"pAlocacao", "DrunDCPlanoEspec"}},
         "Alocação inválida: 'DrunDCPlanoEspec'. Informe ContaContabil, CentroCusto ou LocalFisico."},
    };
    for (const auto& c : casos) {
        auto r = PrepareReport("VaelORRelacGeralBem", Periodo(c.params));
        try {
            Imprimir<TVaelORRelacGeralBem>(*r);
            ADD_FAILURE() << c.mensagem;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
        EXPECT_TRUE(r->PageLog().sections.empty()) << c.mensagem;
        EXPECT_FALSE(r->OnBeforeSection) << c.mensagem;
        EXPECT_FALSE(r->OnAfterSection) << c.mensagem;
    }
    // Equal dates pass; an empty basis is the runtime's conversion error.
    auto igual = PrepareReport("VaelORRelacGeralBem", {{"pDataInicial", "30/06/2024"}, {"pDataFinal", "30/06/2024"}});
    EXPECT_NO_THROW(Imprimir<TVaelORRelacGeralBem>(*igual));
    // An empty basis is not reported with a message of its own: it fails as the runtime's
    // EConvertError.
    auto semBase = PrepareReport("VaelORRelacGeralBem", Periodo({{"pFormaDeprec", ""}}));
    EXPECT_THROW(Imprimir<TVaelORRelacGeralBem>(*semBase), rtl::EConvertError);
}

// Unlike the cases above, this failure comes after the header is built; the hooks must still be
// cleared.
TEST_F(RelacGeralBem, ARunThatFailsHalfWayLeavesNoHook) {
    // The account filter is no interval: the module refuses it once the header exists.
    auto r = PrepareReport("VaelORRelacGeralBem", Periodo({{"pContaContabil", "1101 or 1=1"}}));
    EXPECT_THROW(Imprimir<TVaelORRelacGeralBem>(*r), rtl::Exception);
    EXPECT_FALSE(r->OnBeforeSection);
    EXPECT_FALSE(r->OnAfterSection);
}

TEST_F(RelacGeralBem, AcquisitionFilterOnlyWhenAskedWithExactlyOne) {
    // " 1" and "01" would read as 1 if parsed as numbers; the test requires an exact string match,
    // so they behave like "0".
    for (const std::string flag : {"1", " 1", "01", "0"}) {
        auto r = PrepareReport("VaelORRelacGeralBem", Periodo({{"pFiltrarDataAquisicao", flag},
                                                               {"pDataAquisicaoInicial", "01/03/2024"},
                                                               {"pDataAquisicaoFinal", "31/03/2024"}}));
        Imprimir<TVaelORRelacGeralBem>(*r);
        // Only "1" limits the items to March's acquisitions (item 12).
        const Lines itens = vael::testing::Column(r->PageLog(), 9, "etiDescricao");
        // Item 12 is the only acquisition between 01/03 and 31/03 (on 01/03/2024); with the filter
        // off, all three items of the fixture print.
        EXPECT_EQ(itens, flag == "1" ? Lines{"Mesa"} : (Lines{"Torno", "Motor do torno", "Mesa"})) << flag;
    }
}

class RelacGeralBemMesAMes : public RelacGeralBem {
protected:
    RelacGeralBemMesAMes() : RelacGeralBem(true) {}
};

// Items 10 and 15 tie on the order key; the expected output keeps all of item 10's months, with
// addition 11 folded in, before item 15's.
TEST_F(RelacGeralBemMesAMes, MonthsOfAnItemStayTogetherAndAddTheirAdditions) {
    // Order 3 (acquisition date): items 10 and 15 share 10/01/2024.
    auto r = PrepareReport(
        "VaelORRelacGeralBem",
        Periodo({{"pListarMesAMes", "1"}, {"pModelo", "2"}, {"pOrdem", "3"}, {"pContaContabil", "1101"}}));
    // Model 2 with month mode still prints one block per item; pContaContabil 1101 leaves item 12
    // out.
    Imprimir<TVaelORRelacGeralBem>(*r);
    // Item 10 in April: its own 10,00 on 1.000,00 (accumulated 30,00); addition 11: 2,00 on 200,00
    // (accumulated 4,00). Residual 970,00 + 196,00; previous balance 970,00 + 10,00.
    const Lines esperado = {
        "19|0000000001-0   Torno|10/01/2024|1.000,00|Saldo anterior:|980,00|Baixa:||"
        "Conta: 1101 - 1.2.01 - Máquinas (Filial 1)|Mês|Valor do bem|Depreciação|% Depr.|% Adições|Depr. adições|Valor "
        "adições|Valor residual|Depr. total",
        "20|04/2024|970,00|10,00|1,00 %|1,00 %|2,00|196,00|1.166,00|12,00",
        "20|05/2024|960,00|10,00|1,00 %|1,00 %|2,00|194,00|1.154,00|12,00",
        "20|06/2024|950,00|10,00|1,00 %|1,00 %|2,00|192,00|1.142,00|12,00",
        "21|Totais do bem|3,00 %|3,00 %|36,00",
        "19|0000000005-0   Serra|10/01/2024|300,00|Saldo anterior:|300,00|Baixa:||"
        "Conta: 1101 - 1.2.01 - Máquinas (Filial 1)|Mês|Valor do bem|Depreciação|% Depr.|% Adições|Depr. adições|Valor "
        "adições|Valor residual|Depr. total",
        "20|04/2024|297,00|3,00|1,00 %|0,00 %|0,00|0,00|297,00|3,00",
        "20|05/2024|294,00|3,00|1,00 %|0,00 %|0,00|0,00|294,00|3,00",
        "20|06/2024|291,00|3,00|1,00 %|0,00 %|0,00|0,00|291,00|3,00",
        "21|Totais do bem|3,00 %|0,00 %|9,00",
    };
    // Month by month item 10 falls 10,00 (970, 960, 950) and the addition 2,00 (196, 194, 192);
    // each total column is 3 x 1,00 % and 3 x 12,00 = 36,00. Serra falls 3,00 a month from 300,00
    // to 291,00, totalling 9,00.
    EXPECT_EQ(Corpo(*r), esperado);
    // Month mode prints without column captions under the header.
    for (const auto& s : r->PageLog().sections) EXPECT_NE(s.section, 8);
}

// Items that move, split and leave (suite/tests/bens_movimentos_fixture.h), 01/01 to 30/06/2024.
class RelacGeralBemMovimentos : public ::testing::Test {
protected:
    // The movements fixture's rows replace the small fixture above; none of the earlier items
    // exist here.
    RelacGeralBemMovimentos() { bens_movimentos::Inserir(db_); }
    FixtureDb db_;
};

// Same merge as Periodo, over the first half of 2024, so January's charges fall inside the period.
vael::testing::Params Semestre(vael::testing::Params extra) {
    vael::testing::Params p = {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "30/06/2024"}};
    for (const auto& [k, v] : extra) p[k] = v;
    return p;
}

TEST_F(RelacGeralBemMovimentos, TheSameItemEndingOneGroupAndStartingTheNextPrintsInBoth) {
    // Only item 3 (acquired 10/01/2024): its unit of branch 1 closes cost centre 11 of branch 1,
    // its unit of branch 2 opens cost centre 11 of branch 2.
    const vael::testing::Params base = {{"pAlocacao", "CentroCusto"},
                                        {"pFiltrarDataAquisicao", "1"},
                                        {"pDataAquisicaoInicial", "10/01/2024"},
                                        {"pDataAquisicaoFinal", "10/01/2024"}};
    const Lines grupos = {"Centro de custo: 11 - 01 - Produção (Filial 1)",
                          "Centro de custo: 11 - 01 - Produção (Filial 2)"};
    // Each branch's unit prints 400,00 as its own acquisition value, under its own group title.
    auto analitico = PrepareReport("VaelORRelacGeralBem", Semestre(base));
    Imprimir<TVaelORRelacGeralBem>(*analitico);
    EXPECT_EQ(vael::testing::Column(analitico->PageLog(), 12, "RDescricaoTitulo"), grupos);
    EXPECT_EQ(vael::testing::Column(analitico->PageLog(), 10, "RValAquisicao"), (Lines{"400,00", "400,00"}));

    vael::testing::Params porMes = base;
    porMes["pListarMesAMes"] = "1";
    auto mes = PrepareReport("VaelORRelacGeralBem", Semestre(porMes));
    Imprimir<TVaelORRelacGeralBem>(*mes);
    EXPECT_EQ(vael::testing::Column(mes->PageLog(), 19, "RDescricaoConta"), grupos);
    // Each unit: 400,00 in January, then 4,00 a month.
    const Lines meses = {"400,00", "396,00", "392,00", "388,00", "384,00", "380,00"};
    Lines ambos = meses;
    ambos.insert(ambos.end(), meses.begin(), meses.end());
    // The two units give the same six months, branch 1 first, so the expected column is the list
    // twice.
    EXPECT_EQ(vael::testing::Column(mes->PageLog(), 20, "RValorBemPer"), ambos);
}

TEST_F(RelacGeralBemMovimentos, MonthsOnlyWhileTheItemIsThere) {
    auto r = PrepareReport("VaelORRelacGeralBem",
                           Semestre({{"pListarMesAMes", "1"}, {"pCodigoEstab", "1"}, {"pContaContabil", "1201"}}));
    Imprimir<TVaelORRelacGeralBem>(*r);
    const auto& log = r->PageLog();
    // Item 1, held since 2023: before the period 1.200,00 - 120,00; sold 20/03, its months stop
    // there with 140,00 accumulated at the sale. Items 3 and 5 were bought in the period: nothing
    // before it; item 5 (05/02) prints January as zero.
    EXPECT_EQ(vael::testing::Column(log, 19, "RSaldoAnterior"), (Lines{"1.080,00", "0,00", "0,00"}));
    EXPECT_EQ(vael::testing::Column(log, 19, "RDataBaixa"), (Lines{"20/03/2024", "", ""}));
    // Item 1 stops after March, its sale month, at 1.200,00 - 140,00 = 1.060,00; item 5 is 0,00 in
    // January, then 100,00 falling 1,00 a month.
    EXPECT_EQ(vael::testing::Column(log, 20, "RValorBemPer"),
              (Lines{"1.070,00", "1.060,00", "1.060,00",                          // item 1
                     "400,00", "396,00", "392,00", "388,00", "384,00", "380,00",  // item 3
                     "0,00", "100,00", "99,00", "98,00", "97,00", "96,00"}));     // item 5
}

// pCodigoEstab 2 restricts the run to branch 2; pRelacionarContaCtb 1 wraps each cost centre in
// its related account's title and total.
TEST_F(RelacGeralBemMovimentos, RelatedAccountsGetTitleAndTotalAndTheRegisterBranchAndCompanyTotals) {
    // Branch 2 holds the Prensa's unit (4,00 a month from February) and booked the Computador's
    // January-March charges before it moved to branch 1.
    struct Caso {
        const char* modelo;
        Lines linhas;
    };
    // Prensa is charged February to June: 5 x 4,00 = 20,00 both accumulated and in the period, 20
    // / 400 = 5,00 %. Computador shows 0,00 value but 3 x 5,00 = 15,00 in the period, so the
    // branch's period column is 20 + 15 = 35,00.
    const Caso casos[] = {
        {"1",
         {
             "12|Conta contábil: 1201 - 1.2.01 - Veículos (Filial 2)",
             "12|Centro de custo: 11 - 01 - Produção (Filial 2)",
             "9|3|0000000003|0|Prensa|CH",
             "10|1|10/01/2024|4,00|5,00 %||0|400,00|20,00|20,00|380,00",
             "11|Total do centro de custo 11 (Filial 2)|400,00|20,00|20,00|380,00",
             "11|Total da conta contábil 1201 (Filial 2)|400,00|20,00|20,00|380,00",
             "12|Conta contábil: 1202 - 1.2.02 - Informática (Filial 2)",
             "12|Centro de custo: 12 - 02 - Escritório (Filial 2)",
             "9|2|0000000002|0|Computador|CH",
             "10|0|01/06/2023|5,00|0,00 %||0|0,00|0,00|15,00|0,00",
             "11|Total do centro de custo 12 (Filial 2)|0,00|0,00|15,00|0,00",
             "11|Total da conta contábil 1202 (Filial 2)|0,00|0,00|15,00|0,00",
             "11|Total da filial 2|400,00|20,00|35,00|380,00",
             "11|Total da empresa 1|400,00|20,00|35,00|380,00",
         }},
        {"2",
         {
             "12|Conta contábil: 1201 - 1.2.01 - Veículos (Filial 2)",
             "11|11 - Produção (Filial 2)|400,00|20,00|20,00|380,00",
             "11|Total da conta contábil 1201 (Filial 2)|400,00|20,00|20,00|380,00",
             "12|Conta contábil: 1202 - 1.2.02 - Informática (Filial 2)",
             "11|12 - Escritório (Filial 2)|0,00|0,00|15,00|0,00",
             "11|Total da conta contábil 1202 (Filial 2)|0,00|0,00|15,00|0,00",
             "11|Total da filial 2|400,00|20,00|35,00|380,00",
             "11|Total da empresa 1|400,00|20,00|35,00|380,00",
         }},
    };
    for (const Caso& c : casos) {
        auto r = PrepareReport("VaelORRelacGeralBem", Semestre({{"pAlocacao", "CentroCusto"},
                                                                {"pRelacionarContaCtb", "1"},
                                                                {"pCodigoEstab", "2"},
                                                                {"pModelo", c.modelo}}));
        Imprimir<TVaelORRelacGeralBem>(*r);
        // The model is streamed into the failure message, so a mismatch names which case failed.
        EXPECT_EQ(Corpo(*r), c.linhas) << "pModelo " << c.modelo;
    }
}

}  // namespace
