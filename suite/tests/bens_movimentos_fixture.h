// A small company whose items move, split and leave, for the general register's module and
// report. Company 1, branches 1 and 2; accounts 1201 "Veículos" and 1202 "Informática"; cost
// centres 11 "Produção" and 12 "Escritório", locations 31 "Galpão" and 32 "Sala" (every item
// in cost centre 11 sits in location 31, in 12 in 32, so the two kinds list alike). Fiscal basis;
// monthly charges end on the month's last day.
//
//   item 1 (number 1) "Caminhonete" 1.200,00, branch 1, 1201/11/31 (allocation 201): opening
//     charge 120,00 (31/12/2023), 10,00 in January and February 2024; sold on 20/03/2024: the
//     sale carries 140,00 out (type 3) and ends the allocation.
//   item 2 (number 2) "Computador" 600,00, branch 2, 1202/12/32 (202): opening 30,00, 5,00 a
//     month January to March; moved to branch 1, same account, cost centre and location (203,
//     from 15/04/2024): 45,00 carried out of 202 (type 4) and into 203 (type 5) that day; 5,00 a
//     month April to June on 203.
//   item 3 (number 3) "Prensa" 800,00 in two units from 10/01/2024, 1201/11/31: 400,00 in branch
//     1 (204) and 400,00 in branch 2 (205), each 4,00 a month February to June.
//   item 4 (number 4) "Mesa" 300,00, branch 1, account 1202, cost centre and location 11/31 (206)
//     until 01/04/2024, then 12/32 (207, from 01/04/2024): a move that carries nothing; 3,00 a
//     month, January to March on 206, April to June on 207.
//   item 5 (number 5) "Cadeira" 100,00 bought 05/02/2024, branch 1, 1201/11/31 (208), 1,00 a
//     month March to June.
//
// Over 01/01/2024 to 30/06/2024 the company holds at the end items 2 to 5: values 600 + 800 +
// 300 + 100 = 1.800,00, accumulated 60 + 40 + 18 + 4 = 122,00; item 1 left with 1.200,00 and
// 140,00 accumulated at its sale. Monthly charges of the period: 20 + 30 + 40 + 18 + 4 = 112,00.
#pragma once

#include <string>
#include <vector>

#include "testing/fixture_db.h"

namespace bens_movimentos {

inline void Inserir(vael::testing::FixtureDb& db) {
    using vael::testing::Row;
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}}});
    db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}}});
    auto conta = [](int codigo, const char* classif, const char* descr) {
        return Row{{"CODIGOEMPRESA", 1},  {"CONTACTB", codigo}, {"CLASSIFCONTA", classif},
                   {"DESCRCONTA", descr}, {"TIPOCONTA", 2},     {"CONTAIMOB", 1}};
    };
    db.Insert("PLANOESPEC", {conta(1201, "1.2.01", "Veículos"), conta(1202, "1.2.02", "Informática")});
    db.Insert("CENTROCUSTO", {{{"CODIGOEMPRESA", 1},
                               {"CODIGOCENTROCUSTO", 11},
                               {"CLASSIFCENTROCUSTO", "01"},
                               {"DESCRCENTROCUSTO", "Produção"},
                               {"TIPOCENTROCUSTO", 2}},
                              {{"CODIGOEMPRESA", 1},
                               {"CODIGOCENTROCUSTO", 12},
                               {"CLASSIFCENTROCUSTO", "02"},
                               {"DESCRCENTROCUSTO", "Escritório"},
                               {"TIPOCENTROCUSTO", 2}}});
    db.Insert("LOCALFISICO", {{{"CODIGOEMPRESA", 1},
                               {"CODIGOLOCALFISICO", 31},
                               {"CLASSIFLOCALFISICO", "01"},
                               {"DESCRLOCALFISICO", "Galpão"},
                               {"TIPOLOCALFISICO", 2}},
                              {{"CODIGOEMPRESA", 1},
                               {"CODIGOLOCALFISICO", 32},
                               {"CLASSIFLOCALFISICO", "02"},
                               {"DESCRLOCALFISICO", "Sala"},
                               {"TIPOLOCALFISICO", 2}}});
    auto bem = [](int codigo, const char* descr, const char* data, int quantidade, double valor) {
        return Row{{"CODIGOBEM", codigo},   {"CODIGOEMPRESA", 1},    {"NUMEROBEM", codigo},      {"ADICAO", 0},
                   {"DESCRISAO", descr},    {"DATAAQUISICAO", data}, {"QUANTIDADE", quantidade}, {"VALOR", valor},
                   {"NUMEROCHAPEIRA", "CH"}};
    };
    db.Insert("PATBEM", {bem(1, "Caminhonete", "2023-01-01", 1, 1200.0), bem(2, "Computador", "2023-06-01", 1, 600.0),
                         bem(3, "Prensa", "2024-01-10", 2, 800.0), bem(4, "Mesa", "2023-12-01", 1, 300.0),
                         bem(5, "Cadeira", "2024-02-05", 1, 100.0)});
    // Cost centre 11 goes with location 31, 12 with 32.
    auto alocacao = [](int id, int bemCodigo, int estab, int contaCtb, int centro, const char* ini,
                       vael::testing::Cell fim, double valor, int quantidade, vael::testing::Cell origem) {
        return Row{{"CODIGOBEMCONTACONTABIL", id},
                   {"CODIGOEMPRESA", 1},
                   {"CODIGOBEM", bemCodigo},
                   {"CODIGOESTAB", estab},
                   {"CONTACTB", contaCtb},
                   {"CODIGOCENTROCUSTO", centro},
                   {"CODIGOLOCALFISICO", centro + 20},
                   {"DATAINICIAL", ini},
                   {"DATAFINAL", fim},
                   {"VALOR", valor},
                   {"CODIGOORIGEM", origem},
                   {"QUANTIDADE", quantidade}};
    };
    db.Insert("PATBEMCONTACONTABIL", {alocacao(201, 1, 1, 1201, 11, "2023-01-01", "2024-03-20", 1200.0, 1, nullptr),
                                      alocacao(202, 2, 2, 1202, 12, "2023-06-01", "2024-04-15", 600.0, 1, nullptr),
                                      alocacao(203, 2, 1, 1202, 12, "2024-04-15", nullptr, 600.0, 1, 202),
                                      alocacao(204, 3, 1, 1201, 11, "2024-01-10", nullptr, 400.0, 1, nullptr),
                                      alocacao(205, 3, 2, 1201, 11, "2024-01-10", nullptr, 400.0, 1, nullptr),
                                      alocacao(206, 4, 1, 1202, 11, "2023-12-01", "2024-04-01", 300.0, 1, nullptr),
                                      alocacao(207, 4, 1, 1202, 12, "2024-04-01", nullptr, 300.0, 1, 206),
                                      alocacao(208, 5, 1, 1201, 11, "2024-02-05", nullptr, 100.0, 1, nullptr)});
    db.Insert("PATTRANSFBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 202}, {"DATATRANSF", "2024-04-15"}},
                                            {{"CODIGOBEMCONTACONTABIL", 206}, {"DATATRANSF", "2024-04-01"}}});
    db.Insert("PATBAIXABEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 201},
                                            {"TIPOBAIXA", 3},
                                            {"DATABAIXA", "2024-03-20"},
                                            {"CODIGOCONTROLEBAIXA", 1},
                                            {"QUANTIDADE", 1}}});
    std::vector<Row> encargos;
    int id = 1;
    auto encargo = [&](int bemCodigo, int alocacaoId, int tipo, const std::string& ini, const std::string& fim,
                       double valor) {
        encargos.push_back({{"CODIGOENCCONTACONTABIL", id++},
                            {"CODIGOBEM", bemCodigo},
                            {"CODIGOESTAB", 1},
                            {"CONTACTB", 1201},
                            {"TIPODEPRECIACAO", 1},
                            {"TIPOCONFIGURACAO", 1},
                            {"TIPOENCARGO", tipo},
                            {"DATAINICIAL", ini},
                            {"DATAFINAL", fim},
                            {"VALOR", valor},
                            {"CODIGOBEMCONTACONTABIL", alocacaoId}});
    };
    auto mensal = [&](int bemCodigo, int alocacaoId, int de, int ate, double valor) {
        const char* ultimo[] = {"", "31", "29", "31", "30", "31", "30"};
        for (int mes = de; mes <= ate; ++mes) {
            const std::string m = "2024-0" + std::to_string(mes) + "-";
            encargo(bemCodigo, alocacaoId, 1, m + "01", m + ultimo[mes], valor);
        }
    };
    encargo(1, 201, 6, "2023-12-01", "2023-12-31", 120.0);
    mensal(1, 201, 1, 2, 10.0);
    encargo(1, 201, 3, "2024-03-01", "2024-03-20", 140.0);
    encargo(2, 202, 6, "2023-12-01", "2023-12-31", 30.0);
    mensal(2, 202, 1, 3, 5.0);
    encargo(2, 202, 4, "2024-04-01", "2024-04-15", 45.0);
    encargo(2, 203, 5, "2024-04-01", "2024-04-15", 45.0);
    mensal(2, 203, 4, 6, 5.0);
    mensal(3, 204, 2, 6, 4.0);
    mensal(3, 205, 2, 6, 4.0);
    mensal(4, 206, 1, 3, 3.0);
    mensal(4, 207, 4, 6, 3.0);
    mensal(5, 208, 3, 6, 1.0);
    db.Insert("PATENCCONTACONTABIL", encargos);
}

}  // namespace bens_movimentos
