/*
 * Tests SessionState, which lets one page connection at a time run a session and tracks the single
 * event waiting for acknowledgement. A session whose page has gone keeps running until end().
 */
#include "control/bridge/SessionState.h"

#include <gtest/gtest.h>

using zel::bridge::SessionState;

TEST(SessionState, OneSessionAtATime) {
    SessionState session;
    EXPECT_EQ(session.request(1), SessionState::Request::Start);
    EXPECT_EQ(session.request(2), SessionState::Request::Busy);
    EXPECT_EQ(session.request(1), SessionState::Request::Busy);  // its own second request too
    EXPECT_TRUE(session.owns(1));
    EXPECT_FALSE(session.owns(2));
    session.end();
    EXPECT_FALSE(session.running());
    EXPECT_EQ(session.request(2), SessionState::Request::Start);
}

TEST(SessionState, AnAcknowledgementMustNameTheEventWaiting) {
    SessionState session;
    // acknowledge returns a reason when it refuses and nothing when it accepts, so EXPECT_TRUE
    // here means refused.
    EXPECT_TRUE(session.acknowledge(1, 1));  // no session
    session.request(1);
    EXPECT_TRUE(session.acknowledge(1, 1));  // nothing sent yet
    session.eventSent(1);
    EXPECT_TRUE(session.acknowledge(2, 1));  // not its session
    const auto wrong = session.acknowledge(1, 2);
    ASSERT_TRUE(wrong);
    // The reason names both the acknowledged event and the one waiting.
    EXPECT_EQ(*wrong, "acknowledgement of event 2, but event 1 waits");
    EXPECT_EQ(session.waiting(), 1u);  // refusals change nothing
    EXPECT_FALSE(session.acknowledge(1, 1));
    EXPECT_FALSE(session.waiting());
    EXPECT_TRUE(session.acknowledge(1, 1));  // twice
}

TEST(SessionState, ASessionWhosePageWentRunsOnUntilItEnds) {
    SessionState session;
    session.request(1);
    session.eventSent(1);
    // Only the owning connection's departure counts; another connection's returns false and
    // changes nothing.
    EXPECT_FALSE(session.pageGone(2));
    EXPECT_TRUE(session.pageGone(1));
    EXPECT_FALSE(session.ownerPresent());
    EXPECT_TRUE(session.running());
    EXPECT_EQ(session.request(2), SessionState::Request::Busy);  // the dialog is still open
    // Once the page has gone, an acknowledgement from its connection is refused.
    EXPECT_TRUE(session.acknowledge(1, 1));
    session.end();
    EXPECT_EQ(session.request(2), SessionState::Request::Start);
}
