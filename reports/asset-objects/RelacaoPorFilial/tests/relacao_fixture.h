// What the tests of the lists over a period share: the companies, establishments and chart of
// accounts their small companies start from, and the table of refused runs.
//
// Companies 1 "Empresa Um", 2 "Empresa Dois" and 3 "Empresa Tres"; establishments Matriz (1)
// and Sul (2) of company 1, Dois (1) of company 2, Tres (1) of company 3, and Nove (1) of
// company 9, which has no EMPRESA row, so that its header fails. Accounts 1101 "1.1 Maquinas"
// (rate 10) and 1102 "1.2 Veiculos" (rate 20) of company 1, and 1101 of companies 2, 3 and 9;
// all of type 2, fixed assets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/report.h"
#include "testing/fixture_db.h"
#include "testing/report_run.h"
#include "tests/asset_objects_testing.h"

namespace relacao_test {

using asset_objects_test::Lines;

// The companies and establishments above, then `outrasFiliais` (rows of ESTAB).
inline void InsertEmpresas(vael::testing::FixtureDb& db, std::vector<vael::testing::Row> outrasFiliais = {}) {
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                          {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}},
                          {{"CODIGOEMPRESA", 3}, {"NOMEEMPRESA", "Empresa Tres"}}});
    std::vector<vael::testing::Row> filiais = {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                                               {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Sul"}},
                                               {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Dois"}},
                                               {{"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Tres"}},
                                               {{"CODIGOEMPRESA", 9}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Nove"}}};
    filiais.insert(filiais.end(), outrasFiliais.begin(), outrasFiliais.end());
    db.Insert("ESTAB", filiais);
}

// Whether the chart rows carry their rate (TAXAENCARGO); a list that takes the rate from the
// record leaves it out.
enum class Taxa { Gravada, Omitida };

// The accounts above.
inline void InsertPlanoDeContas(vael::testing::FixtureDb& db, Taxa taxa) {
    std::vector<vael::testing::Row> contas;
    for (auto [emp, conta, classif, descr, valorTaxa] :
         std::vector<std::tuple<int, int, const char*, const char*, int>>{{1, 1101, "1.1", "Maquinas", 10},
                                                                          {1, 1102, "1.2", "Veiculos", 20},
                                                                          {2, 1101, "1.1", "Maquinas", 10},
                                                                          {3, 1101, "1.1", "Maquinas", 10},
                                                                          {9, 1101, "1.1", "Maquinas", 10}}) {
        vael::testing::Row r = {{"CODIGOEMPRESA", emp}, {"CONTACTB", conta}, {"CLASSIFCONTA", classif},
                                {"DESCRCONTA", descr},  {"TIPOCONTA", 2},    {"CONTAIMOB", 1}};
        if (taxa == Taxa::Gravada) r.push_back({"TAXAENCARGO", valorTaxa});
        contas.push_back(r);
    }
    db.Insert("PLANOESPEC", contas);
}

using asset_objects_test::EmpresaDoPrograma;
using asset_objects_test::ExpectPluginPrintsAsClass;
using asset_objects_test::ExpectRefusal;

// A run that must be refused: its parameters, the message it raises, and whether anything had
// printed by then.
struct TRecusa {
    vael::testing::Params params;
    std::string message;
    bool printed;
};

// Each refusal's run of T on `base` with the refusal's parameters over it: the message is
// raised, no hook is left, and the page log is empty unless the refusal says it printed.
template <class T>
void ExpectRefusals(const char* nome, const std::vector<TRecusa>& recusas, const vael::testing::Params& base = {}) {
    for (const TRecusa& c : recusas) {
        SCOPED_TRACE(c.message);
        vael::testing::Params params = base;
        for (const auto& [k, v] : c.params) params[k] = v;
        auto report = vael::testing::PrepareReport(nome, params);
        ExpectRefusal<T>(*report, c.message);
        EXPECT_EQ(report->PageLog().sections.empty(), !c.printed);
    }
}

}  // namespace relacao_test
