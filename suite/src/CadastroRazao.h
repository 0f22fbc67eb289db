// Internal to the suite: what the ledger generators of asset objects (GerarRazao) and of asset
// items (RazaoBem) both need: amounts in whole cents, so that sums are exact, and the names of a
// company's codes.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Consulta.h"

namespace vael::suite::detail {

// Classification and description of each code.
using TCadastro = std::map<int, std::pair<std::string, std::string>>;

inline std::int64_t Centavos(double v) { return std::llround(v * 100.0); }

// Reads a master-data SELECT of CODIGO, CLASSIF and DESCR bound to the company into `destino`.
inline void LerCadastro(const std::string& sql, int empresa, korm::TConnection* conexao, TCadastro& destino) {
    TDataSetSQL q(korm::ExecutarSQL(sql, {empresa}, true, false, -1, "", conexao, true));
    korm::TField &codigo = q.ds->FieldByName("CODIGO"), &classif = q.ds->FieldByName("CLASSIF"),
                 &descr = q.ds->FieldByName("DESCR");
    for (q.ds->First(); !q.ds->Eof(); q.ds->Next())
        destino[codigo.AsInteger()] = {classif.AsString(), descr.AsString()};
}

}  // namespace vael::suite::detail
