#pragma once
// Opaque handles for objects shared across threads. Handles are never reused, so a stale
// handle finds nothing instead of another object.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace zel::win {

// Handle values are unique across every table of the process.
inline uintptr_t nextHandleValue() {
    static std::atomic<uintptr_t> next{0x10000};
    return next.fetch_add(0x10);
}

template <class T>
class HandleTable {
public:
    uintptr_t add(std::shared_ptr<T> object) {
        const uintptr_t handle = nextHandleValue();
        std::lock_guard lock(mutex_);
        objects_.emplace(handle, std::move(object));
        return handle;
    }
    std::shared_ptr<T> find(uintptr_t handle) const {
        std::lock_guard lock(mutex_);
        const auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> remove(uintptr_t handle) {
        std::lock_guard lock(mutex_);
        const auto it = objects_.find(handle);
        if (it == objects_.end()) return nullptr;
        auto object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

private:
    mutable std::mutex mutex_;
    std::map<uintptr_t, std::shared_ptr<T>> objects_;
};

}  // namespace zel::win
