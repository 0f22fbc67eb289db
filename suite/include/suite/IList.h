// The list interface the domain services hand their results in (the plan's item lists, the
// DACON credits): a read-only sequence of shared references, walked with an enumerator.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "runtime/core.h"

namespace vael::suite {

template <class T>
class IList {
public:
    virtual ~IList() = default;

    virtual int Count() const = 0;
    // Element i, 0 <= i < Count(); any other i raises rtl::Exception naming it.
    virtual std::shared_ptr<T> Items(int i) const = 0;

    // Before the first element; MoveNext advances and answers false past the last, Current
    // gives the element it stands on. The list must outlive the enumerator.
    class TEnumerator {
    public:
        explicit TEnumerator(const IList& list) : list_(&list) {}
        bool MoveNext() { return ++pos_ < list_->Count(); }
        std::shared_ptr<T> Current() const { return list_->Items(pos_); }

    private:
        const IList* list_;
        int pos_ = -1;
    };
    TEnumerator GetEnumerator() const { return TEnumerator(*this); }
};

// The plain list the services build their results in.
template <class T>
class TList final : public IList<T> {
public:
    void Add(std::shared_ptr<T> item) { items_.push_back(std::move(item)); }
    int Count() const override { return static_cast<int>(items_.size()); }
    std::shared_ptr<T> Items(int i) const override {
        if (i < 0 || i >= Count()) throw rtl::Exception("Índice de lista fora dos limites: " + std::to_string(i));
        return items_[static_cast<std::size_t>(i)];
    }

private:
    std::vector<std::shared_ptr<T>> items_;
};

}  // namespace vael::suite
