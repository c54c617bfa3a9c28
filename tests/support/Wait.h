#pragma once
// Waits for a condition that another thread or this thread's window messages make true. The
// limits only end a test that would otherwise hang; no test relies on how long a wait takes.
#include <chrono>
#include <functional>

namespace zel::test {

// Polls the condition every millisecond until it holds or the limit has passed; returns
// whether it holds.
bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit = std::chrono::seconds(20));

// Pumps this thread's window messages until the condition holds or the limit has passed;
// returns whether it holds.
bool pumpUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace zel::test
