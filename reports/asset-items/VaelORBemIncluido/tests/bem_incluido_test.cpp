// The included-items list on a small company worked by hand:
//
//  item  company estab account number acquired    qty  value     chapa  origin
//   101     1      1    1202     11   10/02/2024   2    300,00   B
//   102     1      1    1201     12   05/03/2024   1  1.000,50   A      (purchase documents)
//   103     1      1    1201     13   01/01/2024   1    200,00
//   104     1      1    1201     14   31/12/2023   1    999,00          (before the period)
//   105     1      2    1202     15   31/12/2024   1     50,00
//   106     1      2    1201     16   05/05/2024   1     70,00 (item's value; the allocation has none),
//                                                                       transferred to estab 1 on
//                                                                       01/06/2024 (not an acquisition)
//   201     2      1    1201     21   01/06/2024   1    400,00
//
// Company 1 has establishments Matriz (1), Filial (2) and Vazia (3, nothing); company 2 Dois (1).
// Account rates: 1201 10 %, 1202 20 %.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VaelORBemIncluido.h"
#include "dataaccess/datamodule.h"
#include "suite/TVaelDPConsultaAquisicaoPeriodo.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"
#include "tests/bens_fixture.h"

using vael::testing::FixtureDb;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::testing::Row;
using vael::VaelORBemIncluido::TVaelORBemIncluido;

namespace {

using Linhas = std::vector<std::string>;

// Database with the items of the table above; Lista runs the report on it.
class BemIncluido : public ::testing::Test {
protected:
    void SetUp() override {
        asset_items_test::InserirEmpresasEFiliais(db_);
        // Account rates, shown in pTaxaDeprec (10 or 20) on basis 0.
        db_.Insert("PLANOESPEC",
                   {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"DESCRCONTA", "Máquinas"}, {"TAXAENCARGO", 10}},
                    {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1202}, {"DESCRCONTA", "Móveis"}, {"TAXAENCARGO", 20}},
                    {{"CODIGOEMPRESA", 2}, {"CONTACTB", 1201}, {"DESCRCONTA", "Máquinas"}, {"TAXAENCARGO", 10}}});
        // Only item 102 gets group 3, so its detail reads 3 - Oficina and every other item's reads
        // " - ".
        db_.Insert("PATGRUPO", {{{"CODIGOGRUPO", 3}, {"DESCRICAO", "Oficina"}}});
        struct Item {
            int bem, empresa, estab, conta, numero;
            const char* data;
            int qtde;
            double valor;
            const char* chapa;
        };
        // Period edges: 103 on 2024-01-01 and 105 on 2024-12-31 are inside 2024, while 104 on
        // 2023-12-31 is not.
        const Item itens[] = {
            {101, 1, 1, 1202, 11, "2024-02-10", 2, 300, "B"}, {102, 1, 1, 1201, 12, "2024-03-05", 1, 1000.5, "A"},
            {103, 1, 1, 1201, 13, "2024-01-01", 1, 200, ""},  {104, 1, 1, 1201, 14, "2023-12-31", 1, 999, ""},
            {105, 1, 2, 1202, 15, "2024-12-31", 1, 50, ""},   {106, 1, 2, 1201, 16, "2024-05-05", 1, 70, ""},
            {201, 2, 1, 1201, 21, "2024-06-01", 1, 400, ""}};
        std::vector<Row> bens, alocacoes;
        for (const Item& i : itens) {
            Row b = {{"CODIGOBEM", i.bem},      {"CODIGOEMPRESA", i.empresa},
                     {"NUMEROBEM", i.numero},   {"DESCRISAO", "Item " + std::to_string(i.bem)},
                     {"DATAAQUISICAO", i.data}, {"QUANTIDADE", i.qtde},
                     {"VALOR", i.valor}};
            // An empty chapa leaves the column unset.
            if (*i.chapa) b.push_back({"NUMEROCHAPEIRA", i.chapa});
            if (i.bem == 102) b.push_back({"CODIGOGRUPO", 3});
            // Only 101 has a warranty date, expected as 10/02/2025.
            if (i.bem == 101) b.push_back({"DATAGARANTIA", "2025-02-10"});
            bens.push_back(b);
            // Allocation code is the item code times ten, so 106's first allocation is 1060, the
            // origin of the transfer row below.
            Row a = {{"CODIGOBEMCONTACONTABIL", i.bem * 10},
                     {"CODIGOEMPRESA", i.empresa},
                     {"CODIGOBEM", i.bem},
                     {"CODIGOESTAB", i.estab},
                     {"CONTACTB", i.conta},
                     {"DATAINICIAL", i.data},
                     {"QUANTIDADE", i.qtde}};
            // 106's first allocation has no value, yet the list shows 70,00 for it.
            if (i.bem != 106) a.push_back({"VALOR", i.valor});
            alocacoes.push_back(a);
        }
        // Transfer row with an origin: Matriz's expected lines never show item 106.
        alocacoes.push_back({{"CODIGOBEMCONTACONTABIL", 1061},
                             {"CODIGOEMPRESA", 1},
                             {"CODIGOBEM", 106},
                             {"CODIGOESTAB", 1},
                             {"CONTACTB", 1201},
                             {"DATAINICIAL", "2024-06-01"},
                             {"CODIGOORIGEM", 1060},
                             {"QUANTIDADE", 1},
                             {"VALOR", 70}});
        db_.Insert("PATBEM", bens);
        db_.Insert("PATBEMCONTACONTABIL", alocacoes);
        asset_items_test::InserirFornecedor(db_);
        auto doc = asset_items_test::Documento;
        // Document 3 is dated earliest (2024-03-01) but is linked with TIPODOCUMENTO 1. Number 55
        // of 2024-03-06 therefore wins over 56 of 2024-03-10.
        db_.Insert("LCTODOCUMENTOFISCAL",
                   {doc(1, 56, "2024-03-10"), doc(2, 55, "2024-03-06"), doc(3, 10, "2024-03-01")});
        // The first purchase document by posting date is 55; 10 is a sale.
        db_.Insert("PATBEMDOCUMENTOFISCAL", {{{"CODIGOBEM", 102}, {"CODIGODOCUMENTOFISCAL", 1}, {"TIPODOCUMENTO", 0}},
                                             {{"CODIGOBEM", 102}, {"CODIGODOCUMENTOFISCAL", 2}, {"TIPODOCUMENTO", 0}},
                                             {{"CODIGOBEM", 102}, {"CODIGODOCUMENTOFISCAL", 3}, {"TIPODOCUMENTO", 1}}});
    }

    // Runs with companies 1-2, all of 2024 and order 1; each key of extra replaces or adds one
    // parameter.
    std::unique_ptr<korm::TnrwReport> Lista(const vael::testing::Params& extra) {
        // No pCodigoEstab: StrToIntDef gives 0, so every establishment gets its Filial line.
        vael::testing::Params p = {
            {"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}, {"pOrdem", "1"}};
        for (const auto& [k, v] : extra) p[k] = v;
        auto report = PrepareReport("VaelORBemIncluido", p);
        Imprimir<TVaelORBemIncluido>(*report);
        return report;
    }

    FixtureDb db_;
};

// Log lines of every section except 1, 9 and 15, so the expectations hold body and closings
// without captions.
Linhas Corpo(const korm::TnrwReport& report) { return vael::testing::Lines(report.PageLog(), {1, 9, 15}); }

// Start of every plain detail line.
const std::string k11 = "11|Descrição:|";

// With order 1, items go by account then code. Matriz totals 1.000,50 + 200,00 + 300,00 = 1.500,50
// and Filial 70,00 + 50,00 = 120,00, so company 1 totals 1.620,50. Vazia prints nothing.
TEST_F(BemIncluido, EveryEstablishmentAndCompanyWithTheirTotals) {
    auto report = Lista({});
    const Linhas esperado = {
        "13|Filial: Matriz",
        "13|",
        "13|Conta: 1201 - Máquinas",
        "13|",
        "10|102|0000000012|1|05/03/2024|A|1|10|1.000,50",
        k11 + "Item 102|Grupo/Família:|3 - Oficina",
        "10|103|0000000013|1|01/01/2024||1|10|200,00",
        k11 + "Item 103|Grupo/Família:| - ",
        "12|*** Total da Conta 1201|1.200,50",
        "13|",
        "13|Conta: 1202 - Móveis",
        "13|",
        "10|101|0000000011|1|10/02/2024|B|2|20|300,00",
        k11 + "Item 101|Grupo/Família:| - ",
        "12|*** Total da Conta 1202|300,00",
        "13|",
        "12|*** Total da Filial Matriz|1.500,50",
        "13|",
        "14|" + std::string(163, '-'),
        "13|Filial: Filial",
        "13|",
        "13|Conta: 1201 - Máquinas",
        "13|",
        "10|106|0000000016|2|05/05/2024||1|10|70,00",
        k11 + "Item 106|Grupo/Família:| - ",
        "12|*** Total da Conta 1201|70,00",
        "13|",
        "13|Conta: 1202 - Móveis",
        "13|",
        "10|105|0000000015|2|31/12/2024||1|20|50,00",
        k11 + "Item 105|Grupo/Família:| - ",
        "12|*** Total da Conta 1202|50,00",
        "13|",
        "12|*** Total da Filial Filial|120,00",
        "13|",
        "14|" + std::string(163, '-'),
        // Vazia lists nothing; the company's total then opens a page of its own.
        "12|*** Total da Empresa:|1.620,50",
        "14|" + std::string(163, '-'),
        "13|Filial: Dois",
        "13|",
        "13|Conta: 1201 - Máquinas",
        "13|",
        "10|201|0000000021|1|01/06/2024||1|10|400,00",
        k11 + "Item 201|Grupo/Família:| - ",
        "12|*** Total da Conta 1201|400,00",
        "13|",
        "12|*** Total da Filial Dois|400,00",
        "13|",
        "12|*** Total da Empresa:|400,00",
        "14|" + std::string(163, '-'),
    };
    EXPECT_EQ(Corpo(*report), esperado);
    // Pages: Matriz, Filial, company 1's total alone, then Dois with company 2's total.
    EXPECT_EQ(report->PageLog().pageCount, 4);
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

// The order option, the basis, one establishment and the additional data, each on Matriz.
TEST_F(BemIncluido, OrderBasisSingleEstablishmentAndAdditionalData) {
    // Each case sets parameters, then reads one variable as printed by one section, in print
    // order.
    struct Caso {
        vael::testing::Params params;
        int secao;
        const char* variavel;
        Linhas esperado;
    };
    // Without pOrdem the order is 1: 102, 103, 101. In order 5, 102 and 103 have no warranty date,
    // so they sort first by code. With one establishment, section 13 prints seven times: two
    // captions, a blank after each, after each account total and after the Filial total.
    const std::vector<Caso> casos = {
        // By value: 103 (200,00) before 102 (1.000,50) in account 1201.
        {{{"pOrdem", "4"}}, 10, "PLcto", {"103", "102", "101"}},
        // The warranty date: empty sorts first.
        {{{"pOrdem", "5"}}, 10, "PLcto", {"102", "103", "101"}},
        // Not the fiscal basis: no rate.
        {{{"pFormaDeprec", "1"}}, 10, "pTaxaDeprec", {"", "", ""}},
        // One establishment: no establishment line, its total all the same.
        {{{"pCodigoEstab", "1"}}, 13, "PTexto", {"Conta: 1201 - Máquinas", "", "", "Conta: 1202 - Móveis", "", "", ""}},
        {{{"pCodigoEstab", "1"}},
         12,
         "PTexto",
         {"*** Total da Conta 1201", "*** Total da Conta 1202", "*** Total da Filial Matriz", "*** Total da Empresa:"}},
        // Additional data: the first purchase document by posting date, the person and the warranty.
        {{{"pListarDadosAdicionais", "1"}}, 16, "pNUMERONF", {"55", "", ""}},
        {{{"pListarDadosAdicionais", "1"}}, 16, "pDATALCTO", {"06/03/2024", "", ""}},
        {{{"pListarDadosAdicionais", "1"}}, 16, "pDadosPessoa", {"4 - Fornecedor A", "", ""}},
        {{{"pListarDadosAdicionais", "1"}}, 16, "pInscrFederalPessoa", {"11.111", "", ""}},
        {{{"pListarDadosAdicionais", "1"}}, 16, "pDATAGARANTIA", {"", "", "10/02/2025"}},
        // The account interval reaches the module.
        {{{"pContaCTB", "1202"}}, 10, "PLcto", {"101"}},
    };
    for (const Caso& c : casos) {
        vael::testing::Params p = c.params;
        // pCodigoEstab defaults to 1 and the company is forced to 1, so each case reads Matriz
        // alone.
        if (!p.count("pCodigoEstab")) p["pCodigoEstab"] = "1";
        p["pCodigoEmpresa"] = "1";
        auto report = Lista(p);
        // A failing case names its first parameter and the variable.
        EXPECT_EQ(vael::testing::Column(report->PageLog(), c.secao, c.variavel), c.esperado)
            << c.params.begin()->first << "=" << c.params.begin()->second << " " << c.variavel;
    }
}

// An establishment with nothing to list leaves no page behind: no page of header and closing alone.
TEST_F(BemIncluido, NothingToListPrintsNoPage) {
    // Establishment 3 lists nothing: no section, no closing and no company total, since the sum
    // stays 0.
    auto report = Lista({{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "3"}});
    EXPECT_EQ(vael::testing::Trace(report->PageLog()), "");
    // No acquisition in 2030 for either company: nothing prints.
    report = Lista({{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2030"}, {"pDataFinal", "31/12/2030"}});
    EXPECT_EQ(vael::testing::Trace(report->PageLog()), "");
}

TEST_F(BemIncluido, BadPeriodOrAccountIntervalRaiseBeforeAnythingPrints) {
    // Each error must raise rtl::Exception with this exact message, print no section and leave no
    // hook.
    const std::pair<vael::testing::Params, std::string> casos[] = {
        {{{"pDataInicial", "02/01/2024"}, {"pDataFinal", "01/01/2024"}},
         "A data inicial deve ser inferior a data final."},
        {{{"pContaCTB", "1201' or '1'='1"}}, "Intervalo inválido: '1201' or '1'='1'"},
    };
    for (const auto& [params, mensagem] : casos) {
        vael::testing::Params p = {
            {"pCodigoEmpresa", "1-2"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}};
        for (const auto& [k, v] : params) p[k] = v;
        auto report = PrepareReport("VaelORBemIncluido", p);
        try {
            Imprimir<TVaelORBemIncluido>(*report);
            // Reached only when the run did not throw.
            ADD_FAILURE() << mensagem;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), mensagem);
        }
        EXPECT_EQ(vael::testing::Trace(report->PageLog()), "");
        EXPECT_EQ(report->OnAfterSection, nullptr);
        EXPECT_EQ(report->OnBeforeSection, nullptr);
    }
}

// A module whose rows the list filters (TipoItemGrid other than 2), in an order that is not by
// account, and that fails on its second run: the run stops half-way and leaves no hook.
class ModuloDeTeste : public korm::TnDMPowerParam {
public:
    // Declares every parameter the report sets, and adds the dataset under the name
    // ObterDadosAquisicao looks up.
    ModuloDeTeste() : ds_(AddComponent("nClientDataSet")) {
        for (const char* n :
             {"pDataInicial", "pDataFinal", "pContaContabil", "pTipoDepreciacao", "pCodigoEmpresa", "pCodigoEstab"})
            Params().Add(n);
    }
    void ExecutarConsulta() override {
        // The first run (Matriz) succeeds; the next establishment's run throws.
        if (++execucoes > 1) throw rtl::Exception("falha do módulo");
        // Rows in X.O order: 102 (account 1201), 101 (1202), 103 (1201), then 104 with
        // TipoItemGrid 1. The aliases match the names AssociarFields looks up.
        Preencher(ds_,
                  "select T as TipoItemGrid, B.CODIGOBEM, 1 as CODIGOESTAB, B.NUMEROBEM, A.CONTACTB as CODIGOCONTACTB, "
                  "B.DESCRISAO as "
                  "DESCRICAO, B.DATAAQUISICAO, B.NUMEROCHAPEIRA, A.QUANTIDADE, A.VALOR, 0 as TIPOENCARGO, 10 as "
                  "TAXAENCARGO, 'Conta' as DESCRICAOCONTACTB, B.DATAGARANTIA, 0 as NUMERONF, '' as ESPECIENF, '' as "
                  "SERIE, B.DATAAQUISICAO as DataDocumento, 0 as CODIGOPESSOA, '' as NOMEPESSOA, '' as INSCRFEDERAL, "
                  "0 as CODIGOFAMILIA, '' as DESCRICAOFAMILIA from (select 102 as C, 2 as T, 1 as O union all select "
                  "101, 2, 2 union all select 103, 2, 3 union all select 104, 1, 4) X join PATBEM B on B.CODIGOBEM = "
                  "X.C join PATBEMCONTACONTABIL A on A.CODIGOBEM = B.CODIGOBEM order by X.O",
                  {});
    }
    // Static, so the test can reset and read the count whatever instance the report creates.
    static inline int execucoes = 0;

private:
    korm::TnClientDataSet& ds_;
};

TEST_F(BemIncluido, ModuleOrderFilterAndAFailureHalfWay) {
    // Reset, because the count outlives earlier runs.
    ModuloDeTeste::execucoes = 0;
    // The report now creates this module by name.
    korm::RegisterDataModule("TVaelDPConsultaAquisicaoPeriodo", [] { return std::make_unique<ModuloDeTeste>(); });
    // pCodigoEstab 1-2 is not an integer, so Filial lines print; order 0 keeps the module's row
    // order.
    auto report = PrepareReport("VaelORBemIncluido", {{"pCodigoEmpresa", "1"},
                                                      {"pCodigoEstab", "1-2"},
                                                      {"pDataInicial", "01/01/2024"},
                                                      {"pDataFinal", "31/12/2024"},
                                                      {"pOrdem", "0"}});
    // Establishment 2's module run throws out of the report's run.
    EXPECT_THROW(Imprimir<TVaelORBemIncluido>(*report), rtl::Exception);
    // Puts the suite's module back for later tests.
    vael::suite::RegistrarTVaelDPConsultaAquisicaoPeriodo();
    // Kept in the module's order, the accounts change twice: each change prints its caption and
    // the previous account's total. Item 104 (TipoItemGrid 1) is neither printed nor counted.
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 10, "PLcto"), (Linhas{"102", "101", "103"}));
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 12, "PTexto"),
              (Linhas{"*** Total da Conta 1201", "*** Total da Conta 1202", "*** Total da Conta 1201",
                      "*** Total da Filial Matriz"}));
    // The Filial total 1.500,50 is the sum of the three account totals. No company total prints,
    // because the failure comes before company 1's rows end.
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 12, "PValor"),
              (Linhas{"1.000,50", "300,00", "200,00", "1.500,50"}));
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

}  // namespace
