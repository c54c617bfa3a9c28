#pragma once
// The tick count and local time of the system, from one clock that tests can replace
// (file names carry time stamps; frame rates and recordings use tick counts).
#include <cstdint>
#include <mutex>

#include "zel/export.h"

namespace zel {

struct LocalTime {
    int year = 0, month = 0, day = 0;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 0;  // 0 = Sunday
};

class ZEL_PLATFORM_API Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t tickCount() = 0;  // milliseconds since an arbitrary start, wrapping at 2^32
    virtual LocalTime localTime() = 0;
};

// The clock in use: the system clock unless a test set another.
ZEL_PLATFORM_API Clock &clock();
// Replaces the clock (nullptr restores the system clock). The caller keeps ownership.
ZEL_PLATFORM_API void setClock(Clock *replacement);

inline uint32_t tickCount() { return clock().tickCount(); }
inline LocalTime localTime() { return clock().localTime(); }

// A clock that stands still until a test moves it.
class ZEL_PLATFORM_API ManualClock : public Clock {
public:
    uint32_t tickCount() override;
    LocalTime localTime() override;
    void setTick(uint32_t tick);
    // Sets the date and time; fields out of range carry over, dayOfWeek is computed.
    void setLocalTime(const LocalTime &time);
    // Moves both the tick count and the local time forward.
    void advance(uint32_t milliseconds);

private:
    // The clock may be read from streaming threads while a test moves it.
    std::mutex mutex_;
    uint32_t tick_ = 0;
    LocalTime time_{2026, 1, 1, 0, 0, 0, 0, 4};
};

}  // namespace zel
