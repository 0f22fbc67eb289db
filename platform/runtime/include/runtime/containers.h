// String list and dictionaries used by the reports.
// Dictionaries keep insertion order when iterated, so output built from them is repeatable.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/core.h"
#include "runtime/strings.h"

namespace rtl {

// Ordered list of text lines; "name=value" lines can be read by name.
class TStringList {
public:
    // Replaces the content with the lines of `text`; accepts CR LF, LF or a lone CR.
    // A final line break does not add an empty line.
    void SetText(const std::string& text);
    // Lines joined, each followed by CR LF.
    std::string Text() const;
    // Lines joined by `sep` with no trailing separator.
    std::string Join(const std::string& sep) const;

    int Add(const std::string& s);
    void Insert(int index, const std::string& s);
    void Delete(int index);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }

    // Bounds-checked; Exception "Índice da lista fora dos limites (N)" when out of range.
    const std::string& operator[](int index) const;
    std::string& operator[](int index);
    int IndexOf(const std::string& s) const;  // case-insensitive, -1 when absent

    // Text before the first "=" ("" when the line has none).
    std::string Names(int index) const;
    // Text after the first "=" ("" when the line has none).
    std::string ValueFromIndex(int index) const;
    // Value of the first line whose name matches (case-insensitive); "" when absent.
    std::string Values(const std::string& name) const;
    // Sets or appends "name=value"; an empty value removes the line.
    void SetValue(const std::string& name, const std::string& value);
    int IndexOfName(const std::string& name) const;

    void Sort();  // plain byte order
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::string> items_;
};

namespace detail {
template <class K>
std::string KeyText(const K& key) {
    if constexpr (std::is_convertible_v<const K&, std::string>) {
        return std::string(key);
    } else if constexpr (std::is_arithmetic_v<K>) {
        std::ostringstream os;
        os << key;
        return os.str();
    } else {
        return "?";
    }
}
[[noreturn]] void ThrowKeyNotFound(const std::string& key);
[[noreturn]] void ThrowDuplicateKey(const std::string& key);
}  // namespace detail

struct IdentityFold {
    template <class K>
    const K& operator()(const K& key) const {
        return key;
    }
};
struct TextFold {
    std::string operator()(const std::string& key) const { return AnsiUpperCase(key); }
};

// Dictionary (K needs operator<) iterating in insertion order. Fold maps a key to the form
// used for comparison: identity for exact keys, upper case for case-insensitive text keys.
template <class K, class V, class Fold, class Folded = K>
class TDictionaryImpl {
public:
    using value_type = std::pair<K, V>;

    // Exception naming the key when it is already present.
    void Add(const K& key, V value) {
        Folded f = fold_(key);
        if (index_.count(f)) detail::ThrowDuplicateKey(detail::KeyText(key));
        index_.emplace(std::move(f), items_.size());
        items_.emplace_back(key, std::move(value));
    }
    void AddOrSetValue(const K& key, V value) {
        auto it = index_.find(fold_(key));
        if (it != index_.end()) {
            items_[it->second].second = std::move(value);
        } else {
            Add(key, std::move(value));
        }
    }
    bool TryGetValue(const K& key, V& out) const {
        auto it = index_.find(fold_(key));
        if (it == index_.end()) return false;
        out = items_[it->second].second;
        return true;
    }
    bool ContainsKey(const K& key) const { return index_.count(fold_(key)) != 0; }
    // EKeyNotFound naming the key when absent.
    const V& Items(const K& key) const {
        auto it = index_.find(fold_(key));
        if (it == index_.end()) detail::ThrowKeyNotFound(detail::KeyText(key));
        return items_[it->second].second;
    }
    V& Items(const K& key) {
        auto it = index_.find(fold_(key));
        if (it == index_.end()) detail::ThrowKeyNotFound(detail::KeyText(key));
        return items_[it->second].second;
    }
    const V& operator[](const K& key) const { return Items(key); }
    V& operator[](const K& key) { return Items(key); }
    // Removes the key when present (no error when absent).
    void Remove(const K& key) {
        auto it = index_.find(fold_(key));
        if (it == index_.end()) return;
        std::size_t pos = it->second;
        index_.erase(it);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
        for (auto& entry : index_)
            if (entry.second > pos) --entry.second;
    }
    void Clear() {
        items_.clear();
        index_.clear();
    }
    int Count() const { return static_cast<int>(items_.size()); }
    std::vector<K> Keys() const {
        std::vector<K> out;
        out.reserve(items_.size());
        for (const auto& e : items_) out.push_back(e.first);
        return out;
    }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

private:
    static Folded fold_(const K& key) { return Folded(Fold{}(key)); }

    std::vector<value_type> items_;
    std::map<Folded, std::size_t> index_;
};

template <class K, class V>
using TDictionary = TDictionaryImpl<K, V, IdentityFold>;

// Text-keyed dictionary comparing keys without regard to case (accents folded by case only).
template <class V>
using TTextDictionary = TDictionaryImpl<std::string, V, TextFold>;

// Reference-counted list: copies share the same items (like an interfaced list object).
template <class T>
using TSharedList = std::shared_ptr<std::vector<T>>;

template <class T>
TSharedList<T> MakeSharedList() {
    return std::make_shared<std::vector<T>>();
}

}  // namespace rtl
