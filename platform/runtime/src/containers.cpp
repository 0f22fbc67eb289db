/*
 * Implements the out-of-line parts of TStringList, a list of text lines held in items_, and the
 * exception helpers used for keyed lookups. Text comes in through SetText, Add or Insert and goes
 * out through Text or Join. The name=value methods all split a line at its first '=' and compare
 * names case-insensitively through SameText. IndexOfName is the shared lookup behind Values and
 * SetValue, and every index check goes through ThrowIndex.
 */
#include "runtime/containers.h"

#include <algorithm>

namespace rtl {

namespace detail {
// Both key helpers put the key into the message as given. A missing key raises EKeyNotFound, but a
// duplicate raises the base Exception, so a handler for EKeyNotFound does not catch it.
void ThrowKeyNotFound(const std::string& key) { throw EKeyNotFound("Chave '" + key + "' não encontrada"); }
void ThrowDuplicateKey(const std::string& key) { throw Exception("Chave '" + key + "' duplicada"); }
}  // namespace detail

namespace {
[[noreturn]] void ThrowIndex(int index) {
    throw Exception("Índice da lista fora dos limites (" + std::to_string(index) + ")");
}
}  // namespace

// A line ends at CR, LF or a CR LF pair, so "a\r\nb\nc" gives {"a","b","c"} and "a\n\nb" keeps the
// empty middle line.
void TStringList::SetText(const std::string& text) {
    items_.clear();
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            items_.push_back(line);
            line.clear();
            // Skips the LF of a CR LF pair so that it does not end a second, empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // A text ending in a line break leaves line empty here, so no empty last item is added: "a\n"
    // gives {"a"} and "" gives an empty list.
    if (!line.empty()) items_.push_back(line);
}

std::string TStringList::Text() const {
    std::string out;
    // Every item, the last one included, is followed by CR LF, so passing the result back to
    // SetText gives the same items.
    for (const auto& s : items_) out += s + "\r\n";
    return out;
}

std::string TStringList::Join(const std::string& sep) const {
    std::string out;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i) out += sep;
        out += items_[i];
    }
    return out;
}

int TStringList::Add(const std::string& s) {
    items_.push_back(s);
    return Count() - 1;
}

void TStringList::Insert(int index, const std::string& s) {
    // The index may equal the count, which appends at the end.
    if (index < 0 || index > Count()) ThrowIndex(index);
    items_.insert(items_.begin() + index, s);
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) ThrowIndex(index);
    items_.erase(items_.begin() + index);
}

const std::string& TStringList::operator[](int index) const {
    if (index < 0 || index >= Count()) ThrowIndex(index);
    return items_[static_cast<std::size_t>(index)];
}

std::string& TStringList::operator[](int index) {
    if (index < 0 || index >= Count()) ThrowIndex(index);
    return items_[static_cast<std::size_t>(index)];
}

// Matches case-insensitively, accented letters included, and returns the first match.
int TStringList::IndexOf(const std::string& s) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[static_cast<std::size_t>(i)], s)) return i;
    return -1;
}

// The name is everything before the first '=', so "a=b=c" has name "a" and value "b=c". A line
// with no '=' has an empty name and an empty value.
std::string TStringList::Names(int index) const {
    const std::string& line = (*this)[index];
    std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& line = (*this)[index];
    std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

int TStringList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& line = items_[static_cast<std::size_t>(i)];
        std::size_t eq = line.find('=');
        if (eq != std::string::npos && SameText(line.substr(0, eq), name)) return i;
    }
    return -1;
}

// A missing name and a name with an empty value both give "".
std::string TStringList::Values(const std::string& name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

// An empty value removes the entry instead of storing "name=". A line matched case-insensitively
// is rewritten with the spelling of name passed here.
void TStringList::SetValue(const std::string& name, const std::string& value) {
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
    } else if (i >= 0) {
        items_[static_cast<std::size_t>(i)] = name + "=" + value;
    } else {
        Add(name + "=" + value);
    }
}

// Compares bytes with std::string's operator<, so the order is case-sensitive, unlike IndexOf.
// Equal lines keep their relative order.
void TStringList::Sort() { std::stable_sort(items_.begin(), items_.end()); }

}  // namespace rtl
