// Ctrl-C (SIGINT) while zelcam stores: a recording is finished and plays, a timed capture
// and a series of stills stop after the picture being written, keeping every picture whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ZelcamRun.h"

namespace zel::tools::test {
namespace {

namespace fs = std::filesystem;

// Starts zelcam in the folder, waits (at most 20 s) until its output shows `when`, sends
// SIGINT and waits for it. Returns the exit status; the output is left in out.txt.
int interruptWhen(const ScratchFolder &folder, const std::string &args, const std::string &table,
                  const std::string &when) {
    // zelcam runs in the background while out.txt is polled every 0.05 s up to 400 times (20 s).
    // SIGINT then goes to zelcam, and the script exits with its status. `when` is a grep pattern,
    // so brackets must be escaped.
    const std::string script = "cd '" + folder.path("") + "' || exit 99; ZEL_UDEV=0 ZEL_DEVICES='" + table +
                               "' '" ZELCAM_PATH "' " + args +
                               " > out.txt 2>&1 & pid=$!; i=0;"
                               " until grep -q '" +
                               when +
                               "' out.txt || [ $i -ge 400 ]; do sleep 0.05; i=$((i+1)); done;"
                               " kill -INT $pid; wait $pid; exit $?";
    const int status = std::system(script.c_str());
    // A script ended by a signal gives -1. The tests expect 130, which is 128 plus SIGINT's number
    // 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Interrupting after "recording 1/600" lands in the middle of a long recording. More than 10
// frames read back by ffprobe shows the file was finished and plays.
TEST(ZelcamInterruptTest, ARecordingIsFinished) {
    ScratchFolder folder;
    const int status = interruptWhen(folder, "record --seconds 600 --size 640x480 --out video.avi",
                                     folder.table("model=raw"), "recording 1/600");
    const std::string out = outputOf("cat '" + folder.path("out.txt") + "'");
    EXPECT_EQ(status, 130) << out;
    EXPECT_NE(out.find("stopped by Ctrl-C"), std::string::npos) << out;
    ASSERT_TRUE(fs::exists(folder.path("video.avi"))) << out;
    // The checks above still run when ffprobe is missing.
    if (!haveProgram("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    const std::string frames = outputOf(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=nb_read_frames -of csv=p=0 '" +
        folder.path("video.avi") + "'");
    EXPECT_GT(std::atoi(frames.c_str()), 10) << frames;
}

TEST(ZelcamInterruptTest, ATimedCaptureStops) {
    ScratchFolder folder;
    // The signal comes once the first picture is written, so the folder must hold at least one
    // picture.
    const int status = interruptWhen(folder, "grab --size 320x240 --every 1 --seconds 600 --folder pages",
                                     folder.table("model=uvc"), "wrote pages/XXXX");
    const std::string out = outputOf("cat '" + folder.path("out.txt") + "'");
    EXPECT_EQ(status, 130) << out;
    EXPECT_NE(out.find("stopped by Ctrl-C;"), std::string::npos) << out;
    EXPECT_FALSE(fs::is_empty(folder.path("pages")));
}

TEST(ZelcamInterruptTest, ASeriesOfStillsStopsBetweenPictures) {
    ScratchFolder folder;
    // In C++ the escaped brackets reach grep as \[2/500\], which matches the literal text [2/500].
    const int status = interruptWhen(folder, "still --size 640x480 --count 500 --out page.jpg",
                                     folder.table("model=raw"), "\\[2/500\\]");
    const std::string out = outputOf("cat '" + folder.path("out.txt") + "'");
    EXPECT_EQ(status, 130) << out;
    EXPECT_NE(out.find("stopped by Ctrl-C after"), std::string::npos) << out;
    // Every picture there is whole, and nothing else is.
    for (const auto &entry : fs::directory_iterator(folder.path(""))) {
        const std::string name = entry.path().filename().string();
        // Besides these two files, only pictures may be in the folder.
        if (name == "out.txt" || name == "devices.ini") continue;
        // Each picture must be named page-*.jpg. When djpeg is installed, each must also decode to
        // non-empty output, so no half-written file remains.
        EXPECT_TRUE(name.starts_with("page-") && name.ends_with(".jpg")) << name;
        if (haveProgram("djpeg")) {
            EXPECT_FALSE(outputOf("djpeg -pnm '" + entry.path().string() + "'").empty()) << name;
        }
    }
}

// Interrupting after page 2 must still produce book.pdf from the pictures taken, and pdfinfo's
// page count must equal the number of .jpg files.
TEST(ZelcamInterruptTest, APageTurnSeriesEndsWithItsDocument) {
    ScratchFolder folder;
    const int status = interruptWhen(folder,
                                     "grab --on-turn --still-time 150 --size 640x480 --jpeg page.jpg --pdf book.pdf",
                                     folder.table("model=uvc\nbook=5\npage-time=500\nturn-time=200"), "page 2: wrote");
    const std::string out = outputOf("cat '" + folder.path("out.txt") + "'");
    EXPECT_EQ(status, 130) << out;
    EXPECT_NE(out.find("making book.pdf of the "), std::string::npos) << out;
    EXPECT_NE(out.find("wrote book.pdf"), std::string::npos) << out;
    if (!haveProgram("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
    int taken = 0;
    // The comparison adds 1 for each .jpg and 0 for any other file.
    for (const auto &entry : fs::directory_iterator(folder.path(""))) taken += entry.path().extension() == ".jpg";
    EXPECT_GE(taken, 2);
    // The run of spaces matches pdfinfo's aligned "Pages:" field exactly.
    EXPECT_NE(outputOf("pdfinfo '" + folder.path("book.pdf") + "'").find("Pages:           " + std::to_string(taken)),
              std::string::npos);
}

}  // namespace
}  // namespace zel::tools::test
