// Agglutinated items on a tiny fixture. Company 1, account 1101 ("1.2.01"):
//   establishment 1: items 20 "Peça A" (100,00) and 21 "Peça B" (200,00) agglutinated on
//     10/05/2024 into item 22 "Conjunto torno" (300,00), bought with invoice 42 from person 7
//   establishment 2: items 30 and 31 (25,00 each) agglutinated on 01/06/2024 into item 32
//     "Conjunto serra" (50,00), without document
// Company 2 has no agglutination. Period 01/04/2024 to 30/06/2024.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "VaelORBemAglutinado.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

using vael::testing::FixtureDb;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::VaelORBemAglutinado::TVaelORBemAglutinado;
using Lines = std::vector<std::string>;

namespace {

// Runs the agglutinated-items report against an in-memory fixture and checks the printed band
// trace. The constructor loads two companies and, for company 1 only, two establishments, each
// with one agglutination; a test may insert more rows into db_ before it prepares a report. Each
// test builds its parameters with Periodo, prints through Imprimir and reads the page log. Pagina
// turns one page into "section|values" lines without the skipped sections, and Column reads one
// label's values from one section. The assertions cover the analytic and summary models,
// establishment lines, the no-movement page, the additional-data labels, parameter errors and how
// the filters choose items.
class BemAglutinado : public ::testing::Test {
protected:
    BemAglutinado() {
        db_.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                               {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}}});
        db_.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                             {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}}});
        db_.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1},
                                   {"CONTACTB", 1101},
                                   {"CLASSIFCONTA", "1.2.01"},
                                   {"DESCRCONTA", "Máquinas"},
                                   {"TIPOCONTA", 2},
                                   {"CONTAIMOB", 1}}});
        // Every row made here belongs to company 1 with quantity 1, and its plate number is "CH-"
        // plus the code, so item 22 gets "CH-22", as the additional-data test expects.
        auto bem = [](int codigo, int numero, const char* descr, const char* data, double valor) {
            return vael::testing::Row{{"CODIGOBEM", codigo},   {"CODIGOEMPRESA", 1},
                                      {"NUMEROBEM", numero},   {"DESCRISAO", descr},
                                      {"DATAAQUISICAO", data}, {"QUANTIDADE", 1},
                                      {"VALOR", valor},        {"NUMEROCHAPEIRA", "CH-" + std::to_string(codigo)}};
        };
        db_.Insert("PATBEM",
                   {bem(20, 1, "Peça A", "2023-01-01", 100.0), bem(21, 2, "Peça B", "2023-02-01", 200.0),
                    bem(22, 3, "Conjunto torno", "2024-05-10", 300.0), bem(30, 4, "Lâmina", "2023-01-01", 25.0),
                    bem(31, 5, "Motor", "2023-01-01", 25.0), bem(32, 6, "Conjunto serra", "2024-06-01", 50.0)});
        // An allocation puts one item in one establishment under account 1101 from ini to fim. A
        // null fim leaves it open, so items 22 and 32 stay allocated while their components'
        // allocations end on the agglutination date.
        auto aloc = [](int id, int b, int estab, const char* ini, vael::testing::Cell fim) {
            return vael::testing::Row{{"CODIGOBEMCONTACONTABIL", id},
                                      {"CODIGOEMPRESA", 1},
                                      {"CODIGOBEM", b},
                                      {"CODIGOESTAB", estab},
                                      {"CONTACTB", 1101},
                                      {"DATAINICIAL", ini},
                                      {"DATAFINAL", fim},
                                      {"QUANTIDADE", 1}};
        };
        db_.Insert("PATBEMCONTACONTABIL",
                   {aloc(1, 20, 1, "2023-01-01", "2024-05-10"), aloc(2, 21, 1, "2023-02-01", "2024-05-10"),
                    aloc(3, 22, 1, "2024-05-10", nullptr), aloc(4, 30, 2, "2023-01-01", "2024-06-01"),
                    aloc(5, 31, 2, "2023-01-01", "2024-06-01"), aloc(6, 32, 2, "2024-06-01", nullptr)});
        auto aglut = [](int b, int novo, const char* data, double valor) {
            return vael::testing::Row{{"CODIGOBEM", b},
                                      {"CODIGOBEMAGLUTINADO", novo},
                                      {"DATAAGLUTINACAO", data},
                                      {"QUANTIDADE", 1},
                                      {"VALOR", valor}};
        };
        // The component values add up to the new item's value: 100,00 plus 200,00 gives item 22's
        // 300,00, and 25,00 twice gives item 32's 50,00. These are the values the component lines
        // print.
        db_.Insert("PATBEMAGLUTINACAO", {aglut(20, 22, "2024-05-10", 100.0), aglut(21, 22, "2024-05-10", 200.0),
                                         aglut(30, 32, "2024-06-01", 25.0), aglut(31, 32, "2024-06-01", 25.0)});
        db_.Insert("PESSOA",
                   {{{"CODIGOPESSOA", 7}, {"NOMEPESSOA", "Fornecedor X"}, {"INSCRFEDERAL", "11.222.333/0001-44"}}});
        db_.Insert("LCTODOCUMENTOFISCAL", {{{"CODIGODOCUMENTOFISCAL", 1},
                                            {"CODIGOPESSOA", 7},
                                            {"NUMERONF", 42},
                                            {"ESPECIENF", "NF-e"},
                                            {"SERIENF", "1"},
                                            {"DATALCTO", "2024-05-10"},
                                            {"CDMODELO", "55"},
                                            {"VALORCONTABIL", 300.0}}});
        // Only item 22 is linked to a fiscal document, so only it prints invoice 000042 and person
        // data; item 32 prints 000000.
        db_.Insert("PATBEMDOCUMENTOFISCAL", {{{"CODIGOBEM", 22}, {"CODIGODOCUMENTOFISCAL", 1}, {"TIPODOCUMENTO", 0}}});
    }
    FixtureDb db_;
};

// Sets the period 01/04/2024 to 30/06/2024. Entries in extra are added, or replace either date, as
// the invalid-date test does with pDataInicial.
vael::testing::Params Periodo(const vael::testing::Params& extra) {
    vael::testing::Params p = {{"pDataInicial", "01/04/2024"}, {"pDataFinal", "30/06/2024"}};
    for (const auto& [k, v] : extra) p[k] = v;
    return p;
}

// The default skip set drops sections 1, 8, 13 and 14. Tests pass their own set to keep or drop
// the separators (12) and the establishment lines (10).
Lines Pagina(const korm::TnrwReport& r, int pagina, std::set<int> pular = {1, 8, 13, 14}) {
    Lines out;
    const Lines todas = vael::testing::Lines(r.PageLog(), pular);
    // i counts only the sections that are not skipped, the same set given to Lines, so todas[i] is
    // the line for section s.
    std::size_t i = 0;
    for (const auto& s : r.PageLog().sections) {
        if (pular.count(s.section)) continue;
        if (s.page == pagina) out.push_back(todas[i]);
        ++i;
    }
    return out;
}

TEST_F(BemAglutinado, AnalyticModelWithEstablishmentLinesThenTheNoMovementPage) {
    // Companies 1-2 in the default analytic model. Company 1 has two establishments, so each group
    // is preceded by its establishment line (section 10).
    auto r = PrepareReport("VaelORBemAglutinado", Periodo({{"pCodigoEmpresa", "1-2"}}));
    Imprimir<TVaelORBemAglutinado>(*r);
    // Components: the account and value, no date or invoice; a separator (12) after each group.
    Lines corpo = Pagina(*r, 1);
    while (!corpo.empty() && corpo.back() == "12") corpo.pop_back();  // the page's filler lines
    // Invoice 42 prints as 000042 and a missing invoice as 000000. Each component line repeats its
    // own account and classification.
    const Lines esperado = {
        "10|1 - Matriz",
        "9|10/05/2024|000042|1101|300,00|1.2.01 - Conjunto torno",
        "9|||1101|100,00|1.2.01 - Peça A",
        "9|||1101|200,00|1.2.01 - Peça B",
        "12",
        "10|2 - Filial",
        "9|01/06/2024|000000|1101|50,00|1.2.01 - Conjunto serra",
        "9|||1101|25,00|1.2.01 - Lâmina",
        "9|||1101|25,00|1.2.01 - Motor",
    };
    EXPECT_EQ(corpo, esperado);
    // Company 2 has its no-movement page: 23 diagonal lines, the title, then the second diagonal.
    const Lines semMov = vael::testing::Column(r->PageLog(), 10, "etiTexto");
    ASSERT_GT(semMov.size(), 25u);
    EXPECT_EQ(semMov[2], std::string(6, ' ') + "**");
    EXPECT_EQ(semMov[25], "P E R Í O D O    S E M    M O V I M E N T O");
    // One page holds company 1's items and the other holds company 2's no-movement page.
    EXPECT_EQ(r->PageLog().pageCount, 2);
}

TEST_F(BemAglutinado, OneEstablishmentAndTheSummaryModel) {
    auto r = PrepareReport("VaelORBemAglutinado", Periodo({{"pCodigoEstab", "1"}, {"pModelo", "1"}}));
    Imprimir<TVaelORBemAglutinado>(*r);
    // Separators (12) are skipped here. With a single establishment there is no section 10 line,
    // and the summary model leaves out the components Peça A and Peça B.
    Lines corpo = Pagina(*r, 1, {1, 8, 12, 13});
    EXPECT_EQ(corpo, (Lines{"9|10/05/2024|000042|1101|300,00|1.2.01 - Conjunto torno"}));
    // With several establishments the summary model puts a separator before each line.
    auto s = PrepareReport("VaelORBemAglutinado", Periodo({{"pCodigoEstab", "1-2"}, {"pModelo", "1"}}));
    Imprimir<TVaelORBemAglutinado>(*s);
    // Separators are kept this time, so the one in front of each establishment shows; the trailing
    // filler separators are stripped below.
    Lines corpoS = Pagina(*s, 1, {1, 8, 13});
    while (!corpoS.empty() && corpoS.back() == "12") corpoS.pop_back();
    EXPECT_EQ(corpoS, (Lines{"12", "10|1 - Matriz", "9|10/05/2024|000042|1101|300,00|1.2.01 - Conjunto torno", "12",
                             "10|2 - Filial", "9|01/06/2024|000000|1101|50,00|1.2.01 - Conjunto serra"}));
}

TEST_F(BemAglutinado, AdditionalDataFillTheDocumentLabels) {
    // "2" counts as set: bands 14, 15, 16.
    auto r = PrepareReport("VaelORBemAglutinado", Periodo({{"pCodigoEstab", "1"}, {"pListarDadosAdicionais", "2"}}));
    Imprimir<TVaelORBemAglutinado>(*r);
    const auto& log = r->PageLog();
    // There are three section-15 lines: item 22, then its components 20 and 21. The components
    // have no document, so their invoice number is 0 and the formatted number is empty.
    EXPECT_EQ(vael::testing::Column(log, 15, "pNumeroNF"), (Lines{"42", "0", "0"}));
    EXPECT_EQ(vael::testing::Column(log, 15, "RNumeroNFAdic"), (Lines{"000042", "", ""}));
    // A person below code 1 is empty, and so is its registration.
    EXPECT_EQ(vael::testing::Column(log, 15, "pDadosPessoa"), (Lines{"7 - Fornecedor X", "", ""}));
    EXPECT_EQ(vael::testing::Column(log, 15, "pInscrFederalPessoa"), (Lines{"11.222.333/0001-44", "", ""}));
    EXPECT_EQ(vael::testing::Column(log, 15, "pNumeroChapeira"), (Lines{"CH-22", "CH-20", "CH-21"}));
    EXPECT_EQ(vael::testing::Column(log, 15, "pDataLcto"), (Lines{"10/05/2024", "", ""}));
    // Establishment 1 has one agglutinated item, and band 16 must appear exactly once.
    int separadores = 0;
    for (const auto& s : log.sections) separadores += s.section == 16;
    EXPECT_EQ(separadores, 1);
}

TEST_F(BemAglutinado, DatesAndFiltersAndTheHooks) {
    // No date check of its own: a start after the end reaches the module and finds nothing.
    auto invertido =
        PrepareReport("VaelORBemAglutinado", {{"pDataInicial", "01/07/2024"}, {"pDataFinal", "01/04/2024"}});
    EXPECT_NO_THROW(Imprimir<TVaelORBemAglutinado>(*invertido));
    // A text that is no date: the runtime's conversion error, before anything prints.
    auto semData = PrepareReport("VaelORBemAglutinado", Periodo({{"pDataInicial", "x"}}));
    EXPECT_THROW(Imprimir<TVaelORBemAglutinado>(*semData), rtl::EConvertError);
    // Nothing was printed, and neither section hook was left set.
    EXPECT_TRUE(semData->PageLog().sections.empty());
    EXPECT_FALSE(semData->OnBeforeSection);
    EXPECT_FALSE(semData->OnAfterSection);
    // An account filter that is no interval fails in the module, once the header exists.
    auto conta = PrepareReport("VaelORBemAglutinado", Periodo({{"pContaCtb", "1101) or (1=1"}}));
    try {
        Imprimir<TVaelORBemAglutinado>(*conta);
        ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
        // The message quotes the filter value exactly as it was given.
        EXPECT_EQ(std::string(e.what()), "Intervalo inválido: '1101) or (1=1'");
    }
    // The hooks are cleared even though this failure comes after the header was built.
    EXPECT_FALSE(conta->OnBeforeSection);
    EXPECT_FALSE(conta->OnAfterSection);
}

// Item 42 "Conjunto prensa" (130,00, establishment 1, account 1101) was formed on 15/06/2024 from
// item 40 "Peça C" (80,00), held in establishment 2 under account 1102 ("1.2.02"), and item 41
// "Peça D" (50,00), held in establishment 1 under 1101. The filters choose the agglutinated items;
// each component keeps the account and classification of its own allocation.
TEST_F(BemAglutinado, FiltersChooseTheItemsAndComponentsKeepTheirOwnAccount) {
    // Account 1102 is used only by component Peça C, so a filter on 1102 selects no agglutinated
    // item.
    db_.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1},
                               {"CONTACTB", 1102},
                               {"CLASSIFCONTA", "1.2.02"},
                               {"DESCRCONTA", "Ferramentas"},
                               {"TIPOCONTA", 2},
                               {"CONTAIMOB", 1}}});
    auto bem = [](int codigo, const char* descr, const char* data, double valor) {
        return vael::testing::Row{{"CODIGOBEM", codigo}, {"CODIGOEMPRESA", 1},    {"NUMEROBEM", codigo},
                                  {"DESCRISAO", descr},  {"DATAAQUISICAO", data}, {"QUANTIDADE", 1},
                                  {"VALOR", valor}};
    };
    // This helper sets NUMEROBEM to the item code and gives the items no plate number.
    db_.Insert("PATBEM", {bem(40, "Peça C", "2023-03-01", 80.0), bem(41, "Peça D", "2023-03-01", 50.0),
                          bem(42, "Conjunto prensa", "2024-06-15", 130.0)});
    auto aloc = [](int id, int b, int estab, int conta, const char* ini, vael::testing::Cell fim) {
        return vael::testing::Row{{"CODIGOBEMCONTACONTABIL", id}, {"CODIGOEMPRESA", 1}, {"CODIGOBEM", b},
                                  {"CODIGOESTAB", estab},         {"CONTACTB", conta},  {"DATAINICIAL", ini},
                                  {"DATAFINAL", fim},             {"QUANTIDADE", 1}};
    };
    // Peça C is allocated in establishment 2, yet item 42, which it helped form, is in
    // establishment 1. The establishment-1 cases still list Peça C, so components are not filtered
    // by establishment or by account.
    db_.Insert("PATBEMCONTACONTABIL", {aloc(40, 40, 2, 1102, "2023-03-01", "2024-06-15"),
                                       aloc(41, 41, 1, 1101, "2023-03-01", "2024-06-15"),
                                       aloc(42, 42, 1, 1101, "2024-06-15", nullptr)});
    db_.Insert("PATBEMAGLUTINACAO", {{{"CODIGOBEM", 40},
                                      {"CODIGOBEMAGLUTINADO", 42},
                                      {"DATAAGLUTINACAO", "2024-06-15"},
                                      {"QUANTIDADE", 1},
                                      {"VALOR", 80.0}},
                                     {{"CODIGOBEM", 41},
                                      {"CODIGOBEMAGLUTINADO", 42},
                                      {"DATAAGLUTINACAO", "2024-06-15"},
                                      {"QUANTIDADE", 1},
                                      {"VALOR", 50.0}}});
    const Lines prensa = {"9|15/06/2024|000000|1101|130,00|1.2.01 - Conjunto prensa",
                          "9|||1102|80,00|1.2.02 - Peça C", "9|||1101|50,00|1.2.01 - Peça D", "12"};
    const Lines torno = {"9|10/05/2024|000042|1101|300,00|1.2.01 - Conjunto torno", "9|||1101|100,00|1.2.01 - Peça A",
                         "9|||1101|200,00|1.2.01 - Peça B", "12"};
    struct Caso {
        vael::testing::Params filtro;
        Lines corpo;
    };
    // In the expected output for both matching filters, torno (10/05) comes before prensa (15/06).
    Lines ambos = torno;
    ambos.insert(ambos.end(), prensa.begin(), prensa.end());
    const Caso casos[] = {
        {{{"pCodigoEstab", "1"}, {"pContaCtb", "1101"}}, ambos},
        {{{"pCodigoEstab", "1"}}, ambos},
        {{{"pCodigoEstab", "1"}, {"pContaCtb", "1102"}}, {}},  // no agglutinated item is held in 1102
    };
    for (const Caso& c : casos) {
        auto r = PrepareReport("VaelORBemAglutinado", Periodo(c.filtro));
        Imprimir<TVaelORBemAglutinado>(*r);
        Lines corpo;
        // Establishment lines (10) and section 14 are dropped. The loop keeps data lines, and
        // keeps a separator only when it follows a data line, which merges runs of separators and
        // drops leading ones.
        for (const std::string& l : Pagina(*r, 1, {1, 8, 10, 13, 14}))
            if (l.rfind("9|", 0) == 0 || (l == "12" && !corpo.empty() && corpo.back() != "12")) corpo.push_back(l);
        // The account value is streamed with a failure to show which case failed; cases without
        // pContaCtb get an empty label.
        EXPECT_EQ(corpo, c.corpo) << (c.filtro.count("pContaCtb") ? c.filtro.at("pContaCtb") : "");
    }
}

}  // namespace
