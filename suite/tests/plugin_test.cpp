// A plug-in that links the suite the way report plug-ins do finds the suite's modules by class
// name once it is loaded with dlopen. This program does not link the suite: the registrations it
// sees can only have come in with the plug-in.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dataaccess/datamodule.h"
#include "empresa_fixture.h"
#include "engine/definition.h"
#include "engine/report.h"
#include "frame/exports.h"

namespace {

std::unique_ptr<korm::TnClientDataSet> Empresas(const std::vector<int>& codigos) {
    auto q = std::make_unique<korm::TnClientDataSet>();
    q->FieldDefs().Add("CODIGOEMPRESA", korm::TFieldType::ftInteger);
    q->CreateDataSet();
    for (int e : codigos) {
        q->Append();
        q->FieldByName("CODIGOEMPRESA").SetAsInteger(e);
        q->Post();
    }
    q->First();
    return q;
}

}  // namespace

TEST(SuitePlugin, ModulesAreFoundByNameFromInsideALoadedPlugin) {
    // Nothing of the suite is in the process yet.
    EXPECT_EQ(dlopen("libvael_suite.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_FALSE(korm::DataModuleRegistered("TDrunDCPlanoEspec"));
    EXPECT_FALSE(korm::DataModuleRegistered("TDrunDCPlanoEspecImob"));

    void* handle = dlopen(VAEL_SUITE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto imprimir = reinterpret_cast<vael::TImprimirProc>(dlsym(handle, vael::kImprimirSymbol));
    ASSERT_NE(imprimir, nullptr);
    EXPECT_TRUE(korm::DataModuleRegistered("TDrunDCPlanoEspec"));
    EXPECT_TRUE(korm::DataModuleRegistered("TDrunDCPlanoEspecImob"));

    suite_test::EmpresaDb db(suite_test::ContasDeTeste());
    auto report = std::make_unique<korm::TnrwReport>(korm::LoadReportDefinition(VAEL_SUITE_LAYOUT));
    auto empresas = Empresas({2, 1});
    report->SetQuery(empresas.get());
    const auto endereco = reinterpret_cast<std::intptr_t>(report.get());
    ASSERT_EQ(endereco, static_cast<std::intptr_t>(static_cast<std::int32_t>(endereco))) << "objeto acima de 2 GiB";
    imprimir(static_cast<std::int32_t>(endereco));
    report->FinishPrint();

    std::vector<std::string> linhas;
    for (const auto& s : report->PageLog().sections)
        if (s.section == 2) linhas.push_back(s.labels.at(0).text);
    // Company 2 first (the main query's order), each company's analytic asset accounts in
    // classification order, each with its own company's description.
    EXPECT_EQ(linhas,
              (std::vector<std::string>{"2 1.2.01 Máquinas e equipamentos", "2 1.2.07 Computadores",
                                        "2 1.2.99 Conta de dez dígitos", "1 1.2.01 Veículos", "1 1.2.02 Máquinas"}));
    dlclose(handle);

    // The suite stays loaded once a plug-in brought it in: the registry still makes its modules
    // after the plug-in is gone (their factories live in the suite's code).
    EXPECT_NE(dlopen("libvael_suite.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_NO_THROW(korm::CriarDM("TDrunDCPlanoEspec", nullptr, "")->AsClientDataSet().Abrir());
}
