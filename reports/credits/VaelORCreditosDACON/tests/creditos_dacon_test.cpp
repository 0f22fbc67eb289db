// The DACON statement on the company of suite/tests/dacon_fixture.h (March 2024), every line
// worked by hand from its rows; and, on the demo company, every credit the statement prints is the
// credit the record sheet's DACON block reads for that asset and month.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VaelORCreditosDACON.h"
#include "dataaccess/connection.h"
#include "dataaccess/sql.h"
#include "demo.h"
#include "runtime/datetime.h"
#include "runtime/format.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"
#include "tests/extrato_dacon_fixture.h"

using namespace extrato_dacon_test;
using vael::testing::FixtureDb;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::VaelORCreditosDACON::TVaelORCreditosDACON;

namespace {

// Tests the plain DACON statement on the March 2024 fixture company, with each expected line
// worked by hand from its rows, and compares it month by month with the record sheet's SQL on the
// demo company. Extrato prepares the deliverable with a period and pListar and prints it through
// the class. The ExtratoDACON fixture fills the credits afresh for each test. Corpo drops the page
// header and captions and shortens section 9, so the expected vectors list only body sections with
// their labels joined by pipes.
std::unique_ptr<korm::TnrwReport> Extrato(const std::string& listar, const std::string& periodo = "15/03/2024") {
    auto report = PrepareReport("VaelORCreditosDACON", {{"pPeriodo", periodo}, {"pListar", listar}});
    Imprimir<TVaelORCreditosDACON>(*report);
    return report;
}

// Inherits ExtratoDACON's SetUp, so each test below starts with the fixture's credits filled in.
class CreditosDACON : public ExtratoDACON {};

// Item 17: 120,00, 1st month of 12: quota 10,00, appropriated 10,00, balance 110,00, 11 to go.
// Item 13: 2.400,00, rule 3, 1st of 24: 23 to go. Item 12: 5.000,00 on a base of 3.600,00, 2nd of
// its own 36: balance 3.400,00, 34 to go. Item 11: 3rd of 12, 300,00 appropriated, 9 to go, in
// establishment 2 since 15/03. Item 14: company 2, 50,00 of 600,00.
const std::string k17 = "11|17|Carrinho de ferramentas|02/03/2024|1|11|120,00|10,00|10,00|110,00|120,00|0,17|0,76";
// After section 11 come the asset code, description, acquisition date, month counted, months to
// go, then the seven amounts of f13; 23 to go is 24 less 1.
const std::string k13 = "11|13|Fresadora CNC|01/03/2024|1|23|2.400,00|100,00|100,00|2.300,00|2.400,00|2,10|9,65";
// The 3.400,00 balance is the 3.600,00 base less 200,00 appropriated, not the 5.000,00 value; 34
// to go is 36 less 2.
const std::string k12 = "11|12|Galpão de estocagem|05/02/2024|2|34|5.000,00|100,00|200,00|3.400,00|3.600,00|2,10|9,65";
// 9 to go is 12 less 3; this is the only credit of establishment 2.
const std::string k11 = "11|11|Torno revólver|10/01/2024|3|9|1.200,00|100,00|300,00|900,00|1.200,00|1,65|7,60";
// Company 2's only credit, printed on the second page.
const std::string k14 = "11|14|Cadeira giratória|20/03/2024|1|11|600,00|50,00|50,00|550,00|600,00|0,83|3,80";
// Establishment 1 of company 1 (17 + 13 + 12); company 1 (with 11) is fEmpresa1.
const std::string fEstab1 = "|7.520,00|210,00|310,00|5.810,00|6.120,00|4,37|20,06";

// The heading order proves the break order: establishment, rule, account; in establishment 1 the
// rules come 1/12, 1/24, then rule 9, each closed by its account and rule totals and a section 16.
TEST_F(CreditosDACON, AnalyticByCompanyEstablishmentRuleAndAccount) {
    // pListar "0" picks the analytic listing.
    auto report = Extrato("0");
    const Linhas esperado = {
        "12|Estabelecimento:|1|",
        "13|Regra:|1/12 avos",
        "14|Conta:|1203|-|Veículos",
        k17,
        "15|          ** Total Conta 1203" + f17,
        "15|    ** Total Regra 1/12 avos" + f17,
        "16",
        "13|Regra:|1/24 avos",
        "14|Conta:|1201|-|Máquinas e Equipamentos",
        k13,
        "15|          ** Total Conta 1201" + f13,
        "15|    ** Total Regra 1/24 avos" + f13,
        "16",
        "13|Regra:|",  // rule 9 has no caption of its own
        "14|Conta:|1202|-|Móveis e Utensílios",
        k12,
        "15|          ** Total Conta 1202" + f12,
        "15|    ** Total Regra " + f12,
        "16",
        "15|** Total Estabelecimento 1" + fEstab1,
        "16",
        "12|Estabelecimento:|2|",
        "13|Regra:|1/12 avos",
        "14|Conta:|1201|-|Máquinas e Equipamentos",
        k11,
        "15|          ** Total Conta 1201" + f11,
        "15|    ** Total Regra 1/12 avos" + f11,
        "16",
        "15|** Total Estabelecimento 2" + f11,
        "16",
        "9|---",
        "15|** Total" + fEmpresa1,
        // company 2, on its own page
        "12|Estabelecimento:|1|",
        "13|Regra:|1/12 avos",
        "14|Conta:|1201|-|Máquinas industriais",
        k14,
        "15|          ** Total Conta 1201" + f14,
        "15|    ** Total Regra 1/12 avos" + f14,
        "16",
        "15|** Total Estabelecimento 1" + f14,
        "16",
        "9|---",
        "15|** Total" + f14,
    };
    // Establishment 2 holds item 11 alone, so its total equals f11; the company total adds
    // 7.520,00 + 1.200,00 = 8.720,00.
    EXPECT_EQ(Corpo(*report), esperado);
    // One page per company, each under its own header.
    const std::string trace = vael::testing::Trace(report->PageLog());
    // Two pages show AbrirEmpresa ending the page between the companies.
    EXPECT_EQ(report->PageLog().pageCount, 2) << trace;
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 1, "cabEmpresa"), (Linhas{"Empresa Um", "Empresa Dois"}));
    // The period prints on each page's captions section, reformatted as dd/mm/yyyy.
    EXPECT_EQ(vael::testing::Column(report->PageLog(), 10, "pCompetBase"), (Linhas{"15/03/2024", "15/03/2024"}));
    // Both hooks are cleared after a run that succeeds as well.
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

// Account 1201 sums items 13 and 11: 2.400,00 + 1.200,00 = 3.600,00 value, 100,00 + 100,00 =
// 200,00 quota and 100,00 + 300,00 = 400,00 appropriated.
TEST_F(CreditosDACON, SyntheticOneLinePerAccountAndTheCompanyTotal) {
    // Account 1201 of company 1: items 11 and 13.
    const Linhas esperado = {
        "15|Conta 1201|3.600,00|200,00|400,00|3.200,00|3.600,00|3,75|17,25",
        "15|Conta 1202" + f12,
        "15|Conta 1203" + f17,
        "9|---",
        "15|** Total" + fEmpresa1,
        "15|Conta 1201" + f14,
        "9|---",
        "15|** Total" + f14,
    };
    // Any pListar but 0 (or a text that is no integer) lists by account.
    for (const char* listar : {"1", "2", "-1"}) {
        SCOPED_TRACE(listar);
        // -1 is an integer other than 0, so it lists synthetically too.
        auto report = Extrato(listar);
        EXPECT_EQ(Corpo(*report), esperado);
        EXPECT_EQ(report->PageLog().pageCount, 2);
    }
    // Text that is no integer falls back to 0, so it lists analytically and starts with the
    // establishment heading.
    EXPECT_EQ(Corpo(*Extrato("x")).front(), "12|Estabelecimento:|1|");
}

TEST_F(CreditosDACON, NoCreditPrintsNothingAtAll) {
    // No credit in January 2023: not even a header prints, since the listing returns before any
    // company opens.
    auto report = Extrato("0", "01/01/2023");
    EXPECT_TRUE(report->PageLog().sections.empty());
    auto sintetico = Extrato("1", "01/01/2023");
    EXPECT_TRUE(sintetico->PageLog().sections.empty());
}

TEST_F(CreditosDACON, FailuresPassAndLeaveNoHook) {
    // Each case checks the message exactly as raised, with the page log empty and both hooks null
    // afterwards.
    FalhasPassamSemGancho<TVaelORCreditosDACON>(
        "VaelORCreditosDACON", {
                                   {"pPeriodo", "31/02/2024", "'31/02/2024' não é uma data válida"},
                                   // Raised by the service after the header and both hooks are in place.
                                   {"pContaCtb", "1201;x", "Intervalo inválido: '1201;x'"},
                                   {"pCodigoEstab", "1 or 1=1", "Intervalo inválido: '1 or 1=1'"},
                               });
}

TEST_F(CreditosDACON, PluginPrintsTheSameAsItsClass) {
    // The plugin must register this class, and with no pListar its print must match the class's
    // analytic print line for line.
    vael::testing::Plugin plugin("VaelORCreditosDACON");
    EXPECT_STREQ(plugin.Class()->name, "TVaelORCreditosDACON");
    auto viaPlugin = PrepareReport("VaelORCreditosDACON", {{"pPeriodo", "15/03/2024"}});
    plugin.Imprimir(*viaPlugin);
    EXPECT_EQ(Corpo(*viaPlugin), Corpo(*Extrato("0")));
    // A bare report is enough to build the class and read its version string.
    korm::TnrwReport r;
    TVaelORCreditosDACON dacon(&r);
    EXPECT_EQ(dacon.Versao(), "[versao: 1.0.0.0]");
}

// A group whose values sum to zero prints no total; its other amounts do not reach the next
// group of its level.
TEST(CreditosDACONTotais, AGroupThatPrintsNothingPassesNothingOn) {
    // A database built by hand instead of the fixture: two assets in separate accounts, one of
    // them worth 0.
    FixtureDb db;
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
    db.Insert("PATBEM", {{{"CODIGOBEM", 1},
                          {"CODIGOEMPRESA", 1},
                          {"NUMEROBEM", 1},
                          {"DESCRISAO", "Doado"},
                          {"DATAAQUISICAO", "2024-03-01"},
                          {"VALOR", 0.0}},
                         {{"CODIGOBEM", 2},
                          {"CODIGOEMPRESA", 1},
                          {"NUMEROBEM", 2},
                          {"DESCRISAO", "Comprado"},
                          {"DATAAQUISICAO", "2024-03-01"},
                          {"VALOR", 100.0}}});
    db.Insert("PATBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 1},
                                       {"CODIGOEMPRESA", 1},
                                       {"CODIGOBEM", 1},
                                       {"CODIGOESTAB", 1},
                                       {"CONTACTB", 1201},
                                       {"DATAINICIAL", "2024-03-01"}},
                                      {{"CODIGOBEMCONTACONTABIL", 2},
                                       {"CODIGOEMPRESA", 1},
                                       {"CODIGOBEM", 2},
                                       {"CODIGOESTAB", 1},
                                       {"CONTACTB", 1202},
                                       {"DATAINICIAL", "2024-03-01"}}});
    // Both assets get the same rule-2 configuration over twelve months on a 120,00 base.
    for (int bem : {1, 2})
        db.Insert("PATCFGDACON", {dacon_test::Configuracao(bem, 2, "2024-03-01", "2025-02-28", 120.0, 12)});
    db.Insert("PATCREDITODACON", {{{"CODIGOBEM", 1},
                                   {"PERIODO", "2024-03-01"},
                                   {"PARCELA", 1},
                                   {"QUOTAMENSAL", 10.0},
                                   {"VALORPIS", 0.17},
                                   {"VALORCOFINS", 0.76}},
                                  {{"CODIGOBEM", 2},
                                   {"PERIODO", "2024-03-01"},
                                   {"PARCELA", 1},
                                   {"QUOTAMENSAL", 10.0},
                                   {"VALORPIS", 0.17},
                                   {"VALORCOFINS", 0.76}}});
    auto report = Extrato("0");
    // Account 1201 (value 0) prints no total; account 1202 shows its own 10,00, not 20,00; the
    // rule, establishment and company totals hold both.
    const Linhas esperado = {
        "12|Estabelecimento:|1|",
        "13|Regra:|1/12 avos",
        "14|Conta:|1201|-|",
        "11|1|Doado|01/03/2024|1|11|0,00|10,00|10,00|110,00|120,00|0,17|0,76",
        "14|Conta:|1202|-|",
        "11|2|Comprado|01/03/2024|1|11|100,00|10,00|10,00|110,00|120,00|0,17|0,76",
        "15|          ** Total Conta 1202|100,00|10,00|10,00|110,00|120,00|0,17|0,76",
        "15|    ** Total Regra 1/12 avos|100,00|20,00|20,00|220,00|240,00|0,34|1,52",
        "16",
        "15|** Total Estabelecimento 1|100,00|20,00|20,00|220,00|240,00|0,34|1,52",
        "16",
        "9|---",
        "15|** Total|100,00|20,00|20,00|220,00|240,00|0,34|1,52",
    };
    // ImprimirTotal zeroes the account record even when it skips printing, so 1202's total starts
    // from nothing and shows 10,00; the outer records were never zeroed and carry 20,00.
    EXPECT_EQ(Corpo(*report), esperado);
}

TEST(MesesAApropriar, TheRulesTermLessTheMonthsCounted) {
    // A stub that is both the credit and its DACON record; DACON() returns an aliasing shared_ptr
    // with no owner, so the stub lives only as long as the test's temporary.
    struct Credito final : vael::suite::IDACONCredito, vael::suite::IDACON {
        int regra, meses, prazo;
        Credito(int r, int m, int p) : regra(r), meses(m), prazo(p) {}
        std::shared_ptr<vael::suite::IDACON> DACON() const override {
            return std::shared_ptr<vael::suite::IDACON>(std::shared_ptr<vael::suite::IDACON>{},
                                                        const_cast<Credito*>(this));
        }
        int CodigoEstab() const override { return 1; }
        double ContaCtb() const override { return 1; }
        double QuotaMensal() const override { return 0; }
        int NumeroMeses() const override { return meses; }
        double ValorApropriado() const override { return 0; }
        double AliquotaPIS() const override { return 0; }
        double AliquotaCOFINS() const override { return 0; }
        double CreditoPIS() const override { return 0; }
        double CreditoCOFINS() const override { return 0; }
        int CSTPIS() const override { return 0; }
        int CSTCOFINS() const override { return 0; }
        int PrazoMeses() const override { return prazo; }
        int CodigoEmpresa() const override { return 1; }
        double CodigoBem() const override { return 1; }
        std::string Descricao() const override { return ""; }
        rtl::TDateTime DataAquisicao() const override { return {}; }
        int TipoDaconCredito() const override { return regra; }
        double Valor() const override { return 0; }
        double BaseCalculo() const override { return 0; }
    };
    struct Caso {
        int regra, meses, prazo, falta;
    };
    // Rule 2 after 1 month leaves 11; rule 8 after 4 leaves 2; rule 6 with a 120-month term after
    // 3 leaves 117. Rule 6 without a term, rule 1 and rule 10 leave 0 whatever the term.
    const Caso casos[] = {
        {2, 1, 0, 11},   {2, 12, 0, 0},    {3, 5, 0, 19},  {4, 48, 0, 0}, {5, 1, 0, 0},  {8, 4, 0, 2},
        {7, 10, 60, 50}, {6, 3, 120, 117}, {9, 2, 36, 34}, {6, 3, 0, 0},  {1, 1, 12, 0}, {10, 1, 12, 0},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TVaelORCreditosDACON::MesesAApropriar(Credito(c.regra, c.meses, c.prazo)), c.falta)
            << c.regra << " " << c.meses;
    }
}

// ---- agreement with the record sheet on the demo company -----------------------------------------


// The record sheet's DACON block: the asset's credit of the month, as it reads it.
const char* const kBlocoDACON =
    "select case F.TIPODACONCREDITO when 2 then '12 Meses' when 3 then '24 Meses' when 4 then '48 Meses' when 5 "
    "then 'Integral' when 6 then 'Depreciação' when 7 then 'Amortização' when 8 then '6 Meses' when 9 then 'Outra "
    "Periodicidade' end TIPODACONCREDITO, min(F.DATAINICIAL) DATAINICIAL, max(F.DATAFINAL) DATAFINAL, "
    "F.BASECALCULO, max(C.PARCELA) PARCELA, sum(C.QUOTAMENSAL) QUOTAMENSAL, sum(C.VALORPIS) VALORPIS, "
    "sum(C.VALORCOFINS) VALORCOFINS from patcfgdacon F join patcreditodacon C on C.CODIGOBEM = F.CODIGOBEM where "
    "F.CODIGOBEM = :pCODIGOBEM and C.PERIODO between :pDataInicial and :pDataFinal and F.TIPODACONCREDITO <> 1 group "
    "by F.TIPODACONCREDITO, F.BASECALCULO order by F.TIPODACONCREDITO, F.BASECALCULO";

TEST(CreditosDACONDemo, EachCreditIsTheOneTheRecordSheetShows) {
    // A fresh temporary directory, so a database from an earlier run is never reused.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vael-creditos-dacon-demo";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "demo.db").string();
    demodb::CreateDemoDatabase(path, demodb::Options{}, false);
    // The statement and the queries below all read the demo database through the default
    // connection.
    korm::SetDefaultConnection(korm::OpenConnection(path));

    int comparados = 0;
    // Each month of 2024 is checked, from its first day to its last.
    for (int mes = 1; mes <= 12; ++mes) {
        const rtl::TDateTime inicio = rtl::EncodeDate(2024, mes, 1);
        // DateOf keeps only the date of the month's last moment, e.g. 31/01/2024 for January.
        const rtl::TDateTime fim = rtl::DateOf(rtl::EndOfTheMonth(inicio));
        auto report = PrepareReport("VaelORCreditosDACON", {{"pPeriodo", rtl::FormatDateTime("dd/mm/yyyy", inicio)}});
        Imprimir<TVaelORCreditosDACON>(*report);
        const auto& log = report->PageLog();
        // Each column lists the label of every section 11 in print order, so the vectors line up
        // index by index.
        const Linhas bens = vael::testing::Column(log, 11, "pCODIGOBEM");
        const Linhas parcelas = vael::testing::Column(log, 11, "pNumeroMeses");
        const Linhas quotas = vael::testing::Column(log, 11, "pQuotaMensal11");
        const Linhas pis = vael::testing::Column(log, 11, "pCreditoPIS11");
        const Linhas cofins = vael::testing::Column(log, 11, "pCreditoCOFINS11");
        const Linhas bases = vael::testing::Column(log, 11, "pBaseCalculo11");

        // An asset in several establishments at once prints one line per establishment, each
        // with its share: the sheet's block shows the asset whole, so the lines are summed per
        // asset (in cents) before they are compared.
        struct Soma {
            std::string parcela;
            long long quota = 0, pis = 0, cofins = 0, base = 0;
        };
        // Keyed by the asset code as printed, so the shares one asset has in several
        // establishments merge into one sum.
        std::map<std::string, Soma> porBem;
        for (std::size_t i = 0; i < bens.size(); ++i) {
            Soma& s = porBem[bens[i]];
            // Every line of one asset must show the same month count.
            if (!s.parcela.empty()) {
                EXPECT_EQ(s.parcela, parcelas[i]) << bens[i];
            }
            s.parcela = parcelas[i];
            // Cents turns the printed amounts into whole cents, so the sums carry no floating
            // error.
            s.quota += vael::testing::Cents(quotas[i]);
            s.pis += vael::testing::Cents(pis[i]);
            s.cofins += vael::testing::Cents(cofins[i]);
            s.base += vael::testing::Cents(bases[i]);
        }

        // Every asset with a stored credit of the month and a credit rule is in the statement.
        korm::TnClientDataSet* comCredito = korm::ExecutarSQL(
            "select distinct C.CODIGOBEM from PATCREDITODACON C join PATCFGDACON F on F.CODIGOBEM = C.CODIGOBEM and "
            "F.TIPODACONCREDITO <> 1 where C.PERIODO between :a and :b",
            {inicio, fim});
        // Only the counts are compared: the statement's distinct assets against the assets with a
        // stored credit of the month under a rule other than 1.
        EXPECT_EQ(comCredito->RecordCount(), static_cast<int>(porBem.size())) << mes;
        korm::DestruirSQL(comCredito);

        for (const auto& [bem, soma] : porBem) {
            SCOPED_TRACE(std::to_string(mes) + "/2024, bem " + bem);
            // The block takes the asset code and the month's first and last day as its three
            // parameters.
            korm::TnClientDataSet* bloco = korm::ExecutarSQL(kBlocoDACON, {std::stoi(bem), inicio, fim});
            // The block groups by rule and base: an asset that changed rule has a row per
            // configuration; the credit is the one of the configuration the statement prints.
            bool achou = false;
            for (bloco->First(); !bloco->Eof(); bloco->Next()) {
                // The summed printed base picks the block's row, compared in cents; rows of the
                // asset's other configurations are passed over.
                if (std::llround(bloco->FieldByName("BASECALCULO").AsFloat() * 100) != soma.base) continue;
                achou = true;
                // PARCELA is the block's highest installment, compared as text with the printed
                // month count.
                EXPECT_EQ(bloco->FieldByName("PARCELA").AsString(), soma.parcela);
                EXPECT_EQ(std::llround(bloco->FieldByName("QUOTAMENSAL").AsFloat() * 100), soma.quota);
                EXPECT_EQ(std::llround(bloco->FieldByName("VALORPIS").AsFloat() * 100), soma.pis);
                EXPECT_EQ(std::llround(bloco->FieldByName("VALORCOFINS").AsFloat() * 100), soma.cofins);
            }
            EXPECT_TRUE(achou);
            korm::DestruirSQL(bloco);
            // Counted once per asset and month, whether or not a row matched.
            ++comparados;
        }
    }
    korm::SetDefaultConnection(nullptr);
    std::filesystem::remove_all(dir);
    // More than 40 comparisons over the year show the loop checked real credits, not an empty
    // statement each month.
    EXPECT_GT(comparados, 40);
}

}  // namespace
