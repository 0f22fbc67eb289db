// The company database of the transfer lists' tests, shared by the three members, and the
// helpers that read their printed sections.
//
// Company 1 has two establishments, Matriz (1) and Sul (2); company 2 one, Dois (1); company 9
// has records but no EMPRESA row, so its header fails.
//
// Accounting records (record, estab, asset, account, item, addition, date, qty, value, origin,
// entry type; type 1 transfer, 2 agglutination):
//    10  1  1  1101  1  0  2023-01-10  2  1000.00   -   0   Torno, tag CH-1, bought 10/01/2023
//    11  2  1  1102  1  0  2024-03-01  1   400.00  10   1   origin account 1101, to Sul
//    12  1  1  1103  1  1  2024-04-01  1   600.00  10   1   origin account 1101 again
//    13  1  1  1101  1  2  2024-05-01  1    50.00  12   1   origin account 1103
//    20  1  2  1102  2  0  2020-05-05  3   500.00   -   0   Mesa, no tag
//    21  1  2  1101  2  0  2024-07-01  3   500.00  20   1
//    22  1  2  1101  2  1  2024-08-01  1    10.00  20   2   an agglutination: never a transfer
//    30  1  3  1101  3  0  2022-02-02  1    70.00   -   0   Cadeira, empty tag
//    31  1  3  1102  3  0  2024-12-31  1    70.00  30   1   last day of the period
//    32  1  3  1102  3  1  2025-01-01  1    70.00  30   1   after it
//    33  1  3  1102  3  2  2023-12-31  1    70.00  30   1   before it
//    50  1  1  1101  1  0  2024-02-02  1   800.00  49   1   company 2 (origin 49, account 1109)
//    49  1  1  1109  1  0  2021-01-01  1   800.00   -   0   company 2
//    90  1  1  1101  1  0  2024-02-02  1     1.00  89   1   company 9
//
// Cost-centre records of record 10 (centre, origin, date, qty, value) and, mirrored with the same
// codes, its location records:
//    11  -   2023-01-10  1  500.00
//    13  -   2023-01-10  1  500.00
//    12  11  2024-02-01  1  500.00   A -> B
//    12  13  2024-03-01  1  500.00   C -> B: the origin changes while the destination repeats
//    14  13  2024-04-01  1  250.00   C -> D: the origin repeats
//    15  99  2024-05-01  1  100.00   no record of the origin: never a transfer
// and of record 11 (establishment Sul): 16 - 2024-03-01, 17 16 2024-06-01 1 400.00.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/report.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"

namespace transferencia_test {

using Lines = std::vector<std::string>;
using vael::testing::Cell;
using vael::testing::Row;

inline void InsertCompanies(vael::testing::FixtureDb& db) {
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                          {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}}});
    db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Sul"}},
                        {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Dois"}},
                        {{"CODIGOEMPRESA", 9}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Nove"}}});

    std::vector<Row> objetos;
    for (auto [emp, obj, descr, chapa, data, valor] :
         std::vector<std::tuple<int, int, const char*, Cell, const char*, double>>{
             {1, 1, "Torno", "CH-1", "2023-01-10", 1000.00},
             {1, 2, "Mesa", nullptr, "2020-05-05", 500.00},
             {1, 3, "Cadeira", "", "2022-02-02", 70.00},
             {2, 1, "Prensa", "P-1", "2021-01-01", 800.00},
             {9, 1, "Nove", "N-1", "2021-01-01", 1.00}})
        objetos.push_back({{"CODIGOEMPRESA", emp},
                           {"CODIGOPATRIMONIOOBJ", obj},
                           {"DESCRPATRIMONIO", descr},
                           {"NUMEROCHAP", chapa},
                           {"DATALCTOPAT", data},
                           {"VALORPATRIMONIO", valor}});
    db.Insert("PATRIMONIOOBJ", objetos);

    std::vector<Row> registros;
    for (auto [emp, reg, estab, obj, conta, item, adicao, data, qtde, valor, ori, tipo] :
         std::vector<std::tuple<int, int, int, int, int, int, int, const char*, int, double, Cell, int>>{
             {1, 13, 1, 1, 1101, 1, 2, "2024-05-01", 1, 50.00, 12, 1},
             {1, 10, 1, 1, 1101, 1, 0, "2023-01-10", 2, 1000.00, nullptr, 0},
             {1, 12, 1, 1, 1103, 1, 1, "2024-04-01", 1, 600.00, 10, 1},
             {1, 11, 2, 1, 1102, 1, 0, "2024-03-01", 1, 400.00, 10, 1},
             {1, 20, 1, 2, 1102, 2, 0, "2020-05-05", 3, 500.00, nullptr, 0},
             {1, 21, 1, 2, 1101, 2, 0, "2024-07-01", 3, 500.00, 20, 1},
             {1, 22, 1, 2, 1101, 2, 1, "2024-08-01", 1, 10.00, 20, 2},
             {1, 30, 1, 3, 1101, 3, 0, "2022-02-02", 1, 70.00, nullptr, 0},
             {1, 31, 1, 3, 1102, 3, 0, "2024-12-31", 1, 70.00, 30, 1},
             {1, 32, 1, 3, 1102, 3, 1, "2025-01-01", 1, 70.00, 30, 1},
             {1, 33, 1, 3, 1102, 3, 2, "2023-12-31", 1, 70.00, 30, 1},
             {2, 49, 1, 1, 1109, 1, 0, "2021-01-01", 1, 800.00, nullptr, 0},
             {2, 50, 1, 1, 1101, 1, 0, "2024-02-02", 1, 800.00, 49, 1},
             {9, 89, 1, 1, 1101, 1, 0, "2021-01-01", 1, 1.00, nullptr, 0},
             {9, 90, 1, 1, 1101, 1, 0, "2024-02-02", 1, 1.00, 89, 1}})
        registros.push_back({{"CODIGOEMPRESA", emp},
                             {"CODIGOPATRIMONIOOBJCTB", reg},
                             {"CODIGOESTAB", estab},
                             {"CODIGOPATRIMONIOOBJ", obj},
                             {"CONTACTB", conta},
                             {"NUMEROITEM", item},
                             {"NUMEROADICAO", adicao},
                             {"DATALCTOPAT", data},
                             {"QUANTIDADE", qtde},
                             {"VALORPATRIMONIO", valor},
                             {"CODIGOPATRIMONIOOBJCTBORI", ori},
                             {"TIPOENTRADA", tipo},
                             {"BAIXADO", "0"}});
    db.Insert("PATRIMONIOOBJCTB", registros);

    std::vector<Row> centros, locais;
    for (int codigo : {11, 12, 13, 14, 15, 16, 17}) {
        const std::string c = std::to_string(codigo);
        centros.push_back({{"CODIGOEMPRESA", 1},
                           {"CODIGOCENTROCUSTO", codigo},
                           {"CLASSIFCENTROCUSTO", "1." + c},
                           {"DESCRCENTROCUSTO", "Centro " + c},
                           {"TIPOCENTROCUSTO", 2}});
        locais.push_back({{"CODIGOEMPRESA", 1},
                          {"CODIGOLOCALFISICO", codigo},
                          {"CLASSIFLOCALFISICO", "2." + c},
                          {"DESCRLOCALFISICO", "Local " + c},
                          {"TIPOLOCALFISICO", 2}});
    }
    db.Insert("CENTROCUSTO", centros);
    db.Insert("LOCALFISICO", locais);

    std::vector<Row> alocCc, alocLf;
    for (auto [reg, codigo, orig, data, qtde, valor] :
         std::vector<std::tuple<int, int, Cell, const char*, int, double>>{{10, 11, nullptr, "2023-01-10", 1, 500.00},
                                                                           {10, 13, nullptr, "2023-01-10", 1, 500.00},
                                                                           {10, 12, 11, "2024-02-01", 1, 500.00},
                                                                           {10, 12, 13, "2024-03-01", 1, 500.00},
                                                                           {10, 14, 13, "2024-04-01", 1, 250.00},
                                                                           {10, 15, 99, "2024-05-01", 1, 100.00},
                                                                           {11, 16, nullptr, "2024-03-01", 1, 400.00},
                                                                           {11, 17, 16, "2024-06-01", 1, 400.00}}) {
        alocCc.push_back({{"CODIGOEMPRESA", 1},
                          {"CODIGOPATRIMONIOOBJCTB", reg},
                          {"CODIGOCENTROCUSTO", codigo},
                          {"CODIGOCENTROCUSTOORIG", orig},
                          {"DATALCTOPAT", data},
                          {"QUANTIDADE", qtde},
                          {"VALORPATRIMONIO", valor}});
        alocLf.push_back({{"CODIGOEMPRESA", 1},
                          {"CODIGOPATRIMONIOOBJCTB", reg},
                          {"CODIGOLOCALFISICO", codigo},
                          {"CODIGOLOCALFISICOORIG", orig},
                          {"DATALCTOPAT", data},
                          {"QUANTIDADE", qtde},
                          {"VALORPATRIMONIO", valor}});
    }
    db.Insert("PATRIMONIOOBJCCUSTO", alocCc);
    db.Insert("PATRIMONIOOBJLFISICO", alocLf);
}

// The fixture once per test program.
class Transferencias : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db_ = std::make_unique<vael::testing::FixtureDb>();
        InsertCompanies(*db_);
    }
    static void TearDownTestSuite() { db_.reset(); }

    static inline std::unique_ptr<vael::testing::FixtureDb> db_;
};

// Replaces the main query with rows (company, establishment, nickname) in the given order.
inline void SetRows(korm::TnrwReport& report, const std::vector<std::tuple<int, int, std::string>>& rows) {
    auto q = std::make_unique<korm::TnClientDataSet>();
    q->FieldDefs().Add("CODIGOEMPRESA", korm::TFieldType::ftInteger);
    q->FieldDefs().Add("CODIGOESTAB", korm::TFieldType::ftInteger);
    q->FieldDefs().Add("APELIDOESTAB", korm::TFieldType::ftString, 20);
    q->CreateDataSet();
    for (const auto& [emp, estab, apelido] : rows) {
        q->Append();
        q->FieldByName("CODIGOEMPRESA").SetAsInteger(emp);
        q->FieldByName("CODIGOESTAB").SetAsInteger(estab);
        q->FieldByName("APELIDOESTAB").SetAsString(apelido);
        q->Post();
    }
    q->First();
    report.AdoptQuery(std::move(q));
}

// The body of the printed pages: one line per section but the page header.
inline Lines Body(const korm::TnrwReport& report) { return vael::testing::Lines(report.PageLog(), {1}); }

// The page header of the first page.
inline const korm::TLoggedSection& Header(const korm::TnrwReport& report) { return report.PageLog().sections.front(); }

}  // namespace transferencia_test
