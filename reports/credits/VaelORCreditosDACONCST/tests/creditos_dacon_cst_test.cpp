// The DACON statement by CST on the company of suite/tests/dacon_fixture.h (March 2024), every
// line worked by hand from its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "VaelORCreditosDACONCST.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"
#include "tests/extrato_dacon_fixture.h"

using namespace extrato_dacon_test;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using TCreditosCST = vael::VaelORCreditosDACONCST::TVaelORCreditosDACON;

namespace {

std::unique_ptr<korm::TnrwReport> Extrato(const vael::testing::Params& extra) {
    vael::testing::Params params = {{"pPeriodo", "15/03/2024"}};
    for (const auto& [k, v] : extra) params[k] = v;
    auto report = PrepareReport("VaelORCreditosDACONCST", params);
    Imprimir<TCreditosCST>(*report);
    return report;
}

class CreditosDACONCST : public ExtratoDACON {};

// Detail lines: code, description, acquisition, PIS CST, COFINS CST, months, then the seven
// amounts (f11 ... f17 of the fixture). The same amounts close each group of one credit.
// CST 50 of company 1: items 17 and 11.
const std::string fCST50 = "|1.320,00|110,00|310,00|1.010,00|1.320,00|1,82|8,36";

TEST_F(CreditosDACONCST, AnalyticByCompanyCSTEstablishmentRuleAccountAndRate) {
    auto report = Extrato({});
    const Linhas esperado = {
        "12|CST Não configurada",
        "12|   Estabelecimento 1 - ",
        "12|      Regra : ",
        "12|         Conta : 1202 - Móveis e Utensílios",
        "12|           Alíquota PIS: 2,10 - COFINS: 9,65",
        "11|12|Galpão de estocagem|05/02/2024|0|0|2" + f12,
        "15|           ** Total Alíquota PIS/COFINS|0|0" + f12,
        "15|         ** Total Conta 1202|0|0" + f12,
        "15|      ** Total Regra |0|0" + f12,
        "16",
        "15|   ** Total Estabelecimento 1|0|0" + f12,
        "16",
        "15|** Total CST Não configurada|0|0" + f12,
        "16",
        "12|CST 50",
        "12|   Estabelecimento 1 - ",
        "12|      Regra : 1/12 avos",
        "12|         Conta : 1203 - Veículos",
        "12|           Alíquota PIS: 1,65 - COFINS: 7,60",
        "11|17|Carrinho de ferramentas|02/03/2024|50|50|1" + f17,
        "15|           ** Total Alíquota PIS/COFINS|50|50" + f17,
        "15|         ** Total Conta 1203|50|50" + f17,
        "15|      ** Total Regra 1/12 avos|50|50" + f17,
        "16",
        "15|   ** Total Estabelecimento 1|50|50" + f17,
        "16",
        "12|   Estabelecimento 2 - ",
        "12|      Regra : 1/12 avos",
        "12|         Conta : 1201 - Máquinas e Equipamentos",
        "12|           Alíquota PIS: 1,65 - COFINS: 7,60",
        "11|11|Torno revólver|10/01/2024|50|50|3" + f11,
        "15|           ** Total Alíquota PIS/COFINS|50|50" + f11,
        "15|         ** Total Conta 1201|50|50" + f11,
        "15|      ** Total Regra 1/12 avos|50|50" + f11,
        "16",
        "15|   ** Total Estabelecimento 2|50|50" + f11,
        "16",
        "15|** Total CST 50|50|50" + fCST50,
        "16",
        "12|CST 56",
        "12|   Estabelecimento 1 - ",
        "12|      Regra : 1/24 avos",
        "12|         Conta : 1201 - Máquinas e Equipamentos",
        "12|           Alíquota PIS: 2,10 - COFINS: 9,65",
        "11|13|Fresadora CNC|01/03/2024|56|56|1" + f13,
        "15|           ** Total Alíquota PIS/COFINS|56|56" + f13,
        "15|         ** Total Conta 1201|56|56" + f13,
        "15|      ** Total Regra 1/24 avos|56|56" + f13,
        "16",
        "15|   ** Total Estabelecimento 1|56|56" + f13,
        "16",
        "15|** Total CST 56|56|56" + f13,
        "16",
        "9|---",
        "15|** Total|56|56" + fEmpresa1,  // the codes of the last credit added
        // company 2, on its own page: the CST group opens again
        "12|CST 50",
        "12|   Estabelecimento 1 - ",
        "12|      Regra : 1/12 avos",
        "12|         Conta : 1201 - Máquinas industriais",
        "12|           Alíquota PIS: 1,65 - COFINS: 7,60",
        "11|14|Cadeira giratória|20/03/2024|50|50|1" + f14,
        "15|           ** Total Alíquota PIS/COFINS|50|50" + f14,
        "15|         ** Total Conta 1201|50|50" + f14,
        "15|      ** Total Regra 1/12 avos|50|50" + f14,
        "16",
        "15|   ** Total Estabelecimento 1|50|50" + f14,
        "16",
        "15|** Total CST 50|50|50" + f14,
        "16",
        "9|---",
        "15|** Total|50|50" + f14,
    };
    EXPECT_EQ(Corpo(*report), esperado);
    EXPECT_EQ(report->PageLog().pageCount, 2);
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 1, "cabEmpresa"), (Linhas{"Empresa Um", "Empresa Dois"}));
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

TEST_F(CreditosDACONCST, SyntheticOneLinePerCSTWithinEachCompany) {
    // By company, then CST: company 1's CST 56 closes before its total, and company 2's CST 50
    // is a line of its own (not added to company 1's CST 50).
    const Linhas esperado = {
        "15|CST Não configurada|0|0" + f12,
        "15|CST 50|50|50" + fCST50,
        "15|CST 56|56|56" + f13,
        "9|---",
        "15|** Total|56|56" + fEmpresa1,
        "15|CST 50|50|50" + f14,
        "9|---",
        "15|** Total|50|50" + f14,
    };
    auto report = Extrato({{"pListar", "1"}});
    EXPECT_EQ(Corpo(*report), esperado);
    EXPECT_EQ(report->PageLog().pageCount, 2);
}

TEST_F(CreditosDACONCST, OnlyTheChosenPISRates) {
    struct Caso {
        const char* aliquotas;
        Linhas bens;
    };
    const Caso casos[] = {
        {"", {"12", "17", "11", "13", "14"}},
        {" ", {"12", "17", "11", "13", "14"}},
        {"0", {"17", "11", "14"}},  // 1,65 %
        {"1", {"12", "13"}},        // 2,10 %
        {"01", {"12", "17", "11", "13", "14"}},
        {"2", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("'") + c.aliquotas + "'");
        auto report = Extrato({{"pCredPisCofins", c.aliquotas}});
        EXPECT_EQ(vael::testing::Column(report->PageLog(), 11, "pCODIGOBEM"), c.bens);
        if (c.bens.empty()) {
            EXPECT_TRUE(report->PageLog().sections.empty());
        }
    }
    // 2,10 % only: company 1 alone, its total that of items 12 and 13.
    const Linhas corpo = Corpo(*Extrato({{"pCredPisCofins", "1"}, {"pListar", "1"}}));
    EXPECT_EQ(corpo, (Linhas{"15|CST Não configurada|0|0" + f12, "15|CST 56|56|56" + f13, "9|---",
                             "15|** Total|56|56|7.400,00|200,00|300,00|5.700,00|6.000,00|4,20|19,30"}));
}

TEST_F(CreditosDACONCST, CSTAndOriginReachTheService) {
    auto report = Extrato({{"pCSTPISCOFINS", "0,56"}, {"pOrigem", "500-501"}});
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 11, "pCODIGOBEM"), (Linhas{"12", "13"}));
    auto origem = Extrato({{"pOrigem", "501"}});
    EXPECT_EQ(vael::testing::Column(origem->PageLog(), 11, "pCODIGOBEM"), (Linhas{"13"}));
}

TEST_F(CreditosDACONCST, FailuresPassAndLeaveNoHook) {
    FalhasPassamSemGancho<TCreditosCST>("VaelORCreditosDACONCST",
                                        {
                                            {"pPeriodo", "xx", "'xx' não é uma data válida"},
                                            {"pCSTPISCOFINS", "50;x", "Intervalo inválido: '50;x'"},
                                            {"pOrigem", "1)", "Intervalo inválido: '1)'"},
                                        });
}

TEST_F(CreditosDACONCST, PluginRegistersItsOwnClassOfTheSharedName) {
    vael::testing::Plugin plugin("VaelORCreditosDACONCST");
    EXPECT_STREQ(plugin.Class()->name, "TVaelORCreditosDACON");
    EXPECT_NE(plugin.Class(), vael::testing::Plugin("VaelORCreditosDACON").Class());
    auto viaPlugin = PrepareReport("VaelORCreditosDACONCST", {{"pPeriodo", "15/03/2024"}});
    plugin.Imprimir(*viaPlugin);
    EXPECT_EQ(Corpo(*viaPlugin), Corpo(*Extrato({})));
    korm::TnrwReport r;
    TCreditosCST cst(&r);
    EXPECT_EQ(cst.Versao(), "[versao: 1.0.0.0]");
}

// n more CST 50 credits like item 17 (Matriz, rule 2, 1203, 1,65 %), items 1001.., one detail
// line each, printed before the CST 56 group, so the "CST 56" heading moves down a line each.
void MaisCreditosCST50(vael::testing::FixtureDb& db, int n) {
    std::vector<vael::testing::Row> bens, alocacoes, configuracoes, creditos;
    for (int i = 1; i <= n; ++i) {
        const int bem = 1000 + i;
        bens.push_back({{"CODIGOBEM", bem},
                        {"CODIGOEMPRESA", 1},
                        {"NUMEROBEM", bem},
                        {"DESCRISAO", "Ferramenta"},
                        {"DATAAQUISICAO", "2024-03-02"},
                        {"VALOR", 120.00},
                        {"QUANTIDADE", 1}});
        alocacoes.push_back({{"CODIGOBEMCONTACONTABIL", bem},
                             {"CODIGOEMPRESA", 1},
                             {"CODIGOBEM", bem},
                             {"CODIGOESTAB", 1},
                             {"CONTACTB", 1203},
                             {"DATAINICIAL", "2024-03-02"},
                             {"QUANTIDADE", 1}});
        configuracoes.push_back(dacon_test::Configuracao(bem, 2, "2024-03-01", "2025-02-28", 120.00, 12));
        creditos.push_back(dacon_test::Credito(bem, "2024-03-01", 1, 10.00, 0.17, 0.76, 50, 1.65, 7.6));
    }
    if (n == 0) return;
    db.Insert("PATBEM", bens);
    db.Insert("PATBEMCONTACONTABIL", alocacoes);
    db.Insert("PATCFGDACON", configuracoes);
    db.Insert("PATCREDITODACON", creditos);
}

// The printed sections of the body (no page header, no captions), in print order.
std::vector<const korm::TLoggedSection*> SecoesDoCorpo(const korm::TPageLog& log) {
    std::vector<const korm::TLoggedSection*> v;
    for (const auto& s : log.sections)
        if (s.section != 1 && s.section != 10) v.push_back(&s);
    return v;
}

// A heading is never left alone at a page's foot: whatever the number of lines before the
// "CST 56" heading, that heading, the four headings it opens and its first credit line share a
// page. The numbers of extra lines tried put the heading on the last lines of the first page
// (worked out from where it prints without them), and one of them moves it to the next page.
TEST(CreditosDACONCSTPagina, AHeadingTakesItsFirstLineWithIt) {
    double y0 = 0, alturaTitulo = 0, alturaDetalhe = 0, fimDaPagina = 0;
    {
        vael::testing::FixtureDb db;
        dacon_test::PreencherCreditos(db);
        auto report = Extrato({});
        const korm::TPageLog& log = report->PageLog();
        fimDaPagina = log.pageHeight - log.marginBottom;
        for (const auto* s : SecoesDoCorpo(log)) {
            if (s->section == 11) alturaDetalhe = s->height;
            if (s->section == 12 && vael::testing::LabelText(*s, "pDescrTitulo") == "CST 56") {
                ASSERT_EQ(s->page, 1);
                y0 = s->y;
                alturaTitulo = s->height;
            }
        }
    }
    ASSERT_GT(alturaDetalhe, 0);
    ASSERT_GT(alturaTitulo, 0);
    // With k more lines the heading is the last section that fits on page 1.
    const int k = static_cast<int>((fimDaPagina - y0 - alturaTitulo) / alturaDetalhe);
    bool mudouDePagina = false;
    for (int n = std::max(0, k - 5); n <= k + 1; ++n) {
        vael::testing::FixtureDb db;
        dacon_test::PreencherCreditos(db);
        MaisCreditosCST50(db, n);
        auto report = Extrato({});
        const auto corpo = SecoesDoCorpo(report->PageLog());
        for (std::size_t i = 0; i < corpo.size(); ++i) {
            if (corpo[i]->section != 12 || vael::testing::LabelText(*corpo[i], "pDescrTitulo") != "CST 56") continue;
            ASSERT_LT(i + 5, corpo.size());
            EXPECT_EQ(corpo[i + 5]->section, 11) << n;
            EXPECT_EQ(corpo[i + 5]->page, corpo[i]->page) << n;
            if (corpo[i]->page == 2 && i > 0 && corpo[i - 1]->page == 1 &&
                corpo[i - 1]->y + corpo[i - 1]->height + alturaTitulo <= fimDaPagina)
                mudouDePagina = true;  // it would have fitted alone
        }
    }
    EXPECT_TRUE(mudouDePagina);
}

}  // namespace
