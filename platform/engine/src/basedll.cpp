// Base class of the report classes, its shared helpers, and the report-function registry.
#include <mutex>

#include "engine/header.h"
#include "engine/report.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

namespace korm {

// ---- TnrwBaseDll ------------------------------------------------------------------------------

TnrwBaseDll::TnrwBaseDll(TnrwReport* report) : Query(report ? report->Query() : nullptr), Report(report) {}
TnrwBaseDll::~TnrwBaseDll() = default;

std::string TnrwBaseDll::Versao() { return "[versao: 0.0.0.0]"; }
// These defaults give no sections to stripe or recolour and do nothing on parameter, configuration
// or destruction events.
std::vector<int> TnrwBaseDll::CriarListaSectionsParaZebrar() { return {}; }
std::vector<int> TnrwBaseDll::CriarListaSectionsTrocaCor() { return {}; }
void TnrwBaseDll::RepInterno(void*) {}
void TnrwBaseDll::ImprimirInterno() {}
void TnrwBaseDll::DoParamChange(void*, TnpqParamItem*) {}
void TnrwBaseDll::DoParamEnter(void*, TnpqParamItem*) {}
void TnrwBaseDll::DoParamExit(void*, TnpqParamItem*) {}
void TnrwBaseDll::DoZebradoBeforeSection(void*, int) {}
void TnrwBaseDll::DepoisConfigurar(void*) {}
void TnrwBaseDll::AntesConfigurar(void*) {}
void TnrwBaseDll::BeforeDestruction() {}

// The RepParam overloads use Report without a null check, so they need an instance built with a
// report.
std::string TnrwBaseDll::RepParam(std::string_view name) const { return Report->GetParams().GetValues(name); }
void TnrwBaseDll::RepParam(std::string_view name, std::string_view text) {
    Report->GetParams().Variable(name).SetAsString(text);
}
// A null pointer becomes an empty text, since a string_view cannot be built from null.
void TnrwBaseDll::RepParam(std::string_view name, const char* text) {
    RepParam(name, text ? std::string_view(text) : std::string_view());
}
void TnrwBaseDll::RepParam(std::string_view name, int value) { Report->GetParams().Variable(name).SetAsInteger(value); }
void TnrwBaseDll::RepParam(std::string_view name, std::int64_t value) {
    Report->GetParams().Variable(name).SetAsInteger(value);
}
void TnrwBaseDll::RepParam(std::string_view name, double value) {
    Report->GetParams().Variable(name).SetAsFloat(value);
}

// Returns def when the parameter is not declared or is empty; otherwise returns its text.
std::string TnrwBaseDll::RepParamDef(const std::string& name, const std::string& def) const {
    const TnpqParamItem* item = Report->GetParams().Find(name);
    return (!item || item->IsEmpty()) ? def : item->GetAsString();
}

void TnrwBaseDll::RepPrintSection(int n) { Report->RepPrintSection(n); }

// Only section 1 prints the header, and only once FCabecalho has been set.
void TnrwBaseDll::DoAfterSection(void*, int Section) {
    if (Section == 1 && FCabecalho) FCabecalho->ImpressaoCabecalho();
}

// The deletion sits in a local destructor so that it happens even when BeforeDestruction throws,
// after which the exception still propagates; a null instance is ignored.
void FreeReportInstance(TnrwBaseDll* instance) {
    if (!instance) return;
    struct Deleter {
        TnrwBaseDll* p;
        ~Deleter() {
            // The report pointer is read before delete, because the instance holding it is gone
            // afterwards.
            TnrwReport* report = p->Report;
            delete p;
            if (report) {
                // Clearing both hooks stops the report from calling section handlers of the freed
                // instance.
                report->OnBeforeSection = nullptr;
                report->OnAfterSection = nullptr;
            }
        }
    } del{instance};
    instance->BeforeDestruction();
}

// Acts only on pExibirLivro: when its control reads 1, pNumFolha and pNumLivro become enabled and
// required; otherwise they are disabled, made optional and cleared.
void DoParamChangeLivro(TnrwReport* report, TnpqParamItem* item) {
    if (!report || !item || !rtl::SameText(item->Name(), "pExibirLivro")) return;
    TnpqPowerParam& p = report->GetParams();
    const bool book = p.EdFindFieldControl(item->Name())->GetAsInteger() == 1;
    for (const char* name : {"pNumFolha", "pNumLivro"}) {
        p.EdEnabledField(name, book);
        p.EdRequiredField(name, book);
        if (!book) p.EdFindFieldControl(name)->Clear();
    }
}

// ---- report functions -------------------------------------------------------------------------

namespace {

// A function's position in fns is its index for FindFunction and CallFunction; nothing here
// removes an entry, so an index stays valid once given. mu guards every access.
struct FunctionRegistry {
    std::mutex mu;
    std::vector<std::pair<std::string, TReportFunction>> fns;
    FunctionRegistry() {
        // History text: description and complement joined by " - " when both are present.
        fns.emplace_back("fisVMontarHist", [](void*, const rtl::VariantArray& args) -> rtl::Variant {
            // Missing arguments read as empty: ("Pagamento", "NF 12") gives "Pagamento - NF 12"
            // and ("", "NF 12") gives "NF 12".
            std::string desc = args.size() > 0 ? rtl::Trim(rtl::VarToStr(args[0])) : std::string();
            std::string comp = args.size() > 1 ? rtl::Trim(rtl::VarToStr(args[1])) : std::string();
            if (!desc.empty() && !comp.empty()) return rtl::Variant(desc + " - " + comp);
            return rtl::Variant(desc.empty() ? comp : desc);
        });
    }
};

// A function-local static is built on first use, so a registration from another file's static
// initialiser still finds it.
FunctionRegistry& Functions() {
    static FunctionRegistry r;
    return r;
}

}  // namespace

// A name already present, compared case-insensitively, keeps its index and gets the new function;
// otherwise the pair is appended at the end.
int RegisterReportFunction(const std::string& name, TReportFunction fn) {
    auto& r = Functions();
    std::lock_guard<std::mutex> lock(r.mu);
    for (std::size_t i = 0; i < r.fns.size(); ++i) {
        if (rtl::SameText(r.fns[i].first, name)) {
            r.fns[i].second = std::move(fn);
            return static_cast<int>(i);
        }
    }
    r.fns.emplace_back(name, std::move(fn));
    return static_cast<int>(r.fns.size() - 1);
}

int TnpqSchema::FindFunction(const std::string& name) const {
    auto& r = Functions();
    std::lock_guard<std::mutex> lock(r.mu);
    for (std::size_t i = 0; i < r.fns.size(); ++i)
        if (rtl::SameText(r.fns[i].first, name)) return static_cast<int>(i);
    return -1;
}

// The function is copied under the lock and called after the lock is released, so it may itself
// register or look up functions without deadlock.
rtl::Variant TnpqSchema::CallFunction(int index, void* context, const rtl::VariantArray& args) const {
    TReportFunction fn;
    {
        auto& r = Functions();
        std::lock_guard<std::mutex> lock(r.mu);
        if (index < 0 || index >= static_cast<int>(r.fns.size()))
            throw rtl::Exception("Função de relatório de índice " + rtl::IntToStr(index) + " não existe.");
        fn = r.fns[static_cast<std::size_t>(index)].second;
    }
    return fn(context, args);
}

}  // namespace korm
