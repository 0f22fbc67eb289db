// The small company of the DACON credit tests: stored monthly credits of six items of two
// companies, with their allocations, configurations and purchase documents. Every figure the
// tests expect is worked by hand from these rows (see each test).
//
//  item  company estab account rule  value     base      March 2024 credit (instalment, quota, PIS, COFINS)  CSTs rates
//  11    1       1→2   1201    2     1.200,00  1.200,00  3rd, 100,00, 1,65, 7,60 (moved to estab 2 on 15/03)  50 1,65 /
//  7,6 12    1       1     1202    9/36  5.000,00  3.600,00  2nd, 100,00, 2,10, 9,65                              0
//  2,10 / 9,65 13    1       1     1201    3     2.400,00  2.400,00  1st, 100,00, 2,10, 9,65 56    2,10 / 9,65 14    2
//  1     1201    2       600,00    600,00  1st,  50,00, 0,83, 3,80                              50    1,65 / 7,6 15 1
//  1     1201    1        99,00     99,00  excluded: a stored row that no statement lists 17    1       1     1203    2
//  120,00    120,00  1st,  10,00, 0,17, 0,76                              50    1,65 / 7,6
//
// Purchase documents: item 12 from person 500, item 13 from person 501; item 11 has a transfer
// document of person 500 (no purchase).
#pragma once

#include <string>
#include <vector>

#include "testing/fixture_db.h"

namespace dacon_test {

// A credit rule (PATCFGDACON) of item `bem`, in force from `inicio` to `fim`.
inline vael::testing::Row Configuracao(int bem, int regra, const char* inicio, const char* fim, double base,
                                       vael::testing::Cell prazo) {
    return {{"CODIGOBEM", bem}, {"TIPODACONCREDITO", regra}, {"DATAINICIAL", inicio},
            {"DATAFINAL", fim}, {"BASECALCULO", base},       {"PRAZOMESES", prazo}};
}

// A stored monthly credit (PATCREDITODACON) of item `bem` for the month `periodo` ("YYYY-MM-01"):
// instalment, quota, PIS and COFINS, one CST for both taxes, and their rates.
inline vael::testing::Row Credito(int bem, const std::string& periodo, int parcela, double quota, double pis,
                                  double cofins, int cst, double aliqPis, double aliqCofins) {
    return {{"CODIGOBEM", bem},        {"PERIODO", periodo},
            {"PARCELA", parcela},      {"QUOTAMENSAL", quota},
            {"VALORPIS", pis},         {"VALORCOFINS", cofins},
            {"CDSITUATRIBUTPIS", cst}, {"CDSITUATRIBUTCOFINS", cst},
            {"ALIQUOTAPIS", aliqPis},  {"ALIQUOTACOFINS", aliqCofins}};
}

inline void PreencherCreditos(vael::testing::FixtureDb& db) {
    db.Insert("EMPRESA",
              {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}, {"INSCRFEDERAL", "11.111.111/0001-11"}},
               {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}, {"INSCRFEDERAL", "22.222.222/0001-22"}}});
    db.Insert("PLANOESPEC", {{{"CODIGOEMPRESA", 1}, {"CONTACTB", 1201}, {"DESCRCONTA", "Máquinas e Equipamentos"}},
                             {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1202}, {"DESCRCONTA", "Móveis e Utensílios"}},
                             {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1203}, {"DESCRCONTA", "Veículos"}},
                             {{"CODIGOEMPRESA", 2}, {"CONTACTB", 1201}, {"DESCRCONTA", "Máquinas industriais"}}});
    auto bem = [](int codigo, int empresa, const char* descr, const char* data, double valor) {
        return vael::testing::Row{{"CODIGOBEM", codigo}, {"CODIGOEMPRESA", empresa}, {"NUMEROBEM", codigo},
                                  {"DESCRISAO", descr},  {"DATAAQUISICAO", data},    {"VALOR", valor},
                                  {"QUANTIDADE", 1}};
    };
    db.Insert(
        "PATBEM",
        {bem(11, 1, "Torno revólver", "2024-01-10", 1200.00), bem(12, 1, "Galpão de estocagem", "2024-02-05", 5000.00),
         bem(13, 1, "Fresadora CNC", "2024-03-01", 2400.00), bem(14, 2, "Cadeira giratória", "2024-03-20", 600.00),
         bem(15, 1, "Esmeril de bancada", "2024-03-05", 99.00),
         bem(17, 1, "Carrinho de ferramentas", "2024-03-02", 120.00)});
    auto aloc = [](int codigo, int empresa, int bem, int estab, int conta, const char* inicio) {
        return vael::testing::Row{{"CODIGOBEMCONTACONTABIL", codigo},
                                  {"CODIGOEMPRESA", empresa},
                                  {"CODIGOBEM", bem},
                                  {"CODIGOESTAB", estab},
                                  {"CONTACTB", conta},
                                  {"DATAINICIAL", inicio},
                                  {"QUANTIDADE", 1}};
    };
    db.Insert("PATBEMCONTACONTABIL", {aloc(101, 1, 11, 1, 1201, "2024-01-10"), aloc(102, 1, 11, 2, 1201, "2024-03-15"),
                                      aloc(103, 1, 12, 1, 1202, "2024-02-05"), aloc(104, 1, 13, 1, 1201, "2024-03-01"),
                                      aloc(105, 2, 14, 1, 1201, "2024-03-20"), aloc(106, 1, 15, 1, 1201, "2024-03-05"),
                                      aloc(107, 1, 17, 1, 1203, "2024-03-02")});
    db.Insert("PATCFGDACON", {Configuracao(11, 2, "2024-01-01", "2024-12-31", 1200.00, 12),
                              Configuracao(12, 9, "2024-02-01", "2027-01-31", 3600.00, 36),
                              Configuracao(13, 3, "2024-03-01", "2026-02-28", 2400.00, 24),
                              Configuracao(14, 2, "2024-03-01", "2025-02-28", 600.00, 12),
                              Configuracao(15, 1, "2024-03-01", "2024-03-31", 99.00, nullptr),
                              Configuracao(17, 2, "2024-03-01", "2025-02-28", 120.00, 12)});
    db.Insert("PATCREDITODACON", {Credito(11, "2024-01-01", 1, 100.00, 1.65, 7.60, 50, 1.65, 7.6),
                                  Credito(11, "2024-02-01", 2, 100.00, 1.65, 7.60, 50, 1.65, 7.6),
                                  Credito(11, "2024-03-01", 3, 100.00, 1.65, 7.60, 50, 1.65, 7.6),
                                  Credito(12, "2024-02-01", 1, 100.00, 2.10, 9.65, 0, 2.1, 9.65),
                                  Credito(12, "2024-03-01", 2, 100.00, 2.10, 9.65, 0, 2.1, 9.65),
                                  Credito(13, "2024-03-01", 1, 100.00, 2.10, 9.65, 56, 2.1, 9.65),
                                  Credito(14, "2024-03-01", 1, 50.00, 0.83, 3.80, 50, 1.65, 7.6),
                                  Credito(15, "2024-03-01", 1, 10.00, 0.17, 0.76, 50, 1.65, 7.6),
                                  Credito(17, "2024-03-01", 1, 10.00, 0.17, 0.76, 50, 1.65, 7.6)});
    db.Insert("LCTODOCUMENTOFISCAL", {{{"CODIGODOCUMENTOFISCAL", 900}, {"CODIGOPESSOA", 500}, {"NUMERONF", 1}},
                                      {{"CODIGODOCUMENTOFISCAL", 901}, {"CODIGOPESSOA", 501}, {"NUMERONF", 2}},
                                      {{"CODIGODOCUMENTOFISCAL", 902}, {"CODIGOPESSOA", 500}, {"NUMERONF", 3}}});
    db.Insert("PATBEMDOCUMENTOFISCAL", {{{"CODIGOBEM", 12}, {"CODIGODOCUMENTOFISCAL", 900}, {"TIPODOCUMENTO", 0}},
                                        {{"CODIGOBEM", 13}, {"CODIGODOCUMENTOFISCAL", 901}, {"TIPODOCUMENTO", 0}},
                                        {{"CODIGOBEM", 11}, {"CODIGODOCUMENTOFISCAL", 902}, {"TIPODOCUMENTO", 3}}});
}

// Item 21 (company 1, Matriz, 1201, 4.000,00) changed its credit rule: rule 2 in 2023 (base
// 1.200,00, 100,00 a month, twelve credits) and rule 6 from 01/2024 (base 3.000,00, 60 months,
// 50,00 a month, January to June 2024 stored). In June 2024: 6th instalment, 300,00 appropriated
// (the six quotas of rule 6 only), 2.700,00 to go.
inline void PreencherBemQueMudouDeRegra(vael::testing::FixtureDb& db) {
    db.Insert("PATBEM", {{{"CODIGOBEM", 21},
                          {"CODIGOEMPRESA", 1},
                          {"NUMEROBEM", 21},
                          {"DESCRISAO", "Prensa hidráulica"},
                          {"DATAAQUISICAO", "2023-01-02"},
                          {"VALOR", 4000.00},
                          {"QUANTIDADE", 1}}});
    db.Insert("PATBEMCONTACONTABIL", {{{"CODIGOBEMCONTACONTABIL", 121},
                                       {"CODIGOEMPRESA", 1},
                                       {"CODIGOBEM", 21},
                                       {"CODIGOESTAB", 1},
                                       {"CONTACTB", 1201},
                                       {"DATAINICIAL", "2023-01-02"},
                                       {"VALOR", 4000.00},
                                       {"QUANTIDADE", 1}}});
    db.Insert("PATCFGDACON", {Configuracao(21, 2, "2023-01-01", "2023-12-31", 1200.00, 12),
                              Configuracao(21, 6, "2024-01-01", "2028-12-31", 3000.00, 60)});
    std::vector<vael::testing::Row> creditos;
    auto cred = [&creditos](const std::string& periodo, int parcela, double quota, double pis, double cofins) {
        creditos.push_back(Credito(21, periodo, parcela, quota, pis, cofins, 50, 1.65, 7.6));
    };
    for (int m = 1; m <= 12; ++m)
        cred("2023-" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "-01", m, 100, 1.65, 7.6);
    for (int m = 1; m <= 6; ++m) cred("2024-0" + std::to_string(m) + "-01", m, 50, 0.83, 3.8);
    db.Insert("PATCREDITODACON", creditos);
}

// Item 22 (company 1, 2 units, 1.000,00) allocated to two establishments at once from 01/03/2024:
// one unit at Matriz (1) in 1201 worth 600,00 (allocation 201) and one at Filial (2) in 1201 worth
// 400,00 (allocation 202). Rule 2, base 1.000,00; March 2024: 1st instalment, quota 83,33, PIS
// 1,37, COFINS 6,33. Split by the allocations' values, cut at whole cents in allocation order:
// Matriz 600,00 / 50,00 (83,33 x 0,6 = 49,998) / PIS 0,82 / COFINS 3,80; Filial the rest:
// 400,00 / 33,33 / 0,55 / 2,53.
inline void PreencherBemEmDoisEstabelecimentos(vael::testing::FixtureDb& db) {
    db.Insert("PATBEM", {{{"CODIGOBEM", 22},
                          {"CODIGOEMPRESA", 1},
                          {"NUMEROBEM", 22},
                          {"DESCRISAO", "Empilhadeira"},
                          {"DATAAQUISICAO", "2024-03-01"},
                          {"VALOR", 1000.00},
                          {"QUANTIDADE", 2}}});
    auto aloc = [](int codigo, int estab, double valor) {
        return vael::testing::Row{{"CODIGOBEMCONTACONTABIL", codigo},
                                  {"CODIGOEMPRESA", 1},
                                  {"CODIGOBEM", 22},
                                  {"CODIGOESTAB", estab},
                                  {"CONTACTB", 1201},
                                  {"DATAINICIAL", "2024-03-01"},
                                  {"VALOR", valor},
                                  {"QUANTIDADE", 1}};
    };
    db.Insert("PATBEMCONTACONTABIL", {aloc(201, 1, 600.00), aloc(202, 2, 400.00)});
    db.Insert("PATCFGDACON", {Configuracao(22, 2, "2024-03-01", "2025-02-28", 1000.00, 12)});
    db.Insert("PATCREDITODACON", {Credito(22, "2024-03-01", 1, 83.33, 1.37, 6.33, 50, 1.65, 7.6)});
}

}  // namespace dacon_test
