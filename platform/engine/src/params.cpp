// Parameter set, items and dialog controls. User parameters and report variables share one
// case-insensitive namespace.
#include <array>
#include <charconv>
#include <cstdint>
#include <unordered_map>

#include "engine/report.h"
#include "runtime/convert.h"
#include "runtime/strings.h"

namespace korm {

const char* ParamTypeName(TParamType t) {
    switch (t) {
    case TParamType::ptString: return "string";
    case TParamType::ptInteger: return "integer";
    case TParamType::ptFloat: return "float";
    case TParamType::ptDate: return "date";
    case TParamType::ptBoolean: return "boolean";
    }
    return "string";
}

// ---- TnpqParamItem ---------------------------------------------------------------------------

TnpqParamItem::TnpqParamItem(std::string name, bool isVariable)
    : name_(std::move(name)), isVariable_(isVariable), caption_(name_) {}

int TnpqParamItem::GetAsInteger() const {
    if (typed_.kind() == rtl::Variant::Kind::Integer) {
        std::int64_t v = typed_.asInt();
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    }
    return rtl::StrToInt(text_);
}

double TnpqParamItem::GetAsFloat() const {
    switch (typed_.kind()) {
    case rtl::Variant::Kind::Integer: return static_cast<double>(typed_.asInt());
    case rtl::Variant::Kind::Float: return typed_.asFloat();
    default: return rtl::StrToFloat(text_);
    }
}

rtl::TDateTime TnpqParamItem::GetAsDate() const {
    if (typed_.kind() == rtl::Variant::Kind::DateTime) return typed_.asDateTime();
    return rtl::StrToDate(text_);
}

bool TnpqParamItem::GetAsBoolean() const {
    if (typed_.kind() == rtl::Variant::Kind::Boolean) return typed_.asBool();
    std::string t = rtl::Trim(text_);
    return t == "1" || rtl::SameText(t, "true") || rtl::SameText(t, "sim");
}

rtl::Variant TnpqParamItem::AsVariant() const {
    if (!typed_.IsNull()) return typed_;
    if (text_.empty()) return rtl::Variant();
    switch (type_) {
    case TParamType::ptInteger: return rtl::Variant(static_cast<long long>(rtl::StrToInt64(text_)));
    case TParamType::ptFloat: return rtl::Variant(rtl::StrToFloat(text_));
    case TParamType::ptDate: return rtl::Variant(rtl::StrToDate(text_));
    case TParamType::ptBoolean: return rtl::Variant(GetAsBoolean());
    case TParamType::ptString: break;
    }
    return rtl::Variant(text_);
}

void TnpqParamItem::SetAsString(std::string_view s) {
    text_.assign(s.data(), s.size());
    if (!typed_.IsNull()) typed_ = rtl::Variant();
}

void TnpqParamItem::SetAsInteger(std::int64_t v) {
    char digits[24];  // IntToStr's text, written into the buffer the item already has
    text_.assign(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    typed_ = rtl::Variant(static_cast<long long>(v));
}

void TnpqParamItem::SetAsFloat(double v) {
    text_ = rtl::FloatToStr(v);
    typed_ = rtl::Variant(v);
}

void TnpqParamItem::SetAsDate(rtl::TDateTime d) {
    text_ = rtl::DateToStr(d);
    typed_ = rtl::Variant(d);
}

void TnpqParamItem::SetAsBoolean(bool b) {
    text_ = b ? "1" : "0";
    typed_ = rtl::Variant(b);
}

void TnpqParamItem::SetValue(const rtl::Variant& v) {
    switch (v.kind()) {
    case rtl::Variant::Kind::Null: SetAsString(std::string()); break;
    case rtl::Variant::Kind::Boolean: SetAsBoolean(v.asBool()); break;
    case rtl::Variant::Kind::Integer: SetAsInteger(v.asInt()); break;
    case rtl::Variant::Kind::Float: SetAsFloat(v.asFloat()); break;
    case rtl::Variant::Kind::String: SetAsString(v.asString()); break;
    case rtl::Variant::Kind::DateTime: SetAsDate(v.asDateTime()); break;
    case rtl::Variant::Kind::Array:
        throw rtl::EInvalidCast("Parâmetro '" + name_ + "': um vetor não é um valor de parâmetro.");
    }
}

// ---- TnFraControle -----------------------------------------------------------------------------

int TnFraControle::GetAsInteger() const { return rtl::StrToIntDef(rtl::Trim(item_->GetAsString()), 0); }
std::string TnFraControle::GetText() const { return item_->GetAsString(); }
void TnFraControle::SetText(const std::string& s) { item_->SetAsString(s); }
void TnFraControle::Clear() { item_->Clear(); }

// ---- TnpqPowerParam ---------------------------------------------------------------------------

struct TnpqPowerParam::Impl {
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::vector<std::unique_ptr<TnpqParamItem>> items;
    std::vector<std::unique_ptr<TnFraControle>> controls;  // parallel to items
    std::unordered_map<std::string, std::size_t> index;    // upper-case name -> position
    // The spellings already met -> position, sparing a known spelling the upper-casing.
    // Items are never removed, so an entry stays true.
    mutable std::unordered_map<std::string, std::size_t> spelled;

    // Names by the address of their text: the address picks a run of four slots, and a slot
    // there holds a spelling met at that address. A hit needs the same bytes too, so a buffer
    // reused for another name (a temporary string at the same place) is a miss, never a wrong
    // item. A report's twenty-odd literal names share 128 slots; a run of four lets names
    // whose addresses pick the same slot live side by side instead of evicting each other.
    //
    // A name found absent is kept too (the standard header asks for parameters a report may
    // not have, on every page), marked with the count of items at the time: adding an item
    // makes every such entry stale.
    static constexpr std::size_t kAbsent = npos - 1;
    struct Handle {
        const char* data = nullptr;
        std::string spelling;
        std::size_t pos = npos;  // npos: empty slot; kAbsent: the name was not found
        std::size_t itemsWhenAbsent = 0;
    };
    static constexpr std::size_t kHandles = 128;
    static constexpr std::size_t kRun = 4;
    mutable std::array<Handle, kHandles> handles;
    mutable std::size_t evict = 0;

    // Names are a few bytes long: compared in place, cheaper than a call to memcmp.
    static bool sameBytes(const std::string& a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < b.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    static std::size_t slotOf(const char* p) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) * 0x9E3779B97F4A7C15ull) >> 57);
    }

    // Slots are filled from the start of a run and never emptied, so an empty one ends it.
    std::size_t lookup(std::string_view name) const {
        const std::size_t first = slotOf(name.data());
        for (std::size_t k = 0; k < kRun; ++k) {
            const Handle& h = handles[(first + k) % kHandles];
            if (h.pos == npos) break;
            if (h.data == name.data() && sameBytes(h.spelling, name)) {
                if (h.pos != kAbsent) return h.pos;
                if (h.itemsWhenAbsent == items.size()) return npos;
                break;
            }
        }
        return lookupByText(name);
    }

    // Out of line, so that the lookup by address stays a few instructions.
    [[gnu::noinline]] std::size_t lookupByText(std::string_view name) const {
        std::size_t pos;
        if (auto hit = spelled.find(std::string(name)); hit != spelled.end()) {
            pos = hit->second;
        } else if (auto it = index.find(rtl::AnsiUpperCase(std::string(name))); it != index.end()) {
            pos = it->second;
            spelled.emplace(std::string(name), pos);
        } else {
            pos = kAbsent;
        }
        // The slot this address already has (its bytes changed), else the first empty one of
        // the run, else one of the run in turn.
        const std::size_t first = slotOf(name.data());
        Handle* target = nullptr;
        for (std::size_t k = 0; k < kRun && !target; ++k) {
            Handle& h = handles[(first + k) % kHandles];
            if (h.pos == npos || h.data == name.data()) target = &h;
        }
        if (!target) target = &handles[(first + evict++ % kRun) % kHandles];
        target->data = name.data();
        target->spelling.assign(name);
        target->pos = pos;
        target->itemsWhenAbsent = items.size();
        return pos == kAbsent ? npos : pos;
    }

    TnpqParamItem* find(std::string_view name) const {
        const std::size_t pos = lookup(name);
        return pos == npos ? nullptr : items[pos].get();
    }
    std::size_t add(std::string_view name, bool isVariable) {
        std::size_t pos = items.size();
        items.push_back(std::make_unique<TnpqParamItem>(std::string(name), isVariable));
        controls.push_back(std::make_unique<TnFraControle>(items.back().get()));
        index.emplace(rtl::AnsiUpperCase(std::string(name)), pos);
        return pos;
    }
    std::size_t positionOf(std::string_view name) const {
        const std::size_t pos = lookup(name);
        if (pos == npos) throw rtl::Exception("Parâmetro '" + std::string(name) + "' não encontrado.");
        return pos;
    }
};

TnpqPowerParam::TnpqPowerParam() : d_(std::make_unique<Impl>()) {}
TnpqPowerParam::~TnpqPowerParam() = default;

TnpqParamItem& TnpqPowerParam::AddParam(const std::string& name, const std::string& caption, TParamType type,
                                        const std::string& defaultText, bool required, bool enabled) {
    if (d_->find(name)) throw rtl::Exception("Parâmetro '" + name + "' declarado duas vezes.");
    auto& item = *d_->items[d_->add(name, false)];
    item.SetCaption(caption.empty() ? name : caption);
    item.SetDataType(type);
    item.SetDefaultText(defaultText);
    item.SetRequired(required);
    item.SetEnabled(enabled);
    item.SetAsString(defaultText);
    return item;
}

TnpqParamItem& TnpqPowerParam::Variable(std::string_view name) {
    if (auto* item = d_->find(name)) return *item;
    return *d_->items[d_->add(name, true)];
}

TnpqParamItem* TnpqPowerParam::Find(std::string_view name) const { return d_->find(name); }

TnpqParamItem* TnpqPowerParam::Param(std::string_view name) const { return d_->items[d_->positionOf(name)].get(); }

std::string TnpqPowerParam::GetValues(std::string_view name) const { return Param(name)->GetAsString(); }

void TnpqPowerParam::SetValues(std::string_view name, std::string_view text) { Variable(name).SetAsString(text); }

TnFraControle* TnpqPowerParam::EdFindFieldControl(const std::string& name) const {
    return d_->controls[d_->positionOf(name)].get();
}

void TnpqPowerParam::EdEnabledField(const std::string& name, bool enabled) { Param(name)->SetEnabled(enabled); }
void TnpqPowerParam::EdRequiredField(const std::string& name, bool required) { Param(name)->SetRequired(required); }

void TnpqPowerParam::CheckRequired() const {
    for (const auto& item : d_->items) {
        if (item->IsVariable() || !item->Enabled() || !item->Required()) continue;
        if (rtl::Trim(item->GetAsString()).empty())
            throw rtl::Exception("O parâmetro '" + item->Caption() + "' é obrigatório.");
    }
}

int TnpqPowerParam::Count() const { return static_cast<int>(d_->items.size()); }

TnpqParamItem* TnpqPowerParam::Items(int i) const {
    if (i < 0 || i >= Count()) throw rtl::Exception("Índice de parâmetro fora dos limites (" + rtl::IntToStr(i) + ")");
    return d_->items[static_cast<std::size_t>(i)].get();
}

// ---- ParamMapper ------------------------------------------------------------------------------

void ParamMapper::MapearParams(TnpqPowerParam& params, std::initializer_list<TParamBinding> table) {
    for (const auto& b : table) *b.member = &params.Variable(b.name);
}

void ParamMapper::MapearParams(TnpqPowerParam& params, const std::vector<TParamBinding>& table) {
    for (const auto& b : table) *b.member = &params.Variable(b.name);
}

}  // namespace korm
