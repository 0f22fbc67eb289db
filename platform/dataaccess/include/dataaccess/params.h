// Parameter list of a query data module (and of the second ExecutarSQL form): named values,
// set typed or as text, read back with strict conversions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core.h"

namespace korm {

class TnDMParam {
public:
    explicit TnDMParam(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    void SetValue(const rtl::Variant& v) { value_ = v; }
    void SetAsString(const std::string& v) { value_ = v; }
    void SetAsInteger(std::int64_t v) { value_ = static_cast<long long>(v); }
    void SetAsFloat(double v) { value_ = v; }
    void SetAsDate(rtl::TDateTime v) { value_ = v; }
    void SetAsDateTime(rtl::TDateTime v) { value_ = v; }
    void SetAsBoolean(bool v) { value_ = v; }
    void Clear() { value_ = rtl::Variant(); }

    const rtl::Variant& Value() const { return value_; }
    bool IsNull() const { return value_.IsNull(); }

    // Null reads as "", 0, date 0 and false. Texts convert strictly: a text that is no integer
    // (GetAsInteger) or no dd/mm/yyyy date (GetAsDate) raises rtl::EConvertError.
    std::string GetAsString() const;
    std::int64_t GetAsInteger() const;
    double GetAsFloat() const;
    rtl::TDateTime GetAsDate() const;
    // true for Boolean true, a non-zero number, "1", "true"/"True"; false for "", "0", "false".
    bool GetAsBoolean() const;

private:
    std::string name_;
    rtl::Variant value_;
};

class TnDMParams {
public:
    // Declares a parameter (returns the existing one when the name is already there).
    TnDMParam& Add(const std::string& name);
    // Names match ignoring case; an unknown name raises rtl::Exception "Parâmetro 'x' não encontrado".
    TnDMParam& ParamByName(const std::string& name) const;
    TnDMParam& Param(const std::string& name) const { return ParamByName(name); }
    TnDMParam* FindParam(const std::string& name) const;
    int Count() const { return static_cast<int>(items_.size()); }
    TnDMParam& Items(int i) const { return *items_.at(static_cast<std::size_t>(i)); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TnDMParam>> items_;
};

}  // namespace korm
