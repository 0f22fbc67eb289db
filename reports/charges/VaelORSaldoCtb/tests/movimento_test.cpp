// The four charge and balance reports month by month over a quarter with a transfer, an
// agglutination and an asset bought and not charged yet (company 3 of
// suite/tests/encargos_fixture.h). For each month and account, what each report prints obeys
// previous closing + the month's charges - what left + what came in = closing, with the
// movements worked by hand from the fixture's rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../../../suite/tests/encargos_fixture.h"
#include "VaelORSaldoCtb.h"
#include "dataaccess/execucao.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace {

using vael::testing::PrepareReport;


// Account code -> the named columns in cents, over the analytic lines (RTipo empty) of section 9.
std::map<int, std::vector<long long>> PorConta(const korm::TPageLog& log, const std::vector<std::string>& colunas) {
    std::map<int, std::vector<long long>> out;
    for (const auto& s : log.sections) {
        if (s.section != 9 || !vael::testing::LabelText(s, "RTipo").empty()) continue;
        std::vector<long long> v;
        for (const auto& c : colunas) v.push_back(vael::testing::Cents(vael::testing::LabelText(s, c)));
        out[std::stoi(vael::testing::LabelText(s, "RCodigo"))] = v;
    }
    return out;
}

struct Mes {
    int mes;
    const char *inicio, *fim;
};

// Per account (cents): the month's charges (type 1), what left (transfer out, agglutinated
// components), what came in (transfer in, the agglutination's opening), the closing, and the
// acquisition value at the month's end where the account has charges. 1202 has no movement
// before March, so no report lists it then.
struct Conta {
    long long encargos, saiu, entrou, fechamento, aquisicao;
};
const std::map<int, std::map<int, Conta>> kMovimento = {
    {1, {{1201, {1000, 0, 0, 1000, 120000}}, {1203, {800, 0, 0, 800, 80000}}}},
    {2, {{1201, {1000, 0, 0, 2000, 120000}}, {1203, {800, 0, 0, 1600, 80000}}}},
    // 1201: 5,00 then out 25,00 with the transfer (its allocation closed on 14/03: no acquisition);
    // 1202: item 34's opening of 21,00 + 1,00, 800,00 (item 35 at Filial has no charge yet);
    // 1203: 2,00 + 3,00 at Matriz and 6,00 at Filial, out 8,00 + 13,00, in 25,00; the Torno's
    // 1.200,00 at Filial.
    {3,
     {{1201, {500, 2500, 0, 0, 0}},
      {1202, {100, 0, 2100, 2200, 80000}},
      {1203, {1100, 2100, 2500, 3100, 120000}}}},
};

TEST(MovimentoDoMes, PreviousClosingPlusMovementIsTheClosingInTheFourReports) {
    vael::testing::encargos::EncargosDb db;
    vael::testing::encargos::InserirEmpresaMovimento(db);
    vael::testing::Plugin pluginBem("VaelOREncargosBem");
    vael::testing::Plugin pluginConta("VaelOREncargosContaContabil");
    vael::testing::Plugin pluginPlano("VaelORSaldoPlanoCtb");
    vael::testing::Plugin pluginSaldo("VaelORSaldoCtb");
    const Mes meses[] = {{1, "01/01/2024", "31/01/2024"}, {2, "01/02/2024", "29/02/2024"},
                         {3, "01/03/2024", "31/03/2024"}};
    std::map<int, long long> fechamentoAnterior;
    for (const Mes& m : meses) {
        auto bem = PrepareReport("VaelOREncargosBem",
                                 {{"pCodigoEmpresa", "3"}, {"pDataInicial", m.inicio}, {"pTipoAlocacao", "1"}});
        pluginBem.Imprimir(*bem);
        auto conta = PrepareReport("VaelOREncargosContaContabil",
                                   {{"pCodigoEmpresa", "3"}, {"pDataInicial", m.inicio}, {"pDataFinal", m.fim}});
        pluginConta.Imprimir(*conta);
        auto plano = PrepareReport("VaelORSaldoPlanoCtb",
                                   {{"pCodigoEmpresa", "3"}, {"pDataInicial", m.inicio}, {"pDataFinal", m.fim}});
        pluginPlano.Imprimir(*plano);
        auto saldo = PrepareReport("VaelORSaldoCtb", {{"pCodigoEmpresa", "3"}, {"pDataFinal", m.fim}});
        pluginSaldo.Imprimir(*saldo);

        // Encargos do mês, closing | previous, movement | closing, acquisition | acquisition, closing.
        const auto linhasBem = PorConta(bem->PageLog(), {"RTotalAnterior", "RTotalPeriodo"});
        const auto linhasConta = PorConta(conta->PageLog(), {"RTotalAnterior", "RTotalPeriodo"});
        const auto linhasPlano = PorConta(plano->PageLog(), {"RValorEncargo", "RValorAquisicao"});
        const auto linhasSaldo = PorConta(saldo->PageLog(), {"RValorAquisicao", "RTotalPeriodo"});
        const auto& esperado = kMovimento.at(m.mes);
        for (const auto* linhas : {&linhasBem, &linhasConta, &linhasPlano, &linhasSaldo})
            EXPECT_EQ(linhas->size(), esperado.size()) << m.mes;
        for (const auto& [codigo, c] : esperado) {
            SCOPED_TRACE(std::to_string(m.mes) + "/" + std::to_string(codigo));
            const long long anterior = fechamentoAnterior[codigo];
            ASSERT_EQ(anterior + c.encargos - c.saiu + c.entrou, c.fechamento);  // the hand table
            ASSERT_TRUE(linhasBem.count(codigo) && linhasConta.count(codigo) && linhasPlano.count(codigo) &&
                        linhasSaldo.count(codigo));
            EXPECT_EQ(linhasBem.at(codigo), (std::vector<long long>{c.encargos, c.fechamento}));
            EXPECT_EQ(linhasConta.at(codigo)[0], anterior);
            EXPECT_EQ(linhasConta.at(codigo)[0] + linhasConta.at(codigo)[1], c.fechamento);
            EXPECT_EQ(linhasPlano.at(codigo), (std::vector<long long>{c.fechamento, c.aquisicao}));
            EXPECT_EQ(linhasSaldo.at(codigo), (std::vector<long long>{c.aquisicao, c.fechamento}));
            fechamentoAnterior[codigo] = c.fechamento;
        }
    }
}

}  // namespace
