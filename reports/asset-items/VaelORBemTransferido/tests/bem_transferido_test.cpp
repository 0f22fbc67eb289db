// Transferred items on a tiny fixture, company 1, period 01/04/2024 to 30/06/2024:
//   item 40 (number 1) "Torno" 1.000,00: establishment 1 -> 2 on 01/05/2024 (account 1101 kept),
//     two purchase documents (invoice 7 from person 7, and one numbered 0)
//   item 41 (number 2) "Mesa" 500,00: cost centre 5 -> 6 on 01/06/2024, same establishment and
//     account (a transfer of the cost-centre kind only)
//   item 42 (number 3) "Serra" 300,00, quantity 2: establishment 1 -> 2 on 10/04/2024, back on
//     10/06/2024 (two transfers: the item's first is its record)
// Company 2 has no transfer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "VaelORBemTransferido.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

using vael::testing::FixtureDb;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::VaelORBemTransferido::TVaelORBemTransferido;
using Lines = std::vector<std::string>;

namespace {

// Each test gets a fresh FixtureDb filled by this constructor; a test can add rows before it
// prepares the report, as the split-transfer test does.
class BemTransferido : public ::testing::Test {
protected:
    BemTransferido() {
        // Two companies; only company 1 gets items, so company 2 prints the no-movement text.
        db_.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                               {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}}});
        db_.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                             {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}}});
        // Every item belongs to company 1 and gets a plate number made from its code, e.g. CH-40,
        // which the additional-data lines show.
        auto bem = [](int codigo, int numero, const char* descr, const char* data, double valor, int qtde) {
            return vael::testing::Row{{"CODIGOBEM", codigo},   {"CODIGOEMPRESA", 1},
                                      {"NUMEROBEM", numero},   {"DESCRISAO", descr},
                                      {"DATAAQUISICAO", data}, {"QUANTIDADE", qtde},
                                      {"VALOR", valor},        {"NUMEROCHAPEIRA", "CH-" + std::to_string(codigo)}};
        };
        db_.Insert("PATBEM", {bem(40, 1, "Torno", "2023-01-01", 1000.0, 1), bem(41, 2, "Mesa", "2023-03-01", 500.0, 1),
                              bem(42, 3, "Serra", "2023-02-01", 300.0, 2)});
        // One row per allocation period: a null DATAFINAL marks the current one, and CODIGOORIGEM
        // holds the id of the row it came from, e.g. row 2 came from row 1.
        auto aloc = [](int id, int b, int estab, int conta, int cc, const char* ini, vael::testing::Cell fim,
                       vael::testing::Cell origem, double valor, int qtde) {
            return vael::testing::Row{{"CODIGOBEMCONTACONTABIL", id},
                                      {"CODIGOEMPRESA", 1},
                                      {"CODIGOBEM", b},
                                      {"CODIGOESTAB", estab},
                                      {"CONTACTB", conta},
                                      {"CODIGOCENTROCUSTO", cc},
                                      {"DATAINICIAL", ini},
                                      {"DATAFINAL", fim},
                                      {"CODIGOORIGEM", origem},
                                      {"VALOR", valor},
                                      {"QUANTIDADE", qtde}};
        };
        // Item 40 changes establishment (row 1 to 2), item 41 only its cost centre (3 to 4), and
        // item 42 goes to establishment 2 and back (5 to 6 to 7).
        db_.Insert("PATBEMCONTACONTABIL", {aloc(1, 40, 1, 1101, 5, "2023-01-01", "2024-05-01", nullptr, 1000.0, 1),
                                           aloc(2, 40, 2, 1101, 5, "2024-05-01", nullptr, 1, 1000.0, 1),
                                           aloc(3, 41, 1, 1102, 5, "2023-03-01", "2024-06-01", nullptr, 500.0, 1),
                                           aloc(4, 41, 1, 1102, 6, "2024-06-01", nullptr, 3, 500.0, 1),
                                           aloc(5, 42, 1, 1101, 5, "2023-02-01", "2024-04-10", nullptr, 300.0, 2),
                                           aloc(6, 42, 2, 1101, 5, "2024-04-10", "2024-06-10", 5, 300.0, 2),
                                           aloc(7, 42, 1, 1101, 5, "2024-06-10", nullptr, 6, 300.0, 2)});
        // Each transfer is keyed by the allocation row it closed, with its date; item 42 has two,
        // rows 5 and 6.
        db_.Insert("PATTRANSFBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 1}, {"DATATRANSF", "2024-05-01"}},
                                                 {{"CODIGOBEMCONTACONTABIL", 3}, {"DATATRANSF", "2024-06-01"}},
                                                 {{"CODIGOBEMCONTACONTABIL", 5}, {"DATATRANSF", "2024-04-10"}},
                                                 {{"CODIGOBEMCONTACONTABIL", 6}, {"DATATRANSF", "2024-06-10"}}});
        db_.Insert("PESSOA",
                   {{{"CODIGOPESSOA", 7}, {"NOMEPESSOA", "Fornecedor X"}, {"INSCRFEDERAL", "11.222.333/0001-44"}}});
        // Document 2 has number 0, person 0 and an empty series, so its line in the
        // additional-data test shows no number, no person and no tax id.
        db_.Insert("LCTODOCUMENTOFISCAL", {{{"CODIGODOCUMENTOFISCAL", 1},
                                            {"CODIGOPESSOA", 7},
                                            {"NUMERONF", 7},
                                            {"ESPECIENF", "NF-e"},
                                            {"SERIENF", "1"},
                                            {"DATALCTO", "2023-01-01"},
                                            {"CDMODELO", "55"},
                                            {"VALORCONTABIL", 900.0}},
                                           {{"CODIGODOCUMENTOFISCAL", 2},
                                            {"CODIGOPESSOA", 0},
                                            {"NUMERONF", 0},
                                            {"ESPECIENF", "REC"},
                                            {"SERIENF", ""},
                                            {"DATALCTO", "2023-01-02"},
                                            {"CDMODELO", "01"},
                                            {"VALORCONTABIL", 100.0}}});
        // Both documents belong to item 40; items 41 and 42 have none.
        db_.Insert("PATBEMDOCUMENTOFISCAL", {{{"CODIGOBEM", 40}, {"CODIGODOCUMENTOFISCAL", 1}, {"TIPODOCUMENTO", 0}},
                                             {{"CODIGOBEM", 40}, {"CODIGODOCUMENTOFISCAL", 2}, {"TIPODOCUMENTO", 0}}});
    }
    FixtureDb db_;
};

// Builds the parameters for a run over the second quarter of 2024, then lays the given entries
// over them: a case passing pDataFinal 31/13/2024 replaces the default end date and keeps the
// start.
vael::testing::Params Periodo(const vael::testing::Params& extra) {
    vael::testing::Params p = {{"pDataInicial", "01/04/2024"}, {"pDataFinal", "30/06/2024"}};
    for (const auto& [k, v] : extra) p[k] = v;
    return p;
}

TEST_F(BemTransferido, TitlesTransferLinesAndTheCompanyTotal) {
    // The company parameter 1-2 covers both companies, so the report makes one pass per company
    // and the test expects two pages.
    auto r = PrepareReport("VaelORBemTransferido", Periodo({{"pCodigoEmpresa", "1-2"}}));
    Imprimir<TVaelORBemTransferido>(*r);
    // The cost-centre move of item 41 is no transfer of the ledger-account kind. Item 42's line is
    // its first transfer; the total sums exactly the two lines.
    const Lines esperado = {
        "9|Torno|Data Aquisição: 01/01/2023|Valor Aquisição: 1.000,00",
        "10|1101|1101|0000000001|0|2 - Filial|01/05/2024|1,00|1.000,00",
        "9|Serra|Data Aquisição: 01/02/2023|Valor Aquisição: 300,00",
        "10|1101|1101|0000000003|0|2 - Filial|10/04/2024|2,00|300,00",
        "11|Total transferido|3,00|1.300,00",
    };
    // The section list passed here names 1 and 12 to 15, the last four being the no-movement,
    // filler, closing and caption sections; none of them appears among the expected lines.
    EXPECT_EQ(vael::testing::Lines(r->PageLog(), {1, 12, 13, 14, 15}), esperado);
    // Each item takes the other stripe colour, from white (the run starts at grey and inverts).
    const auto& secs = r->PageLog().sections;
    std::vector<std::uint32_t> cores;
    // Only titles (9) and transfer lines (10) are collected, one of each per printed item.
    for (const auto& s : secs)
        if (s.section == 9 || s.section == 10) cores.push_back(s.background);
    EXPECT_EQ(cores, (std::vector<std::uint32_t>{0xFFFFFF, 0xFFFFFF, 0xDDDDDD, 0xDDDDDD}));
    // Company 2: the no-movement page, no total line.
    EXPECT_EQ(r->PageLog().pageCount, 2);
    int totais = 0;
    for (const auto& s : secs) totais += s.section == 11;
    EXPECT_EQ(totais, 1);
}

TEST_F(BemTransferido, CostCentreKindAndAdditionalData) {
    // CentroCusto selects the cost-centre module, 1 lists additional data (bands 16 and 18), and
    // order 1 indexes the rows by CODIGOBEM, so the items print as 40, 41, 42.
    auto r = PrepareReport("VaelORBemTransferido",
                           Periodo({{"pAlocacao", "CentroCusto"}, {"pListarDadosAdicionais", "1"}, {"pOrdem", "1"}}));
    Imprimir<TVaelORBemTransferido>(*r);
    // Two documents of item 40: one title, two document lines (invoice 0 prints empty, no person),
    // one transfer line. The items without cost centre change still moved establishment.
    const Lines esperado = {
        "16|Torno|Data Aquisição: 01/01/2023|Valor Aquisição: 1.000,00||CH-40",
        "18|NF:|7|Esp.:|NF-e|Série:|1|Data:|01/01/2023|Pessoa:|7 - Fornecedor X|CNPJ:|11.222.333/0001-44",
        "18|NF:||Esp.:|REC|Série:||Data:|02/01/2023|Pessoa:||CNPJ:|",
        "10|5|5|0000000001|0|2 - Filial|01/05/2024|1,00|1.000,00",
        "16|Mesa|Data Aquisição: 01/03/2023|Valor Aquisição: 500,00||CH-41",
        "18|NF:||Esp.:||Série:||Data:||Pessoa:||CNPJ:|",  // no document: its row still gives the line
        "10|5|6|0000000002|0|1 - Matriz|01/06/2024|1,00|500,00",
        "16|Serra|Data Aquisição: 01/02/2023|Valor Aquisição: 300,00||CH-42",
        "18|NF:||Esp.:||Série:||Data:||Pessoa:||CNPJ:|",
        "10|5|5|0000000003|0|2 - Filial|10/04/2024|2,00|300,00",
        "11|Total transferido|4,00|1.800,00",
    };
    // The total sums all three transfer lines: 1 + 1 + 2 = 4 units and 1.000,00 + 500,00 + 300,00
    // = 1.800,00.
    EXPECT_EQ(vael::testing::Lines(r->PageLog(), {1, 12, 13, 14, 15}), esperado);
}

TEST_F(BemTransferido, ValidationsAndHooks) {
    // Each case gives parameters that must stop the run, and the message expected from it.
    struct Caso {
        vael::testing::Params params;
        std::string mensagem;  // empty: the runtime's conversion error
    };
    // The kind must match as typed: contacontabil in lower case is refused although ContaContabil
    // is accepted.
    const Caso casos[] = {
        {{{"pAlocacao", "contacontabil"}},
         "Alocação inválida: 'contacontabil'. Informe ContaContabil, CentroCusto ou LocalFisico."},
        {{{"pDataFinal", "31/13/2024"}}, ""},
        // Quoted on one line and cut after 80 characters: 3 + 1 + 8 + 68, escape and line
        // break shown as \x1B and \n.
        {{{"pAlocacao",
           "\x1b"
           "C1\nContábil" +
               std::string(200, 'x')}},
         "Alocação inválida: '\\x1BC1\\nContábil" + std::string(68, 'x') +
             "…'. Informe ContaContabil, CentroCusto ou LocalFisico."},
    };
    // Each case prepares its own report so that printed sections and hooks from one case cannot
    // reach the next.
    for (const auto& c : casos) {
        auto r = PrepareReport("VaelORBemTransferido", Periodo(c.params));
        if (c.mensagem.empty()) {
            // The impossible month makes StrToDate in ValidarDado throw the runtime's conversion
            // error.
            EXPECT_THROW(Imprimir<TVaelORBemTransferido>(*r), rtl::EConvertError);
        } else {
            try {
                Imprimir<TVaelORBemTransferido>(*r);
                // Reached only when the run does not throw; the expected message is shown with the
                // failure.
                ADD_FAILURE() << c.mensagem;
            } catch (const rtl::Exception& e) {
                EXPECT_EQ(std::string(e.what()), c.mensagem);
            }
        }
        // A refused run prints no section and leaves neither section hook installed.
        EXPECT_TRUE(r->PageLog().sections.empty());
        EXPECT_FALSE(r->OnBeforeSection);
        EXPECT_FALSE(r->OnAfterSection);
    }
    // A code filter that is no interval: refused by the module, the hooks cleared all the same.
    auto r = PrepareReport("VaelORBemTransferido", Periodo({{"pContaCTB", "1101;x"}}));
    EXPECT_THROW(Imprimir<TVaelORBemTransferido>(*r), rtl::Exception);
    EXPECT_FALSE(r->OnBeforeSection);
    EXPECT_FALSE(r->OnAfterSection);
    // The establishment filter reaches the module with its blanks; the header shows it trimmed.
    auto e = PrepareReport("VaelORBemTransferido", Periodo({{"pCodigoEstab", " 1 "}}));
    Imprimir<TVaelORBemTransferido>(*e);
    // The first logged section holds the header label, whose text shows the establishment without
    // blanks.
    EXPECT_EQ(vael::testing::LabelText(e->PageLog().sections.front(), "cabEstab"), "Estabelecimento: 1");
    // One company-total line of 1.300,00, that is 1.000,00 + 300,00 for items 40 and 42, both
    // moved out of establishment 1.
    EXPECT_EQ(vael::testing::Column(e->PageLog(), 11, "RValorTotal"), (Lines{"1.300,00"}));
}

// Item 43 "Prensa" (number 4, 800,00, 2 units, account 1101) was split on 20/05/2024: one unit
// (400,00) to establishment 2 and one (400,00) to establishment 3. Every destination prints, and
// the total adds both to items 40 and 42: 1 + 2 + 1 + 1 = 5 units, 1.000 + 300 + 400 + 400 = 2.100,00.
TEST_F(BemTransferido, ATransferSplitOverTwoBranchesPrintsEveryDestination) {
    // Establishment 3 gets a nickname so the second destination prints as 3 - Loja.
    db_.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 3}, {"APELIDOESTAB", "Loja"}}});
    db_.Insert("PATBEM", {{{"CODIGOBEM", 43},
                           {"CODIGOEMPRESA", 1},
                           {"NUMEROBEM", 4},
                           {"DESCRISAO", "Prensa"},
                           {"DATAAQUISICAO", "2023-04-01"},
                           {"QUANTIDADE", 2},
                           {"VALOR", 800.0}}});
    auto aloc = [](int id, int estab, const char* ini, vael::testing::Cell fim, vael::testing::Cell origem,
                   double valor, int qtde) {
        return vael::testing::Row{{"CODIGOBEMCONTACONTABIL", id}, {"CODIGOEMPRESA", 1}, {"CODIGOBEM", 43},
                                  {"CODIGOESTAB", estab},         {"CONTACTB", 1101},   {"CODIGOCENTROCUSTO", 5},
                                  {"DATAINICIAL", ini},           {"DATAFINAL", fim},   {"CODIGOORIGEM", origem},
                                  {"VALOR", valor},               {"QUANTIDADE", qtde}};
    };
    // Row 8 closes the two-unit allocation on 20/05/2024; rows 9 and 10 both name 8 as their
    // origin and hold one unit and 400,00 each.
    db_.Insert("PATBEMCONTACONTABIL", {aloc(8, 1, "2023-04-01", "2024-05-20", nullptr, 800.0, 2),
                                       aloc(9, 2, "2024-05-20", nullptr, 8, 400.0, 1),
                                       aloc(10, 3, "2024-05-20", nullptr, 8, 400.0, 1)});
    // A single transfer row, for allocation 8, still yields two transfer lines, one per
    // destination row.
    db_.Insert("PATTRANSFBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 8}, {"DATATRANSF", "2024-05-20"}}});
    // Only company 1 is selected, so no no-movement page follows.
    auto r = PrepareReport("VaelORBemTransferido", Periodo({{"pCodigoEmpresa", "1"}}));
    Imprimir<TVaelORBemTransferido>(*r);
    const Lines esperado = {
        "9|Torno|Data Aquisição: 01/01/2023|Valor Aquisição: 1.000,00",
        "10|1101|1101|0000000001|0|2 - Filial|01/05/2024|1,00|1.000,00",
        "9|Serra|Data Aquisição: 01/02/2023|Valor Aquisição: 300,00",
        "10|1101|1101|0000000003|0|2 - Filial|10/04/2024|2,00|300,00",
        "9|Prensa|Data Aquisição: 01/04/2023|Valor Aquisição: 800,00",
        "10|1101|1101|0000000004|0|2 - Filial|20/05/2024|1,00|400,00",
        "10|1101|1101|0000000004|0|3 - Loja|20/05/2024|1,00|400,00",
        "11|Total transferido|5,00|2.100,00",
    };
    // Item 43's two lines follow its single title, Filial before Loja, and the total line comes
    // after all items.
    EXPECT_EQ(vael::testing::Lines(r->PageLog(), {1, 12, 13, 14, 15}), esperado);
}

}  // namespace
