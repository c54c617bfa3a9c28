#pragma once
// Byte flags of the caller's context, shared with the caller's threads.
#include <atomic>
#include <cstdint>

namespace zel::capture {

inline uint8_t loadFlag(uint8_t &flag) { return std::atomic_ref<uint8_t>(flag).load(); }
inline void storeFlag(uint8_t &flag, uint8_t value) { std::atomic_ref<uint8_t>(flag).store(value); }

}  // namespace zel::capture
