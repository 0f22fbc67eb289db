// The report engine stand-in: the report object with its page model (TnrwReport), the
// parameter set shared by user parameters and report variables (TnpqPowerParam), layout
// labels, report functions, striping, and the base class of every report (TnrwBaseDll).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/pagelog.h"
#include "runtime/core.h"

namespace rtl {
class TStringList;
}

namespace korm {

class TnClientDataSet;
class TnrwReport;
class TnrwBaseDll;
class TnpqPowerParam;
struct TReportDefinition;

// ---------------------------------------------------------------------------------------------
// Parameter set
// ---------------------------------------------------------------------------------------------

enum class TParamType { ptString, ptInteger, ptFloat, ptDate, ptBoolean };

// Text name of a type as written in definitions: "string", "integer", "float", "date", "boolean".
const char* ParamTypeName(TParamType t);

// One entry of the parameter set: a user parameter (declared by the definition, shown in the
// dialog) or a report variable (written by the report, printed by labels). Both share one
// case-insensitive namespace. The value is kept as text plus, when set through a typed setter,
// the typed value (so a date keeps its time of day).
class TnpqParamItem {
public:
    TnpqParamItem(std::string name, bool isVariable);

    const std::string& Name() const { return name_; }
    bool IsVariable() const { return isVariable_; }

    // Dialog description.
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string c) { caption_ = std::move(c); }
    TParamType DataType() const { return type_; }
    void SetDataType(TParamType t) { type_ = t; }
    const std::string& DefaultText() const { return default_; }
    void SetDefaultText(std::string d) { default_ = std::move(d); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e) { enabled_ = e; }
    bool Required() const { return required_; }
    void SetRequired(bool r) { required_ = r; }

    // Reads. GetAsInteger and GetAsDate are strict: a text that is no integer / no date
    // raises rtl::EConvertError with the runtime's message.
    const std::string& GetAsString() const { return text_; }
    int GetAsInteger() const;
    double GetAsFloat() const;
    rtl::TDateTime GetAsDate() const;
    bool GetAsBoolean() const;   // "1"/"true"/"sim" (any case) → true
    bool IsEmpty() const { return text_.empty(); }
    // Typed value for SQL binding, following DataType(); an empty text gives Null.
    rtl::Variant AsVariant() const;

    // Writes.
    void SetAsString(const std::string& s);
    void SetAsInteger(std::int64_t v);
    void SetAsFloat(double v);
    void SetAsDate(rtl::TDateTime d);
    void SetAsBoolean(bool b);            // text "1" / "0"
    void SetValue(const rtl::Variant& v); // by the variant's kind; Null blanks
    void SetText(const std::string& s) { SetAsString(s); }
    void Clear() { SetAsString(std::string()); }

private:
    std::string name_;
    bool isVariable_;
    std::string caption_;
    TParamType type_ = TParamType::ptString;
    std::string default_;
    bool enabled_ = true, required_ = false;
    std::string text_;
    rtl::Variant typed_;  // Null unless a typed setter was used last
};

// The dialog field of a parameter item.
class TnFraControle {
public:
    explicit TnFraControle(TnpqParamItem* item) : item_(item) {}
    int GetAsInteger() const;            // the field's text as an integer; 0 when it is none
    std::string GetText() const;
    void SetText(const std::string& s);
    void Clear();
    TnpqParamItem* Item() const { return item_; }

private:
    TnpqParamItem* item_;
};

class TnpqPowerParam {
public:
    TnpqPowerParam();
    ~TnpqPowerParam();
    TnpqPowerParam(const TnpqPowerParam&) = delete;
    TnpqPowerParam& operator=(const TnpqPowerParam&) = delete;

    // Declares a user parameter (value = its default). A second declaration of a name raises.
    TnpqParamItem& AddParam(const std::string& name, const std::string& caption = "",
                            TParamType type = TParamType::ptString,
                            const std::string& defaultText = "", bool required = false,
                            bool enabled = true);
    // Finds or creates a report variable.
    TnpqParamItem& Variable(const std::string& name);

    // nullptr when absent.
    TnpqParamItem* Find(const std::string& name) const;
    // The item of a name; an unknown name raises rtl::Exception "Parâmetro 'X' não encontrado.".
    TnpqParamItem* Param(const std::string& name) const;

    // Text read/write. GetValues of an unknown name raises like Param; SetValues creates a
    // report variable when the name is new.
    std::string GetValues(const std::string& name) const;
    void SetValues(const std::string& name, const std::string& text);

    // Dialog operations (unknown names raise like Param).
    TnFraControle* EdFindFieldControl(const std::string& name) const;
    void EdEnabledField(const std::string& name, bool enabled);
    void EdRequiredField(const std::string& name, bool required);

    // Raises rtl::Exception "O parâmetro '<caption>' é obrigatório." for the first enabled,
    // required user parameter whose text is empty.
    void CheckRequired() const;

    int Count() const;
    TnpqParamItem* Items(int i) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// ParamMapper.MapearParams: binds each named member of an object to the item of the same
// name (case-insensitive). Names that are not yet in the set become report variables.
struct TParamBinding {
    const char* name;
    TnpqParamItem** member;
};
class ParamMapper {
public:
    static void MapearParams(TnpqPowerParam& params, std::initializer_list<TParamBinding> table);
    static void MapearParams(TnpqPowerParam& params, const std::vector<TParamBinding>& table);
};

// ---------------------------------------------------------------------------------------------
// Labels and report functions
// ---------------------------------------------------------------------------------------------

enum TFontStyle : unsigned { fsBold = 1u, fsItalic = 2u };
using TFontStyles = unsigned;  // a set of TFontStyle bits; {} is the empty set

struct TnpqFont {
    double Size = 8;
    TFontStyles Style = 0;
};

// A layout label. Its state is mutable for the rest of the run; every printed section
// records the state of its labels at print time.
class TnpqLabel {
public:
    const std::string& Name() const { return name_; }
    bool Visible = true;
    int Alignment = 0;  // 0 left, 1 right, 2 centre
    TnpqFont Font;
    std::string Caption;  // the fixed text of a caption label (RepObjCaption sets it)
    double Left = 0, Top = 0, Width = 0, Height = 0;  // Top is relative to the section

    // Characters per line at the label's width and font size (monospace advance 0.6 em).
    int CharsPerLine() const;

    // Binding of the label, set up by the engine when the layout is loaded.
    std::string name_;
    int source_ = 0;             // 0 caption, 1 variable, 2 field
    TnpqParamItem* variable_ = nullptr;
    std::string field_;
    std::string format_;
    int fieldIndex_ = -1;
    const void* fieldOwner_ = nullptr;
};

using TReportFunction = std::function<rtl::Variant(void* context, const rtl::VariantArray& args)>;

// Registers a named report function for every report; returns its index. Re-registering a name
// replaces the function and keeps the index. "fisVMontarHist" is registered by the engine.
int RegisterReportFunction(const std::string& name, TReportFunction fn);

class TnpqSchema {
public:
    TnpqSchema& RepVar() { return *this; }
    int FindFunction(const std::string& name) const;  // -1 when unknown (case-insensitive)
    // An index that names no function raises rtl::Exception.
    rtl::Variant CallFunction(int index, void* context, const rtl::VariantArray& args) const;
};

// ---------------------------------------------------------------------------------------------
// The report object
// ---------------------------------------------------------------------------------------------

using TSectionEvent = std::function<void(void* sender, int section)>;
using TProgressCallback = std::function<bool(int n, int total)>;  // true = stop asked
using TPageSink = std::function<void(const TPageLog& page)>;      // one finished page

class TnrwReport {
public:
    // Report objects live in an arena mapped in the low 2 GiB so that their address fits a
    // signed 32-bit integer (the plug-in entry receives it as one).
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
    // Whether p is the address of a live report object (checked without dereferencing p).
    static bool IsLive(const void* p);

    // A null definition gives an empty A4 portrait layout with no sections.
    explicit TnrwReport(std::shared_ptr<const TReportDefinition> definition = nullptr);
    virtual ~TnrwReport();
    TnrwReport(const TnrwReport&) = delete;
    TnrwReport& operator=(const TnrwReport&) = delete;

    const TReportDefinition& Definition() const;

    // Main query result (Query of the report class). SetQuery does not take ownership;
    // AdoptQuery does.
    TnClientDataSet* Query() const;
    void SetQuery(TnClientDataSet* q);
    void AdoptQuery(std::unique_ptr<TnClientDataSet> q);

    TnpqPowerParam& GetParams();
    TnpqSchema& Schema();

    // Hooks, given this report as sender. Clear them by assigning nullptr.
    TSectionEvent OnBeforeSection;
    TSectionEvent OnAfterSection;

    // Page model.
    void RepPrintSection(int n);
    bool CanPrintSection(int n);
    bool CanPrintSection(const std::vector<std::pair<int, int>>& sectionTimes);  // cumulative
    void SetCSLIsPageEnd(bool v);
    bool CSLIsPageEnd() const;
    bool CSLIsPageStart() const;
    int GetPageNo() const;

    void SetProgressCallback(TProgressCallback cb);
    bool CSLShowProgress(int n, int total);

    TnpqLabel* LabelByName(const std::string& name);  // unknown → rtl::Exception
    void WrapText(rtl::TStringList& lines, TnpqLabel* label, bool breakLongWords, bool keepLineBreaks);
    void RepObjCaption(const std::string& name, const std::string& text);

    // Background of a section from its next print on (0xRRGGBB).
    void SetSectionColor(int section, std::uint32_t colour);
    std::uint32_t SectionColor(int section) const;

    // Stripe lists announced by the report class (recorded; the engine paints only through
    // ZebrarSection).
    void SetStripeLists(std::vector<int> zebra, std::vector<int> trocaCor);
    const std::vector<int>& StripeSections() const;
    const std::vector<int>& ColourChangeSections() const;

    // Log of printed pages. With a sink installed, each page is handed over once it is
    // finished and dropped from the log (FinishPrint flushes the last one).
    const TPageLog& PageLog() const;
    void SetPageSink(TPageSink sink);
    void FinishPrint();

    // Adds a text to the last print of a section on the current page (the standard header
    // writes into section 1 this way); label.y is relative to the section's top.
    void AddSectionText(int section, TLoggedLabel label);

    // Whether the section exists in the layout.
    bool HasSection(int n) const;

    struct Impl;  // engine-internal state

private:
    std::unique_ptr<Impl> d_;
};

// Paints the section with the caller's stripe colour, then, with toggle, switches the variable
// to the other stripe colour. The stripe colours are 0xFFFFFF and 0xDDDDDD; any other value
// (the fresh 0 included) paints as 0xFFFFFF.
void ZebrarSection(TnrwReport* report, int section, std::uint32_t& colour, bool toggle);
constexpr std::uint32_t clZebraBranco = 0xFFFFFF;
constexpr std::uint32_t clZebraCinza = 0xDDDDDD;

// ---------------------------------------------------------------------------------------------
// Base class of every report
// ---------------------------------------------------------------------------------------------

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
