// TnrwBaseDll, the base class of every report class: its virtual operations in table order,
// the inherited Query and Report, RepParam, the class reference that the frame registers
// (KORM_REPORT_CLASS), and freeing an instance on every path.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/nrwreport.h"
#include "engine/params.h"

namespace korm {

class TnClientDataSet;

class TnrwBaseDll;
struct TnrwBaseDllClassInfo {
    const char* name;
    TnrwBaseDll* (*create)(TnrwReport*);
};
using TnrwBaseDllClass = const TnrwBaseDllClassInfo*;

class TnrwBaseDll {
public:
    // Virtual operations in table order (the constructor sits between RepInterno and
    // ImprimirInterno; the class reference's create stands in for the virtual constructor).
    virtual std::string Versao();
    virtual std::vector<int> CriarListaSectionsParaZebrar();
    virtual std::vector<int> CriarListaSectionsTrocaCor();
    virtual void RepInterno(void* reportDataModule);
    explicit TnrwBaseDll(TnrwReport* report);
    virtual void ImprimirInterno();
    virtual void DoParamChange(void* sender, TnpqParamItem* item);
    virtual void DoParamEnter(void* sender, TnpqParamItem* item);
    virtual void DoParamExit(void* sender, TnpqParamItem* item);
    virtual void DoZebradoBeforeSection(void* sender, int section);
    virtual void DepoisConfigurar(void* control);
    virtual void AntesConfigurar(void* control);
    virtual void BeforeDestruction();
    virtual ~TnrwBaseDll();

    TnrwBaseDll(const TnrwBaseDll&) = delete;
    TnrwBaseDll& operator=(const TnrwBaseDll&) = delete;

    // Report variables and user parameters.
    std::string RepParam(const std::string& name) const;            // text; unknown raises
    void RepParam(const std::string& name, const std::string& text); // sets a variable
    void RepParam(const std::string& name, const char* text);
    void RepParam(const std::string& name, int value);              // printed plain: "42"
    void RepParam(const std::string& name, std::int64_t value);
    void RepParam(const std::string& name, double value);           // printed with FloatToStr
    // The text of a parameter, or def when the name is unknown or its text is empty.
    std::string RepParamDef(const std::string& name, const std::string& def) const;

    void RepPrintSection(int n);

    TnClientDataSet* Query;  // the engine's main query result
    TnrwReport* Report;      // the report object
};

// Frees a report instance, running BeforeDestruction first. The instance is deleted even when
// BeforeDestruction raises; that exception then passes to the caller.
void FreeReportInstance(TnrwBaseDll* instance);

// Calls use(instance) and frees the instance on every path, without ever ending the program:
// an exception from use passes unchanged (one raised while freeing is then dropped, the first
// error wins); when use returns, an exception raised while freeing passes.
template <class F>
decltype(auto) WithReportInstance(TnrwBaseDll* instance, F&& use) {
    struct Release {
        TnrwBaseDll* p;
        bool armed = true;
        ~Release() {
            if (!armed) return;
            try {
                FreeReportInstance(p);
            } catch (...) {
            }
        }
    } release{instance};
    if constexpr (std::is_void_v<decltype(use(instance))>) {
        use(instance);
        release.armed = false;
        FreeReportInstance(instance);
    } else {
        decltype(auto) result = use(instance);
        release.armed = false;
        FreeReportInstance(instance);
        return result;
    }
}

template <class T>
TnrwBaseDllClass ClassOf() { return &T::ClassInfo(); }

// One line inside a report class body: inherits the base constructor and gives the class its
// class reference (T::ClassInfo(), ClassOf<T>()).
#define KORM_REPORT_CLASS(Cls)                                                              \
public:                                                                                     \
    using ::korm::TnrwBaseDll::TnrwBaseDll;                                                 \
    static const ::korm::TnrwBaseDllClassInfo& ClassInfo() {                                \
        static const ::korm::TnrwBaseDllClassInfo info{                                     \
            #Cls, [](::korm::TnrwReport* r) -> ::korm::TnrwBaseDll* { return new Cls(r); }}; \
        return info;                                                                        \
    }

// The common DoParamChange rule of the reports with book numbering: when the item is
// "pExibirLivro" (any case), value 1 enables and requires "pNumFolha" and "pNumLivro";
// any other value disables, un-requires and clears both.
void DoParamChangeLivro(TnrwReport* report, TnpqParamItem* item);

// Clears both section hooks of a report when it goes out of scope (the release rule).
class THookGuard {
public:
    explicit THookGuard(TnrwReport* report) : report_(report) {}
    ~THookGuard() {
        if (report_) {
            report_->OnBeforeSection = nullptr;
            report_->OnAfterSection = nullptr;
        }
    }
    THookGuard(const THookGuard&) = delete;
    THookGuard& operator=(const THookGuard&) = delete;

private:
    TnrwReport* report_;
};

}  // namespace korm
