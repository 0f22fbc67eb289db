// The family of transfer lists: accounting records moved to another ledger account or branch,
// cost-centre records moved to another cost centre, location records moved to another physical
// location. The three lists print the same groups, lines and totals; they differ only in their
// SELECT, the parameter that filters it and the columns they read, which each member describes
// in one TVarianteTransferencia.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dataset/dataset.h"
#include "engine/report.h"
#include "runtime/core.h"

namespace vael::asset_objects {

constexpr int kSecaoGrupo = 9;           // asset code, tag, description, acquisition date and value
constexpr int kSecaoTransferencia = 10;  // one transfer
constexpr int kSecaoTotalGrupo = 11;     // summed quantity and value of the group
constexpr int kSecaoBranco = 12;         // blank line

// What one member of the family reads and filters. Column names are the SELECT's.
struct TVarianteTransferencia {
    // The SELECT with its one "%s", where the filter conditions go (each with its own " and ").
    const char* sql;
    const char* indice;      // index field names of the result
    const char* ordem;       // ORDER BY appended after the filter, for ties of the index
    const char* chave;       // group key, also the code printed in RObjeto
    const char* numeroItem;  // printed as RNumeroItem
    const char* adicao;      // printed as RAdicao; nullptr when the list has none
    const char* origem;      // RContaOrigem, blanked when it repeats within a group
    const char* destino;     // RContaDestino
    const char* data;        // RDataTransf
    const char* quantidade;  // RQtdeTransf, summed
    const char* valor;       // RValorTransf, summed
    // Interval-text parameters and the column each one limits, in the order they are applied.
    std::vector<std::pair<const char*, const char*>> filtros;
};

class TPatrimonioTransferido : public korm::TnrwBaseDll {
public:
    using korm::TnrwBaseDll::TnrwBaseDll;

    void ImprimirInterno() override;
    void DoParamChange(void* sender, korm::TnpqParamItem* item) override;
    void DoParamEnter(void* sender, korm::TnpqParamItem* item) override;
    void DoParamExit(void* sender, korm::TnpqParamItem* item) override;

protected:
    // The member's SELECT, columns and filters.
    virtual const TVarianteTransferencia& Variante() const = 0;

    void CarregarDados();
    void ListarTransferencias();
    void LinhaEmBranco();

    int FCodigoEmpresa = 0;
    rtl::TDateTime FDataInicial;
    rtl::TDateTime FDataFinal;
    bool FExibirLivro = false;
    korm::TnClientDataSet* curDados = nullptr;

    // Filter conditions built while the parameters are read, from numbers parsed strictly out of
    // the interval texts, so that a text that is no interval is refused before anything prints.
    std::string FFiltro;

    int ixChave = -1;
    int ixNumeroItem = -1;
    int ixAdicao = -1;
    int ixOrigem = -1;
    int ixDestino = -1;
    int ixData = -1;
    int ixQuantidade = -1;
    int ixValor = -1;
    int ixDataAquisicao = -1;
    int ixValorAquisicao = -1;
    int ixDescrPatrimonio = -1;
    int ixNumeroChap = -1;
    int ixApelidoEstabDest = -1;

    korm::TField& Campo(int index) { return curDados->Fields(index); }
};

}  // namespace vael::asset_objects
