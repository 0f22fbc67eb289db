// Core value types of the runtime stand-in: exceptions, the date-time serial and Variant.
// Everything the reports and the platform layers exchange is built on these.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rtl {

// General exception of the runtime; what() is the UTF-8 message.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// A text that a strict conversion cannot turn into a number or a date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
// A checked cast to the wrong class (a service result that is not the expected type, ...).
class EInvalidCast : public Exception {
public:
    using Exception::Exception;
};
// A dictionary lookup of a key that is not there.
class EKeyNotFound : public Exception {
public:
    using Exception::Exception;
};
// Data layer failures: field not found, bad dataset state, SQL errors.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// Date-time as a day serial: day 0 is 30/12/1899, the fraction is the time of day.
struct TDateTime {
    double serial = 0.0;

    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double s) : serial(s) {}

    friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.serial == b.serial; }
    friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.serial <=> b.serial; }
    friend constexpr TDateTime operator+(TDateTime a, double days) { return TDateTime(a.serial + days); }
    friend constexpr TDateTime operator-(TDateTime a, double days) { return TDateTime(a.serial - days); }
};

class Variant;
using VariantArray = std::vector<Variant>;

// Tagged value: Null, Boolean, 64-bit integer, double, UTF-8 text, date-time or an array.
// Integers and doubles stay distinct so that SQL binding keeps the caller's type.
class Variant {
public:
    enum class Kind { Null, Boolean, Integer, Float, String, DateTime, Array };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool v) : v_(v) {}
    Variant(int v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(long v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
    Variant(double v) : v_(v) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(TDateTime v) : v_(v) {}
    Variant(VariantArray v) : v_(std::make_shared<VariantArray>(std::move(v))) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool IsNull() const { return kind() == Kind::Null; }
    bool IsArray() const { return kind() == Kind::Array; }

    // Direct access; the caller has checked kind().
    bool asBool() const { return std::get<bool>(v_); }
    std::int64_t asInt() const { return std::get<std::int64_t>(v_); }
    double asFloat() const { return std::get<double>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    TDateTime asDateTime() const { return std::get<TDateTime>(v_); }
    const VariantArray& asArray() const { return *std::get<std::shared_ptr<VariantArray>>(v_); }

    friend bool operator==(const Variant& a, const Variant& b);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, TDateTime, std::shared_ptr<VariantArray>> v_;
};

// Builds a variant array in place: VarArrayOf({1, 2.0, "x"}).
inline Variant VarArrayOf(VariantArray items) { return Variant(std::move(items)); }

inline bool operator==(const Variant& a, const Variant& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case Variant::Kind::Null: return true;
    case Variant::Kind::Boolean: return a.asBool() == b.asBool();
    case Variant::Kind::Integer: return a.asInt() == b.asInt();
    case Variant::Kind::Float: return a.asFloat() == b.asFloat();
    case Variant::Kind::String: return a.asString() == b.asString();
    case Variant::Kind::DateTime: return a.asDateTime() == b.asDateTime();
    case Variant::Kind::Array: return a.asArray() == b.asArray();
    }
    return false;
}

}  // namespace rtl
