// Running a report the way the host does: the report object made from the deliverable's layout,
// its parameters set, its main query run on the default connection; then the report class in
// this process, the deliverable's plug-in loaded with dlopen, or the program vael-report.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "dataset/dataset.h"
#include "engine/definition.h"
#include "engine/report.h"
#include "frame/exports.h"
#include "testing/process.h"

namespace vael::testing {

using Params = std::map<std::string, std::string>;

// The definition in layouts/<deliverable>.toml of the source tree.
std::shared_ptr<const korm::TReportDefinition> Layout(const std::string& deliverable);

// A report object for the definition with the given user parameters set (an undeclared name
// raises, as the engine's Param does) and the main query run on the default connection, as the
// host prepares a run.
std::unique_ptr<korm::TnrwReport> PrepareReport(std::shared_ptr<const korm::TReportDefinition> def,
                                                const Params& params = {});
inline std::unique_ptr<korm::TnrwReport> PrepareReport(const std::string& deliverable, const Params& params = {}) {
    return PrepareReport(Layout(deliverable), params);
}

// An instance of the report class made through its class reference (as the frame makes it),
// ImprimirInterno, and the instance freed on every path.
template <class TReport>
void Imprimir(korm::TnrwReport& report) {
    korm::WithReportInstance(TReport::ClassInfo().create(&report),
                             [](korm::TnrwBaseDll* instance) { instance->ImprimirInterno(); });
}

// A deliverable's plug-in (build/plugins/<deliverable>.so) loaded into this process for the
// object's lifetime; std::runtime_error with dlerror's text when it or an export is missing.
class Plugin {
public:
    explicit Plugin(const std::string& deliverable);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // The class the plug-in registers (ClassDll).
    korm::TnrwBaseDllClass Class() const { return classDll_(); }
    // Prints the report object through the Imprimir export, as the host calls it. The export
    // takes the object's address as 32 bits, so the object must come from new (as
    // PrepareReport's does: the engine places report objects where that address fits).
    void Imprimir(korm::TnrwReport& report) const;

private:
    void* lib_ = nullptr;
    vael::TClassDllProc classDll_ = nullptr;
    vael::TImprimirProc imprimir_ = nullptr;
};

// vael-report run <deliverable> --db <db> --param NAME=VALUE... with the build's plug-ins and the
// source tree's layouts, then `extra` (e.g. {"--format", "pdf", "-o", path}); output captured
// through files in scratchDir. Text output comes on `out` unless extra names a file.
RunResult RunHost(const std::string& deliverable, const std::string& db, const Params& params,
                  const std::filesystem::path& scratchDir, const std::vector<std::string>& extra = {});

}  // namespace vael::testing
