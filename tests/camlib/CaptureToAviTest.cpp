// XQ_CaptureToAvi through the exports on a streaming simulated camera: the status codes, one
// codec choice and one writer for two starts, stops that change nothing, the stored error
// text of a failed first frame, and a stop of the stream finishing the file.
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "camlib/CameraDevice.h"
#include "camlib/record/AviWriter.h"
#include "platform/ui/HeadlessUi.h"
#include "tests/camlib/CamlibFixture.h"
#include "tests/camlib/calib/CurrentDirectory.h"

namespace zel::camlib::test {
namespace {

// A finished AVI file: RIFF header whose size covers the whole file, and the index that
// the writer adds when it closes the file.
bool finishedAvi(const char *path) {
    std::ifstream f(path, std::ios::binary);
    const std::string b{std::istreambuf_iterator<char>(f), {}};
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "AVI ") != 0) return false;
    const uint32_t riff = uint8_t(b[4]) | uint8_t(b[5]) << 8 | uint8_t(b[6]) << 16 | uint32_t(uint8_t(b[7])) << 24;
    return riff == b.size() - 8 && b.find("idx1") != std::string::npos;
}

void countFrame(BYTE *, uintptr_t, void *context) { ++*static_cast<std::atomic<int> *>(context); }

class CaptureToAviTest : public CamlibTest {
protected:
    void SetUp() override {
        dir_.emplace();
        ui::headlessUi().clear();
        attachSimulated("USB\\VID_FEA7&PID_0030\\1");
        EXPECT_EQ(open(1, &h_), XQ_OK);
        info_.gainRed = info_.gainGreen = info_.gainBlue = 32;
        XQ_SetCapInfo(h_, &info_);
        XQ_SetFrameCallBack(h_, countFrame, &frames_);
    }
    void TearDown() override {
        CamlibTest::TearDown();
        ui::headlessUi().clear();
        dir_.reset();
    }
    void view() { ASSERT_EQ(XQ_StartView(h_, "", 0, 0, 0, 320, 240, fakeWindow(), 0), XQ_OK); }
    // Lets the recording see some frames, spread over more than one sample time.
    void frames(int n = 6) {
        const int seen = frames_;
        EXPECT_TRUE(eventually([&] { return frames_ >= seen + n; }));
    }
    static size_t codecChoices() {
        size_t n = 0;
        for (const ui::UiRecord &r : ui::headlessUi().record()) n += r.kind == ui::UiRecord::Kind::Codec;
        return n;
    }
    CameraDevice *device() { return DeviceRegistry::instance().find(h_); }

    std::optional<TemporaryCurrentDirectory> dir_;
    HANDLE h_ = nullptr;
    std::atomic<int> frames_{0};
};

}  // namespace

TEST_F(CaptureToAviTest, UnknownHandleAnswersOneAndStopWithoutRecordingChangesNothing) {
    HANDLE unknown = reinterpret_cast<HANDLE>(uintptr_t(0x7777));
    EXPECT_EQ(XQ_CaptureToAvi(unknown, 1, "a.avi"), XQ_ERR_HANDLE);
    EXPECT_EQ(XQ_CaptureToAvi(unknown, 0, "a.avi"), XQ_ERR_HANDLE);
    view();
    EXPECT_EQ(XQ_CaptureToAvi(h_, 0, "a.avi"), XQ_OK);
    frames();
    EXPECT_FALSE(std::filesystem::exists("a.avi"));
    EXPECT_EQ(codecChoices(), 0u);
    EXPECT_EQ(device()->recording().recording, 0);
}

TEST_F(CaptureToAviTest, SecondStartAsksNothingAndKeepsTheFirstFile) {
    view();
    ASSERT_EQ(XQ_CaptureToAvi(h_, 1, "a.avi"), XQ_OK);
    ASSERT_EQ(XQ_CaptureToAvi(h_, 1, "b.avi"), XQ_OK);
    EXPECT_EQ(codecChoices(), 1u);
    frames();
    ASSERT_EQ(XQ_CaptureToAvi(h_, 0, nullptr), XQ_OK);
    EXPECT_TRUE(finishedAvi("a.avi"));
    EXPECT_FALSE(std::filesystem::exists("b.avi"));
    // Stopped: a new start asks again and records into its own file.
    ASSERT_EQ(XQ_CaptureToAvi(h_, 1, "c.avi"), XQ_OK);
    EXPECT_EQ(codecChoices(), 2u);
    frames();
    ASSERT_EQ(XQ_CaptureToAvi(h_, 0, nullptr), XQ_OK);
    EXPECT_TRUE(finishedAvi("c.avi"));
}

TEST_F(CaptureToAviTest, FailedFirstFrameKeepsItsTextAndStartsAreIgnoredUntilStopped) {
    ui::headlessUi().pushCodecAnswer(ui::makeFourCC('X', 'V', 'I', 'D'));
    view();
    ASSERT_EQ(XQ_CaptureToAvi(h_, 1, "bad.avi"), XQ_OK);
    frames();
    {
        CameraDevice *d = device();
        std::lock_guard lock(d->recording().aviLock);
        ASSERT_NE(d->recording().aviWriter, nullptr);
        EXPECT_STREQ(d->recording().aviWriter->lastError(),
                     "Unable to Create Compressed Stream: Check your CODEC options");
        EXPECT_EQ(d->recording().aviWriter->stage(), 0);
    }
    EXPECT_EQ(XQ_CaptureToAvi(h_, 1, "other.avi"), XQ_OK);
    frames();
    EXPECT_EQ(codecChoices(), 1u);
    EXPECT_FALSE(std::filesystem::exists("other.avi"));
    ASSERT_EQ(XQ_CaptureToAvi(h_, 0, nullptr), XQ_OK);
    ASSERT_EQ(XQ_CaptureToAvi(h_, 1, "good.avi"), XQ_OK);
    frames();
    ASSERT_EQ(XQ_CaptureToAvi(h_, 0, nullptr), XQ_OK);
    EXPECT_TRUE(finishedAvi("good.avi"));
}

TEST_F(CaptureToAviTest, StoppingTheStreamFinishesTheFile) {
    view();
    ASSERT_EQ(XQ_CaptureToAvi(h_, 1, "a.avi"), XQ_OK);
    frames();
    ASSERT_EQ(XQ_StopView(h_), XQ_OK);
    EXPECT_TRUE(finishedAvi("a.avi"));
    EXPECT_EQ(device()->recording().recording, 0);
    EXPECT_EQ(XQ_CaptureToAvi(h_, 0, nullptr), XQ_OK);
}

}  // namespace zel::camlib::test
