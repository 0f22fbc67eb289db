// The asset accounting table on a small company built here, every expected line worked out by
// hand from the rows below.
//
// Company 1, establishments 1 Matriz and 2 Filial; company 9 has a table but no EMPRESA row, so
// its header fails half-way through a run. Chart: 1201 "1.2.01" Maquinas, 1202 "1.2.02"
// Veiculos (asset accounts), 3101 "3.1.01" Depreciacao, 2101 "2.1.01" Deprec. acumulada,
// 4101 "4.1.01" PIS a recuperar. Histories: 10 "Encargo de [DICTEXTO] no mes", 11 "Baixa".
// Table rows: (1,1,1202) and (1,1,1201), inserted against classification order; (1,2,1201).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VaelORTabelaCtbPat.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::testing::Row;
using vael::VaelORTabelaCtbPat::TVaelORTabelaCtbPat;
using Lines = std::vector<std::string>;

namespace {

class TabelaCtbPat : public ::testing::Test {
protected:
    void SetUp() override {
        db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
        db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}},
                            {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 3}, {"APELIDOESTAB", "Vazia"}},
                            {{"CODIGOEMPRESA", 9}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Nove"}}});
        std::vector<Row> contas;
        for (auto [emp, conta, classif, descr] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{1, 1201, "1.2.01", "Maquinas"},
                                                                         {1, 1202, "1.2.02", "Veiculos"},
                                                                         {1, 3101, "3.1.01", "Depreciacao"},
                                                                         {1, 2101, "2.1.01", "Deprec. acumulada"},
                                                                         {1, 4101, "4.1.01", "PIS a recuperar"},
                                                                         {9, 1201, "1.2.01", "Maquinas"}})
            contas.push_back({{"CODIGOEMPRESA", emp},
                              {"CONTACTB", conta},
                              {"CLASSIFCONTA", classif},
                              {"DESCRCONTA", descr},
                              {"TIPOCONTA", 2},
                              {"CONTAIMOB", 1}});
        db.Insert("PLANOESPEC", contas);
        db.Insert("HISTORICOCTB", {{{"CODIGOHISTCTB", 10}, {"DESCRHISTCTB", "Encargo de [DICTEXTO] no mes"}},
                                   {{"CODIGOHISTCTB", 11}, {"DESCRHISTCTB", "Baixa"}}});
        db.Insert("TABELACTBPAT", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CONTACTB", 1202}},
                                   {{"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1},
                                    {"CONTACTB", 1201},
                                    {"CONTACTBDEBENC", 3101},
                                    {"CODIGOHISTCTBDEBENC", 10},
                                    {"COMPLHISTCTBDEBENC", "maquina"},
                                    {"CONTACTBCREDENC", 2101},
                                    {"CODIGOHISTCTBCREDENC", 10},
                                    {"CONTACTBBAIXAENC", 9999},  // not in the chart
                                    {"CODIGOHISTCTBBAIXAENC", 11},
                                    {"CONTACTBTRANSFENCFILIAIS", 2101},
                                    {"CODIGOHISTCTBTRANSFENC", 77},  // no such history
                                    {"COMPLHISTCTBTRANSFENC", "entre filiais"},
                                    {"CONTACTBCREDITOCOFINS", 4101},
                                    {"CODIGOHISTCTBCREDITOCOFINS", 11},
                                    {"COMPLHISTCTBCREDITOCOFINS", "COFINS"}},
                                   {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"CONTACTB", 1201}},
                                   {{"CODIGOEMPRESA", 9}, {"CODIGOESTAB", 1}, {"CONTACTB", 1201}}});
    }
    vael::testing::FixtureDb db;
};

Lines Body(korm::TnrwReport& r) { return vael::testing::Lines(r.PageLog(), {1, 8}); }

// The twelve events of an account whose table row holds nothing but the account.
Lines EventosVazios() {
    Lines l;
    for (const char* t : {"Débito Encargo", "Crédito Encargo", "Custo de Reavaliação", "Custo Venda", "Custo Perda",
                          "Baixa Encargo", "Transf. de Encargo Filiais", "Transf. de Custo Filiais", "Debite PIS",
                          "Credite PIS", "Debite COFINS", "Credite COFINS"})
        l.push_back(std::string("10|") + t + "|||");
    return l;
}

TEST_F(TabelaCtbPat, PrintsTheTwelveEventsOfEachAccountInClassificationOrder) {
    auto report = PrepareReport("VaelORTabelaCtbPat", {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}});
    Imprimir<TVaelORTabelaCtbPat>(*report);
    // Event line: title | account | classification and description | history. The history is
    // description " - " complement (the "[DICTEXTO]" marker stays: the engine's function joins).
    Lines expected = {
        "9|1201 - 1.2.01  Maquinas",
        "10|Débito Encargo|3101|3.1.01  Depreciacao|Encargo de [DICTEXTO] no mes - maquina",
        "10|Crédito Encargo|2101|2.1.01  Deprec. acumulada|Encargo de [DICTEXTO] no mes",
        "10|Custo de Reavaliação|||",
        "10|Custo Venda|||",
        "10|Custo Perda|||",
        "10|Baixa Encargo|9999||Baixa",
        "10|Transf. de Encargo Filiais|2101|2.1.01  Deprec. acumulada|entre filiais",
        "10|Transf. de Custo Filiais|||",
        "10|Debite PIS|||",
        "10|Credite PIS|||",
        "10|Debite COFINS|||",
        "10|Credite COFINS|4101|4.1.01  PIS a recuperar|Baixa - COFINS",
        "11|",
        "9|1202 - 1.2.02  Veiculos",
    };
    for (const auto& l : EventosVazios()) expected.push_back(l);
    // The second account's last event fills the first page: the blank line after it does not
    // fit and is left out rather than opening a page of its own.
    EXPECT_EQ(Body(*report), expected);
    EXPECT_EQ(vael::testing::Trace(report->PageLog()).find("#2"), std::string::npos);
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

TEST_F(TabelaCtbPat, SeveralEstablishmentsGetTheirCaptionAndAnEmptyOnePrintsNothing) {
    struct Case {
        const char* estab;
        const char* contas;
        Lines captions;
        Lines headings;
    };
    const Case cases[] = {
        {"",
         "",
         {"Filial: Matriz", "Filial: Filial"},
         {"1201 - 1.2.01  Maquinas", "1202 - 1.2.02  Veiculos", "1201 - 1.2.01  Maquinas"}},
        {"0", "1201", {"Filial: Matriz", "Filial: Filial"}, {"1201 - 1.2.01  Maquinas", "1201 - 1.2.01  Maquinas"}},
        {"2", "", {}, {"1201 - 1.2.01  Maquinas"}},
        {"1-3", "1202", {"Filial: Matriz"}, {"1202 - 1.2.02  Veiculos"}},
        {"3", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pCodigoEstab='") + c.estab + "' pCodigoTabCtb='" + c.contas + "'");
        auto report = PrepareReport("VaelORTabelaCtbPat",
                                    {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", c.estab}, {"pCodigoTabCtb", c.contas}});
        Imprimir<TVaelORTabelaCtbPat>(*report);
        Lines captions, headings;
        for (const auto& l : Body(*report)) {
            if (l.rfind("11|Filial: ", 0) == 0) captions.push_back(l.substr(3));
            if (l.rfind("9|", 0) == 0) headings.push_back(l.substr(2));
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(headings, c.headings);
        // The header's Executar runs for every establishment, printed or not: one page header.
        EXPECT_EQ(report->PageLog().sections.empty(), c.headings.empty());
    }
}

TEST_F(TabelaCtbPat, AnAccountFilterThatIsNoIntervalIsRefusedBeforeAnythingPrints) {
    auto report = PrepareReport("VaelORTabelaCtbPat", {{"pCodigoEmpresa", "1"}, {"pCodigoTabCtb", "1) or (1=1"}});
    EXPECT_THROW(Imprimir<TVaelORTabelaCtbPat>(*report), rtl::Exception);
    EXPECT_TRUE(report->PageLog().sections.empty());
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

TEST_F(TabelaCtbPat, HookIsClearedAfterARunThatRaisedHalfWay) {
    // Company 1 prints, then company 9's header finds no company row and raises.
    auto report = PrepareReport("VaelORTabelaCtbPat", {{"pCodigoEmpresa", "1,9"}, {"pCodigoEstab", "1"}});
    EXPECT_ANY_THROW(Imprimir<TVaelORTabelaCtbPat>(*report));
    EXPECT_FALSE(report->PageLog().sections.empty());
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

TEST_F(TabelaCtbPat, EmptyMainQueryPrintsNothing) {
    auto report = PrepareReport("VaelORTabelaCtbPat", {{"pCodigoEmpresa", "77"}, {"pCodigoTabCtb", "x"}});
    EXPECT_NO_THROW(Imprimir<TVaelORTabelaCtbPat>(*report));
    EXPECT_TRUE(report->PageLog().sections.empty());
}

}  // namespace
