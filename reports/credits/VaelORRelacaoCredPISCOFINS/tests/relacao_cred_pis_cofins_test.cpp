// The PIS/COFINS credit list of June 2024 on a small asset-object company built here, every line
// worked by hand from its rows with the list's own rules (see each record's comment).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "VaelORRelacaoCredPISCOFINS.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

using vael::testing::FixtureDb;
using vael::testing::Imprimir;
using vael::testing::PrepareReport;
using vael::VaelORRelacaoCredPISCOFINS::TVaelORRelacaoCredPISCOFINS;

namespace {

using Linhas = std::vector<std::string>;

struct Registro {
    int empresa, codigo, estab, conta, regra;
    const char* descricao;
    const char* lancamento;
    double valor, acumulado, base;
    const char* inicioCred;
    const char* fimCred;
};

// Company 1, Matriz (1) and Filial Sul (2); company 2, Sede (1). Competence June 2024.
const Registro kRegistros[] = {
    // 1/12, 6th month (Jan..Jun): quota 1.000,00 / 12 = 83,33; appropriated 6 x 83,33 = 499,98;
    // balance 500,02; PIS 83,33 x 1,65 % = 1,37; COFINS x 7,6 % = 6,33.
    {1, 101, 1, 1201, 2, "Torno", "2024-01-10", 1000.00, 0, 1000.00, "2024-01-01", "2024-12-31"},
    // 1/12, 12th month (Jul/2023..Jun/2024, both counted): q = 83,33; last quota 1.000,01 - 11 x
    // 83,33 = 83,38; appropriated 1.000,01; balance 0, so the base is the quota; PIS 1,38 (1,37577);
    // COFINS 6,34 (6,33688).
    {1, 102, 1, 1201, 2, "Fresa", "2023-07-05", 1000.01, 0, 1000.01, "2023-07-01", "2024-06-30"},
    // 1/12 counting 13 months: left out. The only record of its account: no total for 1202.
    {1, 103, 1, 1202, 2, "Serra", "2023-06-10", 600.00, 0, 600.00, "2023-06-01", "2024-06-30"},
    // 1/12, 1st month: quota 200,00, balance 2.200,00, PIS 3,30, COFINS 15,20.
    {1, 104, 1, 1203, 2, "Caminhão", "2024-06-03", 2400.00, 0, 2400.00, "2024-06-01", "2025-05-31"},
    // Integral in its acquisition month: everything at once; PIS 49,50, COFINS 228,00.
    {1, 105, 1, 1204, 5, "Notebook", "2024-06-20", 3000.00, 0, 3000.00, "2024-06-01", "2024-06-30"},
    // Integral: June of another year also counts (the year is not compared); PIS 8,25, COFINS 38,00.
    {1, 106, 1, 1204, 5, "Impressora", "2023-06-15", 500.00, 0, 500.00, "2024-06-01", "2024-06-30"},
    // Integral bought in May: not in June.
    {1, 107, 1, 1204, 5, "Scanner", "2024-05-20", 100.00, 0, 100.00, "2024-06-01", "2024-06-30"},
    // Depreciation: 7 months (Dec/2023..Jun/2024); June's charge 100,00 is the quota; appropriated
    // = charges up to June (6 x 100,00) + 1.000,00 before them = 1.600,00; balance 10.400,00.
    {1, 108, 1, 1201, 6, "Prensa", "2023-12-10", 12000.00, 1000.00, 12000.00, "2024-01-01", "2033-12-31"},
    // Depreciation without a charge in June: quota 0.
    {1, 109, 1, 1201, 6, "Fresadora", "2024-05-10", 5000.00, 0, 5000.00, "2024-06-01", "2034-05-31"},
    // Written off on 30/06/2024: not listed.
    {1, 110, 1, 1201, 2, "Furadeira", "2024-03-05", 360.00, 0, 360.00, "2024-03-01", "2025-02-28"},
    // 1/24, 18th month (Jan/2023..Jun/2024): quota 100,00, appropriated 1.800,00, balance 600,00.
    {1, 201, 2, 1201, 3, "Empilhadeira", "2023-01-15", 2400.00, 0, 2400.00, "2023-01-01", "2024-12-31"},
    // 1/12, 1st month, in account 1201 but after records of 1202 and 1203 in code order: the list
    // orders by account, so 1201 closes once. Quota 10,00, PIS 0,17 (0,165), COFINS 0,76.
    {1, 111, 1, 1201, 2, "Lixadeira", "2024-06-04", 120.00, 0, 120.00, "2024-06-01", "2025-05-31"},
    // Company 2, 1/48, 1st month: quota 100,00, balance 4.700,00.
    {2, 301, 1, 1201, 4, "Servidor", "2024-06-01", 4800.00, 0, 4800.00, "2024-06-01", "2028-05-31"},
};

class RelacaoCredPISCOFINS : public ::testing::Test {
protected:
    void SetUp() override {
        db_.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                               {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}}});
        db_.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                             {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial Sul"}},
                             {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Sede"}}});
        db_.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"DESCRCONTA", "Máquinas"}},
                                  {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1202}, {"DESCRCONTA", "Móveis"}},
                                  {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1203}, {"DESCRCONTA", "Veículos"}},
                                  {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1204}, {"DESCRCONTA", "Informática"}},
                                  {{"CODIGOEMPRESA", 2}, {"CONTACTB", 1201}, {"DESCRCONTA", "Máquinas industriais"}}});
        for (const Registro& r : kRegistros) {
            db_.Insert("PATRIMONIOOBJ", {{{"CODIGOEMPRESA", r.empresa},
                                          {"CODIGOPATRIMONIOOBJ", r.codigo},
                                          {"DESCRPATRIMONIO", r.descricao},
                                          {"DATALCTOPAT", r.lancamento},
                                          {"VALORPATRIMONIO", r.valor},
                                          {"DACONBASECALCULO", r.base},
                                          {"DACONCREDITO", r.regra}}});
            db_.Insert("PATRIMONIOOBJCTB", {{{"CODIGOEMPRESA", r.empresa},
                                             {"CODIGOPATRIMONIOOBJCTB", r.codigo},
                                             {"CODIGOESTAB", r.estab},
                                             {"CODIGOPATRIMONIOOBJ", r.codigo},
                                             {"CONTACTB", r.conta},
                                             {"DATALCTOPAT", r.lancamento},
                                             {"VALORPATRIMONIO", r.valor},
                                             {"VALORENCARGOACUM", r.acumulado},
                                             {"BAIXADO", "0"},
                                             {"DACONBASECALCULO", r.base},
                                             {"DATAINICIALCRED", r.inicioCred},
                                             {"DATAFINALCRED", r.fimCred}}});
        }
        // Record 108's charges: January to July 2024; July's is after the competence month.
        std::vector<vael::testing::Row> encargos;
        for (int mes = 1; mes <= 7; ++mes) {
            const std::string m = (mes < 10 ? "0" : "") + std::to_string(mes);
            const char* fim[] = {"", "31", "29", "31", "30", "31", "30", "31"};
            encargos.push_back({{"CODIGOEMPRESA", 1},
                                {"CODIGOPATRIMONIOOBJCTB", 108},
                                {"CONTACTB", 1201},
                                {"DATAINICIAL", "2024-" + m + "-01"},
                                {"DATAFINAL", "2024-" + m + "-" + fim[mes]},
                                {"VALORENCARGO", 100.00}});
        }
        db_.Insert("PATRIMONIOENCCTB", encargos);
        db_.Insert("PATRIMONIOOBJBAIXA", {{{"CODIGOPATRIMONIOOBJBAIXA", 1},
                                           {"CODIGOEMPRESA", 1},
                                           {"CODIGOPATRIMONIOOBJCTB", 110},
                                           {"DATABAIXA", "2024-06-30"},
                                           {"VALORBAIXA", 360.00},
                                           {"TIPOBAIXA", 3},
                                           {"BAIXAPARCIAL", "0"}}});
    }

    static std::unique_ptr<korm::TnrwReport> Relacao(const vael::testing::Params& extra) {
        vael::testing::Params params = {{"pCompetBase", "15/06/2024"}, {"pCodigoEmpresa", "1-2"}};
        for (const auto& [k, v] : extra) params[k] = v;
        auto report = PrepareReport("VaelORRelacaoCredPISCOFINS", params);
        Imprimir<TVaelORRelacaoCredPISCOFINS>(*report);
        return report;
    }
    // Printed sections but the page header (1) and the column captions (8); "15" for the separator.
    static Linhas Corpo(const korm::TnrwReport& report) {
        Linhas v;
        for (const std::string& l : vael::testing::Lines(report.PageLog(), {1, 8}))
            v.push_back(l.rfind("15|", 0) == 0 ? "15" : l);
        return v;
    }

    FixtureDb db_;
};

// Lines of company 1 in the detail.
const Linhas kMatriz = {
    "9|Filial:|1|-|Matriz",
    "10|Regra:|1/12 avos",
    "11|Conta:|1201|-|Máquinas",
    "12|101|Torno|10/01/2024|6|1.000,00|83,33|499,98|500,02|83,33|1,37|6,33",
    "12|102|Fresa|05/07/2023|12|1.000,01|83,38|1.000,01|0,00|83,38|1,38|6,34",
    "12|111|Lixadeira|04/06/2024|1|120,00|10,00|10,00|110,00|10,00|0,17|0,76",
    "13|        *** Total Conta 1201|2.120,01|176,71|1.509,99|610,02|176,71|2,92|13,43",
    "11|Conta:|1203|-|Veículos",
    "12|104|Caminhão|03/06/2024|1|2.400,00|200,00|200,00|2.200,00|200,00|3,30|15,20",
    "13|        *** Total Conta 1203|2.400,00|200,00|200,00|2.200,00|200,00|3,30|15,20",
    "13|     *** Regra 1/12 avos|4.520,01|376,71|1.709,99|2.810,02|376,71|6,22|28,63",
    "14|",
    "10|Regra:|Lei 11.529/2007 - Integral",
    "11|Conta:|1204|-|Informática",
    "12|105|Notebook|20/06/2024|1|3.000,00|3.000,00|3.000,00|0,00|3.000,00|49,50|228,00",
    "12|106|Impressora|15/06/2023|1|500,00|500,00|500,00|0,00|500,00|8,25|38,00",
    "13|        *** Total Conta 1204|3.500,00|3.500,00|3.500,00|0,00|3.500,00|57,75|266,00",
    "13|     *** Regra Lei 11.529/2007 - Integral|3.500,00|3.500,00|3.500,00|0,00|3.500,00|57,75|266,00",
    "10|Regra:|Depreciação",
    "11|Conta:|1201|-|Máquinas",
    "12|108|Prensa|10/12/2023|7|12.000,00|100,00|1.600,00|10.400,00|100,00|1,65|7,60",
    "12|109|Fresadora|10/05/2024|2|5.000,00|0,00|0,00|5.000,00|0,00|0,00|0,00",
    "13|        *** Total Conta 1201|17.000,00|100,00|1.600,00|15.400,00|100,00|1,65|7,60",
    "13|     *** Regra Depreciação|17.000,00|100,00|1.600,00|15.400,00|100,00|1,65|7,60",
    "13|*** Total Filial 1|25.020,01|3.976,71|6.809,99|18.210,02|3.976,71|65,62|302,23",
    "14|",
};
const Linhas kFilialSul = {
    "9|Filial:|2|-|Filial Sul",
    "10|Regra:|1/24 avos",
    "11|Conta:|1201|-|Máquinas",
    "12|201|Empilhadeira|15/01/2023|18|2.400,00|100,00|1.800,00|600,00|100,00|1,65|7,60",
    "13|        *** Total Conta 1201|2.400,00|100,00|1.800,00|600,00|100,00|1,65|7,60",
    "13|     *** Regra 1/24 avos|2.400,00|100,00|1.800,00|600,00|100,00|1,65|7,60",
    "13|*** Total Filial 2|2.400,00|100,00|1.800,00|600,00|100,00|1,65|7,60",
    // no blank line: this is the next-to-last main row
};
const std::string kTotal1 = "13|*** Total |27.420,01|4.076,71|8.609,99|18.810,02|4.076,71|67,27|309,83";
// The summary of company 1: account 1201 gathers 1/12 (Matriz), depreciation and 1/24 (Filial Sul).
const Linhas kResumo1 = {
    "13|1201 - Máquinas|21.520,01|376,71|4.909,99|16.610,02|376,71|6,22|28,63",
    "13|1203 - Veículos|2.400,00|200,00|200,00|2.200,00|200,00|3,30|15,20",
    "13|1204 - Informática|3.500,00|3.500,00|3.500,00|0,00|3.500,00|57,75|266,00",
};
const Linhas kSede = {
    "9|Filial:|1|-|Sede",
    "10|Regra:|1/48 avos",
    "11|Conta:|1201|-|Máquinas industriais",
    "12|301|Servidor|01/06/2024|1|4.800,00|100,00|100,00|4.700,00|100,00|1,65|7,60",
    "13|        *** Total Conta 1201|4.800,00|100,00|100,00|4.700,00|100,00|1,65|7,60",
    "13|     *** Regra 1/48 avos|4.800,00|100,00|100,00|4.700,00|100,00|1,65|7,60",
    "13|*** Total Filial 1|4.800,00|100,00|100,00|4.700,00|100,00|1,65|7,60",
    "14|",
};
const std::string kTotal2 = "13|*** Total |4.800,00|100,00|100,00|4.700,00|100,00|1,65|7,60";
const std::string kResumo2 = "13|1201 - Máquinas industriais|4.800,00|100,00|100,00|4.700,00|100,00|1,65|7,60";

Linhas Juntar(std::initializer_list<Linhas> partes) {
    Linhas v;
    for (const Linhas& p : partes) v.insert(v.end(), p.begin(), p.end());
    return v;
}

TEST_F(RelacaoCredPISCOFINS, DetailAndSummaryOnItsOwnPage) {
    auto report = Relacao({});
    // pListar 2, pQuebrar 1: separator, company total, page end, the summary under its own
    // captions, separator and the company total again.
    const Linhas esperado = Juntar({kMatriz,
                                    kFilialSul,
                                    {"15", kTotal1},
                                    kResumo1,
                                    {"15", kTotal1},
                                    kSede,
                                    {"15", kTotal2, kResumo2, "15", kTotal2}});
    EXPECT_EQ(Corpo(*report), esperado);
    // Each company's detail and summary on pages of their own: the summary's page captions say
    // "Descrisão" and "Conta", and the next company starts a page under its own name with the
    // detail captions again (its lines once ran on below the summary, under its captions). The
    // run ends with no hook left.
    const auto& log = report->PageLog();
    Linhas paginas;
    for (const auto& s : log.sections)
        if (s.section == 8) {
            std::string empresa;
            for (const auto& h : log.sections)
                if (h.page == s.page && h.section == 1) empresa = vael::testing::LabelText(h, "cabEmpresa");
            paginas.push_back(std::to_string(s.page) + " " + empresa + ": " +
                              vael::testing::LabelText(s, "EtiquetaDescrisao") + "/" +
                              vael::testing::LabelText(s, "EtiquetaDescrisao2"));
        }
    EXPECT_EQ(paginas, (Linhas{"1 Empresa Um: Data/Aquisição", "2 Empresa Um: Descrisão/Conta",
                               "3 Empresa Dois: Data/Aquisição", "4 Empresa Dois: Descrisão/Conta"}));
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

// A record is left out when it was written off before the competence month's end, in its own
// company, whatever its establishment; partial write-offs count by the earliest.
TEST_F(RelacaoCredPISCOFINS, WriteOffsLeaveOutOnlyTheirOwnCompanysRecordsBeforeTheEnd) {
    auto baixa = [](int id, int empresa, int codigo, const char* data) {
        return vael::testing::Row{{"CODIGOPATRIMONIOOBJBAIXA", id},
                                  {"CODIGOEMPRESA", empresa},
                                  {"CODIGOPATRIMONIOOBJCTB", codigo},
                                  {"DATABAIXA", data},
                                  {"VALORBAIXA", 1.00},
                                  {"TIPOBAIXA", 1},
                                  {"BAIXAPARCIAL", "1"}};
    };
    db_.Insert("PATRIMONIOOBJBAIXA",
               {baixa(2, 1, 104, "2024-07-01"), baixa(3, 2, 101, "2024-06-10"), baixa(4, 1, 111, "2024-07-01"),
                baixa(5, 1, 111, "2024-06-10"), baixa(6, 1, 201, "2024-06-10")});
    struct Caso {
        const char* codigo;
        bool listado;
        const char* porque;
    };
    const Caso casos[] = {
        {"104", true, "written off after the competence month"},
        {"101", true, "a record of the same code written off in company 2"},
        {"111", false, "two partial write-offs, one within the month"},
        {"201", false, "written off in the second establishment"},
        {"110", false, "written off on the month's last day"},
        {"301", true, "company 2's own record, no write-off of its own"},
    };
    const Linhas corpo = Corpo(*Relacao({}));
    for (const Caso& c : casos) {
        const std::string prefixo = std::string("12|") + c.codigo + "|";
        const bool achou =
            std::any_of(corpo.begin(), corpo.end(), [&](const std::string& l) { return l.rfind(prefixo, 0) == 0; });
        EXPECT_EQ(achou, c.listado) << c.porque;
    }
}

TEST_F(RelacaoCredPISCOFINS, TheFourWaysACompanyCloses) {
    struct Caso {
        const char* listar;
        const char* quebrar;
        Linhas esperado;
    };
    const Caso casos[] = {
        // detail only: separator, company total
        {"0", "1", Juntar({kMatriz, kFilialSul, {"15", kTotal1}, kSede, {"15", kTotal2}})},
        // detail and summary on the same page
        {"2", "0",
         Juntar({kMatriz, kFilialSul, {"15"}, kResumo1, {"15", kTotal1}, kSede, {"15", kResumo2, "15", kTotal2}})},
        // summary only: no heading, record or partial total, but the blank line between the
        // Matriz's two rules with records, and each establishment's amounts in its company total
        {"1", "1", Juntar({{"14|"}, kResumo1, {"15", kTotal1, kResumo2, "15", kTotal2}})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("pListar ") + c.listar + " pQuebrar " + c.quebrar);
        auto report = Relacao({{"pListar", c.listar}, {"pQuebrar", c.quebrar}});
        EXPECT_EQ(Corpo(*report), c.esperado);
    }
}

TEST_F(RelacaoCredPISCOFINS, OneEstablishmentHasNoHeadingNorTotalOfItsOwn) {
    auto report = Relacao({{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "2"}, {"pListar", "0"}});
    const Linhas esperado = {
        "10|Regra:|1/24 avos",
        "11|Conta:|1201|-|Máquinas",
        "12|201|Empilhadeira|15/01/2023|18|2.400,00|100,00|1.800,00|600,00|100,00|1,65|7,60",
        "13|        *** Total Conta 1201|2.400,00|100,00|1.800,00|600,00|100,00|1,65|7,60",
        "13|     *** Regra 1/24 avos|2.400,00|100,00|1.800,00|600,00|100,00|1,65|7,60",
        "15",
        "13|*** Total |2.400,00|100,00|1.800,00|600,00|100,00|1,65|7,60",
    };
    EXPECT_EQ(Corpo(*report), esperado);
}

TEST_F(RelacaoCredPISCOFINS, CreditsOnTheWholeBaseKeepTheMonthsBase) {
    // pCalculoCreditos 0: 1,65 % and 7,6 % of the record's whole base for the instalment rules
    // (1.000,00: 16,50 and 76,00; 1.000,01: 16,50 (16,500165) and 76,00 (76,00076); 120,00:
    // 1,98 and 9,12; 2.400,00: 39,60 and 182,40), the base column still the month's; depreciation is not affected.
    auto report =
        Relacao({{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pListar", "0"}, {"pCalculoCreditos", "0"}});
    const Linhas linhas = Corpo(*report);
    EXPECT_EQ(linhas[2], "12|101|Torno|10/01/2024|6|1.000,00|83,33|499,98|500,02|83,33|16,50|76,00");
    EXPECT_EQ(linhas[3], "12|102|Fresa|05/07/2023|12|1.000,01|83,38|1.000,01|0,00|83,38|16,50|76,00");
    EXPECT_EQ(linhas[4], "12|111|Lixadeira|04/06/2024|1|120,00|10,00|10,00|110,00|10,00|1,98|9,12");
    EXPECT_EQ(linhas[7], "12|104|Caminhão|03/06/2024|1|2.400,00|200,00|200,00|2.200,00|200,00|39,60|182,40");
    EXPECT_EQ(linhas[19], "12|108|Prensa|10/12/2023|7|12.000,00|100,00|1.600,00|10.400,00|100,00|1,65|7,60");
}

TEST_F(RelacaoCredPISCOFINS, WithoutRecordsWithNoQuotaADepreciationValueStillCounts) {
    // pImprimirBens 0: record 109 (no charge in June) is not listed, yet its 5.000,00 stays in its
    // account's value; the other amounts are 108's alone.
    auto report = Relacao({{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pListar", "0"}, {"pImprimirBens", "0"}});
    const Linhas linhas = Corpo(*report);
    const Linhas deprec(linhas.end() - 7, linhas.end() - 2);
    EXPECT_EQ(deprec, (Linhas{
                          "10|Regra:|Depreciação",
                          "11|Conta:|1201|-|Máquinas",
                          "12|108|Prensa|10/12/2023|7|12.000,00|100,00|1.600,00|10.400,00|100,00|1,65|7,60",
                          "13|        *** Total Conta 1201|17.000,00|100,00|1.600,00|10.400,00|100,00|1,65|7,60",
                          "13|     *** Regra Depreciação|17.000,00|100,00|1.600,00|10.400,00|100,00|1,65|7,60",
                      }));
}

// pImprimirBens 0 with an unlisted depreciation record alone in its account: record 112
// (3.000,00, rule 6, no charge in June) in 1202, where no other depreciation record lies. It
// prints no line, heading nor account total, yet its value reaches the rule total (17.000,00 of
// 1201 + 3.000,00), the company total (25.020,01 + 3.000,00) and the summary, as 109's 5.000,00
// does from 1201, where 108 is listed. The balance of the company total leaves out 109's
// 5.000,00 (18.210,02 - 5.000,00), as an unlisted record adds only its value.
TEST_F(RelacaoCredPISCOFINS, AnUnlistedDepreciationValueAloneInItsAccountStillReachesTheTotals) {
    db_.Insert("PATRIMONIOOBJ", {{{"CODIGOEMPRESA", 1},
                                  {"CODIGOPATRIMONIOOBJ", 112},
                                  {"DESCRPATRIMONIO", "Balcão"},
                                  {"DATALCTOPAT", "2024-05-15"},
                                  {"VALORPATRIMONIO", 3000.00},
                                  {"DACONBASECALCULO", 3000.00},
                                  {"DACONCREDITO", 6}}});
    db_.Insert("PATRIMONIOOBJCTB", {{{"CODIGOEMPRESA", 1},
                                     {"CODIGOPATRIMONIOOBJCTB", 112},
                                     {"CODIGOESTAB", 1},
                                     {"CODIGOPATRIMONIOOBJ", 112},
                                     {"CONTACTB", 1202},
                                     {"DATALCTOPAT", "2024-05-15"},
                                     {"VALORPATRIMONIO", 3000.00},
                                     {"VALORENCARGOACUM", 0},
                                     {"BAIXADO", "0"},
                                     {"DACONBASECALCULO", 3000.00},
                                     {"DATAINICIALCRED", "2024-06-01"},
                                     {"DATAFINALCRED", "2034-05-31"}}});
    auto report = Relacao(
        {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pListar", "2"}, {"pQuebrar", "0"}, {"pImprimirBens", "0"}});
    const Linhas linhas = Corpo(*report);
    // One establishment: no establishment total and no blank line after the rule.
    const Linhas fim(linhas.end() - 12, linhas.end());
    EXPECT_EQ(fim, (Linhas{
                       "10|Regra:|Depreciação",
                       "11|Conta:|1201|-|Máquinas",
                       "12|108|Prensa|10/12/2023|7|12.000,00|100,00|1.600,00|10.400,00|100,00|1,65|7,60",
                       "13|        *** Total Conta 1201|17.000,00|100,00|1.600,00|10.400,00|100,00|1,65|7,60",
                       "13|     *** Regra Depreciação|20.000,00|100,00|1.600,00|10.400,00|100,00|1,65|7,60",
                       "15",
                       "13|1201 - Máquinas|19.120,01|276,71|3.109,99|11.010,02|276,71|4,57|21,03",
                       "13|1202 - Móveis|3.000,00|0,00|0,00|0,00|0,00|0,00|0,00",
                       "13|1203 - Veículos|2.400,00|200,00|200,00|2.200,00|200,00|3,30|15,20",
                       "13|1204 - Informática|3.500,00|3.500,00|3.500,00|0,00|3.500,00|57,75|266,00",
                       "15",
                       "13|*** Total |28.020,01|3.976,71|6.809,99|13.210,02|3.976,71|65,62|302,23",
                   }));
}

TEST_F(RelacaoCredPISCOFINS, AccountFilterIsAStrictInterval) {
    auto report = Relacao({{"pCodigoEmpresa", "1"}, {"pContaCtb", "1203-1204"}, {"pListar", "1"}});
    EXPECT_EQ(Corpo(*report), (Linhas{"14|", kResumo1[1], kResumo1[2], "15",
                                      "13|*** Total |5.900,00|3.700,00|3.700,00|2.200,00|3.700,00|61,05|281,20"}));
    for (const char* ruim : {"1201;x", "1201) or (1=1"}) {
        auto r = PrepareReport("VaelORRelacaoCredPISCOFINS", {{"pCompetBase", "15/06/2024"}, {"pContaCtb", ruim}});
        try {
            Imprimir<TVaelORRelacaoCredPISCOFINS>(*r);
            ADD_FAILURE() << ruim;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), std::string("Intervalo inválido: '") + ruim + "'");
        }
        EXPECT_TRUE(r->PageLog().sections.empty());
        EXPECT_EQ(r->OnBeforeSection, nullptr);
    }
}

TEST_F(RelacaoCredPISCOFINS, ARunThatFailsHalfWayLeavesNoHook) {
    // The second main row's establishment is no number: the first row has printed when it fails.
    auto report = PrepareReport("VaelORRelacaoCredPISCOFINS", {{"pCompetBase", "15/06/2024"}});
    auto query = std::make_unique<korm::TnClientDataSet>();
    query->FieldDefs().Add("CODIGOEMPRESA", korm::TFieldType::ftString, 10);
    query->FieldDefs().Add("CODIGOESTAB", korm::TFieldType::ftString, 10);
    query->CreateDataSet();
    for (const char* estab : {"2", "x"}) {
        query->Append();
        query->FieldByName("CODIGOEMPRESA").SetAsString("1");
        query->FieldByName("CODIGOESTAB").SetAsString(estab);
        query->Post();
    }
    report->AdoptQuery(std::move(query));
    EXPECT_ANY_THROW(Imprimir<TVaelORRelacaoCredPISCOFINS>(*report));
    EXPECT_FALSE(report->PageLog().sections.empty());
    EXPECT_EQ(report->OnAfterSection, nullptr);
    EXPECT_EQ(report->OnBeforeSection, nullptr);
}

TEST_F(RelacaoCredPISCOFINS, EmptyMainQueryPrintsNothing) {
    auto report = Relacao({{"pCodigoEmpresa", "9"}});
    EXPECT_TRUE(report->PageLog().sections.empty());
}

TEST(RelacaoCredPISCOFINSRegras, QuotaLastMonthAndCaptions) {
    using T = TVaelORRelacaoCredPISCOFINS;
    EXPECT_DOUBLE_EQ(T::CalculoQuotaMensal(1000.01, 2), 83.33);
    EXPECT_DOUBLE_EQ(T::CalculoQuotaMensal(0.06, 2), 0.01);  // 0,005: halves away from zero
    EXPECT_DOUBLE_EQ(T::CalculoQuotaMensal(1000.00, 3), 41.67);
    EXPECT_DOUBLE_EQ(T::CalculoQuotaMensal(1000.00, 4), 20.83);
    EXPECT_DOUBLE_EQ(T::CalculoQuotaMensal(1000.00, 5), 1000.00);
    EXPECT_DOUBLE_EQ(T::CalculoQuotaMensal(1000.00, 6), 1000.00);
    EXPECT_TRUE(T::ChecarUltimoMes(12, 2));
    EXPECT_FALSE(T::ChecarUltimoMes(11, 2));
    EXPECT_TRUE(T::ChecarUltimoMes(24, 3));
    EXPECT_TRUE(T::ChecarUltimoMes(48, 4));
    EXPECT_TRUE(T::ChecarUltimoMes(7, 5));  // a one-month rule is always in its last quota
    EXPECT_EQ(T::DaconCredito(5), "Lei 11.529/2007 - Integral");
    EXPECT_EQ(T::DaconCredito(7), "");
}

TEST(RelacaoCredPISCOFINSParametros, ListarTwoEnablesQuebrar) {
    auto report = std::make_unique<korm::TnrwReport>(vael::testing::Layout("VaelORRelacaoCredPISCOFINS"));
    TVaelORRelacaoCredPISCOFINS r(report.get());
    korm::TnpqPowerParam& p = report->GetParams();
    struct Caso {
        const char* nome;
        const char* texto;
        bool habilitado;
    };
    const Caso casos[] = {{"pListar", "1", false},       {"pListar", "2", true}, {"pListar", "0", false},
                          {"pImprimirBens", "2", false}, {"PLISTAR", "2", true}, {"pListar", "2 ", false}};
    p.EdEnabledField("pQuebrar", false);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + "=" + c.texto);
        p.EdFindFieldControl(c.nome)->SetText(c.texto);
        r.DoParamChange(nullptr, p.Param(c.nome));
        EXPECT_EQ(p.Param("pQuebrar")->Enabled(), c.habilitado);
    }
    EXPECT_EQ(r.Versao(), "[versao: 1.1.38.0]");
}

}  // namespace
