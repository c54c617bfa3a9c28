// zelcam record as a user tries it: the AVI file read back by ffprobe (codec, size, frames)
// and ffmpeg (a frame shows the camera's test card upright in its colours); the failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ZelcamRun.h"
#include "tests/platform/QuadrantCard.h"

namespace zel::tools::test {
namespace {

struct RecordCase {
    const char *codecOption, *ffprobeCodec;
};
void PrintTo(const RecordCase &c, std::ostream *os) { *os << c.codecOption; }
class ZelcamRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ZelcamRecordTest, RecordsAFileFfprobeReads) {
    const RecordCase c = GetParam();
    ScratchFolder dir;
    const std::string avi = dir.path("video.avi");
    const Result run =
        zelcam("record --seconds 1 --size 640x480 --codec " + std::string(c.codecOption) + " --out '" + avi + "'",
               dir.table("model=raw"));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("recording 1/1 s"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("removing common factors"), std::string::npos) << run.out;  // FFmpeg keeps quiet
    ASSERT_GT(std::filesystem::file_size(avi), 0u);
    if (!haveProgram("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    const std::string probe = outputOf(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
        avi + "'");
    char codec[32] = {};
    int width = 0, height = 0, frames = 0;
    ASSERT_EQ(std::sscanf(probe.c_str(), "%31[^,],%d,%d,%d", codec, &width, &height, &frames), 4) << probe;
    EXPECT_STREQ(codec, c.ffprobeCodec);
    EXPECT_EQ(width, 480);  // upright: the camera on its stand sees the page turned
    EXPECT_EQ(height, 640);
    EXPECT_GT(frames, 5);  // a second of a sensor giving 30 frames a second
}

// The whole sensor's picture of the quadrants card, upright; each point is checked for the
// kind of colour.
TEST_P(ZelcamRecordTest, RecordedFramesShowTheCard) {
    if (!haveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    ScratchFolder dir;
    const std::string avi = dir.path("card.avi");
    const Result run =
        zelcam("record --seconds 1 --codec " + std::string(GetParam().codecOption) + " --out '" + avi + "'",
               dir.table("model=raw\nscene=quadrants\nlight=even"));
    ASSERT_EQ(run.status, 0) << run.out;
    const sim::test::RgbImage frame =
        sim::test::decodeWith("ffmpeg -v error -i '" + avi + "' -frames:v 1 -f image2pipe -vcodec ppm -");
    EXPECT_EQ(frame.width, 1536);
    EXPECT_EQ(sim::test::compareWithCard(frame, {1536, 2048, 0, 0, 0}, -1), "");
}

INSTANTIATE_TEST_SUITE_P(Codecs, ZelcamRecordTest,
                         ::testing::Values(RecordCase{"MJPG", "mjpeg"}, RecordCase{"DIB", "rawvideo"}));

TEST(ZelcamRecordFailureTest, SaysWhatWentWrong) {
    ScratchFolder dir;
    const std::string camera = dir.table("model=raw"), none = dir.path("none.ini");
    const struct {
        std::string args, table;
        int status;
        const char *message;
    } cases[] = {
        {"--seconds 1 --out /tmp/x.avi", none, 1, "no raw camera at index 1"},
        {"--seconds 1 --size 640x480 --out /nonexistent-zelcam/x.avi", camera, 1, "could not write"},
        {"--seconds 0", camera, 2, "bad value '0' for --seconds"},
        {"--codec XVID", camera, 2, "bad value 'XVID' for --codec"},
        {"--frames 3", camera, 2, "unknown option '--frames'"},
        {"--help", camera, 0, "Usage: zelcam record"},
    };
    for (const auto &c : cases) {
        const Result run = zelcam("record " + c.args, c.table);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << "\n" << run.out;
    }
}

}  // namespace
}  // namespace zel::tools::test
