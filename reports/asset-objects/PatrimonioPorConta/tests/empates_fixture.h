// Three live records that share account, item and addition (the list's index keys), inserted out
// of code order, for the tests that prove the included-assets and conference lists print such
// rows in the same order on SQLite and PostgreSQL: by record code.
//
// Company 1 "Empresa Um", establishment 1 "Matriz", account 1101 "1.1" Maquinas; records 32, 30
// and 31 (inserted in that order), all item 7 addition 0 of asset 7, dated 2024-03-01, values
// 320,00, 300,00 and 310,00; the company's fiscal year starts 2025-01-01.
#pragma once

#include <string>
#include <vector>

#include "testing/backends.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace empates_test {

inline void InsertEmpresa(vael::testing::FixtureDb& db) {
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
    db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}}});
    db.Insert("CFGEMPRESAPAT", {{{"CODIGOEMPRESA", 1}, {"DATAINICIALEXERC", "2025-01-01"}}});
    db.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1},
                              {"CONTACTB", 1101},
                              {"CLASSIFCONTA", "1.1"},
                              {"DESCRCONTA", "Maquinas"},
                              {"TIPOCONTA", 2},
                              {"CONTAIMOB", 1},
                              {"TAXAENCARGO", 10},
                              {"TIPOENCARGO", 2}}});
    db.Insert("PATRIMONIOOBJ", {{{"CODIGOEMPRESA", 1},
                                 {"CODIGOPATRIMONIOOBJ", 7},
                                 {"DESCRPATRIMONIO", "Estante"},
                                 {"DATALCTOPAT", "2024-03-01"}}});
    std::vector<vael::testing::Row> registros;
    for (auto [reg, valor] : std::vector<std::pair<int, double>>{{32, 320.00}, {30, 300.00}, {31, 310.00}})
        registros.push_back({{"CODIGOEMPRESA", 1},
                             {"CODIGOPATRIMONIOOBJCTB", reg},
                             {"CODIGOESTAB", 1},
                             {"CODIGOPATRIMONIOOBJ", 7},
                             {"CONTACTB", 1101},
                             {"NUMEROITEM", 7},
                             {"NUMEROADICAO", 0},
                             {"DATALCTOPAT", "2024-03-01"},
                             {"QUANTIDADE", 1},
                             {"VALORPATRIMONIO", valor},
                             {"VALORENCARGOACUM", 0},
                             {"PERCENTENCARGO", 10},
                             {"BAIXADO", "0"},
                             {"TIPOENTRADA", 0}});
    db.Insert("PATRIMONIOOBJCTB", registros);
}

// The list T of `nome` with `params` on the company above, per back-end: its record numbers and values in
// print order.
class Empates : public vael::testing::BackendTest {
protected:
    void Fill(vael::testing::FixtureDb& db) override { InsertEmpresa(db); }

    template <class T>
    std::vector<std::string> Registros(const char* nome, vael::testing::Params params = {}) {
        params.emplace("pCodigoEmpresa", "1");
        params.emplace("pCodigoEstab", "1");
        auto report = vael::testing::PrepareReport(nome, params);
        vael::testing::Imprimir<T>(*report);
        const auto lctos = vael::testing::Column(report->PageLog(), 9, "RLcto");
        const auto valores = vael::testing::Column(report->PageLog(), 9, "RValor");
        std::vector<std::string> r;
        for (std::size_t i = 0; i < lctos.size() && i < valores.size(); ++i) r.push_back(lctos[i] + " " + valores[i]);
        return r;
    }
};

}  // namespace empates_test
