// On the demo company, two reports that show the same quantity show the same number: an asset
// account's balance and acquisition value at December 2024's end in this report (its own SQL) and
// in the chart-balance listing (the charge-balance module), and December's charges in the plan
// listing (the charge service) and in the period column of the charges per account (the module).
// December 2024 has no write-off, so the module's period movement is the month's charges.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "VaelORSaldoCtb.h"
#include "dataaccess/connection.h"
#include "testing/dirs.h"
#include "testing/page_trace.h"
#include "testing/process.h"
#include "testing/report_run.h"

namespace {

using vael::testing::Imprimir;
using vael::testing::PrepareReport;

// Code -> the texts of the named columns, over the analytic lines (RTipo empty) of section 9.
std::map<std::string, std::string> PorConta(const korm::TPageLog& log, const std::vector<std::string>& colunas) {
    std::map<std::string, std::string> out;
    for (const auto& s : log.sections) {
        if (s.section != 9 || !vael::testing::LabelText(s, "RTipo").empty()) continue;
        std::string v;
        for (const auto& c : colunas) v += vael::testing::LabelText(s, c) + "|";
        out[vael::testing::LabelText(s, "RCodigo")] = v;
    }
    return out;
}

class Reconciliacao : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("vael-reconciliacao-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        const std::string db = (dir_ / "demo.db").string();
        auto r = vael::testing::RunProgram(
            {(std::filesystem::path(vael::testing::BinaryDir()) / "bin" / "vael-demo-db").string(), "create", db,
             "--force"},
            dir_);
        ASSERT_EQ(r.status, 0) << r.err;
        korm::SetDefaultConnection(korm::OpenSQLite(db));
    }
    void TearDown() override {
        korm::SetDefaultConnection(nullptr);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(Reconciliacao, BalancesAndMonthChargesAgreeAcrossReports) {
    auto saldo = PrepareReport("VaelORSaldoCtb", {{"pCodigoEmpresa", "1"}, {"pDataFinal", "31/12/2024"}});
    Imprimir<vael::VaelORSaldoCtb::TVaelORSaldoCtb>(*saldo);
    const auto sql = PorConta(saldo->PageLog(), {"RValorAquisicao", "RTotalPeriodo"});
    ASSERT_GE(sql.size(), 3u);

    vael::testing::Plugin planoCtb("VaelORSaldoPlanoCtb");
    auto plano = PrepareReport("VaelORSaldoPlanoCtb",
                               {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/12/2024"}, {"pDataFinal", "31/12/2024"}});
    planoCtb.Imprimir(*plano);
    const auto modulo = PorConta(plano->PageLog(), {"RValorAquisicao", "RValorEncargo"});
    EXPECT_EQ(sql, modulo);

    vael::testing::Plugin bemPlugin("VaelOREncargosBem");
    auto bem = PrepareReport("VaelOREncargosBem",
                             {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/12/2024"}, {"pTipoAlocacao", "1"}});
    bemPlugin.Imprimir(*bem);
    vael::testing::Plugin contaPlugin("VaelOREncargosContaContabil");
    auto conta = PrepareReport("VaelOREncargosContaContabil",
                               {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/12/2024"}, {"pDataFinal", "31/12/2024"}});
    contaPlugin.Imprimir(*conta);
    const auto mesServico = PorConta(bem->PageLog(), {"RTotalAnterior"});
    EXPECT_EQ(mesServico, PorConta(conta->PageLog(), {"RTotalPeriodo"}));
    ASSERT_GE(mesServico.size(), 3u);
    // The service's month-end balance is the balance of the account-balance report too.
    const auto saldoServico = PorConta(bem->PageLog(), {"RTotalPeriodo"});
    for (const auto& [codigo, texto] : sql)
        EXPECT_EQ(texto.substr(texto.find('|') + 1), saldoServico.at(codigo)) << codigo;
}

}  // namespace
