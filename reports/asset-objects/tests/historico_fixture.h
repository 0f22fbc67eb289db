// A small company whose asset records change cost centre and location, for the tests that prove
// the general relation and the ledgers add up in every grouping. Used by the tests of
// VaelORRelacaoGeral and of VaelORRazao.
//
// Company 1 "Empresa Um", establishment 1 "Matriz". Accounts 1101 "1.1" Maquinas, 1102 "1.2"
// Veiculos; cost centres 11 "01" Fabrica, 12 "02" Escritorio, 13 "03" Oficina; locations 21 "A"
// Galpao, 22 "B" Sala.
//
//   record account date        qty value    brought-in  monthly charge (months)
//   R1     1101    2024-01-10  2   1200.00  120.00      10.00 (01..06/2024)
//   R2     1101    2024-02-01  3    900.00    0.00       9.00 (02..06/2024)
//   R3     1102    2023-06-01  4   1000.00   50.00      10.00 (01..06/2024)
// Moves (a move keeps the origin row with what stayed, dated at the record's date, and adds a
// destination row dated at the move naming its origin):
//   R1 cost centre 11 -> 12 whole on 15/05/2024; location 21 throughout.
//   R2 location 21 -> 22, 1 of 3 units (300.00) on 20/03/2024; cost centre 11 throughout.
//   R3 sold 1 unit (250.00, partial write-off) on 10/02/2024, then cost centre 11 -> 13, 2 of 4
//      units (500.00) on 20/04/2024; location 21 throughout.
// A month's charge runs from its first day (DATAINICIAL) to its last (DATAFINAL).
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "testing/backends.h"
#include "testing/fixture_db.h"

namespace historico_test {

inline void InsertEmpresa(vael::testing::FixtureDb& db) {
    using vael::testing::Row;
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
    db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}}});
    db.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1},
                              {"CONTACTB", 1101},
                              {"CLASSIFCONTA", "1.1"},
                              {"DESCRCONTA", "Maquinas"},
                              {"TIPOCONTA", 2},
                              {"CONTAIMOB", 1},
                              {"TAXAENCARGO", 10}},
                             {{"CODIGOEMPRESA", 1},
                              {"CONTACTB", 1102},
                              {"CLASSIFCONTA", "1.2"},
                              {"DESCRCONTA", "Veiculos"},
                              {"TIPOCONTA", 2},
                              {"CONTAIMOB", 1},
                              {"TAXAENCARGO", 10}}});
    std::vector<Row> centros, locais;
    for (auto [codigo, classif, descr] : std::vector<std::tuple<int, const char*, const char*>>{
             {11, "01", "Fabrica"}, {12, "02", "Escritorio"}, {13, "03", "Oficina"}})
        centros.push_back({{"CODIGOEMPRESA", 1},
                           {"CODIGOCENTROCUSTO", codigo},
                           {"CLASSIFCENTROCUSTO", classif},
                           {"DESCRCENTROCUSTO", descr},
                           {"TIPOCENTROCUSTO", 2}});
    for (auto [codigo, classif, descr] :
         std::vector<std::tuple<int, const char*, const char*>>{{21, "A", "Galpao"}, {22, "B", "Sala"}})
        locais.push_back({{"CODIGOEMPRESA", 1},
                          {"CODIGOLOCALFISICO", codigo},
                          {"CLASSIFLOCALFISICO", classif},
                          {"DESCRLOCALFISICO", descr},
                          {"TIPOLOCALFISICO", 2}});
    db.Insert("CENTROCUSTO", centros);
    db.Insert("LOCALFISICO", locais);

    std::vector<Row> objetos, registros;
    for (auto [reg, conta, data, qtde, valor, acum] :
         std::vector<std::tuple<int, int, const char*, int, double, double>>{
             {1, 1101, "2024-01-10", 2, 1200.00, 120.00},
             {2, 1101, "2024-02-01", 3, 900.00, 0.00},
             {3, 1102, "2023-06-01", 4, 1000.00, 50.00}}) {
        objetos.push_back({{"CODIGOEMPRESA", 1},
                           {"CODIGOPATRIMONIOOBJ", reg},
                           {"DESCRPATRIMONIO", "Bem " + std::to_string(reg)},
                           {"DATALCTOPAT", data},
                           {"VALORPATRIMONIO", valor},
                           {"QUANTIDADE", qtde}});
        registros.push_back({{"CODIGOEMPRESA", 1},
                             {"CODIGOPATRIMONIOOBJCTB", reg},
                             {"CODIGOESTAB", 1},
                             {"CODIGOPATRIMONIOOBJ", reg},
                             {"CONTACTB", conta},
                             {"NUMEROITEM", reg},
                             {"NUMEROADICAO", 0},
                             {"DATALCTOPAT", data},
                             {"QUANTIDADE", qtde},
                             {"VALORPATRIMONIO", valor},
                             {"VALORENCARGOACUM", acum},
                             {"PERCENTENCARGO", 10},
                             {"BAIXADO", "0"},
                             {"TIPOENTRADA", 0}});
    }
    db.Insert("PATRIMONIOOBJ", objetos);
    db.Insert("PATRIMONIOOBJCTB", registros);

    // record, code, origin (0 none), date, quantity, value
    using TAloc = std::tuple<int, int, int, const char*, int, double>;
    auto alocacoes = [](const char* coluna, const char* origem, const std::vector<TAloc>& linhas) {
        std::vector<Row> rows;
        for (auto [reg, codigo, orig, data, qtde, valor] : linhas) {
            Row r = {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", reg}, {coluna, codigo}, {"DATALCTOPAT", data},
                     {"QUANTIDADE", qtde}, {"VALORPATRIMONIO", valor}};
            if (orig != 0) r.push_back({origem, orig});
            rows.push_back(r);
        }
        return rows;
    };
    db.Insert("PATRIMONIOOBJCCUSTO", alocacoes("CODIGOCENTROCUSTO", "CODIGOCENTROCUSTOORIG",
                                               {{1, 11, 0, "2024-01-10", 0, 0.00},
                                                {1, 12, 11, "2024-05-15", 2, 1200.00},
                                                {2, 11, 0, "2024-02-01", 3, 900.00},
                                                {3, 11, 0, "2023-06-01", 2, 500.00},
                                                {3, 13, 11, "2024-04-20", 2, 500.00}}));
    db.Insert("PATRIMONIOOBJLFISICO", alocacoes("CODIGOLOCALFISICO", "CODIGOLOCALFISICOORIG",
                                                {{1, 21, 0, "2024-01-10", 2, 1200.00},
                                                 {2, 21, 0, "2024-02-01", 2, 600.00},
                                                 {2, 22, 21, "2024-03-20", 1, 300.00},
                                                 {3, 21, 0, "2023-06-01", 4, 1000.00}}));
    db.Insert("PATRIMONIOOBJBAIXA", {{{"CODIGOPATRIMONIOOBJBAIXA", 1},
                                      {"CODIGOEMPRESA", 1},
                                      {"CODIGOPATRIMONIOOBJCTB", 3},
                                      {"DATABAIXA", "2024-02-10"},
                                      {"VALORBAIXA", 250.00},
                                      {"TIPOBAIXA", 1},
                                      {"QUANTIDADEBAIXA", 1},
                                      {"BAIXAPARCIAL", "1"}}});

    std::vector<Row> encargos;
    const char* const fimDoMes[] = {"", "31", "29", "31", "30", "31", "30"};
    for (auto [reg, conta, primeiro, valor] :
         std::vector<std::tuple<int, int, int, double>>{{1, 1101, 1, 10.00}, {2, 1101, 2, 9.00}, {3, 1102, 1, 10.00}})
        for (int mes = primeiro; mes <= 6; ++mes) {
            const std::string m = "2024-0" + std::to_string(mes) + "-";
            encargos.push_back({{"CODIGOEMPRESA", 1},
                                {"CODIGOPATRIMONIOOBJCTB", reg},
                                {"CONTACTB", conta},
                                {"DATAINICIAL", m + "01"},
                                {"DATAFINAL", m + fimDoMes[mes]},
                                {"VALORENCARGO", valor}});
        }
    db.Insert("PATRIMONIOENCCTB", encargos);
}

// The company above on each backend (PostgreSQL skipped without VAEL_TEST_PG).
class Backends : public vael::testing::BackendTest {
protected:
    void Fill(vael::testing::FixtureDb& db) override { InsertEmpresa(db); }
};

}  // namespace historico_test
