// The record sheet on a small company worked by hand:
//
//  item  company number add  description    acquired    qty  value    group
//   70      1      7     0   Torno          10/01/2024   1  1.000,00    3
//   71      1      7     1   Motor extra    01/02/2024   1    200,00
//   72      1      7     2   Painel         01/03/2024   2     50,50
//   10      1      1     0   Mesa           05/05/2023   1    300,00   (none)
//   20      1      2     1   Sobra          01/06/2023   1     10,00   (asset 2 has no main item)
//   90      2      7     0   Outra empresa  10/01/2024   1    999,00
//
// Item 70 has seven group details (group line, one numeric detail, five texts), two documents
// (the first with two additional values, the second of an unknown type and without any), three
// movements (purchase, transfer to Filial without cost centre or location, write-off of type 9),
// three bases charged in March 2024 and two credit rules besides the excluded rule 1.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "VaelORAtivoImobilizadoPorBem.h"
#include "testing/backends.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"
#include "tests/bens_fixture.h"

using vael::testing::Column;
using vael::testing::FixtureDb;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::testing::Trace;
using vael::VaelORAtivoImobilizadoPorBem::TVaelORBemAglutinado;

namespace {

using Linhas = std::vector<std::string>;

// The printed sections with the block titles, without the page starts and the header sections
// each page opens with (where a page ends depends on the page height, not on the sheet).
std::string Blocos(const korm::TPageLog& log) {
    // Trace writes section 9 as "9:" plus its pTituloItem and every other section as its number.
    // Titles with spaces split into several tokens, which the loop joins back with single spaces.
    std::istringstream in(Trace(log, {{9, "pTituloItem"}}));
    std::string token, out;
    int pular = 0;
    while (in >> token) {
        // A token starting with '#' is dropped along with up to two following tokens "1" or "8".
        // Any other token ends the skip, so a 1 or 8 printed elsewhere stays in the output.
        if (token[0] == '#') {
            pular = 2;
            continue;
        }
        if (pular > 0 && (token == "1" || token == "8")) {
            --pular;
            continue;
        }
        pular = 0;
        out += (out.empty() ? "" : " ") + token;
    }
    return out;
}

class FichaBem : public ::testing::Test {
protected:
    void SetUp() override {
        db_.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                               {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}}});
        db_.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                             {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}}});
        db_.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"DESCRCONTA", "Máquinas"}},
                                  {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1202}, {"DESCRCONTA", "Móveis"}}});
        db_.Insert("CENTROCUSTO", {{{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 5}, {"DESCRCENTROCUSTO", "Produção"}}});
        db_.Insert("LOCALFISICO", {{{"CODIGOEMPRESA", 1}, {"CODIGOLOCALFISICO", 8}, {"DESCRLOCALFISICO", "Galpão"}}});
        db_.Insert("PATGRUPO", {{{"CODIGOGRUPO", 3}, {"DESCRICAO", "Máquinas"}}});
        db_.Insert("PATGRUPODETALHE", {{{"CODIGODETALHE", 1}, {"DESCRICAO", "Marca"}, {"TIPODETALHE", "DICTEXTO"}},
                                       {{"CODIGODETALHE", 2}, {"DESCRICAO", "Potência"}, {"TIPODETALHE", "DICVALOR"}},
                                       {{"CODIGODETALHE", 3}, {"DESCRICAO", "Cor"}, {"TIPODETALHE", "DICTEXTO"}},
                                       {{"CODIGODETALHE", 4}, {"DESCRICAO", "Série"}, {"TIPODETALHE", "DICTEXTO"}},
                                       {{"CODIGODETALHE", 5}, {"DESCRICAO", "Tensão"}, {"TIPODETALHE", "DICTEXTO"}},
                                       {{"CODIGODETALHE", 6}, {"DESCRICAO", "Uso"}, {"TIPODETALHE", "DICTEXTO"}}});
        // Builds a PATBEM row with the eight columns every item gets. Only item 70 adds group, tag
        // and warranty, so the other items print an empty pGarantia.
        auto bem = [](int codigo, int empresa, int numero, int adicao, const char* descr, const char* data, int qtde,
                      double valor) -> vael::testing::Row {
            return {{"CODIGOBEM", codigo}, {"CODIGOEMPRESA", empresa}, {"NUMEROBEM", numero}, {"ADICAO", adicao},
                    {"DESCRISAO", descr},  {"DATAAQUISICAO", data},    {"QUANTIDADE", qtde},  {"VALOR", valor}};
        };
        vael::testing::Row torno = bem(70, 1, 7, 0, "Torno", "2024-01-10", 1, 1000);
        torno.push_back({"CODIGOGRUPO", 3});
        torno.push_back({"NUMEROCHAPEIRA", "CH-7"});
        torno.push_back({"DATAGARANTIA", "2025-01-10"});
        // Item 90 shares number 7 but belongs to company 2; the item and addition queries filter
        // on the company, so it never joins company 1's sheet.
        db_.Insert(
            "PATBEM",
            {bem(72, 1, 7, 2, "Painel", "2024-03-01", 2, 50.5), torno,
             bem(71, 1, 7, 1, "Motor extra", "2024-02-01", 1, 200), bem(10, 1, 1, 0, "Mesa", "2023-05-05", 1, 300),
             bem(20, 1, 2, 1, "Sobra", "2023-06-01", 1, 10), bem(90, 2, 7, 0, "Outra empresa", "2024-01-10", 1, 999)});
        // Six details plus the group line make test one's seven pairs. Detail 2 is the DICVALOR
        // one, stored as the text "15,5".
        db_.Insert("PATBEMGRUPODETALHE", {{{"CODIGOBEM", 70}, {"CODIGODETALHE", 1}, {"VALOR", "Tornomax"}},
                                          {{"CODIGOBEM", 70}, {"CODIGODETALHE", 2}, {"VALOR", "15,5"}},
                                          {{"CODIGOBEM", 70}, {"CODIGODETALHE", 3}, {"VALOR", "Azul"}},
                                          {{"CODIGOBEM", 70}, {"CODIGODETALHE", 4}, {"VALOR", "S-1"}},
                                          {{"CODIGOBEM", 70}, {"CODIGODETALHE", 5}, {"VALOR", "220 V"}},
                                          {{"CODIGOBEM", 70}, {"CODIGODETALHE", 6}, {"VALOR", "Oficina"}}});
        db_.Insert("PESSOA", {{{"CODIGOPESSOA", 4}, {"NOMEPESSOA", "Fornecedor A"}}});
        db_.Insert("MODELODOCUMENTOSPED", {{{"CODIGOMODELO", "55"}, {"DESCRICAO", "NF-e"}}});
        // Document 501 goes in first but has the later date, and its link row gives it type 9,
        // which has no text. The sheet prints 500 first, by entry date.
        db_.Insert("LCTODOCUMENTOFISCAL", {{{"CODIGODOCUMENTOFISCAL", 501},
                                            {"CODIGOPESSOA", 4},
                                            {"NUMERONF", 124},
                                            {"DATALCTO", "2024-02-01"},
                                            {"CDMODELO", "55"},
                                            {"VALORCONTABIL", 200}},
                                           {{"CODIGODOCUMENTOFISCAL", 500},
                                            {"CODIGOPESSOA", 4},
                                            {"NUMERONF", 123},
                                            {"ESPECIENF", "NF-e"},
                                            {"SERIENF", "1"},
                                            {"DATALCTO", "2024-01-10"},
                                            {"CDMODELO", "55"},
                                            {"VALORCONTABIL", 1100}}});
        db_.Insert("PATBEMDOCUMENTOFISCAL",
                   {{{"CODIGOBEM", 70}, {"CODIGODOCUMENTOFISCAL", 501}, {"TIPODOCUMENTO", 9}},
                    {{"CODIGOBEM", 70}, {"CODIGODOCUMENTOFISCAL", 500}, {"TIPODOCUMENTO", 0}}});
        db_.Insert("VALORADICIONAL", {{{"CODIGOVALORADICIONAL", 1}, {"DESCRICAO", "Frete"}},
                                      {{"CODIGOVALORADICIONAL", 2}, {"DESCRICAO", "IPI"}}});
        // Only document 500 has additional values, so document 501 prints no row of 14.
        db_.Insert("DOCUMENTOVALORADICIONAL",
                   {{{"CODIGODOCUMENTOFISCAL", 500}, {"CODIGOVALORADICIONAL", 1}, {"VALOR", 60}},
                    {{"CODIGODOCUMENTOFISCAL", 500}, {"CODIGOVALORADICIONAL", 2}, {"VALOR", 40}}});
        // Allocation 700 starts on the acquisition date, which makes it the purchase row.
        // Allocation 701 has origin 700 and no cost centre or location.
        db_.Insert("PATBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 700},
                                            {"CODIGOEMPRESA", 1},
                                            {"CODIGOBEM", 70},
                                            {"CODIGOESTAB", 1},
                                            {"CONTACTB", 1201},
                                            {"CODIGOCENTROCUSTO", 5},
                                            {"CODIGOLOCALFISICO", 8},
                                            {"DATAINICIAL", "2024-01-10"},
                                            {"QUANTIDADE", 1}},
                                           {{"CODIGOBEMCONTACONTABIL", 701},
                                            {"CODIGOEMPRESA", 1},
                                            {"CODIGOBEM", 70},
                                            {"CODIGOESTAB", 2},
                                            {"CONTACTB", 1202},
                                            {"DATAINICIAL", "2024-04-01"},
                                            {"CODIGOORIGEM", 700},
                                            {"QUANTIDADE", 1}}});
        // The transfer is keyed on origin 700, so the history lists its new allocation 701 on
        // 01/04/2024.
        db_.Insert("PATTRANSFBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 700}, {"DATATRANSF", "2024-04-01"}}});
        // Write-off type 9 has no text in the movements query, so its kind prints empty.
        db_.Insert("PATBAIXABEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 701},
                                                 {"TIPOBAIXA", 9},
                                                 {"DATABAIXA", "2024-06-30"},
                                                 {"CODIGOCONTROLEBAIXA", 1},
                                                 {"QUANTIDADE", 1}}});
        // Three bases: (1, 1) at 10 %, (2, 1) on 900 over 60 months, and (2, 2) on 1200 at 8 %.
        db_.Insert("PATCFGBEM", {{{"CODIGOCFGBEM", 1},
                                  {"CODIGOBEM", 70},
                                  {"TIPODEPRECIACAO", 1},
                                  {"TIPOCONFIGURACAO", 1},
                                  {"PERCENTUALENCARGO", 10}},
                                 {{"CODIGOCFGBEM", 2},
                                  {"CODIGOBEM", 70},
                                  {"TIPODEPRECIACAO", 2},
                                  {"TIPOCONFIGURACAO", 1},
                                  {"VALORSOCIETARIO", 900},
                                  {"VIDAUTIL", 60}},
                                 {{"CODIGOCFGBEM", 3},
                                  {"CODIGOBEM", 70},
                                  {"TIPODEPRECIACAO", 2},
                                  {"TIPOCONFIGURACAO", 2},
                                  {"VALORSOCIETARIO", 1200},
                                  {"PERCENTUALENCARGO", 8}}});
        // n numbers the charge rows in order; every charge is item 70's. The arguments are basis,
        // configuration, charge type, date and value.
        int n = 0;
        auto encargo = [&](int dep, int cfg, int tipo, const char* data, double valor) {
            return asset_items_test::Encargo(++n, 70, dep, cfg, tipo, data, valor);
        };
        // For March 2024: the type-6 charge of 220 counts only in the accumulated sum. February's
        // 10 counts in year and accumulated, March's 20 in all three, and the type-4 charge of 500
        // and April's 99 in none. Bases (2, 1) and (2, 2) have only their March charges of 15 and
        // 1300.
        db_.Insert("PATENCCONTACONTABIL", {encargo(1, 1, 6, "2023-12-31", 220), encargo(1, 1, 1, "2024-02-29", 10),
                                           encargo(1, 1, 1, "2024-03-31", 20), encargo(1, 1, 4, "2024-03-15", 500),
                                           encargo(1, 1, 1, "2024-04-30", 99), encargo(2, 1, 1, "2024-03-31", 15),
                                           encargo(2, 2, 1, "2024-03-31", 1300)});
        // Credit rules: 5 with a window of March only, 3 over 2024 and 2025, and 1, which the
        // query excludes. All three windows hold March.
        db_.Insert("PATCFGDACON", {{{"CODIGOBEM", 70},
                                    {"TIPODACONCREDITO", 5},
                                    {"DATAINICIAL", "2024-03-01"},
                                    {"DATAFINAL", "2024-03-31"},
                                    {"BASECALCULO", 1000}},
                                   {{"CODIGOBEM", 70},
                                    {"TIPODACONCREDITO", 3},
                                    {"DATAINICIAL", "2024-01-01"},
                                    {"DATAFINAL", "2025-12-31"},
                                    {"BASECALCULO", 1000}},
                                   {{"CODIGOBEM", 70},
                                    {"TIPODACONCREDITO", 1},
                                    {"DATAINICIAL", "2024-01-01"},
                                    {"DATAFINAL", "2024-12-31"},
                                    {"BASECALCULO", 5}}});
        // A single credit, for March 2024. It joins both the rule-3 and the rule-5 group, and rule
        // 3 prints.
        db_.Insert("PATCREDITODACON", {{{"CODIGOBEM", 70},
                                        {"PERIODO", "2024-03-01"},
                                        {"PARCELA", 3},
                                        {"QUOTAMENSAL", 41.67},
                                        {"VALORPIS", 0.69},
                                        {"VALORCOFINS", 3.17}}});
    }

    // Prepares the report with company, interval and period and prints it. The period defaults to
    // 15/03/2024 and the company to "1".
    std::unique_ptr<korm::TnrwReport> Ficha(const std::string& bens, const std::string& periodo = "15/03/2024",
                                            const std::string& empresa = "1") {
        auto report = PrepareReport("VaelORAtivoImobilizadoPorBem",
                                    {{"pCodigoEmpresa", empresa}, {"pNumeroBem", bens}, {"pPeriodo", periodo}});
        Imprimir<TVaelORBemAglutinado>(*report);
        return report;
    }

    FixtureDb db_;
};

// The whole sheet of asset 7, asked for through all three of its items: one sheet.
TEST_F(FichaBem, OneSheetWithEveryBlockForAnAssetAndItsAdditions) {
    // "70-72" covers the main item and both additions, all with number 7, yet one sheet prints.
    auto report = Ficha("70-72");
    const auto& log = report->PageLog();
    EXPECT_EQ(Blocos(log),
              "9:Dados do Bem 10 11 14 14 13 9:Adições 10 11 12 11 13 9:Documentos Fiscais 10 15 14 12 15 13 "
              "9:Histórico de Movimentação 10 16 17 17 17 13 9:Depreciação 10 18 19 19 19 13 "
              "9:DACON - PIS e COFINS 10 20 13");
    // Items: the main item, then the two additions in the database's order.
    EXPECT_EQ(Column(log, 11, "pNumero"), (Linhas{"7 - 0", "7 - 1", "7 - 2"}));
    // pNumeroLcto carries the item code, while pNumero carries number and addition.
    EXPECT_EQ(Column(log, 11, "pNumeroLcto"), (Linhas{"70", "71", "72"}));
    EXPECT_EQ(Column(log, 11, "pValor"), (Linhas{"1.000,00", "200,00", "50,50"}));
    EXPECT_EQ(Column(log, 11, "pAquisicao"), (Linhas{"10/01/2024", "01/02/2024", "01/03/2024"}));
    EXPECT_EQ(Column(log, 11, "pGarantia"), (Linhas{"10/01/2025", "", ""}));
    EXPECT_EQ(Column(log, 11, "pQuantidade"), (Linhas{"1", "1", "2"}));

    // Seven pairs by title: a row of five and a row of two. The numeric detail is formatted, the
    // group line and the texts print as they are. Then the first document's two values.
    Linhas pares;
    // The section-14 rows: two rows of details and one row of document 500's values.
    const std::size_t linhas = Column(log, 14, "pTituloAdic1").size();
    for (std::size_t i = 0; i < linhas; ++i)
        for (int n = 1; n <= 5; ++n) {
            const std::string t = Column(log, 14, "pTituloAdic" + std::to_string(n))[i];
            if (!t.empty())
                pares.push_back(std::to_string(i) + ":" + t + "=" +
                                Column(log, 14, "pValorAdic" + std::to_string(n))[i]);
        }
    ASSERT_EQ(pares.size(), 9u);  // seven details, two additional values of the first document
    EXPECT_EQ(pares, (Linhas{"0:Cor=Azul", "0:Grupo/Família=3 - Máquinas", "0:Marca=Tornomax", "0:Potência=15,50",
                             "0:Série=S-1", "1:Tensão=220 V", "1:Uso=Oficina", "2:Frete=60,00", "2:IPI=40,00"}))
        << "pairs by row of section 14";

    // Documents by entry date; an unknown type code has its own text.
    EXPECT_EQ(Column(log, 15, "pTipoDoc"), (Linhas{"Compra", "Tipo não Encontrado"}));
    EXPECT_EQ(Column(log, 15, "pEmitenteDoc"), (Linhas{"4 - Fornecedor A", "4 - Fornecedor A"}));
    EXPECT_EQ(Column(log, 15, "pNumeroDoc"), (Linhas{"123", "124"}));
    EXPECT_EQ(Column(log, 15, "pDataDoc"), (Linhas{"10/01/2024", "01/02/2024"}));
    EXPECT_EQ(Column(log, 15, "pModeloDoc"), (Linhas{"NF-e", "NF-e"}));
    EXPECT_EQ(Column(log, 15, "pValorDoc"), (Linhas{"1.100,00", "200,00"}));

    // Movements by date: purchase on the acquisition date, the transfer's new allocation, its
    // write-off of a type without text. No cost centre or location: both empty.
    EXPECT_EQ(Column(log, 17, "pDataMov"), (Linhas{"10/01/2024", "01/04/2024", "30/06/2024"}));
    EXPECT_EQ(Column(log, 17, "pTipoMov"), (Linhas{"Compra", "Transferência", ""}));
    EXPECT_EQ(Column(log, 17, "pEstabMov"), (Linhas{"1 - Matriz", "2 - Filial", "2 - Filial"}));
    EXPECT_EQ(Column(log, 17, "pContaMov"), (Linhas{"1201 - Máquinas", "1202 - Móveis", "1202 - Móveis"}));
    EXPECT_EQ(Column(log, 17, "pCentroMov"), (Linhas{"5 - Produção", "", ""}));
    EXPECT_EQ(Column(log, 17, "pLocalMov"), (Linhas{"8 - Galpão", "", ""}));

    // Depreciation of March 2024, one row per basis configuration, by basis:
    // fiscal: base 1.000,00, month 20, year 10 + 20, accumulated 220 + 10 + 20 = 250 (the April
    // charge and the transfer-out charge count in neither), residual 750;
    // corporate (2, 1): base 900, month = year = accumulated 15, residual 885, 60 months;
    // fair value (2, 2): base 1.200, 1.300 charged, residual -100, 8 %.
    Linhas depre;
    // Each Column reads one variable across every section 19 printed, so index i lines up the
    // values of one basis row.
    const Linhas tipo = Column(log, 19, "pTipoDepre"), info = Column(log, 19, "pInfoDepre"),
                 base = Column(log, 19, "pValorDepre"), mes = Column(log, 19, "pValorMes"),
                 ano = Column(log, 19, "pValorAno"), acum = Column(log, 19, "pAcumulado"),
                 resid = Column(log, 19, "pResidual"), data = Column(log, 19, "pDataIniDepre");
    for (std::size_t i = 0; i < tipo.size(); ++i)
        depre.push_back(tipo[i] + "|" + info[i] + "|" + base[i] + "|" + data[i] + "|" + mes[i] + "|" + ano[i] + "|" +
                        acum[i] + "|" + resid[i]);
    EXPECT_EQ(depre, (Linhas{"Fiscal|10%|1.000,00|31/03/2024|20,00|30,00|250,00|750,00",
                             "Societária|60 Meses|900,00|31/03/2024|15,00|15,00|15,00|885,00",
                             "Valor Justo|8%|1.200,00|31/03/2024|1.300,00|1.300,00|1.300,00|-100,00"}));

    // Credit: rule 1 never prints; of rules 3 and 5 the first by rule prints.
    EXPECT_EQ(Column(log, 20, "pTipoDACON"), (Linhas{"24 Meses"}));
    EXPECT_EQ(Column(log, 20, "pDataInicioDACON"), (Linhas{"01/01/2024"}));
    EXPECT_EQ(Column(log, 20, "pDataFimDACON"), (Linhas{"31/12/2025"}));
    EXPECT_EQ(Column(log, 20, "pParcelaDACON"), (Linhas{"3"}));
    EXPECT_EQ(Column(log, 20, "pValorDACON"), (Linhas{"1.000,00"}));
    EXPECT_EQ(Column(log, 20, "pQuotaDACON"), (Linhas{"41,67"}));
    EXPECT_EQ(Column(log, 20, "pCreditoPIS"), (Linhas{"0,69"}));
    EXPECT_EQ(Column(log, 20, "pCreditoCOFINS"), (Linhas{"3,17"}));

    // The header's period is the month of pPeriodo.
    EXPECT_EQ(report->GetParams().GetValues("pDataInicial"), "01/03/2024");
    EXPECT_EQ(report->GetParams().GetValues("pDataFinal"), "31/03/2024");
    // The run leaves no after-section hook set on the report.
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

// Sheets in asset-number order, each once; an asset without main item lists its additions only;
// a main item without group, documents, allocations, charges or credit prints block 1 alone; a
// month without a monthly charge or credit prints neither block.
TEST_F(FichaBem, SheetsInNumberOrderAndBlocksWithoutRowsPrintNothing) {
    struct Caso {
        const char* bens;
        const char* periodo;
        const char* trace;
    };
    // "72;20, 10 ,71" mixes separators and spaces. Asset 1 has no group or details, so it prints
    // its item alone; asset 2 prints only its addition; asset 7 prints in full. "70" in May 2024
    // has no monthly charge and no credit, so its sheet ends after the movements. "500-600"
    // matches no item and prints nothing.
    const Caso casos[] = {
        {"72;20, 10 ,71", "15/03/2024",
         "9:Dados do Bem 10 11 13 9:Adições 10 11 13 9:Dados do Bem 10 11 14 14 13 9:Adições 10 11 12 11 13 "
         "9:Documentos Fiscais 10 15 14 12 15 13 9:Histórico de Movimentação 10 16 17 17 17 13 9:Depreciação 10 18 19 "
         "19 19 13 9:DACON - PIS e COFINS 10 20 13"},
        {"70", "10/05/2024",
         "9:Dados do Bem 10 11 14 14 13 9:Adições 10 11 12 11 13 9:Documentos Fiscais 10 15 14 12 15 13 "
         "9:Histórico de Movimentação 10 16 17 17 17 13"},
        {"20", "15/03/2024", "9:Adições 10 11 13"},
        {"500-600", "15/03/2024", ""},
    };
    for (const Caso& c : casos) {
        auto report = Ficha(c.bens, c.periodo);
        EXPECT_EQ(Blocos(report->PageLog()), c.trace) << c.bens << " " << c.periodo;
    }
    // The same interval read by description: Mesa (1), Sobra (2), then number 7's three items.
    auto report = Ficha("72;20, 10 ,71");
    EXPECT_EQ(Column(report->PageLog(), 11, "pDescricaoBem"),
              (Linhas{"Mesa", "Sobra", "Torno", "Motor extra", "Painel"}));
}

// The item interval reaches the SQL only as parsed codes; the company must be one code. Either
// bad text raises before anything prints, and the run leaves no hook behind.
TEST_F(FichaBem, BadItemIntervalOrCompanyRaisesBeforeAnythingPrints) {
    struct Caso {
        const char* bens;
        const char* empresa;
        const char* mensagem;
    };
    // A quote inside the interval must fail parsing like any other text that is not a code. "7;x"
    // fails on its non-numeric part, and company "1-2" fails integer conversion with its text
    // quoted in the message.
    const Caso casos[] = {
        {"70' or 1=1 --", "1", "Intervalo inválido: '70' or 1=1 --'"},
        {"7;x", "1", "Intervalo inválido: '7;x'"},
        {"70", "1-2", "'1-2'"},
    };
    for (const Caso& c : casos) {
        auto report =
            PrepareReport("VaelORAtivoImobilizadoPorBem",
                          {{"pCodigoEmpresa", c.empresa}, {"pNumeroBem", c.bens}, {"pPeriodo", "15/03/2024"}});
        // A run that returns counts as a failure. The expected path is an rtl::Exception whose
        // message contains the case's text.
        try {
            Imprimir<TVaelORBemAglutinado>(*report);
            ADD_FAILURE() << c.bens << " printed";
        } catch (const rtl::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
        // Nothing may be traced, and both section hooks must be clear even though the run raised.
        EXPECT_EQ(Trace(report->PageLog()), "") << c.bens;
        EXPECT_EQ(report->OnAfterSection, nullptr);
        EXPECT_EQ(report->OnBeforeSection, nullptr);
    }
}

TEST(FichaBemTipos, DocumentTypeTexts) {
    // 5 and -1 lie just outside the known codes, one on each side.
    const std::pair<int, const char*> casos[] = {{0, "Compra"},
                                                 {1, "Venda"},
                                                 {2, "Perda"},
                                                 {3, "Transferência"},
                                                 {4, "Devolução"},
                                                 {5, "Tipo não Encontrado"},
                                                 {-1, "Tipo não Encontrado"}};
    for (auto [tipo, texto] : casos) EXPECT_EQ(TVaelORBemAglutinado::DescricaoTipoDocumento(tipo), texto) << tipo;
}

// Item 80 (asset 8, company 1) bought at Matriz on 10/01/2024 under 1201 and, on 15/03/2024, split:
// one unit to Filial (allocation 801) and one to Matriz under 1202 (allocation 802). Its purchase
// document carries two additional values, "Seguro" (code 3) and "Acréscimo" (code 4). The history
// prints the day's two moves by establishment and the values by title, on both databases.
class FichaOrdem : public vael::testing::BackendTest {
protected:
    // Rows go in through `db`, made fresh for the backend before this is called.
    void Fill(FixtureDb&) override {
        db->Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
        db->Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                             {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}}});
        db->Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"DESCRCONTA", "Máquinas"}},
                                  {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1202}, {"DESCRCONTA", "Móveis"}}});
        db->Insert("PATBEM", {{{"CODIGOBEM", 80},
                               {"CODIGOEMPRESA", 1},
                               {"NUMEROBEM", 8},
                               {"DESCRISAO", "Prensa"},
                               {"DATAAQUISICAO", "2024-01-10"},
                               {"QUANTIDADE", 2},
                               {"VALOR", 800}}});
        // Each allocation of item 80 holds one unit. Only 800 has a null origin; the two split
        // allocations name 800 as origin.
        auto aloc = [](int id, int estab, int conta, const char* inicio, vael::testing::Cell origem) -> vael::testing::Row {
            return {{"CODIGOBEMCONTACONTABIL", id}, {"CODIGOEMPRESA", 1}, {"CODIGOBEM", 80},
                    {"CODIGOESTAB", estab},         {"CONTACTB", conta},  {"DATAINICIAL", inicio},
                    {"CODIGOORIGEM", origem},       {"QUANTIDADE", 1}};
        };
        // Filial's allocation first: the order of the rows is not the order of the sheet.
        db->Insert("PATBEMCONTACONTABIL", {aloc(800, 1, 1201, "2024-01-10", nullptr),
                                           aloc(801, 2, 1201, "2024-03-15", 800),
                                           aloc(802, 1, 1202, "2024-03-15", 800)});
        // Keyed on 800, the transfer yields both 801 and 802 as "Transferência" on 15/03/2024.
        // They order by establishment: Matriz (1) before Filial (2).
        db->Insert("PATTRANSFBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 800}, {"DATATRANSF", "2024-03-15"}}});
        db->Insert("PESSOA", {{{"CODIGOPESSOA", 4}, {"NOMEPESSOA", "Fornecedor A"}}});
        db->Insert("MODELODOCUMENTOSPED", {{{"CODIGOMODELO", "55"}, {"DESCRICAO", "NF-e"}}});
        db->Insert("LCTODOCUMENTOFISCAL", {{{"CODIGODOCUMENTOFISCAL", 600},
                                            {"CODIGOPESSOA", 4},
                                            {"NUMERONF", 600},
                                            {"DATALCTO", "2024-01-10"},
                                            {"CDMODELO", "55"},
                                            {"VALORCONTABIL", 830}}});
        db->Insert("PATBEMDOCUMENTOFISCAL", {{{"CODIGOBEM", 80}, {"CODIGODOCUMENTOFISCAL", 600}, {"TIPODOCUMENTO", 0}}});
        // Code 3 is "Seguro" and code 4 "Acréscimo", so an order by code would print them the
        // other way round.
        db->Insert("VALORADICIONAL", {{{"CODIGOVALORADICIONAL", 3}, {"DESCRICAO", "Seguro"}},
                                      {{"CODIGOVALORADICIONAL", 4}, {"DESCRICAO", "Acréscimo"}}});
        db->Insert("DOCUMENTOVALORADICIONAL",
                   {{{"CODIGODOCUMENTOFISCAL", 600}, {"CODIGOVALORADICIONAL", 3}, {"VALOR", 20}},
                    {{"CODIGODOCUMENTOFISCAL", 600}, {"CODIGOVALORADICIONAL", 4}, {"VALOR", 10}}});
    }
};

TEST_P(FichaOrdem, MovementsOfOneDateAndADocumentsValuesInAFixedOrder) {
    auto report = PrepareReport("VaelORAtivoImobilizadoPorBem",
                                {{"pCodigoEmpresa", "1"}, {"pNumeroBem", "80"}, {"pPeriodo", "15/03/2024"}});
    Imprimir<TVaelORBemAglutinado>(*report);
    const auto& log = report->PageLog();
    // The purchase comes first by date, then the day's two moves by establishment, each with its
    // own account.
    EXPECT_EQ(Column(log, 17, "pDataMov"), (Linhas{"10/01/2024", "15/03/2024", "15/03/2024"}));
    EXPECT_EQ(Column(log, 17, "pTipoMov"), (Linhas{"Compra", "Transferência", "Transferência"}));
    EXPECT_EQ(Column(log, 17, "pEstabMov"), (Linhas{"1 - Matriz", "1 - Matriz", "2 - Filial"}));
    EXPECT_EQ(Column(log, 17, "pContaMov"), (Linhas{"1201 - Máquinas", "1202 - Móveis", "1201 - Máquinas"}));
    // One row of 14, holding the document's two values (item 80 has no group or details), with
    // "Acréscimo" in slot 1.
    EXPECT_EQ(Column(log, 14, "pTituloAdic1"), (Linhas{"Acréscimo"}));
    EXPECT_EQ(Column(log, 14, "pValorAdic1"), (Linhas{"10,00"}));
    EXPECT_EQ(Column(log, 14, "pTituloAdic2"), (Linhas{"Seguro"}));
}

// Item 80's credit rule changed with 2024: 1/12 of a 1.200,00 base through 2023 (instalment 12 of
// 100,00 in December), then rule 6 on a 2.400,00 base from January 2024 (instalment 1: the month's
// depreciation, 40,00, PIS 1,65 % = 0,66, COFINS 7,6 % = 3,04). Each month's block shows the
// configuration whose window holds the month, with that month's credit, on both databases.
TEST_P(FichaOrdem, CreditBlockShowsTheConfigurationOfTheMonthAfterAChangeOfRule) {
    db->Insert("PATCFGDACON", {{{"CODIGOBEM", 80},
                                {"TIPODACONCREDITO", 2},
                                {"DATAINICIAL", "2023-01-01"},
                                {"DATAFINAL", "2023-12-31"},
                                {"BASECALCULO", 1200}},
                               {{"CODIGOBEM", 80},
                                {"TIPODACONCREDITO", 6},
                                {"DATAINICIAL", "2024-01-01"},
                                {"DATAFINAL", "2028-12-31"},
                                {"BASECALCULO", 2400}}});
    // One credit per rule: December 2023 under rule 2 and January 2024 under rule 6.
    db->Insert("PATCREDITODACON", {{{"CODIGOBEM", 80},
                                    {"PERIODO", "2023-12-01"},
                                    {"PARCELA", 12},
                                    {"QUOTAMENSAL", 100},
                                    {"VALORPIS", 1.65},
                                    {"VALORCOFINS", 7.60}},
                                   {{"CODIGOBEM", 80},
                                    {"PERIODO", "2024-01-01"},
                                    {"PARCELA", 1},
                                    {"QUOTAMENSAL", 40},
                                    {"VALORPIS", 0.66},
                                    {"VALORCOFINS", 3.04}}});
    struct Caso {
        const char* periodo;
        Linhas linha;  // rule, start, end, instalment, base, quota, PIS, COFINS
    };
    // 31/12/2023 lies only in rule 2's window and shows its December credit. 15/01/2024 lies only
    // in rule 6's window and shows January's.
    const Caso casos[] = {
        {"31/12/2023", {"12 Meses", "01/01/2023", "31/12/2023", "12", "1.200,00", "100,00", "1,65", "7,60"}},
        {"15/01/2024", {"Depreciação", "01/01/2024", "31/12/2028", "1", "2.400,00", "40,00", "0,66", "3,04"}},
    };
    for (const Caso& c : casos) {
        auto report = PrepareReport("VaelORAtivoImobilizadoPorBem",
                                    {{"pCodigoEmpresa", "1"}, {"pNumeroBem", "80"}, {"pPeriodo", c.periodo}});
        Imprimir<TVaelORBemAglutinado>(*report);
        const auto& log = report->PageLog();
        Linhas linha;
        for (const char* rotulo : {"pTipoDACON", "pDataInicioDACON", "pDataFimDACON", "pParcelaDACON", "pValorDACON",
                                   "pQuotaDACON", "pCreditoPIS", "pCreditoCOFINS"}) {
            const Linhas coluna = Column(log, 20, rotulo);
            // Exactly one section 20 per run, though item 80 has two credit configurations.
            ASSERT_EQ(coluna.size(), 1u) << c.periodo << " " << rotulo;
            linha.push_back(coluna[0]);
        }
        EXPECT_EQ(linha, c.linha) << c.periodo;
    }
}

// Every FichaOrdem test runs once on SQLite and once on PostgreSQL. The name generator turns the
// backend into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Backends, FichaOrdem,
                         ::testing::Values(FixtureDb::Backend::SQLite, FixtureDb::Backend::PostgreSQL),
                         [](const auto& info) {
                             return info.param == FixtureDb::Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
