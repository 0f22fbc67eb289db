// Internal to the suite: the charge balances of a company's asset items per allocation item
// (ledger account, cost centre or physical location), establishment and, on request, ledger
// account, as the charge service and the charge-balance modules read them. One SELECT, so that
// every reader applies the same balance rule.
#pragma once

#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "runtime/core.h"

namespace vael::suite::detail {

enum class TAlocacao { Conta, CentroCusto, LocalFisico };

struct TConsultaEncargos {
    TAlocacao alocacao = TAlocacao::Conta;
    // Interval texts, parsed with the strict FilterInterval (empty: no filter).
    std::string empresas, estabs, itens;
    int tipoConfiguracao = 1;
    int tipoDepreciacao = 0;  // 0: TIPODEPRECIACAO = 1; any other: TIPODEPRECIACAO <> 1
    std::string bens;         // interval of CODIGOBEM (empty: every item)
    bool porConta = false;    // a row per ledger account too (contactb, DESCRISAOCONTA)
    // VALOR: the period's charges, the depreciation of type 1 that ended within [inicio, fim];
    // a transfer in (5) or an opening accumulation (6) is no charge of the period, it is
    // accumulation brought in. ENCARGOS: how many charge rows of types 1, 5 and 6 ended on or
    // before `fim` (the account-balance report's "has charges").
    // SALDOANTERIOR: the balance at `anterior`; SALDO: the balance at `fim`. The balance at a
    // moment t: charges of types 1, 5 and 6 that ended on or before t, less those of types 2, 3,
    // 4 and 7 that ended before t.
    rtl::TDateTime inicio, anterior, fim;
};

// Columns: CODIGOEMPRESA, CodigoAlocacao, CLASSIF, Tipo, DESCRISAO, CodigoEstab, ApelidoEstab,
// [contactb, DESCRISAOCONTA,] VALOR, ENCARGOS, SALDOANTERIOR, SALDO. One row per key that has a charge
// row ending on or before `fim`; ordered by company, classification, code, establishment
// (and account). The caller owns the dataset.
korm::TnClientDataSet* ConsultarEncargos(const TConsultaEncargos& c);

// One node of a company's tree of accounts, cost centres or locations.
struct TNoArvore {
    double codigo = 0;
    std::string classif, descr;
    short tipo = 2;  // 1 synthetic, any other value analytic
    int pai = -1;    // index of the parent in the vector, -1 for a root
};

// Every row of the company's PLANOESPEC, CENTROCUSTO or LOCALFISICO (whatever its CONTAIMOB), in
// classification order (then code). The parent of a node is the node with the longest
// classification that its classification continues after a separator (any character that is
// no letter or digit): "1.2" is the parent of "1.2.03", "1" that of "1.2".
std::vector<TNoArvore> CarregarArvore(TAlocacao alocacao, int codigoEmpresa);

}  // namespace vael::suite::detail
