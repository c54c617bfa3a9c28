/*
 * Checks ManualClock, a settable clock: setLocalTime normalises out-of-range fields and recomputes
 * the day of week (0 for Sunday), and advance moves both the local time and a 32-bit tick count
 * that wraps. setClock swaps it in for the process clock read by tickCount and localTime, and
 * nullptr restores the real one. A final test reads the time while another thread advances it.
 */
#include "platform/sys/Clock.h"

#include <gtest/gtest.h>

#include <thread>

using zel::LocalTime;
using zel::ManualClock;

namespace {

// year, month, day, hour, minute, second, millisecond, dayOfWeek
std::tuple<int, int, int, int, int, int, int, int> fields(const LocalTime &t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond, t.dayOfWeek};
}

TEST(ManualClock, ComputesTheDayOfWeek) {
    const std::pair<LocalTime, int> cases[] = {
        {{2026, 1, 1}, 4}, {{2026, 12, 14}, 1}, {{2024, 2, 29}, 4}, {{2000, 1, 1}, 6},
        {{1970, 1, 1}, 4}, {{1969, 12, 31}, 3}, {{1900, 3, 1}, 4},  {{2100, 12, 31}, 5},
    };
    ManualClock clock;
    for (const auto &[date, dayOfWeek] : cases) {
        LocalTime t = date;
        // Zeroed so a correct result cannot come from the input.
        t.dayOfWeek = 0;
        clock.setLocalTime(t);
        EXPECT_EQ(clock.localTime().dayOfWeek, dayOfWeek) << date.year << "-" << date.month << "-" << date.day;
    }
}

TEST(ManualClock, AdvancesAcrossDaysMonthsAndYears) {
    struct Case {
        LocalTime from;
        uint32_t ms;
        std::tuple<int, int, int, int, int, int, int, int> to;
    };
    const Case cases[] = {
        {{2026, 3, 10, 23, 59, 59, 500}, 1000, {2026, 3, 11, 0, 0, 0, 500, 3}},  // midnight
        {{2026, 4, 30, 23, 0, 0, 0}, 3600000, {2026, 5, 1, 0, 0, 0, 0, 5}},      // month
        {{2024, 2, 28, 23, 0, 0, 0}, 7200000, {2024, 2, 29, 1, 0, 0, 0, 4}},     // leap day
        {{2023, 2, 28, 23, 0, 0, 0}, 7200000, {2023, 3, 1, 1, 0, 0, 0, 3}},
        {{2026, 12, 31, 23, 59, 59, 999}, 1, {2027, 1, 1, 0, 0, 0, 0, 5}},          // year
        {{2026, 1, 1, 0, 0, 0, 0}, 40u * 86400000u, {2026, 2, 10, 0, 0, 0, 0, 2}},  // many days at once
    };
    for (const Case &c : cases) {
        ManualClock clock;
        clock.setLocalTime(c.from);
        clock.advance(c.ms);
        EXPECT_EQ(fields(clock.localTime()), c.to) << c.from.year << "-" << c.from.month << "-" << c.from.day;
    }
}

TEST(ManualClock, OutOfRangeFieldsCarryOver) {
    // Month 13 carries into January of the next year, and day 32 of January into February 1, a
    // Sunday, hence 0; March 0 is the day before March 1, February 28 in a non-leap year; a second
    // of -1 borrows back through minute, hour and day into the previous year.
    const std::pair<LocalTime, std::tuple<int, int, int, int, int, int, int, int>> cases[] = {
        {{2026, 13, 1}, {2027, 1, 1, 0, 0, 0, 0, 5}},
        {{2026, 1, 32}, {2026, 2, 1, 0, 0, 0, 0, 0}},
        {{2026, 3, 0}, {2026, 2, 28, 0, 0, 0, 0, 6}},
        {{2026, 0, 1}, {2025, 12, 1, 0, 0, 0, 0, 1}},
        {{2026, 1, 1, 24, 0, 0, 0}, {2026, 1, 2, 0, 0, 0, 0, 5}},
        {{2026, 1, 1, 0, 0, -1, 0}, {2025, 12, 31, 23, 59, 59, 0, 3}},
    };
    ManualClock clock;
    for (const auto &[input, expected] : cases) {
        clock.setLocalTime(input);
        EXPECT_EQ(fields(clock.localTime()), expected) << input.year << "-" << input.month << "-" << input.day;
    }
}

TEST(ManualClock, TickCountWraps) {
    ManualClock clock;
    // 0xFFFFFF00 plus 0x200 is 0x100000100, which wraps in 32 bits to 0x100.
    clock.setTick(0xFFFFFF00u);
    clock.advance(0x200);
    EXPECT_EQ(clock.tickCount(), 0x100u);
}

TEST(Clock, TestsCanReplaceTheClock) {
    ManualClock manual;
    manual.setTick(1234);
    manual.setLocalTime({2030, 6, 15, 8, 30, 0, 0});
    zel::setClock(&manual);
    EXPECT_EQ(zel::tickCount(), 1234u);
    EXPECT_EQ(zel::localTime().year, 2030);
    // With nullptr the system clock is back, so only plausible ranges can be checked.
    zel::setClock(nullptr);
    const LocalTime now = zel::localTime();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31 && now.dayOfWeek >= 0 &&
                now.dayOfWeek <= 6 && now.millisecond >= 0 && now.millisecond < 1000);
}

TEST(Clock, ManualClockReadWhileMoved) {
    ManualClock clock;
    std::thread reader([&] {
        for (int i = 0; i < 1000; ++i) clock.localTime();
    });
    // 1000 steps of 1000 ms from the default tick of 0 give 1000000.
    for (int i = 0; i < 1000; ++i) clock.advance(1000);
    reader.join();
    EXPECT_EQ(clock.tickCount(), 1000000u);
}

}  // namespace
