/*
 * Tests AckGate, which lets a waiter block on wait(seq) until another thread calls
 * acknowledge(seq). abandon() ends every wait with PageGone until open() starts a new session.
 */
#include "control/bridge/AckGate.h"

#include <gtest/gtest.h>

#include <thread>

using zel::bridge::AckGate;

TEST(AckGate, AWaitEndsWithItsAcknowledgement) {
    AckGate gate;
    gate.open();
    std::thread network([&] {
        gate.acknowledge(1);
        gate.acknowledge(2);
    });
    // The network thread may send both acknowledgements before either wait starts, so the gate
    // must keep them for later waits.
    EXPECT_EQ(gate.wait(1), AckGate::Outcome::Acknowledged);
    EXPECT_EQ(gate.wait(2), AckGate::Outcome::Acknowledged);
    network.join();
}

TEST(AckGate, APageGoingAwayEndsEveryWait) {
    AckGate gate;
    gate.open();
    std::thread network([&] { gate.abandon(); });
    EXPECT_EQ(gate.wait(1), AckGate::Outcome::PageGone);
    network.join();
    EXPECT_FALSE(gate.pagePresent());
    EXPECT_EQ(gate.wait(2), AckGate::Outcome::PageGone);
    // After open(), a page is present again, and an earlier abandon no longer ends waits.
    gate.open();  // the next session starts afresh
    EXPECT_TRUE(gate.pagePresent());
    gate.acknowledge(1);
    EXPECT_EQ(gate.wait(1), AckGate::Outcome::Acknowledged);
}
