// Charge service: the depreciation charges of a company's asset items for one month, per
// allocation item (ledger account, cost centre or physical location) and establishment.
//
// Common to the three functions:
// - dataInicial designates the month: its month is the period; the time of day is ignored.
// - codigoEmpresa, codigoEstab and the allocation filter are interval texts ("1", "1,3;5-9"),
//   parsed with the strict korm::FilterInterval and applied as conditions rebuilt from the parsed
//   numbers; an empty or blank text means no filter, any other text that is no interval raises
//   rtl::Exception "Intervalo inválido: '<text>'" before anything is read. No text reaches SQL.
// - tipoConfiguracao and tipoDepreciacao select the valuation basis: tipoDepreciacao 0 selects
//   TIPODEPRECIACAO = 1 rows, any other value TIPODEPRECIACAO <> 1, always with
//   TIPOCONFIGURACAO = tipoConfiguracao. Both are bound.
// - Result: a new dataset on its first row, owned by the caller (free it with korm::DestruirSQL).
//   Columns, found by name ignoring case: CodigoAlocacao (code of the allocation item), CLASSIF
//   (its classification), Tipo (1 synthetic, 2 analytic), CodigoEstab, ApelidoEstab, DESCRISAO
//   (the item's description), VALOR (the month's charges: types 1, 5 and 6 that ended in the
//   month) and saldo (the charge balance at the month's end: types 1, 5 and 6 that ended on or
//   before its last moment, less types 2, 3, 4 and 7 that ended before it). One row per
//   allocation item and establishment that has charge rows; an empty result has the columns.
// - Reads the asset-item tables (PATBEM, PATBEMCONTACONTABIL, PATENCCONTACONTABIL, PATCFGBEM)
//   through the default connection. Database errors pass through unchanged.
#pragma once

#include <string>

#include "dataset/dataset.h"
#include "runtime/core.h"

namespace vael::suite {

class TVaelServicos {
public:
    TVaelServicos() = delete;

    // Per ledger account: CodigoAlocacao is CONTACTB; contaCtb filters it.
    static korm::TnClientDataSet* ListaEncargosContabeisPeriodo(rtl::TDateTime dataInicial,
                                                                const std::string& codigoEmpresa,
                                                                const std::string& codigoEstab,
                                                                const std::string& contaCtb, int tipoConfiguracao,
                                                                int tipoDepreciacao);

    // Per cost centre: CodigoAlocacao is CODIGOCENTROCUSTO; codigoCentroCusto filters it. With
    // relacionarConta the rows are per cost centre, establishment and ledger account, with the
    // further columns contactb (the account) and DESCRISAOCONTA (its description).
    static korm::TnClientDataSet* ListaEncargosCentrosPeriodo(
        rtl::TDateTime dataInicial, const std::string& codigoEmpresa, const std::string& codigoEstab,
        const std::string& codigoCentroCusto, int tipoConfiguracao, int tipoDepreciacao, bool relacionarConta);

    // Per physical location: CodigoAlocacao is CODIGOLOCALFISICO; codigoLocalFisico filters it;
    // relacionarConta as for the cost centres.
    static korm::TnClientDataSet* ListaEncargosLocaisPeriodo(rtl::TDateTime dataInicial,
                                                             const std::string& codigoEmpresa,
                                                             const std::string& codigoEstab,
                                                             const std::string& codigoLocalFisico, int tipoConfiguracao,
                                                             int tipoDepreciacao, bool relacionarConta);
};

}  // namespace vael::suite
