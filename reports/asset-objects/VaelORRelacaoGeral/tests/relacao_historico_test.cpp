// The general relation on the company of tests/historico_fixture.h, whose records change cost
// centre and location: at the period's start (a run ending 31/03/2024) and end (30/06/2024) each
// live record is counted once, in the codes that held it then, with all of its charges, so the
// lists by cost centre and by location add up to the list by account. Expected figures worked by
// hand from the fixture; the same text on SQLite and PostgreSQL.
//
// At 31/03: R1 1.200,00, charges 120 + 3 months = 150 (30 in the period); R2 900,00, charges 2
// months = 18 (18); R2's 300,00 moved to location 22 on 20/03, so its charges go 2:1 there.
// At 30/06: R1 charges 180 (30 in the period), now in cost centre 12; R2 charges 45 (27), 2:1
// over locations 21 and 22.
// R3 sold one of its four units (250,00, a partial write-off) on 10/02: it stays, as the ledger
// carries it, with 750,00 of value and all of its charges (a partial write-off carries none
// out): 50 + 3 months = 80 (30) at 31/03, in centre 11 and location 21; 50 + 6 = 110 (30) at
// 30/06. On 20/04 half of its rows moved to centre 13, taking half of 750,00 and of 80,00; from
// April its 10,00 a month goes 5,00 / 5,00: centres 11 and 13 hold 375,00 and 55,00 each (15,00
// in the period). Units: the sold one is taken from the first of the equal shares.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "dataaccess/datamodule.h"
#include "runtime/convert.h"
#include "runtime/format.h"

#include "VaelORRelacaoGeral.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"
#include "tests/historico_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using vael::testing::FixtureDb;
using vael::VaelORRelacaoGeral::TVaelORRelacaoGeral;

class RelacaoHistorico : public historico_test::Backends {
protected:
    Lines Listar(int tipo, int modelo, const std::string& inicio, const std::string& fim) {
        auto report = vael::testing::PrepareReport("VaelORRelacaoGeral", {{"pCodigoEmpresa", "1"},
                                                                          {"pCodigoEstab", "1"},
                                                                          {"pTipo", std::to_string(tipo)},
                                                                          {"pModelo", std::to_string(modelo)},
                                                                          {"pDataInicial", inicio},
                                                                          {"pDataFinal", fim}});
        vael::testing::Imprimir<TVaelORRelacaoGeral>(*report);
        return vael::testing::Lines(report->PageLog(), {1, 8, 13});
    }
};

const std::string kInicio = "*** Total Período 01/01/2024 a 31/03/2024";
const std::string kFim = "*** Total Período 01/04/2024 a 30/06/2024";

TEST_P(RelacaoHistorico, SyntheticListsByEveryGroupingAddUpToTheAccounts) {
    struct Caso {
        int tipo;
        const char* inicio;
        const char* fim;
        Lines esperado;
    };
    const Caso casos[] = {
        {1,
         "01/01/2024",
         "31/03/2024",
         {"14|1.1 - Maquinas|2.100,00|168,00|1.932,00|48,00", "12|", "14|1.2 - Veiculos|750,00|80,00|670,00|30,00",
          "12|", "14|" + kInicio + "|2.850,00|248,00|2.602,00|78,00"}},
        // R1 moves to centre 12 only on 15/05: at 31/03 it is listed under 11 alone.
        {2,
         "01/01/2024",
         "31/03/2024",
         {"14|01 - Fabrica|2.850,00|248,00|2.602,00|78,00", "12|",
          "14|" + kInicio + "|2.850,00|248,00|2.602,00|78,00"}},
        {3,
         "01/01/2024",
         "31/03/2024",
         {"14|A - Galpao|2.550,00|242,00|2.308,00|72,00", "12|", "14|B - Sala|300,00|6,00|294,00|6,00", "12|",
          "14|" + kInicio + "|2.850,00|248,00|2.602,00|78,00"}},
        {1,
         "01/04/2024",
         "30/06/2024",
         {"14|1.1 - Maquinas|2.100,00|225,00|1.875,00|57,00", "12|", "14|1.2 - Veiculos|750,00|110,00|640,00|30,00",
          "12|", "14|" + kFim + "|2.850,00|335,00|2.515,00|87,00"}},
        // R1 moved whole: once, in centre 12, with the charges it had in 11 and brought in.
        {2,
         "01/04/2024",
         "30/06/2024",
         {"14|01 - Fabrica|1.275,00|100,00|1.175,00|42,00", "12|", "14|02 - Escritorio|1.200,00|180,00|1.020,00|30,00",
          "12|", "14|03 - Oficina|375,00|55,00|320,00|15,00", "12|", "14|" + kFim + "|2.850,00|335,00|2.515,00|87,00"}},
        {3,
         "01/04/2024",
         "30/06/2024",
         {"14|A - Galpao|2.550,00|320,00|2.230,00|78,00", "12|", "14|B - Sala|300,00|15,00|285,00|9,00", "12|",
          "14|" + kFim + "|2.850,00|335,00|2.515,00|87,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("tipo " + std::to_string(c.tipo) + " até " + c.fim);
        EXPECT_EQ(Listar(c.tipo, 0, c.inicio, c.fim), c.esperado);
    }
}

TEST_P(RelacaoHistorico, AnalyticListsEachLiveRecordOnceWithItsShares) {
    // Percentages are charges / value; quotas value / (100 / 10 × 12).
    const Lines porCentro = {
        "12|",
        "12|Centro de Custo: 01 - Fabrica",
        "12|",
        "9|2|0000000002|0|01/02/2024|Bem 2",
        "10|3|10,00 %|900,00|45,00|855,00|27,00|5,00|7,50",
        "12|",
        "9|3|0000000003|0|01/06/2023|Bem 3",
        "10|1|10,00 %|375,00|55,00|320,00|15,00|14,67|3,13",
        "12|",
        "11|*** Total Centro de Custo 0000000011|1.275,00|100,00|1.175,00|42,00",
        "12|",
        "12|Centro de Custo: 02 - Escritorio",
        "12|",
        "9|1|0000000001|0|10/01/2024|Bem 1",
        "10|2|10,00 %|1.200,00|180,00|1.020,00|30,00|15,00|10,00",
        "12|",
        "11|*** Total Centro de Custo 0000000012|1.200,00|180,00|1.020,00|30,00",
        "12|",
        "12|Centro de Custo: 03 - Oficina",
        "12|",
        "9|3|0000000003|0|01/06/2023|Bem 3",
        "10|2|10,00 %|375,00|55,00|320,00|15,00|14,67|3,13",
        "12|",
        "11|*** Total Centro de Custo 0000000013|375,00|55,00|320,00|15,00",
        "12|",
        "11|" + kFim + "|2.850,00|335,00|2.515,00|87,00",
    };
    EXPECT_EQ(Listar(2, 1, "01/04/2024", "30/06/2024"), porCentro);

    // R2 moved one of its three units: two lines, its value, quantity and charges split 2:1.
    const Lines porLocal = {
        "12|",
        "12|Local Físico: A - Galpao",
        "12|",
        "9|1|0000000001|0|10/01/2024|Bem 1",
        "10|2|10,00 %|1.200,00|180,00|1.020,00|30,00|15,00|10,00",
        "12|",
        "9|2|0000000002|0|01/02/2024|Bem 2",
        "10|2|10,00 %|600,00|30,00|570,00|18,00|5,00|5,00",
        "12|",
        "9|3|0000000003|0|01/06/2023|Bem 3",
        "10|3|10,00 %|750,00|110,00|640,00|30,00|14,67|6,25",
        "12|",
        "11|*** Total Local Físico 0000000021|2.550,00|320,00|2.230,00|78,00",
        "12|",
        "12|Local Físico: B - Sala",
        "12|",
        "9|2|0000000002|0|01/02/2024|Bem 2",
        "10|1|10,00 %|300,00|15,00|285,00|9,00|5,00|2,50",
        "12|",
        "11|*** Total Local Físico 0000000022|300,00|15,00|285,00|9,00",
        "12|",
        "11|" + kFim + "|2.850,00|335,00|2.515,00|87,00",
    };
    EXPECT_EQ(Listar(3, 1, "01/04/2024", "30/06/2024"), porLocal);

    // At the start R1 is still in centre 11: centre 12, whose row begins after, lists nothing.
    const Lines inicio = Listar(2, 1, "01/01/2024", "31/03/2024");
    EXPECT_EQ(inicio.back(), "11|" + kInicio + "|2.850,00|248,00|2.602,00|78,00");
    for (const auto& l : inicio) EXPECT_EQ(l.find("Escritorio"), std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(Backends, RelacaoHistorico, vael::testing::AllBackends(), vael::testing::BackendName);

// The company above plus a record sold whole and a partial sale after a move, around the ends:
//   R4 1101, 10/01/2024, 2 units, 600,00, nothing brought in, 6,00 a month (01..06/2024), centre
//      11, location 22; sold whole on 15/05/2024.
//   R2 sells 150,00 (one unit) on 10/06/2024, shared by its locations' values: 100,00 from 21,
//      50,00 from 22.
// By account, by hand (value | charges | residual | the period's charges):
//   30/04 (April): R1 1.200 | 160 | 10; R2 900 | 27 | 9; R4 600 | 24 | 6 (sold only after);
//                  R3 750 | 90 | 10.  Total 3.450,00 | 301,00 | 3.149,00 | 35,00.
//   31/05 (May):   R4 gone; R1 1.200 | 170 | 10; R2 900 | 36 | 9; R3 750 | 100 | 10.
//                  Total 2.850,00 | 306,00 | 2.544,00 | 29,00.
//   30/06 (Apr-Jun): R1 1.200 | 180 | 30; R2 750 | 45 | 27; R3 750 | 110 | 30.
//                  Total 2.700,00 | 335,00 | 2.365,00 | 87,00.
class RelacaoBaixas : public historico_test::Backends {
protected:
    void Fill(FixtureDb& db) override {
        historico_test::InsertEmpresa(db);
        db.Insert("PATRIMONIOOBJ", {{{"CODIGOEMPRESA", 1},
                                     {"CODIGOPATRIMONIOOBJ", 4},
                                     {"DESCRPATRIMONIO", "Bem 4"},
                                     {"DATALCTOPAT", "2024-01-10"},
                                     {"VALORPATRIMONIO", 600.00},
                                     {"QUANTIDADE", 2}}});
        db.Insert("PATRIMONIOOBJCTB", {{{"CODIGOEMPRESA", 1},
                                        {"CODIGOPATRIMONIOOBJCTB", 4},
                                        {"CODIGOESTAB", 1},
                                        {"CODIGOPATRIMONIOOBJ", 4},
                                        {"CONTACTB", 1101},
                                        {"NUMEROITEM", 4},
                                        {"NUMEROADICAO", 0},
                                        {"DATALCTOPAT", "2024-01-10"},
                                        {"QUANTIDADE", 2},
                                        {"VALORPATRIMONIO", 600.00},
                                        {"VALORENCARGOACUM", 0.00},
                                        {"PERCENTENCARGO", 10},
                                        {"BAIXADO", "0"},
                                        {"TIPOENTRADA", 0}}});
        db.Insert("PATRIMONIOOBJCCUSTO", {{{"CODIGOEMPRESA", 1},
                                           {"CODIGOPATRIMONIOOBJCTB", 4},
                                           {"CODIGOCENTROCUSTO", 11},
                                           {"DATALCTOPAT", "2024-01-10"},
                                           {"QUANTIDADE", 2},
                                           {"VALORPATRIMONIO", 600.00}}});
        db.Insert("PATRIMONIOOBJLFISICO", {{{"CODIGOEMPRESA", 1},
                                            {"CODIGOPATRIMONIOOBJCTB", 4},
                                            {"CODIGOLOCALFISICO", 22},
                                            {"DATALCTOPAT", "2024-01-10"},
                                            {"QUANTIDADE", 2},
                                            {"VALORPATRIMONIO", 600.00}}});
        const char* const fimDoMes[] = {"", "31", "29", "31", "30", "31", "30"};
        std::vector<vael::testing::Row> encargos;
        for (int mes = 1; mes <= 6; ++mes) {
            const std::string m = "2024-0" + std::to_string(mes) + "-";
            encargos.push_back({{"CODIGOEMPRESA", 1},
                                {"CODIGOPATRIMONIOOBJCTB", 4},
                                {"CONTACTB", 1101},
                                {"DATAINICIAL", m + "01"},
                                {"DATAFINAL", m + fimDoMes[mes]},
                                {"VALORENCARGO", 6.00}});
        }
        db.Insert("PATRIMONIOENCCTB", encargos);
        db.Insert("PATRIMONIOOBJBAIXA", {{{"CODIGOPATRIMONIOOBJBAIXA", 2},
                                          {"CODIGOEMPRESA", 1},
                                          {"CODIGOPATRIMONIOOBJCTB", 4},
                                          {"DATABAIXA", "2024-05-15"},
                                          {"VALORBAIXA", 600.00},
                                          {"TIPOBAIXA", 1},
                                          {"QUANTIDADEBAIXA", 2},
                                          {"BAIXAPARCIAL", "0"}},
                                         {{"CODIGOPATRIMONIOOBJBAIXA", 3},
                                          {"CODIGOEMPRESA", 1},
                                          {"CODIGOPATRIMONIOOBJCTB", 2},
                                          {"DATABAIXA", "2024-06-10"},
                                          {"VALORBAIXA", 150.00},
                                          {"TIPOBAIXA", 1},
                                          {"QUANTIDADEBAIXA", 1},
                                          {"BAIXAPARCIAL", "1"}}});
    }

    // The synthetic relation's lines of codes and its period total: "name" -> value|charges.
    std::map<std::string, std::string> Relacao(int tipo, const std::string& inicio, const std::string& fim,
                                               std::string& total) {
        auto report = vael::testing::PrepareReport("VaelORRelacaoGeral", {{"pCodigoEmpresa", "1"},
                                                                          {"pCodigoEstab", "1"},
                                                                          {"pTipo", std::to_string(tipo)},
                                                                          {"pModelo", "0"},
                                                                          {"pDataInicial", inicio},
                                                                          {"pDataFinal", fim}});
        vael::testing::Imprimir<TVaelORRelacaoGeral>(*report);
        std::map<std::string, std::string> linhas;
        for (const auto& l : vael::testing::Lines(report->PageLog(), {13})) {
            // 14|name|value|charges|residual|period
            std::vector<std::string> c;
            for (std::size_t a = 0, b; a != std::string::npos; a = b == std::string::npos ? b : b + 1) {
                b = l.find('|', a);
                c.push_back(l.substr(a, b == std::string::npos ? b : b - a));
            }
            if (c.size() < 6 || c[0] != "14") continue;
            if (c[1].rfind("*** Total", 0) == 0)
                total = c[2] + "|" + c[3] + "|" + c[4] + "|" + c[5];
            else
                linhas[c[1]] = c[2] + "|" + c[3];
        }
        return linhas;
    }

    // The object ledger's closing balances per code at `fim`: "classif - descr" -> value|charges.
    std::map<std::string, std::string> Razao(int tipo, const std::string& fim) {
        static const char* const modulos[] = {"", "TVaelDPGerarRazaoContaCtb", "TVaelDPGerarRazaoCentroCusto",
                                              "TVaelDPGerarRazaoLocalFisico"};
        static const char* const codigos[] = {"", "pContaCtb", "pCentroCusto", "pLocalFisico"};
        auto dm = korm::CriarDMNovo(modulos[tipo]);
        korm::TnDMParams& p = dm->Params();
        p.Param("pDataInicial").SetAsDate(rtl::StrToDate("01/01/2024"));
        p.Param("pDataFinal").SetAsDate(rtl::StrToDate(fim));
        p.Param(codigos[tipo]).SetAsString("");
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        dm->ExecutarConsulta();
        korm::TnClientDataSet& d = dm->Componente("nClientDataSet");
        std::map<std::string, std::pair<long long, long long>> saldos;
        korm::TField &classif = d.FieldByName("Classificacao"), &descr = d.FieldByName("Descricao"),
                     &origem = d.FieldByName("Origem"), &tipoF = d.FieldByName("Tipo"), &valor = d.FieldByName("Valor");
        for (d.First(); !d.Eof(); d.Next()) {
            // Openings come signed; write-offs (4), transfers out (5) and charges carried out (8) go out.
            const int t = tipoF.AsInteger();
            const long long v = std::llround(valor.AsFloat() * 100) * (t == 4 || t == 5 || t == 8 ? -1 : 1);
            auto& s = saldos[classif.AsString() + " - " + descr.AsString()];
            (origem.AsInteger() == 1 ? s.first : s.second) += v;
        }
        std::map<std::string, std::string> linhas;
        for (const auto& [nome, s] : saldos)
            if (s.first != 0 || s.second != 0)
                linhas[nome] = rtl::FormatFloat("#,##0.00", s.first / 100.0) + "|" +
                               rtl::FormatFloat("#,##0.00", s.second / 100.0);
        return linhas;
    }
};

TEST_P(RelacaoBaixas, EveryGroupingEqualsTheLedgersClosingAcrossWriteOffs) {
    struct Caso {
        const char* inicio;
        const char* fim;
        const char* total;  // by hand, above
    };
    const Caso casos[] = {
        {"01/04/2024", "30/04/2024", "3.450,00|301,00|3.149,00|35,00"},
        {"01/05/2024", "31/05/2024", "2.850,00|306,00|2.544,00|29,00"},
        {"01/04/2024", "30/06/2024", "2.700,00|335,00|2.365,00|87,00"},
    };
    for (const Caso& c : casos)
        for (int tipo : {1, 2, 3}) {
            SCOPED_TRACE("tipo " + std::to_string(tipo) + " até " + c.fim);
            std::string total;
            EXPECT_EQ(Relacao(tipo, c.inicio, c.fim, total), Razao(tipo, c.fim));
            EXPECT_EQ(total, c.total);
        }
}

INSTANTIATE_TEST_SUITE_P(Backends, RelacaoBaixas, vael::testing::AllBackends(), vael::testing::BackendName);

}  // namespace
