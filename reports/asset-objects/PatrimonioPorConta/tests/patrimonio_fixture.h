// The company database of the asset-object lists' tests, shared by the inclusion list and the
// conference list, and the helpers that read their printed sections.
//
// Company 1 has three establishments: Matriz (1) with five live records and one written off,
// Filial Sul (2) with one record, Vazia (3) with none. Company 2 has one record. Companies 3 and
// 4 total zero and less than zero; company 3's zero is 100 - 100 + 0,10 + 0,20 - 0,30, which is
// not zero in binary floating point. Company 9 has a record but no EMPRESA row, so its header
// fails. Records are inserted out of order on purpose.
//
//  record estab asset  account item add  NF  asset date  record date  qty value     acc.chg rate off
//    10    1    1      1101    1    0   123  2023-06-15  2024-02-15   1    1000.00   100.00  10  0
//    11    1    2      1101    2    0   124  2024-03-10  2023-12-01   2    2500.50     0.00  10  0
//    12    1    2      1101    2    1   125  2024-03-10  2024-03-10   1     499.50     0.00  10  0
//    13    1    3      1102    3    0   200  2024-01-01  2024-05-20   1   80000.00  5000.00  25  0
//    14    1    4      1103    4    0   -    2022-01-10  2022-01-10   1   30000.00     0.00   0  0
//    15    1    5      1101    5    0   300  2024-02-01  2024-02-01   1     700.00     0.00  10  1
//    16    2    6      1101    6    0   400  2024-07-07  2024-07-07   3    1200.00     0.00  10  0
// Accounts of company 1: 1101 rate 10 type 2 (depreciation), 1102 rate 20 type 3 (amortisation),
// 1103 rate 0 type 7 (unknown); record 13's own rate (25) differs from its account's (20).
// Account 1101 of company 3 has type 1 (no charge), of company 4 type 4 (depletion). The fiscal
// year of companies 1 and 2 starts 2024-01-01, the very day asset 3 was launched.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/definition.h"
#include "engine/report.h"
#include "testing/fixture_db.h"
#include "testing/page_trace.h"
#include "testing/report_run.h"
#include "tests/asset_objects_testing.h"

namespace patrimonio_test {

using Lines = std::vector<std::string>;
using vael::testing::Row;

inline void InsertCompanies(vael::testing::FixtureDb& db) {
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}, {"INSCRFEDERAL", "11.111.111/0001-11"}},
                          {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}},
                          {{"CODIGOEMPRESA", 3}, {"NOMEEMPRESA", "Empresa Tres"}},
                          {{"CODIGOEMPRESA", 4}, {"NOMEEMPRESA", "Empresa Quatro"}}});
    std::vector<Row> estabs;
    for (auto [emp, estab, apelido] : std::vector<std::tuple<int, int, const char*>>{{1, 1, "Matriz"},
                                                                                     {1, 2, "Filial Sul"},
                                                                                     {1, 3, "Vazia"},
                                                                                     {2, 1, "Dois"},
                                                                                     {3, 1, "Tres"},
                                                                                     {4, 1, "Quatro"},
                                                                                     {9, 1, "Nove"}})
        estabs.push_back(
            {{"CODIGOEMPRESA", emp}, {"CODIGOESTAB", estab}, {"APELIDOESTAB", apelido}, {"NOMEESTAB", apelido}});
    db.Insert("ESTAB", estabs);
    db.Insert("CFGEMPRESAPAT", {{{"CODIGOEMPRESA", 1}, {"DATAINICIALEXERC", "2024-01-01"}},
                                {{"CODIGOEMPRESA", 2}, {"DATAINICIALEXERC", "2024-01-01"}}});

    std::vector<Row> contas;
    for (auto [emp, conta, classif, descr, taxa, tipo] :
         std::vector<std::tuple<int, int, const char*, const char*, int, int>>{
             {1, 1101, "1.2.01.001", "Maquinas", 10, 2},
             {1, 1102, "1.2.01.002", "Veiculos", 20, 3},
             {1, 1103, "1.2.01.003", "Terrenos", 0, 7},
             {2, 1101, "1.2.01.001", "Maquinas", 10, 2},
             {3, 1101, "1.2.01.001", "Maquinas", 10, 1},
             {4, 1101, "1.2.01.001", "Maquinas", 10, 4},
             {9, 1101, "1.2.01.001", "Maquinas", 10, 2}})
        contas.push_back({{"CODIGOEMPRESA", emp},
                          {"CONTACTB", conta},
                          {"CLASSIFCONTA", classif},
                          {"DESCRCONTA", descr},
                          {"TIPOCONTA", 2},
                          {"CONTAIMOB", 1},
                          {"TAXAENCARGO", taxa},
                          {"TIPOENCARGO", tipo}});
    db.Insert("PLANOESPEC", contas);

    std::vector<Row> objetos;
    for (auto [emp, obj, descr, chapa, data] :
         std::vector<std::tuple<int, int, const char*, vael::testing::Cell, const char*>>{
             {1, 1, "Torno", "CH-001", "2023-06-15"},
             {1, 2, "Fresa", "CH-002", "2024-03-10"},
             {1, 3, "Caminhao", "CH-003", "2024-01-01"},
             {1, 4, "Terreno", nullptr, "2022-01-10"},
             {1, 5, "Prensa", "CH-005", "2024-02-01"},
             {1, 6, "Furadeira", "CH-006", "2024-07-07"},
             {2, 1, "Maquina B", "B-1", "2024-04-04"},
             {3, 1, "Maquina C", "C-1", "2024-04-04"},
             {4, 1, "Maquina D", "D-1", "2024-04-04"},
             {9, 1, "Maquina N", "N-1", "2024-04-04"}})
        objetos.push_back({{"CODIGOEMPRESA", emp},
                           {"CODIGOPATRIMONIOOBJ", obj},
                           {"DESCRPATRIMONIO", descr},
                           {"NUMEROCHAP", chapa},
                           {"DATALCTOPAT", data}});
    db.Insert("PATRIMONIOOBJ", objetos);

    std::vector<Row> registros;
    for (auto [emp, reg, estab, obj, conta, item, adicao, nf, data, qtde, valor, encargo, taxa, baixado] :
         std::vector<std::tuple<int, int, int, int, int, int, int, vael::testing::Cell, const char*, int, double,
                                double, int, const char*>>{
             {1, 13, 1, 3, 1102, 3, 0, 200, "2024-05-20", 1, 80000.00, 5000.00, 25, "0"},
             {1, 12, 1, 2, 1101, 2, 1, 125, "2024-03-10", 1, 499.50, 0, 10, "0"},
             {1, 10, 1, 1, 1101, 1, 0, 123, "2024-02-15", 1, 1000.00, 100.00, 10, "0"},
             {1, 11, 1, 2, 1101, 2, 0, 124, "2023-12-01", 2, 2500.50, 0, 10, "0"},
             {1, 14, 1, 4, 1103, 4, 0, nullptr, "2022-01-10", 1, 30000.00, 0, 0, "0"},
             {1, 15, 1, 5, 1101, 5, 0, 300, "2024-02-01", 1, 700.00, 0, 10, "1"},
             {1, 16, 2, 6, 1101, 6, 0, 400, "2024-07-07", 3, 1200.00, 0, 10, "0"},
             {2, 20, 1, 1, 1101, 1, 0, 500, "2024-04-04", 1, 900.00, 0, 10, "0"},
             {3, 30, 1, 1, 1101, 1, 0, 1, "2024-04-04", 1, 100.00, 0, 10, "0"},
             {3, 31, 1, 1, 1101, 1, 1, 2, "2024-04-04", 1, -100.00, 0, 10, "0"},
             {3, 32, 1, 1, 1101, 1, 2, 5, "2024-04-04", 1, 0.10, 0, 10, "0"},
             {3, 33, 1, 1, 1101, 1, 3, 6, "2024-04-04", 1, 0.20, 0, 10, "0"},
             {3, 34, 1, 1, 1101, 1, 4, 7, "2024-04-04", 1, -0.30, 0, 10, "0"},
             {4, 40, 1, 1, 1101, 1, 0, 3, "2024-04-04", 1, -50.00, 0, 10, "0"},
             {9, 90, 1, 1, 1101, 1, 0, 4, "2024-04-04", 1, 10.00, 0, 10, "0"}})
        registros.push_back({{"CODIGOEMPRESA", emp},
                             {"CODIGOPATRIMONIOOBJCTB", reg},
                             {"CODIGOESTAB", estab},
                             {"CODIGOPATRIMONIOOBJ", obj},
                             {"CONTACTB", conta},
                             {"NUMEROITEM", item},
                             {"NUMEROADICAO", adicao},
                             {"NUMERONF", nf},
                             {"DATALCTOPAT", data},
                             {"QUANTIDADE", qtde},
                             {"VALORPATRIMONIO", valor},
                             {"VALORENCARGOACUM", encargo},
                             {"PERCENTENCARGO", taxa},
                             {"BAIXADO", baixado}});
    db.Insert("PATRIMONIOOBJCTB", registros);
}

// The fixture once per test program.
class AssetObjectLists : public asset_objects_test::EmpresaDoPrograma<InsertCompanies> {};

using asset_objects_test::SetRows;

// The body of the printed pages: one line per section other than the page header and the
// column titles, "section|label text|label text...".
inline Lines Body(const korm::TnrwReport& report) { return vael::testing::Lines(report.PageLog(), {1, 8}); }

// The record numbers of the printed records (section 9's first column), in print order.
inline Lines Records(const korm::TnrwReport& report) {
    Lines out;
    for (const auto& s : report.PageLog().sections)
        if (s.section == 9) out.push_back(s.labels.at(0).text);
    return out;
}

inline int Count(const Lines& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// A page with room for the page header, the column titles and `rows` body lines of 10 pt.
inline std::shared_ptr<const korm::TReportDefinition> TinyPage(const std::string& name, int rows, bool conference) {
    const int texto = conference ? 11 : 12, total = conference ? 12 : 11;
    std::ostringstream t;
    t << "[report]\nname = \"" << name << "\"\nvariables = [\"RTexto\", \"RValor\", \"RLcto\", \"RNrItem\", "
      << "\"RAdicao\", \"RData\", \"RChapeira\", \"RNumeroNF\", \"RTaxaItem\", \"RQtde\", \"RDescricao\", "
      << "\"REncargoAcum\"]\n[page]\nheight = " << 20 + rows * 10 << "\nmargin_top = 0\nmargin_bottom = 0\n"
      << "[[params]]\nname = \"pCodigoEstab\"\n[[params]]\nname = \"pContaCTB\"\n"
      << "[[params]]\nname = \"pValidaAnteriores\"\n[[params]]\nname = \"pDataInicial\"\ndefault = \"01/01/2024\"\n"
      << "[[params]]\nname = \"pDataFinal\"\ndefault = \"31/12/2024\"\n"
      << "[[sections]]\nnumber = 1\nheight = 10\n[[sections]]\nnumber = 8\nheight = 10\n"
      << "[[sections]]\nnumber = 9\nheight = 10\n[[sections.labels]]\nvariable = \"RLcto\"\nwidth = 50\n"
      << "[[sections]]\nnumber = 10\nheight = 10\n[[sections.labels]]\nvariable = \"RDescricao\"\nwidth = 50\n"
      << "[[sections]]\nnumber = " << texto
      << "\nheight = 10\n[[sections.labels]]\nvariable = \"RTexto\"\nwidth = 500\n"
      << "[[sections]]\nnumber = " << total << "\nheight = 10\n[[sections.labels]]\nvariable = \"RTexto\"\n"
      << "name = \"T\"\nwidth = 500\n";
    return korm::ParseReportDefinition(t.str(), name);
}

// Account headings of company 1 (account 1101 also of companies 2 and 9).
inline const std::string kHead1101 =
    "Conta: 1101 - 1.2.01.001 - Maquinas - Taxa de Encargo: 10,00 - Tipo de Encargo: Depreciação.";
inline const std::string kHead1102 =
    "Conta: 1102 - 1.2.01.002 - Veiculos - Taxa de Encargo: 20,00 - Tipo de Encargo: Amortização.";
inline const std::string kHead1103 = "Conta: 1103 - 1.2.01.003 - Terrenos - Taxa de Encargo: 0,00 - Tipo de Encargo: ";

}  // namespace patrimonio_test
