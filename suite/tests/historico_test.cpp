// The allocation history of the asset objects (suite/HistoricoAlocacao.h) on one record built
// here, whose cost-centre share moves along a chain and partly back, on SQLite and PostgreSQL;
// every figure worked by hand.
//
// Record 1 of company 1, establishment 1: 1.000,00, 10 units, dated 2024-01-01, charged 10,00 a
// month from January to August 2024, partly written off on 2024-09-10. Cost-centre rows (what
// each kept after its own moves):
//   11  2024-01-01  4 units  400,00              (the row it began in)
//   12  2024-03-01  3 units  300,00  from 11     (6 units, 600,00 moved)
//   13  2024-05-01  2 units  200,00  from 12     (3 units, 300,00 moved)
//   11  2024-07-01  1 unit   100,00  from 13     (1 unit, 100,00 moved back)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/convert.h"
#include "suite/HistoricoAlocacao.h"
#include "testing/backends.h"
#include "testing/fixture_db.h"

namespace {

using vael::suite::TGrupoAlocacao;
using vael::suite::TParte;
using vael::testing::FixtureDb;
namespace historico = vael::suite::historico;

double Dia(const char* data) { return rtl::StrToDate(data).serial; }

class Historico : public vael::testing::BackendTest {
protected:
    void Fill(FixtureDb& db) override {
        db.Insert("PATRIMONIOOBJCTB", {{{"CODIGOEMPRESA", 1},
                                        {"CODIGOPATRIMONIOOBJCTB", 1},
                                        {"CODIGOESTAB", 1},
                                        {"CODIGOPATRIMONIOOBJ", 1},
                                        {"CONTACTB", 1101},
                                        {"DATALCTOPAT", "2024-01-01"},
                                        {"QUANTIDADE", 10},
                                        {"VALORPATRIMONIO", 1000.00},
                                        {"VALORENCARGOACUM", 0},
                                        {"BAIXADO", "0"}}});
        std::vector<vael::testing::Row> linhas;
        for (auto [codigo, orig, data, qtde, valor] :
             std::vector<std::tuple<int, int, const char*, int, double>>{{11, 0, "2024-01-01", 4, 400.00},
                                                                         {12, 11, "2024-03-01", 3, 300.00},
                                                                         {13, 12, "2024-05-01", 2, 200.00},
                                                                         {11, 13, "2024-07-01", 1, 100.00}}) {
            vael::testing::Row r = {{"CODIGOEMPRESA", 1},  {"CODIGOPATRIMONIOOBJCTB", 1}, {"CODIGOCENTROCUSTO", codigo},
                                    {"DATALCTOPAT", data}, {"QUANTIDADE", qtde},          {"VALORPATRIMONIO", valor}};
            if (orig) r.push_back({"CODIGOCENTROCUSTOORIG", orig});
            linhas.push_back(r);
        }
        db.Insert("PATRIMONIOOBJCCUSTO", linhas);
        std::vector<vael::testing::Row> encargos;
        for (int mes = 1; mes <= 8; ++mes)
            encargos.push_back({{"CODIGOEMPRESA", 1},
                                {"CODIGOPATRIMONIOOBJCTB", 1},
                                {"CONTACTB", 1101},
                                {"DATAINICIAL", "2024-0" + std::to_string(mes) + "-01"},
                                {"DATAFINAL", "2024-0" + std::to_string(mes) + "-28"},
                                {"VALORENCARGO", 10.00}});
        db.Insert("PATRIMONIOENCCTB", encargos);
        db.Insert("PATRIMONIOOBJBAIXA", {{{"CODIGOPATRIMONIOOBJBAIXA", 1},
                                          {"CODIGOEMPRESA", 1},
                                          {"CODIGOPATRIMONIOOBJCTB", 1},
                                          {"DATABAIXA", "2024-09-10"},
                                          {"VALORBAIXA", 100.00},
                                          {"TIPOBAIXA", 1},
                                          {"QUANTIDADEBAIXA", 1},
                                          {"BAIXAPARCIAL", "1"}}});
        const auto registros = historico::Ler(nullptr, TGrupoAlocacao::CentroCusto, 1, 1, rtl::StrToDate("31/12/2024"));
        ASSERT_EQ(registros.size(), 1u);
        r = registros.front();
    }

    vael::suite::TRegistroHistorico r;
};

// (code, cents, units) of each part.
std::vector<std::tuple<int, long long, int>> Resumo(const std::vector<TParte>& partes) {
    std::vector<std::tuple<int, long long, int>> out;
    for (const TParte& p : partes) out.emplace_back(p.codigo, p.valor, p.quantidade);
    return out;
}

TEST_P(Historico, EachRowHoldsWhatMovedOnFromItOnlyAfterTheDate) {
    struct Caso {
        const char* data;
        std::vector<std::tuple<int, long long, int>> porCodigo;
    };
    const Caso casos[] = {
        {"01/01/2024", {{11, 100000, 10}}},
        {"29/02/2024", {{11, 100000, 10}}},
        {"01/03/2024", {{11, 40000, 4}, {12, 60000, 6}}},
        {"01/06/2024", {{11, 40000, 4}, {12, 30000, 3}, {13, 30000, 3}}},
        // Back in 11: its two rows make one part.
        {"01/08/2024", {{11, 50000, 5}, {12, 30000, 3}, {13, 20000, 2}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(Resumo(historico::PorCodigo(historico::EmVigor(r, Dia(c.data)))), c.porCodigo);
    }
    EXPECT_TRUE(historico::EmVigor(r, Dia("31/12/2023")).empty());
}

TEST_P(Historico, MovesInDateOrderWithWhatTheOriginHeldBefore) {
    const auto movs = historico::Movimentacoes(r);
    ASSERT_EQ(movs.size(), 3u);
    struct Esperado {
        const char* data;
        int de, para;  // codes
        long long valor, antes;
        int quantidade, quantidadeAntes;
    };
    const Esperado esperados[] = {{"01/03/2024", 11, 12, 60000, 100000, 6, 10},
                                  {"01/05/2024", 12, 13, 30000, 60000, 3, 6},
                                  {"01/07/2024", 13, 11, 10000, 30000, 1, 3}};
    for (std::size_t i = 0; i < movs.size(); ++i) {
        const auto& m = movs[i];
        const Esperado& e = esperados[i];
        SCOPED_TRACE(e.data);
        EXPECT_EQ(m.data, Dia(e.data));
        EXPECT_EQ(r.alocacoes[m.de].codigo, e.de);
        EXPECT_EQ(r.alocacoes[m.para].codigo, e.para);
        EXPECT_EQ(m.valor, e.valor);
        EXPECT_EQ(m.valorAntes, e.antes);
        EXPECT_EQ(m.quantidade, e.quantidade);
        EXPECT_EQ(m.quantidadeAntes, e.quantidadeAntes);
    }
}

TEST_P(Historico, BalancesAtTheEndShareValueAndChargesByWhatEachHeld) {
    // At 01/08: 500 / 300 / 200 of 1.000,00; charges Jan-Aug 80,00 and Jul-Aug 20,00 alike.
    const auto saldos = historico::SaldosEmVigor(r, Dia("01/07/2024"), Dia("01/08/2024"));
    ASSERT_EQ(saldos.size(), 3u);
    const long long esperado[3][5] = {{11, 50000, 5, 4000, 1000}, {12, 30000, 3, 2400, 600}, {13, 20000, 2, 1600, 400}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(saldos[i].codigo, esperado[i][0]);
        EXPECT_EQ(saldos[i].valor, esperado[i][1]);
        EXPECT_EQ(saldos[i].quantidade, esperado[i][2]);
        EXPECT_EQ(saldos[i].encargos, esperado[i][3]);
        EXPECT_EQ(saldos[i].encargosPeriodo, esperado[i][4]);
    }
    EXPECT_TRUE(historico::Vivo(r, Dia("09/09/2024")));
    EXPECT_TRUE(historico::Vivo(r, Dia("10/09/2024")));  // a partial write-off leaves 900,00 held
    // After it the record holds what the ledger carries: 1.000,00 less 100,00, one unit fewer, and
    // all of its eight months (80,00): a partial write-off carries no charges out.
    long long valor = 0, encargos = 0, quantidade = 0;
    for (const auto& s : historico::SaldosEmVigor(r, Dia("01/09/2024"), Dia("10/09/2024"))) {
        valor += s.valor;
        encargos += s.encargos;
        quantidade += s.quantidade;
    }
    EXPECT_EQ(valor, 90000);
    EXPECT_EQ(encargos, 8000);
    EXPECT_EQ(quantidade, 9);
    EXPECT_FALSE(historico::Vivo(r, Dia("31/12/2023")));  // not dated yet
}

INSTANTIATE_TEST_SUITE_P(Backends, Historico, vael::testing::AllBackends(), vael::testing::BackendName);

TEST(HistoricoRepartir, SharesAddUpToTheTotalToTheCent) {
    auto partes = [](std::vector<std::pair<long long, int>> pesos) {
        std::vector<TParte> p;
        for (auto [valor, qtde] : pesos) p.push_back({0, 0, valor, qtde});
        return p;
    };
    struct Caso {
        long long total;
        std::vector<TParte> partes;
        std::vector<std::int64_t> cotas;
    };
    const Caso casos[] = {
        {100, partes({{1, 0}, {1, 0}, {1, 0}}), {34, 33, 33}},      // the spare cent to the first on a tie
        {-100, partes({{1, 0}, {1, 0}, {1, 0}}), {-33, -33, -34}},  // floors of -33,33 give back two cents
        {1000, partes({{60000, 0}, {40000, 0}}), {600, 400}},
        {10, partes({{0, 1}, {0, 3}}), {3, 7}},  // no value: by quantity
        {5, partes({{0, 0}, {0, 0}}), {5, 0}},   // nothing at all: the first takes it
        {7, {}, {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(historico::Repartir(c.total, c.partes), c.cotas) << c.total;
}

}  // namespace
