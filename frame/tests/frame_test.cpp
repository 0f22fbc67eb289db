// The frame through a real dlopen of the test plug-ins: the class test and its message, the
// registration, the instance's life on every path and the hooks left behind.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/definition.h"
#include "engine/report.h"
#include "frame/exports.h"
#include "runtime/core.h"

namespace {

struct Plugin {
    void* handle = nullptr;
    vael::TImprimirProc imprimir = nullptr;
    vael::TClassDllProc classDll = nullptr;

    explicit Plugin(const char* path) {
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle) throw std::runtime_error(dlerror());
        imprimir = reinterpret_cast<vael::TImprimirProc>(dlsym(handle, vael::kImprimirSymbol));
        classDll = reinterpret_cast<vael::TClassDllProc>(dlsym(handle, vael::kClassDllSymbol));
    }
    ~Plugin() { dlclose(handle); }
};

Plugin& TestPlugin() {
    static Plugin p(VAEL_TEST_PLUGIN);
    return p;
}
Plugin& NilPlugin() {
    static Plugin p(VAEL_NIL_PLUGIN);
    return p;
}

std::unique_ptr<korm::TnrwReport> NewReport() {
    return std::make_unique<korm::TnrwReport>(korm::LoadReportDefinition(VAEL_TEST_LAYOUT));
}

std::int32_t AddressOf(korm::TnrwReport* r) {
    auto a = reinterpret_cast<std::intptr_t>(r);
    EXPECT_EQ(a, static_cast<std::intptr_t>(static_cast<std::int32_t>(a))) << "report object above 2 GiB";
    return static_cast<std::int32_t>(a);
}

std::string MessageOf(vael::TImprimirProc imprimir, std::int32_t arg) {
    try {
        imprimir(arg);
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return "(nada)";
}

std::string Var(korm::TnrwReport& r, const char* name) { return r.GetParams().GetValues(name); }

}  // namespace

// Two plug-ins whose classes bear one name, loaded side by side: each keeps its own class and
// prints through it.
TEST(Frame, SameNamedClassesStayApartInOneProcess) {
    Plugin um(VAEL_PAIR_PLUGIN_1);
    Plugin dois(VAEL_PAIR_PLUGIN_2);
    ASSERT_NE(um.classDll(), dois.classDll());
    EXPECT_STREQ(um.classDll()->name, "TTestePar");
    EXPECT_STREQ(dois.classDll()->name, "TTestePar");
    for (auto [plugin, versao] : {std::pair{&um, "[versao: 1.0.0.0]"}, std::pair{&dois, "[versao: 2.0.0.0]"}}) {
        auto report = NewReport();
        plugin->imprimir(AddressOf(report.get()));
        EXPECT_EQ(Var(*report, "tImpresso"), versao);
    }
}

TEST(Frame, OnlyTheTwoEntryPointsAreExported) {
    for (const char* hidden : {"_ZN13nrwBaseDllReg9FClassDllE", "_ZN13nrwBaseDllReg16DeliverableClassEv"})
        EXPECT_EQ(dlsym(TestPlugin().handle, hidden), nullptr) << hidden;
    EXPECT_NE(TestPlugin().imprimir, nullptr);
    EXPECT_NE(TestPlugin().classDll, nullptr);
}

// Arguments that are no live report object: the message carries the argument as eight upper-case
// hexadecimal digits of its unsigned 32-bit value. Both plug-ins give the same message, so the
// argument is tested before the registration.
TEST(Frame, NotAReportMessage) {
    struct Case {
        std::int32_t arg;
        const char* digits;
    } cases[] = {
        {0, "00000000"},          {1, "00000001"},         {-1, "FFFFFFFF"},  // two's complement of -1
        {-2, "FFFFFFFE"},         {INT32_MIN, "80000000"}, {INT32_MAX, "7FFFFFFF"},
        {0x1234ABCD, "1234ABCD"}, {-0x5432, "FFFFABCE"},  // 2^32 - 0x5432
    };
    for (Plugin* p : {&TestPlugin(), &NilPlugin()})
        for (const auto& c : cases)
            EXPECT_EQ(MessageOf(p->imprimir, c.arg),
                      std::string("Erro: Endereço: ") + c.digits + " nao é de relatório.")
                << c.arg;
}

TEST(Frame, FreedReportIsNoLongerAReport) {
    auto report = NewReport();
    std::int32_t arg = AddressOf(report.get());
    report.reset();
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(arg));
    EXPECT_EQ(MessageOf(TestPlugin().imprimir, arg), std::string("Erro: Endereço: ") + digits + " nao é de relatório.");
}

TEST(Frame, WithoutRegisteredClass) {
    EXPECT_EQ(NilPlugin().classDll(), nullptr);
    auto report = NewReport();
    EXPECT_EQ(MessageOf(NilPlugin().imprimir, AddressOf(report.get())), "FClassDll está nil.");
}

TEST(Frame, ClassDllIsTheSameClassOnEveryCall) {
    korm::TnrwBaseDllClass first = TestPlugin().classDll();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "TTestePlugin");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TestPlugin().classDll(), first);
    // Reloading the library does not change the registration either.
    void* again = dlopen(VAEL_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(again, nullptr);
    auto classDll = reinterpret_cast<vael::TClassDllProc>(dlsym(again, vael::kClassDllSymbol));
    EXPECT_EQ(classDll(), first);
    dlclose(again);
}

TEST(Frame, ClassReferenceMakesInstancesOutsideARun) {
    auto report = NewReport();
    korm::TnrwBaseDll* instance = TestPlugin().classDll()->create(report.get());
    EXPECT_EQ(instance->Versao(), "[versao: 1.2.3.4]");
    EXPECT_EQ(Var(*report, "tVivas"), "1");
    korm::FreeReportInstance(instance);
    EXPECT_EQ(Var(*report, "tVivas"), "0");
}

// Every path frees the one instance (BeforeDestruction first) and leaves no hook behind. An
// error raised while freeing reaches the caller too, unless the run itself failed: then the
// run's error is the one that passes.
TEST(Frame, InstanceLifeOnEveryPath) {
    const char* full = "criar;imprimir;antes-destruir;destruir;";
    struct Case {
        const char* what;
        const char* acao;
        const char* ganchos;
        const char* erroLiberar;  // what BeforeDestruction raises, "" nothing
        const char* error;        // expected message, "" when the run succeeds
        const char* trail;
    } cases[] = {
        {"success", "", "0", "", "", full},
        {"success, hooks left", "", "1", "", "", full},
        {"raise", "erro", "0", "", "Falha proposital: ação não concluída", full},
        {"raise, hooks left", "erro", "1", "", "Falha proposital: ação não concluída", full},
        {"constructor raises", "erro-criacao", "0", "", "Falha ao criar o relatório de teste.", ""},
        {"freeing raises", "", "1", "Falha ao liberar", "Falha ao liberar", full},
        {"run and freeing raise", "erro", "1", "Falha ao liberar", "Falha proposital: ação não concluída", full},
    };
    for (const auto& c : cases) {
        auto report = NewReport();
        auto& p = report->GetParams();
        p.SetValues("tAcao", c.acao);
        p.SetValues("tGanchos", c.ganchos);
        p.SetValues("tErroLiberar", c.erroLiberar);
        p.SetValues("tMensagem", "Falha proposital: ação não concluída");
        p.SetValues("tSecoes", "2");
        EXPECT_EQ(MessageOf(TestPlugin().imprimir, AddressOf(report.get())), *c.error ? c.error : "(nada)") << c.what;
        EXPECT_EQ(Var(*report, "tEventos"), c.trail) << c.what;
        EXPECT_EQ(Var(*report, "tVivas"), *c.trail ? "0" : "") << c.what;
        EXPECT_FALSE(report->OnBeforeSection) << c.what;
        EXPECT_FALSE(report->OnAfterSection) << c.what;
    }
}

TEST(Frame, RunPrintsThroughTheReportObject) {
    auto report = NewReport();
    report->GetParams().SetValues("tSecoes", "3");
    TestPlugin().imprimir(AddressOf(report.get()));
    report->FinishPrint();
    const korm::TPageLog& log = report->PageLog();
    // Page header (section 1) then three lines of section 2.
    ASSERT_EQ(log.sections.size(), 4u);
    EXPECT_EQ(log.sections[0].section, 1);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(log.sections[i].labels.size(), 1u);
        EXPECT_EQ(log.sections[i].labels[0].text, "Linha " + std::to_string(i));
    }
}

// A date typed before 01/01/1900 stops every report before its class is made: a typo such as
// "01/01/0024" is not read as the year 24. The bound itself, other dates and an empty field
// (the zero date the reports fall back to) pass.
TEST(Frame, DatesBeforeTheBoundAreRefused) {
    struct Case {
        const char* value;
        std::string message;  // empty: the run goes on
    } cases[] = {
        {"01/01/0024", "O parâmetro 'Mensagem' tem data anterior a 01/01/1900: '01/01/0024'."},
        {"31/12/1899", "O parâmetro 'Mensagem' tem data anterior a 01/01/1900: '31/12/1899'."},
        {" 01/01/0001 ", "O parâmetro 'Mensagem' tem data anterior a 01/01/1900: ' 01/01/0001 '."},
        {"01/01/1900", ""},
        {"31/12/99", ""},
        {"", ""},
        {"não é data", ""},
    };
    for (const auto& c : cases) {
        auto report = NewReport();
        report->GetParams().SetValues("tMensagem", c.value);
        report->GetParams().SetValues("tSecoes", "1");
        const std::string got = MessageOf(TestPlugin().imprimir, AddressOf(report.get()));
        EXPECT_EQ(got, c.message.empty() ? "(nada)" : c.message) << c.value;
        // Refused: the report class never ran.
        EXPECT_EQ(Var(*report, "tEventos").empty(), !c.message.empty()) << c.value;
    }
}
