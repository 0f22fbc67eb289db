// The asset-object ledger on the company of tests/historico_fixture.h (reports/asset-objects),
// whose records change cost centre and location, consolidated, 01/04/2024 to 30/06/2024. Every
// figure worked by hand from the fixture; the same text on SQLite and PostgreSQL.
//
// A move takes out of the origin the moved share of what it holds, value and charges alike, and
// the destination takes it in; brought-in charges start where the record began; a month's charge
// and a write-off are shared by the rows in force at their date.
//   R1: centre 11 holds 1.200,00 and 120 + 4 months = 160,00 of charges until 15/05, when all of
//       it goes to 12; May and June (10,00 each) are 12's.
//   R2: location 21 holds 900,00 and February's 9,00 until 20/03, when a third (300,00 and 3,00)
//       goes to 22; from March its 9,00 a month goes 6,00 / 3,00.
//   R3: 1.000,00 and 50,00 brought in, in centre 11; 250,00 sold on 10/02 leaves 750,00; on 20/04
//       half of its rows' value moves to 13, so half of 750,00 and of 80,00 of charges goes
//       (375,00 and 40,00); from April its 10,00 a month goes 5,00 / 5,00.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "VaelORRazao.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"
#include "tests/historico_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using vael::testing::FixtureDb;
using vael::VaelORRazao::TVaelORRazao;

class RazaoHistorico : public historico_test::Backends {
protected:
    Lines Razao(int tipo, const std::string& codigos = "") {
        auto report = vael::testing::PrepareReport("VaelORRazao", {{"pCodigoEmpresa", "1"},
                                                                   {"pCodigo", codigos},
                                                                   {"pTipo", std::to_string(tipo)},
                                                                   {"pImpRelCadaFilial", "0"},
                                                                   {"pDataInicial", "01/04/2024"},
                                                                   {"pDataFinal", "30/06/2024"}});
        vael::testing::Imprimir<TVaelORRazao>(*report);
        return vael::testing::Lines(report->PageLog(), {1, 8});
    }
};

// Cents of a printed balance ("1.234,50", "10,00 D").
long long Centavos(std::string s) {
    const bool debito = s.size() > 2 && s.compare(s.size() - 2, 2, " D") == 0;
    std::string digitos;
    for (char c : s)
        if (c >= '0' && c <= '9') digitos += c;
    const long long v = std::stoll(digitos);
    return debito ? -v : v;
}

// Per group heading (section 9), the opening and the closing balance of the value block and of
// the charges block.
struct TSaldos {
    long long valorInicial = 0, valorFinal = 0, encargoInicial = 0, encargoFinal = 0;
    friend bool operator==(const TSaldos&, const TSaldos&) = default;
};
std::map<std::string, TSaldos> SaldosPorGrupo(const Lines& linhas) {
    std::map<std::string, TSaldos> saldos;
    std::string grupo;
    bool encargos = false;
    for (const auto& l : linhas) {
        if (l.rfind("9|", 0) == 0) {
            grupo = l.substr(2, l.find(' ') - 2);
            encargos = false;
        } else if (l == "12|Encargos") {
            encargos = true;
        } else if (l.rfind("10|", 0) == 0) {
            const long long saldo = Centavos(l.substr(l.rfind('|') + 1));
            TSaldos& s = saldos[grupo];
            const bool abertura = l.find("|Saldo Anterior|") != std::string::npos;
            (encargos ? (abertura ? s.encargoInicial : s.encargoFinal) : (abertura ? s.valorInicial : s.valorFinal)) =
                saldo;
            if (abertura) (encargos ? s.encargoFinal : s.valorFinal) = saldo;
        }
    }
    return saldos;
}

TEST_P(RazaoHistorico, EveryGroupingAddsUpToTheAccountsAtTheStartAndTheEnd) {
    struct Caso {
        int tipo;
        std::map<std::string, TSaldos> esperado;  // code -> value and charges, opening and closing
    };
    const Caso casos[] = {
        // 1101: R1 and R2; 1102: R3 less the unit sold.
        {1, {{"1101", {210000, 210000, 16800, 22500}}, {"1102", {75000, 75000, 8000, 11000}}}},
        {2, {{"11", {285000, 127500, 24800, 10000}}, {"12", {0, 120000, 0, 18000}}, {"13", {0, 37500, 0, 5500}}}},
        {3, {{"21", {255000, 255000, 24200, 32000}}, {"22", {30000, 30000, 600, 1500}}}},
    };
    TSaldos porConta;
    for (const Caso& c : casos) {
        SCOPED_TRACE("tipo " + std::to_string(c.tipo));
        const auto saldos = SaldosPorGrupo(Razao(c.tipo));
        EXPECT_EQ(saldos, c.esperado);
        TSaldos soma;
        for (const auto& [codigo, s] : saldos) {
            soma.valorInicial += s.valorInicial;
            soma.valorFinal += s.valorFinal;
            soma.encargoInicial += s.encargoInicial;
            soma.encargoFinal += s.encargoFinal;
        }
        if (c.tipo == 1) porConta = soma;
        // Value, charges and so residual: the same company totals in every grouping.
        EXPECT_EQ(soma, porConta);
        EXPECT_EQ(soma.valorInicial - soma.encargoInicial, 285000 - 24800);
        EXPECT_EQ(soma.valorFinal - soma.encargoFinal, 285000 - 33500);
    }
}

TEST_P(RazaoHistorico, EachMoveShowsOnBothSidesWithItsValueAndItsCharges) {
    const Lines esperado = {
        "9|11 - 01  Fabrica",
        "10|01/04/2024|Saldo Anterior|||2.850,00",
        "10|20/04/2024|Saidas por Trasferência||375,00 D|2.475,00",
        "10|15/05/2024|Saidas por Trasferência||1.200,00 D|1.275,00",
        "12|Encargos",
        "10|01/04/2024|Saldo Anterior|||248,00",
        "10|20/04/2024|Saidas por Trasferência||40,00 D|208,00",
        "10|15/05/2024|Saidas por Trasferência||160,00 D|48,00",
        "10|30/04/2024|Encargos no Período||24,00|72,00",
        "10|31/05/2024|Encargos no Período||14,00|86,00",
        "10|30/06/2024|Encargos no Período||14,00|100,00",
        "9|12 - 02  Escritorio",
        "10|01/04/2024|Saldo Anterior|||0,00",
        "10|15/05/2024|Entradas por Transferência||1.200,00|1.200,00",
        "12|Encargos",
        "10|01/04/2024|Saldo Anterior|||0,00",
        "10|15/05/2024|Entradas por Transferência||160,00|160,00",
        "10|31/05/2024|Encargos no Período||10,00|170,00",
        "10|30/06/2024|Encargos no Período||10,00|180,00",
        "9|13 - 03  Oficina",
        "10|01/04/2024|Saldo Anterior|||0,00",
        "10|20/04/2024|Entradas por Transferência||375,00|375,00",
        "12|Encargos",
        "10|01/04/2024|Saldo Anterior|||0,00",
        "10|20/04/2024|Entradas por Transferência||40,00|40,00",
        "10|30/04/2024|Encargos no Período||5,00|45,00",
        "10|31/05/2024|Encargos no Período||5,00|50,00",
        "10|30/06/2024|Encargos no Período||5,00|55,00",
    };
    EXPECT_EQ(Razao(2), esperado);
}

TEST_P(RazaoHistorico, TheCodeIntervalKeepsItsCodesWithTheirTransfers) {
    // Codes given out of order and as a range: centre 12 is left out, 11 and 13 keep their lines.
    for (const char* codigos : {"13;11", "13,11-11"}) {
        SCOPED_TRACE(codigos);
        const auto saldos = SaldosPorGrupo(Razao(2, codigos));
        EXPECT_EQ(saldos, (std::map<std::string, TSaldos>{{"11", {285000, 127500, 24800, 10000}},
                                                          {"13", {0, 37500, 0, 5500}}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RazaoHistorico, vael::testing::AllBackends(), vael::testing::BackendName);

}  // namespace
