/*
 * Writes values as text that the filter parser reads back: FilterLiteral gives one Variant's
 * literal, and FilterLikeEscape makes a text match only itself inside a quoted like pattern.
 */
#include "dataset/filtertext.h"

#include <charconv>
#include <cmath>

#include "runtime/datetime.h"

namespace korm {

using rtl::Variant;

std::string FilterLiteral(const Variant& v) {
    using K = Variant::Kind;
    switch (v.kind()) {
    case K::Null: return "null";
    case K::Boolean: return v.asBool() ? "true" : "false";
    case K::Integer: return std::to_string(v.asInt());
    case K::Float: {
        double x = v.asFloat();
        // Whole doubles below 9e15 in magnitude print without a fraction, e.g. 3.0 as 3. Other
        // doubles use to_chars, whose shortest form reads back as the same double.
        if (std::floor(x) == x && std::fabs(x) < 9e15) return std::to_string(static_cast<long long>(x));
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, x);
        return std::string(buf, r.ptr);
    }
    case K::DateTime: return "'" + rtl::DateTimeToIso(v.asDateTime()) + "'";
    case K::String: {
        std::string out(1, '\'');
        for (char c : v.asString()) {
            out += c;
            if (c == '\'') out += c;
        }
        out += '\'';
        return out;
    }
    case K::Array: break;
    }
    throw rtl::EInvalidCast("Um vetor não tem forma de literal de filtro");
}

std::string FilterLikeEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Quotes are doubled for the enclosing literal. A backslash, % or _ gets a backslash so
        // LikeMatch takes it as itself, e.g. 50%_off becomes 50\%\_off.
        if (c == '\'')
            out += "''";
        else if (c == '\\' || c == '%' || c == '_') {
            out += '\\';
            out += c;
        } else
            out += c;
    }
    return out;
}

}  // namespace korm
