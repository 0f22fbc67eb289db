// Page model throughput: single-line sections with a variable label, a page header and a
// striped band, pages handed to a sink (as a renderer would take them) or kept in the log.
#include <benchmark/benchmark.h>

#include "engine/definition.h"
#include "engine/report.h"

using namespace korm;

namespace {

// Section 1 is a fixed heading label; section 2 holds three labels bound to the declared report
// variables, with the value label right-aligned.
const char* kLayout = R"(
[report]
title = "Benchmark"
variables = ["RCodigo", "RDescricao", "RValor"]
[[sections]]
number = 1
height = 30
  [[sections.labels]]
  caption = "Código  Descrição                      Valor"
  x = 28
  width = 500
[[sections]]
number = 2
height = 10
  [[sections.labels]]
  variable = "RCodigo"
  x = 28
  width = 40
  [[sections.labels]]
  variable = "RDescricao"
  x = 80
  width = 300
  [[sections.labels]]
  variable = "RValor"
  x = 400
  width = 100
  align = "right"
)";

// The definition is parsed once, outside the timed loop. Each iteration then builds a fresh
// report, prints state.range(0) detail sections and finishes it.
void PrintSections(benchmark::State& state, bool sink) {
    auto def = ParseReportDefinition(kLayout, "bench.toml");
    const int sections = static_cast<int>(state.range(0));
    std::int64_t pages = 0;
    for (auto _ : state) {
        std::unique_ptr<TnrwReport> r(new TnrwReport(def));
        std::size_t seen = 0;
        // seen adds up the sections of each page passed to the sink, and DoNotOptimize keeps that
        // work from being dropped.
        if (sink) r->SetPageSink([&](const TPageLog& page) { seen += page.sections.size(); });
        auto& p = r->GetParams();
        TnpqParamItem& codigo = p.Variable("RCodigo");
        TnpqParamItem& descr = p.Variable("RDescricao");
        TnpqParamItem& valor = p.Variable("RValor");
        std::uint32_t cor = 0;
        // Only section 2 goes to ZebrarSection, and cor carries over from one call to the next
        // within one report.
        r->OnBeforeSection = [&](void*, int s) {
            if (s == 2) ZebrarSection(r.get(), 2, cor, true);
        };
        for (int i = 0; i < sections; ++i) {
            codigo.SetAsInteger(i);
            descr.SetAsString("Máquina de teste");
            valor.SetAsFloat(i * 1.5);
            r->RepPrintSection(2);
        }
        // The page count is read after FinishPrint and summed over all iterations.
        r->FinishPrint();
        pages += r->GetPageNo();
        benchmark::DoNotOptimize(seen);
    }
    // kIsRate divides the totals by elapsed time. For example, 1000000 sections over 3 iterations
    // count as 3000000 sections.
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    state.counters["sections/s"] =
        benchmark::Counter(static_cast<double>(sections) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PageModelSink(benchmark::State& state) { PrintSections(state, true); }
void BM_PageModelLog(benchmark::State& state) { PrintSections(state, false); }

}  // namespace

// Arg sets state.range(0), the number of sections printed per report.
BENCHMARK(BM_PageModelSink)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageModelLog)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
