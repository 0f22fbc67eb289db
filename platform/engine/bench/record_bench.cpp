// The per-record cost of a listing, without its printing: the loop of the asset lists reads a
// record's fields in the order of an index that scatters the rows over the store, puts their
// texts into report variables named by literals, and formats its amounts and codes. Measured
// with the texts copied out of the fields (AsString) and read as views (AsStringView), and the
// variable writes alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "dataset/dataset.h"
#include "engine/basedll.h"
#include "engine/report.h"
#include "runtime/datetime.h"
#include "runtime/format.h"

using namespace korm;

namespace {

constexpr int kRows = 100'000;

// Rows as a ledger query gives them: a scattered key, a code, a long description, a date and
// an amount with cents.
std::unique_ptr<TnClientDataSet> Records() {
    auto ds = std::make_unique<TnClientDataSet>();
    ds->LoadBegin({{"CHAVE", TFieldType::ftInteger},
                   {"CODIGO", TFieldType::ftInteger},
                   {"DESCRICAO", TFieldType::ftString},
                   {"DATA", TFieldType::ftDate},
                   {"VALOR", TFieldType::ftFloat},
                   {"CHAPA", TFieldType::ftString}});
    for (int i = 0; i < kRows; ++i) {
        ds->LoadAddRow();
        ds->LoadInt(0, (static_cast<std::int64_t>(i) * 7919) % kRows);
        ds->LoadInt(1, i + 1);
        ds->LoadText(2, "Máquina de solda número " + std::to_string(i) + " do almoxarifado central");
        ds->LoadDate(3, rtl::TDateTime(43000.0 + i % 3000));
        ds->LoadFloat(4, static_cast<double>(i % 100000) / 100.0 + 1000.0);
        ds->LoadText(5, "CH-" + std::to_string(i));
    }
    ds->LoadEnd();
    ds->SetIndexFieldNames("CHAVE");
    return ds;
}

class TRecordLoop : public TnrwBaseDll {
public:
    using TnrwBaseDll::TnrwBaseDll;

    template <bool kViews>
    void Walk(TnClientDataSet& ds) {
        TField& codigo = ds.Fields(1);
        TField& descricao = ds.Fields(2);
        TField& data = ds.Fields(3);
        TField& valor = ds.Fields(4);
        TField& chapa = ds.Fields(5);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            if constexpr (kViews) {
                RepParam("RCodigo", codigo.AsStringView());
                RepParam("RDescricao", descricao.AsStringView());
                RepParam("RData", data.AsStringView());
                RepParam("RChapa", chapa.AsStringView());
            } else {
                RepParam("RCodigo", codigo.AsString());
                RepParam("RDescricao", descricao.AsString());
                RepParam("RData", data.AsString());
                RepParam("RChapa", chapa.AsString());
            }
            RepParam("RNumero", rtl::FormatFloat("000000", codigo.AsFloat()));
            RepParam("RValor", rtl::FormatFloat("#,##0.00", valor.AsFloat()));
        }
    }
};

TnClientDataSet& Shared() {
    static std::unique_ptr<TnClientDataSet> ds = Records();
    return *ds;
}

template <bool kViews>
void BM_RecordLoop(benchmark::State& state) {
    TnClientDataSet& ds = Shared();
    TnrwReport report;
    TRecordLoop loop(&report);
    for (auto _ : state) loop.Walk<kViews>(ds);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RecordLoopCopies(benchmark::State& state) { BM_RecordLoop<false>(state); }
void BM_RecordLoopViews(benchmark::State& state) { BM_RecordLoop<true>(state); }

// A variable set by a literal name, as a report does for every field of every record, among
// the twenty-odd names of a report's parameters and variables.
void BM_RepParamByName(benchmark::State& state) {
    TnrwReport report;
    TRecordLoop loop(&report);
    for (int i = 0; i < 20; ++i) report.GetParams().Variable("RVariavel" + std::to_string(i));
    const std::string text = "Máquina de solda do almoxarifado central";
    for (auto _ : state) {
        loop.RepParam("RDescricao", text);
        loop.RepParam("RCodigo", 12345);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

}  // namespace

BENCHMARK(BM_RecordLoopCopies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordLoopViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepParamByName);
BENCHMARK_MAIN();
