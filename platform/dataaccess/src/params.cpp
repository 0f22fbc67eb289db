/*
 * TnDMParam holds one Variant and reads it back as text, integer, float, date or boolean. Strings
 * are parsed, DateTime values are read through their serial, and other kinds go to the runtime's
 * Var converters. TnDMParams owns its params in the order they were added and finds them by name,
 * ignoring case. Adding a name that already exists returns the param it has.
 */
#include "dataaccess/params.h"

#include <cmath>

#include "runtime/convert.h"
#include "runtime/strings.h"

namespace korm {

using K = rtl::Variant::Kind;

std::string TnDMParam::GetAsString() const { return rtl::VarToStr(value_); }

std::int64_t TnDMParam::GetAsInteger() const {
    switch (value_.kind()) {
    case K::String: return rtl::StrToInt64(value_.asString());
    // Truncates toward zero: 2.9 gives 2, -2.9 gives -2.
    case K::Float: return static_cast<std::int64_t>(std::trunc(value_.asFloat()));
    // The whole-day part of the serial.
    case K::DateTime: return static_cast<std::int64_t>(std::trunc(value_.asDateTime().serial));
    default: return rtl::VarToInt(value_);
    }
}

double TnDMParam::GetAsFloat() const {
    if (value_.kind() == K::String) return rtl::StrToFloat(value_.asString());
    if (value_.kind() == K::DateTime) return value_.asDateTime().serial;
    return rtl::VarToFloat(value_);
}

rtl::TDateTime TnDMParam::GetAsDate() const {
    switch (value_.kind()) {
    case K::String: return rtl::StrToDate(value_.asString());
    case K::DateTime: return value_.asDateTime();
    // The integer is read as a day serial with no time.
    case K::Integer: return rtl::TDateTime(static_cast<double>(value_.asInt()));
    case K::Float: return rtl::TDateTime(value_.asFloat());
    // Null and Boolean give a default TDateTime.
    default: return rtl::TDateTime();
    }
}

bool TnDMParam::GetAsBoolean() const {
    if (value_.kind() == K::String) {
        const std::string s = rtl::LowerCase(rtl::Trim(value_.asString()));
        // Matched after trim and lowercase, so " TRUE " is true, while "yes" throws.
        if (s.empty() || s == "0" || s == "false") return false;
        if (s == "1" || s == "true") return true;
        throw rtl::EConvertError("'" + rtl::MessageText(value_.asString()) + "' não é um valor lógico válido");
    }
    return rtl::VarToBool(value_);
}

TnDMParam& TnDMParams::Add(const std::string& name) {
    // A name differing only in case returns the existing param, whose value stays.
    if (TnDMParam* p = FindParam(name)) return *p;
    items_.push_back(std::make_unique<TnDMParam>(name));
    return *items_.back();
}

TnDMParam* TnDMParams::FindParam(const std::string& name) const {
    // Linear scan; the first match wins.
    for (const auto& p : items_)
        if (rtl::SameText(p->Name(), name)) return p.get();
    return nullptr;
}

TnDMParam& TnDMParams::ParamByName(const std::string& name) const {
    if (TnDMParam* p = FindParam(name)) return *p;
    throw rtl::Exception("Parâmetro '" + name + "' não encontrado");
}

}  // namespace korm
