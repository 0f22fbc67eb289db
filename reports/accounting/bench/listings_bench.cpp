// Cost of the two listings on a company of realistic size: the pruning of a chart of accounts
// of about ten thousand accounts, and the whole run of a list of five thousand locations (whose
// standard header is prepared again for every row).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VaelORLocalFisico.h"
#include "VaelORPlanoContasSemSaldo.h"
#include "testing/fixture_db.h"
#include "testing/report_run.h"

namespace {

using vael::testing::Row;

// One company with the given accounts, numbered from 1.
struct Conta {
    int empresa;
    const char* classif;
    int tipo;  // 1 synthetic, 2 analytic
    int imob;  // 1 asset account
};
struct Local {
    int empresa;
    const char* classif;
    int tipo;  // 1 synthetic, 2 analytic
};

void InsertEmpresa(vael::testing::FixtureDb& db) {
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
}
void InsertContas(vael::testing::FixtureDb& db, const std::vector<Conta>& contas) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < contas.size(); ++i)
        rows.push_back({{"CODIGOEMPRESA", contas[i].empresa},
                        {"CONTACTB", static_cast<int>(i) + 1},
                        {"CLASSIFCONTA", contas[i].classif},
                        {"DESCRCONTA", "Conta " + std::string(contas[i].classif)},
                        {"TIPOCONTA", contas[i].tipo},
                        {"CONTAIMOB", contas[i].imob}});
    db.Insert("PLANOESPEC", rows);
}
void InsertLocais(vael::testing::FixtureDb& db, const std::vector<Local>& locais) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < locais.size(); ++i)
        rows.push_back({{"CODIGOEMPRESA", locais[i].empresa},
                        {"CODIGOLOCALFISICO", static_cast<int>(i) + 1},
                        {"CLASSIFLOCALFISICO", locais[i].classif},
                        {"DESCRLOCALFISICO", "Local " + std::string(locais[i].classif)},
                        {"TIPOLOCALFISICO", locais[i].tipo}});
    db.Insert("LOCALFISICO", rows);
}

// 20 groups of 10 subgroups of 50 analytic accounts; every other subgroup holds no asset
// account, so half the synthetic subgroups are pruned.
void BM_FiltrarContas(benchmark::State& state) {
    std::vector<std::string> classifs;
    std::vector<Conta> contas;
    classifs.reserve(11000);
    for (int g = 1; g <= 20; ++g) {
        const std::string gs = std::to_string(g);
        classifs.push_back(gs);
        contas.push_back({1, nullptr, 1, 0});
        for (int s = 1; s <= 10; ++s) {
            const std::string ss = gs + "." + std::to_string(s);
            classifs.push_back(ss);
            contas.push_back({1, nullptr, 1, 0});
            for (int a = 1; a <= 50; ++a) {
                classifs.push_back(ss + "." + std::to_string(100 + a));
                contas.push_back({1, nullptr, 2, s % 2});
            }
        }
    }
    for (std::size_t i = 0; i < contas.size(); ++i) contas[i].classif = classifs[i].c_str();
    vael::testing::FixtureDb db;
    InsertEmpresa(db);
    InsertContas(db, contas);
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto report = vael::testing::PrepareReport("VaelORPlanoContasSemSaldo", {{"pCodigoEmpresa", "1"}});
        state.ResumeTiming();
        vael::VaelORPlanoContasSemSaldo::TVaelORPlanoContasSemSaldo r(report.get());
        r.FiltrarContas();
        left = report->Query()->RecordCount();
    }
    state.counters["rows"] = static_cast<double>(contas.size());
    state.counters["left"] = left;
}
BENCHMARK(BM_FiltrarContas)->Unit(benchmark::kMillisecond);

// 50 synthetic groups of 100 analytic locations, spacer and group breaks on.
void BM_LocalFisico(benchmark::State& state) {
    std::vector<std::string> classifs;
    std::vector<Local> locais;
    for (int g = 1; g <= 50; ++g) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d", g);
        classifs.push_back(buf);
        locais.push_back({1, nullptr, 1});
        for (int a = 1; a <= 100; ++a) {
            std::snprintf(buf, sizeof buf, "%02d.%03d", g, a);
            classifs.push_back(buf);
            locais.push_back({1, nullptr, 2});
        }
    }
    for (std::size_t i = 0; i < locais.size(); ++i) locais[i].classif = classifs[i].c_str();
    vael::testing::FixtureDb db;
    InsertEmpresa(db);
    InsertLocais(db, locais);
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto report = vael::testing::PrepareReport(
            "VaelORLocalFisico", {{"pCodigoEmpresa", "1"}, {"pPularLinha", "1"}, {"pQuebraGrupo", "1"}});
        state.ResumeTiming();
        vael::VaelORLocalFisico::TVaelORLocalFisico r(report.get());
        r.ImprimirInterno();
        pages = report->PageLog().pageCount;
    }
    state.counters["rows"] = static_cast<double>(locais.size());
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LocalFisico)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
