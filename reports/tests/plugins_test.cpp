// Every deliverable of the build loaded into one process, as a host that offers them all does:
// each plug-in registers its own class under the name the list of deliverables gives, classes
// that bear one name stay apart, and each prints nothing and leaves no hook when the main query
// is empty.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "engine/definition.h"
#include "engine/report.h"
#include "frame/exports.h"
#include "vael/deliverables.h"

namespace {

struct Loaded {
    std::string name;
    void* handle = nullptr;
    korm::TnrwBaseDllClass cls = nullptr;
    vael::TImprimirProc imprimir = nullptr;
};

std::string VersionOf(korm::TnrwBaseDllClass cls) {
    korm::TnrwReport report;
    return korm::WithReportInstance(cls->create(&report), [](korm::TnrwBaseDll* i) { return i->Versao(); });
}

TEST(Deliverables, AllLoadSideBySideInOneProcess) {
    // Version texts of each plug-in loaded alone, to compare with the same plug-in among all.
    std::map<std::string, std::string> alone;
    for (const vael::TDeliverable& d : vael::kDeliverables) {
        const std::string path = std::string(VAEL_PLUGIN_DIR) + "/" + d.name + ".so";
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(h, nullptr) << dlerror();
        auto classDll = reinterpret_cast<vael::TClassDllProc>(dlsym(h, vael::kClassDllSymbol));
        ASSERT_NE(classDll, nullptr) << d.name;
        alone[d.name] = VersionOf(classDll());
        dlclose(h);
    }

    std::vector<Loaded> all;
    for (const vael::TDeliverable& d : vael::kDeliverables) {
        Loaded l{d.name};
        const std::string path = std::string(VAEL_PLUGIN_DIR) + "/" + d.name + ".so";
        l.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(l.handle, nullptr) << dlerror();
        auto classDll = reinterpret_cast<vael::TClassDllProc>(dlsym(l.handle, vael::kClassDllSymbol));
        l.imprimir = reinterpret_cast<vael::TImprimirProc>(dlsym(l.handle, vael::kImprimirSymbol));
        ASSERT_NE(classDll, nullptr) << d.name;
        ASSERT_NE(l.imprimir, nullptr) << d.name;
        l.cls = classDll();
        ASSERT_NE(l.cls, nullptr) << d.name;
        EXPECT_STREQ(l.cls->name, d.className) << d.name;
        all.push_back(l);
    }

    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].name);
        EXPECT_EQ(VersionOf(all[i].cls), alone[all[i].name]);
        EXPECT_TRUE(VersionOf(all[i].cls).rfind("[versao: ", 0) == 0);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(all[i].cls, all[j].cls) << all[j].name;

        auto def = korm::LoadReportDefinition(std::string(VAEL_LAYOUT_DIR) + "/" + all[i].name + ".toml");
        auto report = std::make_unique<korm::TnrwReport>(def);
        report->AdoptQuery(std::make_unique<korm::TnClientDataSet>());
        all[i].imprimir(static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(report.get())));
        report->FinishPrint();
        EXPECT_TRUE(report->PageLog().sections.empty());
        EXPECT_FALSE(report->OnAfterSection);
        EXPECT_FALSE(report->OnBeforeSection);
    }
    for (const Loaded& l : all) dlclose(l.handle);
}

}  // namespace
