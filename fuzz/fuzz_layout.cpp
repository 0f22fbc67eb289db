// The layout loader with the page model and the text renderer on any TOML text: a definition
// that loads must print every section and render without hanging or exhausting memory; one
// that does not load fails with file, line and column.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/definition.h"
#include "engine/report.h"
#include "render/text.h"
#include "runtime/core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const korm::TReportDefinition> def;
    try {
        def = korm::ParseReportDefinition(text, "f.toml");
    } catch (const rtl::Exception& e) {
        if (std::string(e.what()).rfind("f.toml:", 0) != 0) std::abort();  // no position
        return 0;
    }
    std::unique_ptr<korm::TnrwReport> report(new korm::TnrwReport(def));
    for (int round = 0; round < 3; ++round) {
        for (const auto& s : def->sections) {
            try {
                report->RepPrintSection(s.number);
            } catch (const rtl::Exception&) {
                // A label bound to a field without a query, a section taller than the page.
            }
        }
    }
    try {
        report->FinishPrint();
    } catch (const rtl::Exception&) {}
    const std::string out = vael::render::RenderText(report->PageLog());
    if (out.size() > 64 * 1024 * 1024) std::abort();
    return 0;
}
