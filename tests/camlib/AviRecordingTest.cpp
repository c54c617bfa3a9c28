// The recording object: sample numbers from the clock, stages and stored error texts.
#include <gtest/gtest.h>

#include <vector>

#include "camlib/record/AviWriter.h"
#include "platform/sys/Clock.h"
#include "platform/ui/UiService.h"
#include "tests/support/ScratchDir.h"

namespace zel::camlib::test {
namespace {

// Each test runs with a ManualClock installed, removed again afterwards, and writes into a fresh
// scratch folder.
class AviRecordingTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(&clock_); }
    void TearDown() override { setClock(nullptr); }
    ManualClock clock_;
    zel::test::ScratchDir scratch_;
    std::string path_ = scratch_ / "rec.avi";
};

TEST_F(AviRecordingTest, SamplesFollowTheClock) {
    // The same sequence is checked for 24-bit and 8-bit frames.
    for (int bits : {24, 8}) {
        AviWriter writer(path_.c_str(), ui::makeFourCC('M', 'J', 'P', 'G'), 40);
        std::vector<uint8_t> frame(64 * 48 * 3, 100);
        // Stage 1 before any frame, 2 once the first frame is written.
        EXPECT_EQ(writer.stage(), 1);
        ASSERT_EQ(writer.appendFrame(64, 48, frame.data(), bits), 0) << writer.lastError();
        EXPECT_EQ(writer.stage(), 2);
        clock_.advance(24);
        EXPECT_EQ(writer.appendFrame(64, 48, frame.data(), bits), 0);
        // Elapsed clock time, not the frame count, picks the sample: after 24 units the second
        // frame is still sample 0, after 100 the third is sample 4.
        EXPECT_EQ(writer.lastSample(), 0u);
        clock_.advance(76);
        EXPECT_EQ(writer.appendFrame(64, 48, frame.data(), bits), 0);
        EXPECT_EQ(writer.lastSample(), 4u);
        EXPECT_STREQ(writer.lastError(), "Method Succeeded");
    }
}

// An unavailable codec fails the first frame, drops the stage to 0 and keeps later appends
// failing.
TEST_F(AviRecordingTest, UnknownCodecClosesTheWriterWithItsText) {
    AviWriter writer(path_.c_str(), ui::makeFourCC('X', 'V', 'I', 'D'), 40);
    std::vector<uint8_t> frame(64 * 48 * 3, 100);
    EXPECT_EQ(writer.appendFrame(64, 48, frame.data(), 24), AviWriter::kFailed);
    EXPECT_STREQ(writer.lastError(), "Unable to Create Compressed Stream: Check your CODEC options");
    EXPECT_EQ(writer.stage(), 0);
    EXPECT_EQ(writer.appendFrame(64, 48, frame.data(), 24), AviWriter::kFailed);
}

// A missing folder fails the first append with the file-creation text.
TEST_F(AviRecordingTest, UnwritableFolder) {
    AviWriter writer("/nonexistent-folder/x.avi", 0, 40);
    std::vector<uint8_t> frame(64 * 48 * 3, 100);
    EXPECT_EQ(writer.appendFrame(64, 48, frame.data(), 24), AviWriter::kFailed);
    EXPECT_STREQ(writer.lastError(), "Unable to Create the Movie File");
}

}  // namespace
}  // namespace zel::camlib::test
