// TnrwBaseDll, the base class of every report class: its virtual operations in table order,
// the inherited Query and Report, RepParam, the class reference that the frame registers
// (KORM_REPORT_CLASS), and freeing an instance on every path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/nrwreport.h"
#include "engine/params.h"

namespace korm {

class TnClientDataSet;
class TnCabecalhoRelatorio;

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

    // Report variables and user parameters. Names are looked up as TnpqPowerParam::Variable
    // does: a literal name costs no hashing after its first use. A text is copied into the
    // variable's own buffer (a view of a field's cell is enough; see TField::AsStringView).
    std::string RepParam(std::string_view name) const;            // text; unknown raises
    void RepParam(std::string_view name, std::string_view text);  // sets a variable
    void RepParam(std::string_view name, const char* text);       // nullptr blanks
    void RepParam(std::string_view name, int value);              // printed plain: "42"
    void RepParam(std::string_view name, std::int64_t value);
    void RepParam(std::string_view name, double value);  // printed with FloatToStr
    // The text of a parameter, or def when the name is unknown or its text is empty.
    std::string RepParamDef(const std::string& name, const std::string& def) const;

    void RepPrintSection(int n);

    // The standard after-section hook: when the page header (section 1) has printed, the run's
    // standard header prints into it. TRunScope::CriarCabecalho installs it; without a header it
    // does nothing.
    void DoAfterSection(void* Sender, int Section);

    TnClientDataSet* Query;  // the engine's main query result
    TnrwReport* Report;      // the report object
    // The run's standard header while a TRunScope holds one (owned by the scope), else null.
    TnCabecalhoRelatorio* FCabecalho = nullptr;
};

// Frees a report instance, running BeforeDestruction first. The instance is deleted even when
// BeforeDestruction raises; that exception then passes to the caller. Both section hooks of the
// instance's report object are cleared too, so that no hook can outlive the instance it calls.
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
            } catch (...) {}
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
TnrwBaseDllClass ClassOf() {
    return &T::ClassInfo();
}

// One line at the top of a report class body: inherits the base constructor (the frame creates
// every instance through it) and gives the class its class reference (T::ClassInfo(),
// ClassOf<T>()) under the class's own name. The base is korm::TnrwBaseDll unless a second
// argument names a family base:
//
//     class TVaelORRazao : public korm::TnrwBaseDll { KORM_REPORT_CLASS(TVaelORRazao) ... };
//     class TVaelORConferenciaPatrimonio : public TPatrimonioPorConta {
//         KORM_REPORT_CLASS(TVaelORConferenciaPatrimonio, TPatrimonioPorConta) ... };
//
// `inherited` names the base inside the class, as a call to the base version needs it.
#define KORM_REPORT_CLASS_FIRST_(first, ...) first
#define KORM_REPORT_CLASS_FIRST(...) KORM_REPORT_CLASS_FIRST_(__VA_ARGS__)
#define KORM_REPORT_CLASS(Cls, ...)                                                           \
public:                                                                                       \
    using inherited = KORM_REPORT_CLASS_FIRST(__VA_ARGS__ __VA_OPT__(, )::korm::TnrwBaseDll); \
    using inherited::inherited;                                                               \
    static const ::korm::TnrwBaseDllClassInfo& ClassInfo() {                                  \
        static const ::korm::TnrwBaseDllClassInfo info{                                       \
            #Cls, [](::korm::TnrwReport* r) -> ::korm::TnrwBaseDll* { return new Cls(r); }};  \
        return info;                                                                          \
    }                                                                                         \
                                                                                              \
private:

// The common DoParamChange rule of the reports with book numbering: when the item is
// "pExibirLivro" (any case), value 1 enables and requires "pNumFolha" and "pNumLivro";
// any other value disables, un-requires and clears both.
void DoParamChangeLivro(TnrwReport* report, TnpqParamItem* item);

}  // namespace korm
