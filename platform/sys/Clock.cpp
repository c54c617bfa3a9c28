/*
 * Serves the process clock through an atomic pointer that starts at the system clock and can be
 * swapped for a test clock such as ManualClock. ManualClock keeps a tick count and a local time
 * under a mutex and does its own calendar arithmetic: dates become day counts from 1970-01-01 and
 * back, so out-of-range fields come out normalized.
 */
#include "platform/sys/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace zel {

namespace {

class SystemClock : public Clock {
public:
    uint32_t tickCount() override {
        using namespace std::chrono;
        // Truncating to 32 bits makes the count wrap about every 49.7 days (2^32 ms).
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    LocalTime localTime() override {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::time_t seconds = system_clock::to_time_t(now);
        std::tm tm{};
        // localtime_r writes into the caller's tm, so concurrent callers do not share a buffer.
        localtime_r(&seconds, &tm);
        LocalTime t;
        t.year = tm.tm_year + 1900;
        t.month = tm.tm_mon + 1;
        t.day = tm.tm_mday;
        t.hour = tm.tm_hour;
        t.minute = tm.tm_min;
        t.second = tm.tm_sec;
        t.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
        t.dayOfWeek = tm.tm_wday;
        return t;
    }
};

SystemClock systemClock;
std::atomic<Clock *> current{&systemClock};

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long daysFromCivil(int y, int m, int d) {
    // Counts January and February as the last months of the previous year, so a leap day falls at
    // the end of a year. Example for 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and
    // 4*146097+135080-719468 = 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

LocalTime fromDays(long days, long msOfDay) {
    LocalTime t;
    long z = days + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(msOfDay / 3600000);
    t.minute = static_cast<int>(msOfDay / 60000 % 60);
    t.second = static_cast<int>(msOfDay / 1000 % 60);
    t.millisecond = static_cast<int>(msOfDay % 1000);
    // days % 7 is negative before 1970; adding 11 keeps the sum positive, and day 0 gives 11 % 7 =
    // 4 (Thursday).
    t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return t;
}

}  // namespace

Clock &clock() { return *current.load(); }
// Null restores the system clock.
void setClock(Clock *replacement) { current.store(replacement ? replacement : &systemClock); }

uint32_t ManualClock::tickCount() {
    std::lock_guard lock(mutex_);
    return tick_;
}

LocalTime ManualClock::localTime() {
    std::lock_guard lock(mutex_);
    return time_;
}

void ManualClock::setTick(uint32_t tick) {
    std::lock_guard lock(mutex_);
    tick_ = tick;
}

void ManualClock::setLocalTime(const LocalTime &time) {
    // Fields out of their range carry over, as with mktime (month 13 is January of the next
    // year, hour 24 the next day), so any input gives a real date; dayOfWeek is computed.
    constexpr long msPerDay = 86400000;
    // Rounds toward negative infinity: floorDiv(-1, 12) is 0 - 1 = -1, where plain division would
    // give 0.
    auto floorDiv = [](long a, long b) { return a / b - (a % b < 0); };
    const long months = time.month - 1L;
    // Month 13 gives months=12, so year+1 and month 12-12+1 = 1; month 0 gives months=-1, so
    // year-1 and month -1+12+1 = 12.
    const long year = time.year + floorDiv(months, 12);
    const long ms = ((time.hour * 60L + time.minute) * 60L + time.second) * 1000L + time.millisecond;
    const long days =
        daysFromCivil(static_cast<int>(year), static_cast<int>(months - floorDiv(months, 12) * 12 + 1), 1) + time.day -
        1L + floorDiv(ms, msPerDay);
    std::lock_guard lock(mutex_);
    time_ = fromDays(days, ms - floorDiv(ms, msPerDay) * msPerDay);
}

void ManualClock::advance(uint32_t milliseconds) {
    std::lock_guard lock(mutex_);
    tick_ += milliseconds;
    // msOfDay is never negative here, so plain / and % split it into days and the time of day.
    const long msOfDay =
        ((time_.hour * 60L + time_.minute) * 60 + time_.second) * 1000L + time_.millisecond + milliseconds;
    time_ = fromDays(daysFromCivil(time_.year, time_.month, time_.day) + msOfDay / 86400000, msOfDay % 86400000);
}

}  // namespace zel
