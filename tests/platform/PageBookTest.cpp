/*
 * Tests of the simulated page book. PageBook::of builds a timeline of still pages and turns from a
 * device entry, and at(ms) reports the page, whether it is turning, and a key for the picture
 * shown. The second test builds the scene with sceneFor, which is expected to attach the book, and
 * reads frames from a SimUvcCamera.
 */
#include "platform/sim/PageBook.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/sim/SimUvcCamera.h"

namespace zel::sim {
namespace {

dev::DeviceEntry bookEntry(int pages, int pageMs, int turnMs) {
    dev::DeviceEntry entry = dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Uvc, "book");
    entry.bookPages = pages;
    entry.pageMs = pageMs;
    entry.turnMs = turnMs;
    // Without noise, two frames of the same still page can be compared byte for byte.
    entry.noise = 0;
    return entry;
}

TEST(PageBookTest, PagesLieStillThenTurnAndTheLastStays) {
    std::ostringstream errors;
    const auto book = PageBook::of(bookEntry(3, 1000, 400), errors);
    ASSERT_TRUE(book) << errors.str();
    struct Case {
        int ms, page;
        bool turning;
    };
    // With pageMs 1000 and turnMs 400, each page takes 1400 ms: page 0 is still for 0..999 and
    // turns for 1000..1399, page 1 starts at 1400 and page 2 at 2800. The last page never turns,
    // so any later time such as 100000 still gives page 2.
    for (const Case c : {Case{0, 0, false}, Case{999, 0, false}, Case{1000, 0, true}, Case{1399, 0, true},
                         Case{1400, 1, false}, Case{2800, 2, false}, Case{100000, 2, false}}) {
        const auto moment = book->at(c.ms);
        EXPECT_EQ(moment.page, c.page) << c.ms;
        EXPECT_EQ(moment.turning, c.turning) << c.ms;
    }
    // Still moments of a page are one picture; every moment of a turn another one.
    EXPECT_EQ(book->at(10).key, book->at(900).key);
    EXPECT_NE(book->at(1100).key, book->at(1200).key);
    EXPECT_NE(book->at(0).key, book->at(1500).key);
}

TEST(PageBookTest, TheCameraShowsTheBookOnItsFrameClock) {
    std::ostringstream errors;
    const dev::DeviceEntry entry = bookEntry(2, 20, 20);
    SceneSetup setup = sceneFor(entry, errors);
    ASSERT_TRUE(setup.book) << errors.str();
    SimUvcCamera camera(entry, setup);
    // A frame every 10 ms: frames 1 and 2 show page 1, 3 and 4 the turn, 5 on page 2.
    camera.setFault(dev::DeviceEntry::FaultKind::Slow, 10);
    constexpr int w = 64, h = 48;
    std::vector<std::vector<uint8_t>> frames;
    for (int n = 0; n < 8; ++n) {
        // The buffer holds two bytes per pixel, 64 x 48 x 2 bytes.
        std::vector<uint8_t> frame(size_t(w) * h * 2);
        ASSERT_TRUE(camera.frame(w, h, frame.data(), 1000));
        frames.push_back(frame);
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
    EXPECT_NE(frames[2], frames[3]);
    EXPECT_NE(frames[3], frames[4]);
    EXPECT_NE(frames[4], frames[0]);
    // Once on the last page, every later frame equals frame 4.
    for (size_t n = 5; n < frames.size(); ++n) EXPECT_EQ(frames[n], frames[4]) << n;
}

}  // namespace
}  // namespace zel::sim
