// A tiny company for the charge and balance services, modules and listings, with figures worked by
// hand in the tests. Company 1 has Matriz (1) and Filial (2); company 2 has one establishment.
//
// Company 1, ledger accounts: 1 ATIVO (S), 1.2 IMOBILIZADO (S, asset), 1.2.01 Máquinas (1201),
// 1.2.02 Veículos (1202), 1.2.03 Móveis (1203, no movement), 3 DESPESAS (S), 3.1 Depreciação (3101).
// Cost centres: 01 ADMINISTRAÇÃO (S) with 01.001 Diretoria (11) and 01.002 Financeiro (12);
// 02 PRODUÇÃO (S) with 02.001 Usinagem (21, no movement). Locations: 1 SEDE (S) with 1.1 Sala A
// (11) and 1.2 Sala B (12).
//
// Items: 1 Prensa (1.200,00 at Matriz in 1201, cost centre 11 and location 11, from 01/01/2024);
// 2 Carro (600,00 at Filial in 1202, cost centre 11, location 12, from 01/01/2024); 4 Mesa
// (300,00 at Matriz in 1202, cost centre 11, location 12, from 01/01/2024). Company 2: item 3
// (100,00 in its 1201).
//
// Fiscal charges: item 1 in January (10,00, ends 31/01), February (10,00, ends on the month's last
// day 29/02) and 5,00 ending 01/03, the day after February; item 2 an opening of 100,00 (ends
// 31/12/2023), 20,00 in February and a sale of 30,00 ending 29/02; item 4 a charge of -4,00 in
// February (a reversal). Corporate: item 1 8,00 in February; fair value: item 1 12,00 in
// February. Company 2: item 3 7,00 in February.
#pragma once

#include "testing/fixture_db.h"

namespace vael::testing::encargos {

// A charge row (PATENCCONTACONTABIL) of item `bem` in establishment `estab` and account `conta`,
// for basis `dep`/`cfg`, of kind `tipo`, from `d0` to `d1`, tied to allocation `aloc`.
inline Row Encargo(int codigo, int bem, int estab, int conta, int dep, int cfg, int tipo, const char* d0,
                   const char* d1, double valor, int aloc) {
    return Row{{"CODIGOENCCONTACONTABIL", codigo},
               {"CODIGOBEM", bem},
               {"CODIGOESTAB", estab},
               {"CONTACTB", conta},
               {"TIPODEPRECIACAO", dep},
               {"TIPOCONFIGURACAO", cfg},
               {"TIPOENCARGO", tipo},
               {"DATAINICIAL", d0},
               {"DATAFINAL", d1},
               {"VALOR", valor},
               {"CODIGOBEMCONTACONTABIL", aloc}};
}

class EncargosDb : public FixtureDb {
public:
    explicit EncargosDb(Backend backend = Backend::SQLite) : FixtureDb(backend) {
        Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                           {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}}});
        Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}, {"NOMEESTAB", "M"}},
                         {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}, {"NOMEESTAB", "F"}},
                         {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Única"}, {"NOMEESTAB", "U"}}});
        auto conta = [](int e, int c, const char* cl, const char* d, int t, int imob) {
            return Row{{"CODIGOEMPRESA", e}, {"CONTACTB", c},  {"CLASSIFCONTA", cl},
                       {"DESCRCONTA", d},    {"TIPOCONTA", t}, {"CONTAIMOB", imob}};
        };
        Insert("PLANOESPEC", {conta(1, 10, "1", "ATIVO", 1, 0), conta(1, 12, "1.2", "IMOBILIZADO", 1, 1),
                              conta(1, 1201, "1.2.01", "Máquinas", 2, 1), conta(1, 1202, "1.2.02", "Veículos", 2, 1),
                              conta(1, 1203, "1.2.03", "Móveis", 2, 1), conta(1, 30, "3", "DESPESAS", 1, 0),
                              conta(1, 3101, "3.1", "Depreciação", 2, 0), conta(2, 12, "1.2", "IMOBILIZADO", 1, 1),
                              conta(2, 1201, "1.2.01", "Máquinas da empresa 2", 2, 1),
                              conta(2, 1209, "1.2.09", "Conta só da empresa 2", 2, 1)});
        auto cc = [](int c, const char* cl, const char* d, int t) {
            return Row{{"CODIGOEMPRESA", 1},
                       {"CODIGOCENTROCUSTO", c},
                       {"CLASSIFCENTROCUSTO", cl},
                       {"DESCRCENTROCUSTO", d},
                       {"TIPOCENTROCUSTO", t}};
        };
        Insert("CENTROCUSTO",
               {cc(1, "01", "ADMINISTRAÇÃO", 1), cc(11, "01.001", "Diretoria", 2), cc(12, "01.002", "Financeiro", 2),
                cc(2, "02", "PRODUÇÃO", 1), cc(21, "02.001", "Usinagem", 2)});
        auto lf = [](int c, const char* cl, const char* d, int t) {
            return Row{{"CODIGOEMPRESA", 1},
                       {"CODIGOLOCALFISICO", c},
                       {"CLASSIFLOCALFISICO", cl},
                       {"DESCRLOCALFISICO", d},
                       {"TIPOLOCALFISICO", t}};
        };
        Insert("LOCALFISICO", {lf(1, "1", "SEDE", 1), lf(11, "1.1", "Sala A", 2), lf(12, "1.2", "Sala B", 2)});
        auto bem = [](int b, int e, int n, const char* d, double v) {
            return Row{{"CODIGOBEM", b},  {"CODIGOEMPRESA", e}, {"NUMEROBEM", n},
                       {"ADICAO", 0},     {"DESCRISAO", d},     {"DATAAQUISICAO", "2023-12-15"},
                       {"QUANTIDADE", 1}, {"VALOR", v}};
        };
        Insert("PATBEM", {bem(1, 1, 1, "Prensa", 1200), bem(2, 1, 2, "Carro", 600), bem(3, 2, 1, "Torno", 100),
                          bem(4, 1, 3, "Mesa", 300)});
        auto aloc = [](int a, int e, int b, int estab, int conta, int c, int l, double v) {
            return Row{{"CODIGOBEMCONTACONTABIL", a},
                       {"CODIGOEMPRESA", e},
                       {"CODIGOBEM", b},
                       {"CODIGOESTAB", estab},
                       {"CONTACTB", conta},
                       {"CODIGOCENTROCUSTO", c},
                       {"CODIGOLOCALFISICO", l},
                       {"DATAINICIAL", "2024-01-01"},
                       {"VALOR", v},
                       {"QUANTIDADE", 1}};
        };
        Insert("PATBEMCONTACONTABIL", {aloc(1, 1, 1, 1, 1201, 11, 11, 1200), aloc(2, 1, 2, 2, 1202, 11, 12, 600),
                                       aloc(3, 2, 3, 1, 1201, 0, 0, 100), aloc(4, 1, 4, 1, 1202, 11, 12, 300)});
        auto cfg = [](int c, int b, int dep, int tc, double vs) {
            Row r{{"CODIGOCFGBEM", c}, {"CODIGOBEM", b}, {"TIPODEPRECIACAO", dep}, {"TIPOCONFIGURACAO", tc}};
            if (vs > 0) r.push_back({"VALORSOCIETARIO", vs});
            return r;
        };
        Insert("PATCFGBEM", {cfg(1, 1, 1, 1, 0), cfg(2, 1, 2, 1, 1000), cfg(3, 1, 2, 2, 1500), cfg(7, 1, 2, 1, 999),
                             cfg(4, 2, 1, 1, 0), cfg(5, 2, 2, 1, 500), cfg(6, 3, 1, 1, 0), cfg(8, 4, 1, 1, 0)});
        int codigo = 0;
        auto enc = [&codigo](int b, int estab, int conta, int dep, int tc, int tipo, const char* d0, const char* d1,
                             double v,
                             int aloc) { return Encargo(++codigo, b, estab, conta, dep, tc, tipo, d0, d1, v, aloc); };
        Insert("PATENCCONTACONTABIL", {enc(1, 1, 1201, 1, 1, 1, "2024-01-01", "2024-01-31", 10, 1),
                                       enc(1, 1, 1201, 1, 1, 1, "2024-02-01", "2024-02-29", 10, 1),
                                       enc(1, 1, 1201, 1, 1, 1, "2024-03-01", "2024-03-01", 5, 1),
                                       enc(2, 2, 1202, 1, 1, 6, "2023-12-01", "2023-12-31", 100, 2),
                                       enc(2, 2, 1202, 1, 1, 1, "2024-02-01", "2024-02-29", 20, 2),
                                       enc(2, 2, 1202, 1, 1, 3, "2024-02-01", "2024-02-29", 30, 2),
                                       enc(4, 1, 1202, 1, 1, 1, "2024-02-01", "2024-02-29", -4, 4),
                                       enc(1, 1, 1201, 2, 1, 1, "2024-02-01", "2024-02-29", 8, 1),
                                       enc(1, 1, 1201, 2, 2, 1, "2024-02-01", "2024-02-29", 12, 1),
                                       enc(3, 1, 1201, 1, 1, 1, "2024-02-01", "2024-02-29", 7, 3)});
    }
};

// Company 3, a quarter with movement, for the month-by-month reconciliation (fiscal basis only;
// Matriz 1 and Filial 2; accounts 1 ATIVO (S), 1.2 IMOBILIZADO (S), 1201 Máquinas, 1202 Veículos,
// 1203 Móveis):
// - item 31 Torno (1.200,00) at Matriz in 1201 from 01/01/2024: 10,00 in January and February,
//   5,00 from 01/03 to 14/03; transferred on 15/03 to Filial in 1203 (a new allocation whose
//   origin is the first): out 25,00 (type 4, ends 14/03), in 25,00 (type 5, ends 15/03), then
//   6,00 to 31/03;
// - items 32 Cadeira A (300,00) and 33 Cadeira B (500,00) at Matriz in 1203 from 01/01/2024: 3,00
//   and 5,00 a month in January and February, 2,00 and 3,00 from 01/03 to 19/03; agglutinated on
//   20/03 into item 34 Conjunto (800,00, Matriz, 1202): out 8,00 and 13,00 (type 4, end 19/03);
//   item 34 opens with 21,00 accumulated (type 6, ends 20/03) and is charged 1,00 to 31/03;
// - item 35 Mesa (400,00) bought on 10/03/2024 at Filial in 1202, not charged yet.
inline void InserirEmpresaMovimento(FixtureDb& db) {
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 3}, {"NOMEEMPRESA", "Empresa Três"}}});
    db.Insert("ESTAB", {{{"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}, {"NOMEESTAB", "M"}},
                        {{"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}, {"NOMEESTAB", "F"}}});
    auto conta = [](int c, const char* cl, const char* d, int t) {
        return Row{{"CODIGOEMPRESA", 3}, {"CONTACTB", c},  {"CLASSIFCONTA", cl},
                   {"DESCRCONTA", d},    {"TIPOCONTA", t}, {"CONTAIMOB", 1}};
    };
    db.Insert("PLANOESPEC",
              {conta(10, "1", "ATIVO", 1), conta(12, "1.2", "IMOBILIZADO", 1), conta(1201, "1.2.01", "Máquinas", 2),
               conta(1202, "1.2.02", "Veículos", 2), conta(1203, "1.2.03", "Móveis", 2)});
    auto bem = [](int b, const char* d, const char* data, double v) {
        return Row{{"CODIGOBEM", b}, {"CODIGOEMPRESA", 3},    {"NUMEROBEM", b},  {"ADICAO", 0},
                   {"DESCRISAO", d}, {"DATAAQUISICAO", data}, {"QUANTIDADE", 1}, {"VALOR", v}};
    };
    db.Insert("PATBEM", {bem(31, "Torno", "2024-01-01", 1200), bem(32, "Cadeira A", "2024-01-01", 300),
                         bem(33, "Cadeira B", "2024-01-01", 500), bem(34, "Conjunto", "2024-03-20", 800),
                         bem(35, "Mesa", "2024-03-10", 400)});
    auto aloc = [](int a, int b, int estab, int conta, const char* d0, const char* d1, double v, int origem) {
        Row r{{"CODIGOBEMCONTACONTABIL", a}, {"CODIGOEMPRESA", 3}, {"CODIGOBEM", b}, {"CODIGOESTAB", estab},
              {"CONTACTB", conta},           {"DATAINICIAL", d0},  {"VALOR", v},     {"QUANTIDADE", 1}};
        if (d1) r.push_back({"DATAFINAL", d1});
        if (origem) r.push_back({"CODIGOORIGEM", origem});
        return r;
    };
    db.Insert("PATBEMCONTACONTABIL", {aloc(311, 31, 1, 1201, "2024-01-01", "2024-03-14", 1200, 0),
                                      aloc(312, 31, 2, 1203, "2024-03-15", nullptr, 1200, 311),
                                      aloc(321, 32, 1, 1203, "2024-01-01", "2024-03-19", 300, 0),
                                      aloc(331, 33, 1, 1203, "2024-01-01", "2024-03-19", 500, 0),
                                      aloc(341, 34, 1, 1202, "2024-03-20", nullptr, 800, 0),
                                      aloc(351, 35, 2, 1202, "2024-03-10", nullptr, 400, 0)});
    db.Insert("PATCFGBEM",
              {{{"CODIGOCFGBEM", 31}, {"CODIGOBEM", 31}, {"TIPODEPRECIACAO", 1}, {"TIPOCONFIGURACAO", 1}},
               {{"CODIGOCFGBEM", 32}, {"CODIGOBEM", 32}, {"TIPODEPRECIACAO", 1}, {"TIPOCONFIGURACAO", 1}},
               {{"CODIGOCFGBEM", 33}, {"CODIGOBEM", 33}, {"TIPODEPRECIACAO", 1}, {"TIPOCONFIGURACAO", 1}},
               {{"CODIGOCFGBEM", 34}, {"CODIGOBEM", 34}, {"TIPODEPRECIACAO", 1}, {"TIPOCONFIGURACAO", 1}},
               {{"CODIGOCFGBEM", 35}, {"CODIGOBEM", 35}, {"TIPODEPRECIACAO", 1}, {"TIPOCONFIGURACAO", 1}}});
    int codigo = 300;
    auto enc = [&codigo](int b, int estab, int conta, int tipo, const char* d0, const char* d1, double v, int a) {
        return Encargo(++codigo, b, estab, conta, 1, 1, tipo, d0, d1, v, a);
    };
    db.Insert("PATENCCONTACONTABIL", {enc(31, 1, 1201, 1, "2024-01-01", "2024-01-31", 10, 311),
                                      enc(31, 1, 1201, 1, "2024-02-01", "2024-02-29", 10, 311),
                                      enc(31, 1, 1201, 1, "2024-03-01", "2024-03-14", 5, 311),
                                      enc(31, 1, 1201, 4, "2024-03-14", "2024-03-14", 25, 311),
                                      enc(31, 2, 1203, 5, "2024-03-15", "2024-03-15", 25, 312),
                                      enc(31, 2, 1203, 1, "2024-03-15", "2024-03-31", 6, 312),
                                      enc(32, 1, 1203, 1, "2024-01-01", "2024-01-31", 3, 321),
                                      enc(32, 1, 1203, 1, "2024-02-01", "2024-02-29", 3, 321),
                                      enc(32, 1, 1203, 1, "2024-03-01", "2024-03-19", 2, 321),
                                      enc(32, 1, 1203, 4, "2024-03-19", "2024-03-19", 8, 321),
                                      enc(33, 1, 1203, 1, "2024-01-01", "2024-01-31", 5, 331),
                                      enc(33, 1, 1203, 1, "2024-02-01", "2024-02-29", 5, 331),
                                      enc(33, 1, 1203, 1, "2024-03-01", "2024-03-19", 3, 331),
                                      enc(33, 1, 1203, 4, "2024-03-19", "2024-03-19", 13, 331),
                                      enc(34, 1, 1202, 6, "2024-03-20", "2024-03-20", 21, 341),
                                      enc(34, 1, 1202, 1, "2024-03-20", "2024-03-31", 1, 341)});
}

}  // namespace vael::testing::encargos
