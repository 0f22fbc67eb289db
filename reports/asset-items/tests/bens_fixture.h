// Rows that the asset-item list tests build their small companies from: the two companies with
// their establishments, the charge rows of an item and the purchase documents of a supplier.
#pragma once

#include "testing/fixture_db.h"

namespace asset_items_test {

// Company 1 "Empresa Um" with Matriz (1), Filial (2) and Vazia (3); company 2 "Empresa Dois" with
// Dois (1).
inline void InserirEmpresasEFiliais(vael::testing::FixtureDb& db) {
    db.Insert("EMPRESA", {{{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa Um"}},
                          {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Empresa Dois"}}});
    db.Insert("ESTAB", {{{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}},
                        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}},
                        {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 3}, {"APELIDOESTAB", "Vazia"}},
                        {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Dois"}}});
}

// One charge of an item in account 1201 of establishment 1, for the one day `data`; tied to the
// allocation `alocacao` when it is not 0.
inline vael::testing::Row Encargo(int codigo, int bem, int dep, int cfg, int tipo, const char* data, double valor,
                                  int alocacao = 0) {
    vael::testing::Row r = {{"CODIGOENCCONTACONTABIL", codigo},
                            {"CODIGOBEM", bem},
                            {"CODIGOESTAB", 1},
                            {"CONTACTB", 1201},
                            {"TIPODEPRECIACAO", dep},
                            {"TIPOCONFIGURACAO", cfg},
                            {"TIPOENCARGO", tipo},
                            {"DATAINICIAL", data},
                            {"DATAFINAL", data},
                            {"VALOR", valor}};
    if (alocacao != 0) r.push_back({"CODIGOBEMCONTACONTABIL", alocacao});
    return r;
}

// The supplier 4 "Fornecedor A" (registration "11.111") and the document model 55 "NF-e".
inline void InserirFornecedor(vael::testing::FixtureDb& db) {
    db.Insert("PESSOA", {{{"CODIGOPESSOA", 4}, {"NOMEPESSOA", "Fornecedor A"}, {"INSCRFEDERAL", "11.111"}}});
    db.Insert("MODELODOCUMENTOSPED", {{{"CODIGOMODELO", "55"}, {"DESCRICAO", "NF-e"}}});
}

// A fiscal document of the supplier: an NF-e of series 1, posted on `data`.
inline vael::testing::Row Documento(int codigo, int nf, const char* data) {
    return {{"CODIGODOCUMENTOFISCAL", codigo},
            {"CODIGOPESSOA", 4},
            {"NUMERONF", nf},
            {"ESPECIENF", "NF-e"},
            {"SERIENF", "1"},
            {"DATALCTO", data},
            {"CDMODELO", "55"},
            {"VALORCONTABIL", 1}};
}

}  // namespace asset_items_test
