// The fully depreciated assets list on a small company built here, every expected line worked
// out by hand from it.
//
// Company 1, accounts 1101 "1.1 Maquinas" and 1102 "1.2 Veiculos"; account 1103 has no chart row.
//  record estab asset           account item add date        value    acc.  charges in 2024   residual
//    1     1    Torno T-1       1101    1    0   2024-01-10   120.00  20.00  50 + 50            0     stays
//    2     1    Torno T-1       1101    1    1   2024-02-01   100.01   0.00  100                 0,01  leaves
//    3     1    Torno T-1       1101    1    2   2024-03-01    60.00  60.00  none                0     stays
//    4     1    Carro (empty)   1102    2    0   2024-04-04   200.00   0.00  250               -50     stays (rate 20)
//    5     1    Velho V-5       1101    3    0   2023-12-31    10.00  10.00  none                      before the
//    period 6     1    Moto M-6        1102    4    0   2024-06-06   300.00   0.00  none              300     leaves 7
//    1    Sem conta X-7   1103    5    0   2024-07-07     5.00   5.00  none                0     stays 8     2    Sul
//    (none)      1101    6    0   2024-05-05    40.00  40.00  none                0     stays 9     3    Vazio V-9 1101
//    7    0   2024-05-05    10.00   0.00  none               10     leaves
// Rates are 10 unless noted. Company 2 has one record of -10,00 (residual -10), company 3 one
// of 7,00 fully charged; company 9 has one but no EMPRESA row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "VaelORPatrimonioDepreciado.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

using vael::testing::Cell;
using vael::testing::Imprimir;
using vael::testing::LabelText;
using vael::testing::PrepareReport;
using vael::testing::Row;
using vael::VaelORPatrimonioDepreciado::TVaelORPatrimonioDepreciado;

namespace {

using Lines = std::vector<std::string>;
// The report name that PrepareReport and the plug-in lookup both go by, so every test here builds
// the same report.
constexpr const char* kNome = "VaelORPatrimonioDepreciado";

// Company 9 gets an establishment and a chart row but no EMPRESA row. That is what makes "Empresa
// 9 não encontrada." appear partway through a run over companies 3 and 9.
void InsertCompany(vael::testing::FixtureDb& db) {
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                          {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}},
                          {{"CODIGOEMPRESA", 3}, {"NOMEEMPRESA", "Empresa Tres"}}});
    db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Sul"}},
                        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 3}, {"APELIDOESTAB", "Vazio"}},
                        {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Dois"}},
                        {{"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Tres"}},
                        {{"CODIGOEMPRESA", 9}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Nove"}}});
    // Chart rows exist for accounts 1101 and 1102 but never 1103. Record 7's account heading and
    // total therefore print with an empty caption ("Conta Contábil: ").
    std::vector<Row> contas;
    for (auto [emp, conta, classif, descr] :
         std::vector<std::tuple<int, int, const char*, const char*>>{{1, 1101, "1.1", "Maquinas"},
                                                                     {1, 1102, "1.2", "Veiculos"},
                                                                     {2, 1101, "1.1", "Maquinas"},
                                                                     {3, 1101, "1.1", "Maquinas"},
                                                                     {9, 1101, "1.1", "Maquinas"}})
        contas.push_back({{"CODIGOEMPRESA", emp},
                          {"CONTACTB", conta},
                          {"CLASSIFCONTA", classif},
                          {"DESCRCONTA", descr},
                          {"TIPOCONTA", 2},
                          {"CONTAIMOB", 1}});
    db.Insert("PLANOESPEC", contas);

    // Each tuple fills both the asset row and its accounting row under the same code, so the
    // record number in a "9|" line is also the asset code. Every record has quantity 1 and BAIXADO
    // "0". The tag is an empty string for record 4 and null for record 8, and neither prints
    // "Chap.:".
    std::vector<Row> objetos, registros;
    for (auto [emp, reg, estab, descr, chapa, conta, item, adicao, data, valor, acum, taxa] :
         std::vector<std::tuple<int, int, int, const char*, Cell, int, int, int, const char*, double, double, int>>{
             {1, 1, 1, "Torno", "T-1", 1101, 1, 0, "2024-01-10", 120.00, 20.00, 10},
             {1, 2, 1, "Torno", "T-1", 1101, 1, 1, "2024-02-01", 100.01, 0, 10},
             {1, 3, 1, "Torno", "T-1", 1101, 1, 2, "2024-03-01", 60.00, 60.00, 10},
             {1, 4, 1, "Carro", "", 1102, 2, 0, "2024-04-04", 200.00, 0, 20},
             {1, 5, 1, "Velho", "V-5", 1101, 3, 0, "2023-12-31", 10.00, 10.00, 10},
             {1, 6, 1, "Moto", "M-6", 1102, 4, 0, "2024-06-06", 300.00, 0, 20},
             {1, 7, 1, "Sem conta", "X-7", 1103, 5, 0, "2024-07-07", 5.00, 5.00, 10},
             {1, 8, 2, "Sul", nullptr, 1101, 6, 0, "2024-05-05", 40.00, 40.00, 10},
             {1, 9, 3, "Vazio", "V-9", 1101, 7, 0, "2024-05-05", 10.00, 0, 10},
             {2, 20, 1, "Estorno", "E-1", 1101, 1, 0, "2024-05-05", -10.00, 0, 10},
             {3, 30, 1, "Banco", "B-1", 1101, 1, 0, "2024-05-05", 7.00, 7.00, 10},
             {9, 90, 1, "Nove", "N-1", 1101, 1, 0, "2024-05-05", 1.00, 1.00, 10}}) {
        objetos.push_back({{"CODIGOEMPRESA", emp},
                           {"CODIGOPATRIMONIOOBJ", reg},
                           {"DESCRPATRIMONIO", descr},
                           {"NUMEROCHAP", chapa},
                           {"DATALCTOPAT", data}});
        registros.push_back({{"CODIGOEMPRESA", emp},
                             {"CODIGOPATRIMONIOOBJCTB", reg},
                             {"CODIGOESTAB", estab},
                             {"CODIGOPATRIMONIOOBJ", reg},
                             {"CONTACTB", conta},
                             {"NUMEROITEM", item},
                             {"NUMEROADICAO", adicao},
                             {"DATALCTOPAT", data},
                             {"QUANTIDADE", 1},
                             {"VALORPATRIMONIO", valor},
                             {"VALORENCARGOACUM", acum},
                             {"PERCENTENCARGO", taxa},
                             {"BAIXADO", "0"}});
    }
    db.Insert("PATRIMONIOOBJ", objetos);
    db.Insert("PATRIMONIOOBJCTB", registros);
    // Every charge belongs to company 1 and account 1101, and each runs from the 1st to the 28th
    // of its month inside 2024. Record 1: 120,00 − 20,00 − (50 + 50) = 0, so it stays. Record 2:
    // 100,01 − 100,00 = 0,01, so it leaves. Record 4: 200,00 − 250,00 = −50, so it stays.
    std::vector<Row> encargos;
    for (auto [reg, mes, valor] : std::vector<std::tuple<int, const char*, double>>{
             {1, "2024-02", 50.00}, {1, "2024-03", 50.00}, {2, "2024-03", 100.00}, {4, "2024-05", 250.00}})
        encargos.push_back({{"CODIGOEMPRESA", 1},
                            {"CODIGOPATRIMONIOOBJCTB", reg},
                            {"CONTACTB", 1101},
                            {"DATAINICIAL", std::string(mes) + "-01"},
                            {"DATAFINAL", std::string(mes) + "-28"},
                            {"VALORENCARGO", valor}});
    db.Insert("PATRIMONIOENCCTB", encargos);
}

// The company is built once for the whole suite and dropped after the last test. The tests only
// read it, so their order does not matter.
class Depreciado : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db_ = std::make_unique<vael::testing::FixtureDb>();
        InsertCompany(*db_);
    }
    static void TearDownTestSuite() { db_.reset(); }
    static inline std::unique_ptr<vael::testing::FixtureDb> db_;
};

// Keeps the printed lines as "section|fields" but leaves out sections 1, 8 and 13: the page header
// and the two caption sections. That is why no expected list contains them.
Lines Body(const korm::TnrwReport& report) { return vael::testing::Lines(report.PageLog(), {1, 8, 13}); }

// emplace does not replace a key the caller already set. A case's own pDataInicial (say
// 01/03/2024) therefore wins, and the whole of 2024 is only the default. Each run also checks that
// no after-section handler is left installed.
Lines Listar(vael::testing::Params params) {
    params.emplace("pDataInicial", "01/01/2024");
    params.emplace("pDataFinal", "31/12/2024");
    auto report = PrepareReport(kNome, params);
    Imprimir<TVaelORPatrimonioDepreciado>(*report);
    EXPECT_EQ(report->OnAfterSection, nullptr);
    return Body(*report);
}

// The period caption that every run with the default 01/01/2024 to 31/12/2024 dates prints in its
// last line.
const std::string kPeriodo = "*** Total Período 01/01/2024 a 31/12/2024";

// Item 1 totals 120,00 + 60,00 = 180,00, because record 2 leaves. Matriz is 180,00 + 200,00 + 5,00
// = 385,00, and the period is 385,00 + 40,00 (Sul) = 425,00. Record 5, dated 31/12/2023, falls
// before the period.
TEST_F(Depreciado, AnalyticLineByLine) {
    // Share charged: the period's charges over the value (100 / 120, 250 / 200); quota value /
    // (100 / rate × 12), not rounded before formatting. Vazio's one record leaves: nothing of it.
    const Lines expected = {
        "12|Filial  0001  Matriz",
        "12|",
        "12|Conta Contábil: 1.1 - 1101  Maquinas",
        "12|",
        "9|1|0000000001|0|10/01/2024|Chap.:T-1 - Desc.:Torno",
        "12|",
        "10|1|10,00 %|120,00|20,00|0,00|100,00|83,33|1,00",
        "9|3|0000000001|2|01/03/2024|Chap.:T-1 - Desc.:Torno",
        "12|",
        "10|1|10,00 %|60,00|60,00|0,00|0,00|0,00|0,50",
        "11|*** Total Item 0000000001|180,00",
        "12|",
        "11|*** Total Conta Contábil  1.1 - 1101  Maquinas|180,00",
        "12|",
        "12|Conta Contábil: 1.2 - 1102  Veiculos",
        "12|",
        "9|4|0000000002|0|04/04/2024|Carro",  // an empty tag adds no "Chap.:"
        "12|",
        "10|1|20,00 %|200,00|0,00|0,00|250,00|125,00|3,33",
        "12|",
        "11|*** Total Conta Contábil  1.2 - 1102  Veiculos|200,00",
        "12|",
        "12|Conta Contábil: ",  // account 1103 has no chart row
        "12|",
        "9|7|0000000005|0|07/07/2024|Chap.:X-7 - Desc.:Sem conta",
        "12|",
        "10|1|10,00 %|5,00|5,00|0,00|0,00|0,00|0,04",
        "12|",
        "11|*** Total Conta Contábil  |5,00",
        "12|",
        "11|*** Total Filial  0001  Matriz|385,00",
        "12|Filial  0002  Sul",
        "12|",
        "12|Conta Contábil: 1.1 - 1101  Maquinas",
        "12|",
        "9|8|0000000006|0|05/05/2024|Sul",
        "12|",
        "10|1|10,00 %|40,00|40,00|0,00|0,00|0,00|0,33",
        "12|",
        "11|*** Total Conta Contábil  1.1 - 1101  Maquinas|40,00",
        // Page 1 (465 pt under the header and the captions) is full: the blank line is left
        // out and the establishment total opens page 2.
        "11|*** Total Filial  0002  Sul|40,00",
        "12|",
        "11|" + kPeriodo + "|425,00",
    };
    // pModelo "1" gives the analytic record and figure lines (sections 9 and 10). Only the start
    // date is passed, yet the closing caption still reads up to 31/12/2024.
    auto report = PrepareReport(kNome, {{"pModelo", "1"}, {"pDataInicial", "01/01/2024"}});
    Imprimir<TVaelORPatrimonioDepreciado>(*report);
    EXPECT_EQ(Body(*report), expected);
    // The Sul establishment total no longer fits on page 1, so the list runs to exactly two pages.
    EXPECT_EQ(report->PageLog().pageCount, 2);
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

// pModelo "0" prints one section-14 line per account, and only establishment 1 is selected. Item
// 1, the only item left with two records (1 and 3), keeps its "Total Item" line. The period total
// then equals Matriz's 385,00.
TEST_F(Depreciado, SyntheticOneEstablishmentKeepsItemTotals) {
    const Lines expected = {
        "12|",
        "14|*** Total Item 0000000001|180,00",
        "14|Conta Contábil: 1.1 - 1101  Maquinas|180,00",
        "12|",
        "14|Conta Contábil: 1.2 - 1102  Veiculos|200,00",
        "12|",
        "14|Conta Contábil: |5,00",
        "12|",
        "14|" + kPeriodo + "|385,00",
    };
    EXPECT_EQ(Listar({{"pModelo", "0"}, {"pCodigoEstab", "1"}}), expected);
}

// With account 1102, record 6 leaves (residual 300,00) and only record 4 is listed. From
// 01/03/2024, record 1 (acquired 10/01) is dropped, and record 2 is gone as before. Establishment
// 3's single record leaves, so it lists nothing.
TEST_F(Depreciado, AccountFilterPeriodAndCompanies) {
    struct Case {
        vael::testing::Params params;
        Lines records;
    };
    const Case cases[] = {
        {{{"pContaCTB", "1102"}}, {"4"}},
        {{{"pContaCTB", "1101,1103"}}, {"1", "3", "7", "8"}},
        {{{"pDataInicial", "01/03/2024"}}, {"3", "4", "7", "8"}},  // record 1 acquired before
        {{{"pCodigoEstab", "3"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.begin()->first + "=" + c.params.begin()->second);
        vael::testing::Params params = c.params;
        params["pModelo"] = "1";
        Lines records;
        for (const std::string& l : Listar(params))
            if (l.rfind("9|", 0) == 0) records.push_back(l.substr(2, l.find('|', 2) - 2));
        EXPECT_EQ(records, c.records);
    }
    // Company 2's period total is -10,00: not printed, and it does not reach company 3's.
    Lines periodos;
    // Collects only the period total lines from a synthetic run over companies 2 and 3. Exactly
    // one is expected, showing company 3's 7,00.
    for (const std::string& l : Listar({{"pCodigoEmpresa", "2-3"}, {"pModelo", "0"}}))
        if (l.find("*** Total Período") != std::string::npos) periodos.push_back(l);
    EXPECT_EQ(periodos, (Lines{"14|" + kPeriodo + "|7,00"}));
}

// The first header section shows "Página: 1" in cabFolha and "?" in cabLivro.
TEST_F(Depreciado, HeaderRefusalsAndAFailureHalfWay) {
    auto report = PrepareReport(kNome, {{"pDataInicial", "01/01/2024"}});
    Imprimir<TVaelORPatrimonioDepreciado>(*report);
    EXPECT_EQ(LabelText(report->PageLog().sections.front(), "cabFolha"), "Página: 1");
    EXPECT_EQ(LabelText(report->PageLog().sections.front(), "cabLivro"), "?");

    struct Case {
        vael::testing::Params params;
        std::string message;
        bool printed;
    };
    // An inverted period and account text that the interval parser rejects both raise before
    // anything prints. Company 9 raises only after company 3 has printed, so its page log is not
    // empty.
    const Case cases[] = {
        {{{"pDataInicial", "02/01/2024"}, {"pDataFinal", "01/01/2024"}},
         "A data inicial deve ser inferior a data final.",
         false},
        {{{"pContaCTB", "1102 or 1=1"}}, "Intervalo inválido: '1102 or 1=1'", false},
        {{{"pCodigoEmpresa", "3,9"}, {"pDataInicial", "01/01/2024"}}, "Empresa 9 não encontrada.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = PrepareReport(kNome, c.params);
        try {
            Imprimir<TVaelORPatrimonioDepreciado>(*r);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // Whichever way the run fails, the after-section handler must be cleared.
        EXPECT_EQ(r->PageLog().sections.empty(), !c.printed);
        EXPECT_EQ(r->OnAfterSection, nullptr);
    }
}

// Checks the registered class name, compares the plug-in's output line by line with a direct run
// of the class, and checks the version text.
TEST_F(Depreciado, PluginPrintsTheSameAsItsClass) {
    vael::testing::Plugin plugin(kNome);
    EXPECT_STREQ(plugin.Class()->name, "TVaelORPatrimonioDepreciado");
    auto viaPlugin = PrepareReport(kNome, {{"pDataInicial", "01/01/2024"}});
    plugin.Imprimir(*viaPlugin);
    auto direct = PrepareReport(kNome, {{"pDataInicial", "01/01/2024"}});
    Imprimir<TVaelORPatrimonioDepreciado>(*direct);
    EXPECT_EQ(Body(*viaPlugin), Body(*direct));
    korm::TnrwReport report;
    EXPECT_EQ(TVaelORPatrimonioDepreciado(&report).Versao(), "[versao: 1.1.28.0]");
}

}  // namespace
