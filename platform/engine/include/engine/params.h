// The parameter set of a report: user parameters (declared by the definition, shown in the
// dialog, read by the report) and report variables (written by the report, printed by labels)
// share one case-insensitive namespace. ParamMapper binds object members to its items.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core.h"

namespace korm {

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
    bool GetAsBoolean() const;  // "1"/"true"/"sim" (any case) → true
    bool IsEmpty() const { return text_.empty(); }
    // Typed value for SQL binding, following DataType(); an empty text gives Null.
    rtl::Variant AsVariant() const;

    // Writes. The text is copied into the item's own buffer, which keeps its capacity, so a
    // variable rewritten on every record does not allocate once its longest text was seen.
    void SetAsString(std::string_view s);
    void SetAsInteger(std::int64_t v);
    void SetAsFloat(double v);
    void SetAsDate(rtl::TDateTime d);
    void SetAsBoolean(bool b);             // text "1" / "0"
    void SetValue(const rtl::Variant& v);  // by the variant's kind; Null blanks
    void SetText(std::string_view s) { SetAsString(s); }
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
    int GetAsInteger() const;  // the field's text as an integer; 0 when it is none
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
                            TParamType type = TParamType::ptString, const std::string& defaultText = "",
                            bool required = false, bool enabled = true);
    // Finds or creates a report variable. Items are never removed, so the reference stays
    // valid for the life of the set.
    //
    // Reports name their variables on every record with the same literal texts, so a name is
    // first looked up by the address of its text in a small table of the names met so far, and
    // that entry counts only when its bytes are the same; only a new name (or a new spelling
    // of one) is upper-cased and hashed. A record therefore does not hash its variable names.
    TnpqParamItem& Variable(std::string_view name);

    // nullptr when absent.
    TnpqParamItem* Find(std::string_view name) const;
    // The item of a name; an unknown name raises rtl::Exception "Parâmetro 'X' não encontrado.".
    TnpqParamItem* Param(std::string_view name) const;

    // Text read/write. GetValues of an unknown name raises like Param; SetValues creates a
    // report variable when the name is new.
    std::string GetValues(std::string_view name) const;
    void SetValues(std::string_view name, std::string_view text);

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

}  // namespace korm
