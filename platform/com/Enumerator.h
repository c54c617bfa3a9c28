/*
 * Enumerates a copied vector from a current position. The constructor adds a reference to each
 * item's IUnknown and the destructor releases them. Next hands items out with an extra reference,
 * and Clone makes a new enumerator over the same items at the same position. The IID is held by
 * reference, so the one passed in must outlive the enumerator.
 */
#pragma once
// A snapshot enumerator (IEnumConnections, IEnumConnectionPoints): it holds its own
// references to the items, and each item handed out carries one more for the caller.
#include <vector>

#include "platform/com/Implements.h"

namespace zel::com {

inline IUnknown *unknownOf(const CONNECTDATA &item) { return item.pUnk; }
inline IUnknown *unknownOf(IConnectionPoint *item) { return item; }

template <class Interface, class Item>
class Enumerator final : public Implements<Interface> {
public:
    Enumerator(const IID &iid, std::vector<Item> items, size_t position = 0)
        : iid_(iid), items_(std::move(items)), position_(position) {
        for (const Item &item : items_) unknownOf(item)->AddRef();
    }
    ~Enumerator() override {
        for (const Item &item : items_) unknownOf(item)->Release();
    }

    HRESULT Next(ULONG count, Item *out, ULONG *fetched) override {
        // fetched may be null only when at most one item is asked for.
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        for (; n < count && position_ < items_.size(); ++n, ++position_) {
            out[n] = items_[position_];
            unknownOf(out[n])->AddRef();
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const size_t left = items_.size() - position_;
        // Clamped to the items left: with three items at position 1, Skip(5) moves to 3 and
        // returns S_FALSE.
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(Interface **out) override {
        return createInstance<Enumerator>(iid_, reinterpret_cast<void **>(out), iid_, items_, position_);
    }

private:
    IUnknown *interfaceFor(REFIID iid) override {
        return iid == IID_IUnknown || iid == iid_ ? static_cast<Interface *>(this) : nullptr;
    }
    const IID &iid_;
    std::vector<Item> items_;
    size_t position_;
};

}  // namespace zel::com
