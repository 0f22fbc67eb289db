// End-to-end printing speed: the engine's page model feeding the renderers page by page.
//   Text: 1,000,000 one-line sections (about 15,900 A4 pages).
//   PDF:  10,000 pages.
// Both report pages per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "engine/definition.h"
#include "engine/report.h"
#include "render/pdf.h"
#include "render/text.h"

namespace {

// An A4 page: a 24 pt page header and a 12 pt detail line with four labels; 63 lines a page.
constexpr const char* kLayout = R"(
[report]
name = "Bench"
title = "Relação de Bens"
variables = ["RCodigo", "RDescricao", "RData", "RValor"]

[[sections]]
number = 1
height = 24
  [[sections.labels]]
  caption = "Relação de Bens"
  x = 28
  y = 4
  width = 300
  bold = true
  [[sections.labels]]
  caption = "Depreciação"
  x = 316
  y = 4
  width = 240
  align = "right"

[[sections]]
number = 2
height = 12
  [[sections.labels]]
  variable = "RCodigo"
  x = 28
  width = 48
  align = "right"
  [[sections.labels]]
  variable = "RDescricao"
  x = 86.4
  width = 240
  [[sections.labels]]
  variable = "RData"
  x = 340
  width = 60
  [[sections.labels]]
  variable = "RValor"
  x = 460
  width = 96
  align = "right"
)";

// Discards what it is given (the text renderer's work is what is measured, not the disk).
class NullBuffer : public std::streambuf {
protected:
    // Returning c rather than EOF tells the stream every character was taken, so the stream never
    // enters a failed state and keeps passing output through.
    int overflow(int c) override { return c; }
    // Reports all n characters as written, so bulk writes from the renderer succeed while nothing
    // is stored.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Builds a fresh report from kLayout on each call and returns how many pages reached the sink,
// after each page has been passed to addPage.
template <class AddPage>
int PrintLines(int lines, AddPage&& addPage) {
    auto def = korm::ParseReportDefinition(kLayout, "bench.toml");
    auto report = std::make_unique<korm::TnrwReport>(def);
    int pages = 0;
    // The sink runs once per finished page, so the count returned equals the number of pages
    // handed to the renderer.
    report->SetPageSink([&](const korm::TPageLog& page) {
        addPage(page);
        ++pages;
    });
    auto& params = report->GetParams();
    // The results of Find are dereferenced without a check; all four names are declared in
    // kLayout's variables list.
    korm::TnpqParamItem& code = *params.Find("RCodigo");
    korm::TnpqParamItem& text = *params.Find("RDescricao");
    korm::TnpqParamItem& date = *params.Find("RData");
    korm::TnpqParamItem& value = *params.Find("RValor");
    // Date and description are set once, so only the code and the value change from line to line.
    date.SetAsString("31/12/2024");
    text.SetAsString("Máquina de solda elétrica – depreciação acelerada");
    for (int i = 1; i <= lines; ++i) {
        code.SetAsInteger(i);
        // Alternates two value texts of different lengths: odd lines give "1.234,56", even lines
        // give "(12,00)".
        value.SetAsString(i % 2 ? "1.234,56" : "(12,00)");
        report->RepPrintSection(2);
    }
    // Called after the last detail line; pages is read only after this call.
    report->FinishPrint();
    return pages;
}

void BM_TextPages(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    int pages = 0;
    for (auto _ : state) {
        NullBuffer sink;
        std::ostream out(&sink);
        vael::render::TTextRenderer text(out);
        pages = PrintLines(lines, [&](const korm::TPageLog& page) { text.AddPages(page); });
    }
    state.counters["pages"] = pages;
    // kIsRate divides by the elapsed time, so pages × iterations becomes pages per second.
    state.counters["pages/s"] =
        benchmark::Counter(pages * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// A single wall-clock run of 1,000,000 lines, since one run already takes long.
BENCHMARK(BM_TextPages)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PdfPages(benchmark::State& state) {
    const int pagesWanted = static_cast<int>(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() / "vael_bench.pdf").string();
    int pages = 0;
    for (auto _ : state) {
        // 595 × 842 points is A4, matching the layout's page.
        vael::render::TPdfRenderer pdf(path, "Relação de Bens", 595, 842);
        // At 63 detail lines a page, 10,000 pages means 630,000 lines.
        pages = PrintLines(pagesWanted * 63, [&](const korm::TPageLog& page) { pdf.AddPages(page); });
        // Finish runs inside the timed loop, so completing the file is part of the measurement.
        pdf.Finish();
    }
    std::remove(path.c_str());
    state.counters["pages"] = pages;
    state.counters["pages/s"] =
        benchmark::Counter(pages * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PdfPages)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
