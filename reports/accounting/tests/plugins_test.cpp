// Both listings through their plug-ins: the registered class, its version text and a print
// through the Imprimir export.
#include <dlfcn.h>

#include <cstdint>

#include "frame/exports.h"
#include <gtest/gtest.h>

#include "listings_fixture.h"

namespace {

using listings_test::Conta;
using listings_test::Local;

// One instantiation: the deliverable whose plug-in and layout are loaded, the class name and
// version text the plug-in must report, and the expected page trace with the label read for each
// section listed in keys.
struct PluginCase {
    const char* deliverable;
    const char* className;
    const char* versao;
    std::map<int, std::string> keys;
    std::string trace;
};
// Makes gtest name a failing parameter by its deliverable.
void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.deliverable; }

class Plugin : public ::testing::TestWithParam<PluginCase> {};

TEST_P(Plugin, PrintsThroughTheExports) {
    const PluginCase& c = GetParam();
    // The chart example of the pruning rule and a short location tree.
    listings_test::TempCompanyDb db(
        {{1, "0.01", 2, 1}, {1, "1", 1, 0}, {1, "1.1", 1, 0}, {1, "1.1.01", 2, 1}, {1, "1.2", 1, 0}, {1, "1.2.01", 2, 0}},
        {{1, "01", 1}, {1, "01.001", 2}, {1, "02", 1}});
    // The plug-in file is BinaryDir(), which is VAEL_BINARY_DIR when set, plus
    // "/plugins/<deliverable>.so".
    const std::string path = listings_test::BinaryDir() + "/plugins/" + c.deliverable + ".so";
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto classDll = reinterpret_cast<vael::TClassDllProc>(dlsym(lib, vael::kClassDllSymbol));
    auto imprimir = reinterpret_cast<vael::TImprimirProc>(dlsym(lib, vael::kImprimirSymbol));
    ASSERT_NE(classDll, nullptr);
    ASSERT_NE(imprimir, nullptr);
    // Checked before the name read and the create call below, which dereference the result.
    ASSERT_NE(classDll(), nullptr);
    EXPECT_STREQ(classDll()->name, c.className);

    auto report = listings_test::PrepareReport(c.deliverable, {{"pCodigoEmpresa", "1"}});
    // This instance serves only to read Versao and is freed before printing, which goes through
    // the exported procedure instead.
    korm::TnrwBaseDll* instance = classDll()->create(report.get());
    EXPECT_EQ(instance->Versao(), c.versao);
    korm::FreeReportInstance(instance);

    // The Imprimir export receives the report as an integer made from its pointer.
    imprimir(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(report.get())));
    EXPECT_EQ(listings_test::Trace(report->PageLog(), c.keys), c.trace);
    EXPECT_EQ(report->OnAfterSection, nullptr);
    report.reset();
    dlclose(lib);
}

// In "#1 1 8:0.01 9 8:1 9 8:1.1 8:1.1.01", page 1 holds sections 1, 8 with CLASSIFCONTA and 9;
// subgroup 1.2 and its non-asset 1.2.01 never appear.
INSTANTIATE_TEST_SUITE_P(
    Listagens, Plugin,
    ::testing::Values(PluginCase{"VaelORPlanoContasSemSaldo", "TVaelORPlanoContasSemSaldo", "[versao: 1.1.26.0]",
                                 {{8, "CLASSIFCONTA"}}, "#1 1 8:0.01 9 8:1 9 8:1.1 8:1.1.01"},
                      PluginCase{"VaelORLocalFisico", "TVaelORLocalFisico", "[versao: 1.1.25.0]",
                                 {{9, "ClassifLocalFisico"}}, "#1 1 8 9:01 9:01.001 10 9:02"}),
    [](const auto& info) { return std::string(info.param.deliverable); });

}  // namespace
