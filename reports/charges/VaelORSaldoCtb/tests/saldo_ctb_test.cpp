// Balances of the asset accounts on the tiny company of suite/tests/encargos_fixture.h: the
// month-end rule, the bases, the establishment lines, the accounts without movement (of the
// report's company only) and the release after a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../suite/tests/encargos_fixture.h"
#include "VaelORSaldoCtb.h"
#include "dataaccess/execucao.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace {

using vael::testing::Imprimir;
using vael::testing::Lines;
using vael::testing::PrepareReport;
using vael::testing::encargos::EncargosDb;
using vael::VaelORSaldoCtb::TVaelORSaldoCtb;
using Linhas = std::vector<std::string>;

struct Caso {
    const char* nome;
    vael::testing::Params params;
    Linhas linhas;
    Linhas paginas;  // per page: the company its header names | the lines below the header
};

class SaldoCtb : public ::testing::TestWithParam<Caso> {};

TEST_P(SaldoCtb, LinesAtTheEndOfFebruary) {
    EncargosDb db;
    vael::testing::Params params = GetParam().params;
    params.emplace("pDataFinal", "10/02/2024");  // any day of the month: its end counts
    auto report = PrepareReport("VaelORSaldoCtb", params);
    {
        // The frame publishes the run's main query to the modules (the chart module takes its
        // company from it); the class is called here without the frame.
        korm::TEscopoExecucao escopo(report->Query());
        Imprimir<TVaelORSaldoCtb>(*report);
    }
    EXPECT_EQ(Lines(report->PageLog(), {1, 8}), GetParam().linhas);
    // Each company's lines on pages of its own, under its own name.
    Linhas paginas;
    const korm::TPageLog& log = report->PageLog();
    for (int p = 1; p <= log.pageCount; ++p) {
        std::string empresa;
        int linhas = 0;
        for (const auto& s : log.sections) {
            if (s.page != p) continue;
            if (s.section == 1) empresa = vael::testing::LabelText(s, "cabEmpresa");
            if (s.section != 1 && s.section != 8) ++linhas;
        }
        paginas.push_back(empresa + "|" + std::to_string(linhas));
    }
    EXPECT_EQ(paginas, GetParam().paginas);
    EXPECT_EQ(report->GetParams().GetValues("pDataFinal"), "29/02/2024");
    EXPECT_EQ(report->GetParams().GetValues("pPeriodo"), "02/2024");
    EXPECT_EQ(report->OnAfterSection, nullptr);
}

// Acquisition (allocations open at the month's end, fiscal: their own value) and balance
// (charges of types 1, 5 and 6 ended by the month's last moment, less 2, 3, 4 and 7 ended before
// it): 1201 1.200,00 and 10 + 10 (the 5,00 ending 01/03 is out); 1202 300 + 600 and
// -4 + (100 + 20 - 30).
INSTANTIATE_TEST_SUITE_P(
    Casos, SaldoCtb,
    ::testing::Values(
        Caso{"Fiscal",
             {{"pCodigoEmpresa", "1"}},
             {"10|", "9|S|10|1 - ATIVO|2.100,00||106,00|", "10|", "9|S|12|1.2 - IMOBILIZADO|2.100,00||106,00|",
              "9||1201|1.2.01 - Máquinas|1.200,00||20,00|", "9||1202|1.2.02 - Veículos|900,00||86,00|"},
             {"Empresa Um|6"}},
        Caso{"PorEstabelecimento",
             {{"pCodigoEmpresa", "1"}, {"pRelacionarEstab", "1"}},
             {"10|", "9|S|10|1 - ATIVO|2.100,00||106,00|", "10|", "9|S|12|1.2 - IMOBILIZADO|2.100,00||106,00|",
              "9||1201|1.2.01 - Máquinas Matriz|1.200,00||20,00|", "9||1202|1.2.02 - Veículos Matriz|300,00||(-4,00|)",
              "9||1202|1.2.02 - Veículos Filial|600,00||90,00|"},
             {"Empresa Um|7"}},
        // Corporate: VALORSOCIETARIO of the lowest configuration code (2: 1.000,00, not 7:
        // 999,00); only item 1 has corporate charges.
        Caso{"Societaria",
             {{"pCodigoEmpresa", "1"}, {"pTipoDepreciacao", "1"}},
             {"10|", "9|S|10|1 - ATIVO|1.000,00||8,00|", "10|", "9|S|12|1.2 - IMOBILIZADO|1.000,00||8,00|",
              "9||1201|1.2.01 - Máquinas|1.000,00||8,00|"},
             {"Empresa Um|5"}},
        Caso{"ValorJusto",
             {{"pCodigoEmpresa", "1"}, {"pTipoDepreciacao", "2"}, {"pContaCtb", "1201"}},
             {"10|", "9|S|10|1 - ATIVO|1.500,00||12,00|", "10|", "9|S|12|1.2 - IMOBILIZADO|1.500,00||12,00|",
              "9||1201|1.2.01 - Máquinas|1.500,00||12,00|"},
             {"Empresa Um|5"}},
        // Without movement: the company's own analytic asset accounts (1203), never company 2's
        // 1209 nor the expense account 3101; company 2 lists its own 1209, on a page of its own
        // (its lines once ran on below company 1's, under company 1's name).
        Caso{"SemMovimentoDuasEmpresas",
             {{"pCodigoEmpresa", "1-2"}, {"pListarMovimentoZero", "1"}, {"pCodigoEstab", "1"}},
             {"10|", "9|S|10|1 - ATIVO|1.500,00||16,00|", "10|", "9|S|12|1.2 - IMOBILIZADO|1.500,00||16,00|",
              "9||1201|1.2.01 - Máquinas|1.200,00||20,00|", "9||1202|1.2.02 - Veículos|300,00||(-4,00|)",
              "9||1203|1.2.03 - Móveis|0,00||0,00|", "10|", "9|S|12|1.2 - IMOBILIZADO|100,00||7,00|",
              "9||1201|1.2.01 - Máquinas da empresa 2|100,00||7,00|",
              "9||1209|1.2.09 - Conta só da empresa 2|0,00||0,00|"},
             {"Empresa Um|7", "Empresa Dois|4"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(SaldoCtbRun, FailuresBeforeAndAfterTheHeader) {
    EncargosDb db;
    auto base = PrepareReport("VaelORSaldoCtb", {{"pCodigoEmpresa", "1"}, {"pTipoDepreciacao", "x"}});
    EXPECT_THROW(Imprimir<TVaelORSaldoCtb>(*base), rtl::EConvertError);
    auto conta = PrepareReport("VaelORSaldoCtb", {{"pCodigoEmpresa", "1"}, {"pContaCtb", "1201) or (1=1"}});
    EXPECT_THROW(Imprimir<TVaelORSaldoCtb>(*conta), rtl::Exception);
    EXPECT_EQ(conta->OnAfterSection, nullptr);
    EXPECT_EQ(conta->PageLog().pageCount, 0);
}

}  // namespace
