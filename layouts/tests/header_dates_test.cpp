// The date each report's header stands at, from the report's own layout: the period, the single
// date of a position or balance, or the month of a monthly report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/definition.h"
#include "engine/header.h"
#include "engine/report.h"

namespace {

std::string LayoutsDir() {
    const char* s = std::getenv("VAEL_SOURCE_DIR");
    return s ? std::string(s) + "/layouts" : VAEL_LAYOUT_DIR;
}

// The header's date label on the first page of the layout, the given parameters set as the
// report sets them before its first page.
std::string HeaderDate(const std::string& layout, const std::vector<std::pair<std::string, std::string>>& params) {
    auto def = korm::LoadReportDefinition(LayoutsDir() + "/" + layout + ".toml");
    std::unique_ptr<korm::TnrwReport> report(new korm::TnrwReport(def));
    for (const auto& [name, value] : params) report->GetParams().SetValues(name, value);
    korm::TnCabecalhoRelatorio header(report.get(), korm::TArgsCabecalho{.SecaoTitulos = -1});
    report->OnAfterSection = [&](void*, int section) {
        if (section == def->headerSection) header.ImpressaoCabecalho();
    };
    for (const korm::TSectionDef& s : def->sections)
        if (s.number != def->headerSection) {
            report->RepPrintSection(s.number);
            break;
        }
    report->OnAfterSection = nullptr;
    for (const auto& s : report->PageLog().sections)
        if (s.section == def->headerSection)
            for (const auto& l : s.labels)
                if (l.name == "cabPeriodo") return l.text;
    return "<none>";
}

}  // namespace

TEST(HeaderDates, EachReportSaysTheDateItStandsAt) {
    struct Case {
        const char* layout;
        std::vector<std::pair<std::string, std::string>> params;
        const char* expected;
    };
    const Case cases[] = {
        // Balances at the end of the month of any day typed.
        {"VaelORSaldoCtb", {{"pDataFinal", "10/03/2024"}}, "Posição: 31/03/2024"},
        // The comparison stands at the end of the month of pPeriodo.
        {"VaelORComparativoDepreciacoes", {{"pPeriodo", "10/03/2024"}}, "Posição: 31/03/2024"},
        {"VaelORValorResidualBem", {{"pDataPosicao", "30/06/2024"}}, "Posição: 30/06/2024"},
        // The charges of the whole month, whatever day was typed (the report writes pDataFinal).
        {"VaelOREncargosBem", {{"pDataInicial", "10/02/2024"}, {"pDataFinal", "29/02/2024"}}, "Mês: 02/2024"},
        {"VaelORCreditosDACON", {{"pPeriodo", "15/05/2024"}}, "Mês: 05/2024"},
        {"VaelORCreditosDACONCST", {{"pPeriodo", "01/05/2024"}}, "Mês: 05/2024"},
        {"VaelORRelacaoCredPISCOFINS", {{"pCompetBase", "30/11/2023"}}, "Mês: 11/2023"},
        // A period report keeps its period.
        {"VaelORRelacaoGeral",
         {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}},
         "Período: 01/01/2024 a 31/12/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(HeaderDate(c.layout, c.params), c.expected);
    }
}
