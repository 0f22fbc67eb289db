/*
 * Gives tests their ways into a report deliverable. Layout loads the deliverable's layout from the
 * source tree. PrepareReport builds an in-process report from that layout, sets its parameters and
 * runs its main query. Plugin loads the deliverable's shared library, holds the handle while it
 * lives and closes it on destruction. RunHost runs the vael-report program as a child process,
 * passing the same parameters on the command line.
 */
#include "testing/report_run.h"

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>

#include "testing/dirs.h"

namespace vael::testing {

std::shared_ptr<const korm::TReportDefinition> Layout(const std::string& deliverable) {
    return korm::LoadReportDefinition(SourceDir() + "/layouts/" + deliverable + ".toml");
}

std::unique_ptr<korm::TnrwReport> PrepareReport(std::shared_ptr<const korm::TReportDefinition> def,
                                                const Params& params) {
    auto report = std::make_unique<korm::TnrwReport>(def);
    // The parameters must be set before the main query runs, because RunMainQuery receives the
    // report's parameters.
    for (const auto& [name, value] : params) report->GetParams().Param(name)->SetAsString(value);
    // The report takes ownership of the dataset that RunMainQuery returns.
    report->AdoptQuery(std::unique_ptr<korm::TnClientDataSet>(korm::RunMainQuery(*def, report->GetParams())));
    return report;
}

Plugin::Plugin(const std::string& deliverable) {
    const std::string path = BinaryDir() + "/plugins/" + deliverable + ".so";
    // RTLD_NOW resolves every symbol at load time, so a library with unresolved symbols fails here
    // with dlerror's text.
    lib_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib_) throw std::runtime_error(dlerror());
    classDll_ = reinterpret_cast<vael::TClassDllProc>(dlsym(lib_, vael::kClassDllSymbol));
    imprimir_ = reinterpret_cast<vael::TImprimirProc>(dlsym(lib_, vael::kImprimirSymbol));
    // Both exports are required. The handle is closed before throwing because the destructor does
    // not run when a constructor throws.
    if (!classDll_ || !imprimir_) {
        dlclose(lib_);
        throw std::runtime_error(path + ": exportações ClassDll/Imprimir ausentes");
    }
}

Plugin::~Plugin() { dlclose(lib_); }

void Plugin::Imprimir(korm::TnrwReport& report) const {
    imprimir_(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(&report)));
}

RunResult RunHost(const std::string& deliverable, const std::string& db, const Params& params,
                  const std::filesystem::path& scratchDir, const std::vector<std::string>& extra) {
    std::vector<std::string> argv{BinaryDir() + "/bin/vael-report",
                                  "run",
                                  deliverable,
                                  "--db",
                                  db,
                                  "--plugins",
                                  BinaryDir() + "/plugins",
                                  "--layouts",
                                  SourceDir() + "/layouts"};
    // Each parameter becomes a "--param name=value" pair, and the extra arguments always go last.
    for (const auto& [name, value] : params) argv.insert(argv.end(), {"--param", name + "=" + value});
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunProgram(std::move(argv), scratchDir);
}

}  // namespace vael::testing
