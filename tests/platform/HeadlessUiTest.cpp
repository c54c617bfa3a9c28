/*
 * Tests the headless UI service. Message boxes, codec choice, folder and save-file pickers and the
 * video source dialog each return a default or an answer pushed beforehand, and every call is
 * appended to a record. The fixture takes the shared headlessUi instance and clears its queues and
 * record before and after each test, because that instance outlives single tests. uiService
 * returns this instance unless setUiService has installed another one.
 */
#include "platform/ui/HeadlessUi.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/ScopedEnv.h"

using namespace zel::ui;
using zel::test::ScopedEnv;

namespace {

class HeadlessUiTest : public ::testing::Test {
protected:
    HeadlessUiTest() {
        // headlessUi returns one shared object, so answers or records left by an earlier test
        // would leak into this one.
        ui.clear();
        env.set("ZEL_AVI_CODEC", std::nullopt).set("ZEL_ACP", std::nullopt);
    }
    // Clearing again keeps scripted answers a test did not use from reaching the next test.
    ~HeadlessUiTest() override { ui.clear(); }
    HeadlessUi &ui = headlessUi();
    ScopedEnv env;
};

TEST_F(HeadlessUiTest, MessageBoxesPressTheFirstButtonByDefault) {
    // The default is the first button of the box type held in the low four bits. Icon flags do not
    // change it, and an unknown type behaves as MB_OK.
    const std::pair<unsigned, int> cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ICONWARNING, IDOK},
        {0xFu, IDOK},  // an unknown type has OK
    };
    for (const auto &[flags, answer] : cases) EXPECT_EQ(messageBox(nullptr, "t", "c", flags), answer) << flags;
}

TEST_F(HeadlessUiTest, ScriptedAnswersComeInOrder) {
    // Answers are used first in, first out, one per box, even when an answer does not fit the box
    // and is dropped in favour of the default.
    ui.pushAnswer(IDNO);
    ui.pushAnswer(IDCANCEL);
    ui.pushAnswer(IDNO);  // not a button of an OK box: the default is taken instead
    EXPECT_EQ(messageBox(nullptr, "a", "c", MB_YESNO), IDNO);
    EXPECT_EQ(messageBox(nullptr, "b", "c", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(messageBox(nullptr, "c", "c", MB_OK), IDOK);
    // The queue is empty by now, so this YES/NO box falls back to its first button.
    EXPECT_EQ(messageBox(nullptr, "d", "c", MB_YESNO), IDYES);
}

TEST_F(HeadlessUiTest, PrintsAndRecordsEveryText) {
    env.set("ZEL_ACP", "CP936");
    const std::string caption = "\xCC\xE1\xCA\xBE";  // 提示 in GBK
    ::testing::internal::CaptureStderr();
    messageBox(reinterpret_cast<HWND>(0x10), "\xB2\xE2\xCA\xD4", caption, MB_OK | MB_ICONWARNING);  // 测试
    // Caption and text go to stderr as "caption: text", converted from CP936 to UTF-8, while the
    // record keeps the original bytes.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\xE6\x8F\x90\xE7\xA4\xBA: \xE6\xB5\x8B\xE8\xAF\x95\n");
    const auto record = ui.record();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].kind, UiRecord::Kind::MessageBox);
    EXPECT_EQ(record[0].owner, reinterpret_cast<HWND>(0x10));
    EXPECT_EQ(record[0].caption, caption);
    EXPECT_EQ(record[0].text, "\xB2\xE2\xCA\xD4");
    EXPECT_EQ(record[0].flags, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(record[0].answer, IDOK);
}

TEST_F(HeadlessUiTest, CodecChoiceFollowsTheSetting) {
    // ZEL_AVI_CODEC picks the codec. Unset, or longer than four characters, gives MJPG. 0 or DIB,
    // with or without the trailing space, gives 0. A four-character code is packed with
    // makeFourCC.
    const std::pair<std::optional<std::string>, uint32_t> cases[] = {
        {std::nullopt, makeFourCC('M', 'J', 'P', 'G')},
        {"XVID", makeFourCC('X', 'V', 'I', 'D')},
        {"0", 0u},
        {"DIB ", 0u},
        {"DIB", 0u},
        {"toolong", makeFourCC('M', 'J', 'P', 'G')},
    };
    for (const auto &[value, code] : cases) {
        env.set("ZEL_AVI_CODEC", value);
        EXPECT_EQ(uiService().chooseCodec(nullptr), code) << value.value_or("(unset)");
    }
    // A pushed nullopt stands for a cancelled dialog and overrides the setting still left from the
    // loop.
    ui.pushCodecAnswer(std::nullopt);
    EXPECT_EQ(uiService().chooseCodec(nullptr), std::nullopt);
    const auto record = ui.record();
    EXPECT_EQ(record.back().answer, IDCANCEL);
    // There is one record per call: indexes 1 and 2 are the XVID and DIB cases, and DIB is
    // recorded padded to four characters.
    EXPECT_EQ(record[1].result, "XVID");
    EXPECT_EQ(record[2].result, "DIB ");
}

TEST_F(HeadlessUiTest, FolderBrowserAndSourceDialog) {
    // Without a scripted answer the offered folder is taken, and an empty offer counts as cancel.
    EXPECT_EQ(uiService().browseFolder(nullptr, "title", "D:\\Photos"), "D:\\Photos");
    EXPECT_EQ(uiService().browseFolder(nullptr, "title", ""), std::nullopt);
    ui.pushFolderAnswer("D:\\scan");
    ui.pushFolderAnswer(std::nullopt);
    EXPECT_EQ(uiService().browseFolder(nullptr, "title", ""), "D:\\scan");
    // A scripted nullopt cancels even though a folder is offered.
    EXPECT_EQ(uiService().browseFolder(nullptr, "title", "D:\\Photos"), std::nullopt);
    EXPECT_TRUE(uiService().videoSourceDialog(nullptr, "camera"));
    ui.pushVideoSourceAnswer(false);
    EXPECT_FALSE(uiService().videoSourceDialog(nullptr, "camera"));
    const auto record = ui.record();
    // Six records: two default browses, two scripted browses and two source dialogs; the last
    // dialog was refused, so its answer is IDCANCEL.
    ASSERT_EQ(record.size(), 6u);
    EXPECT_EQ(record[0].kind, UiRecord::Kind::Folder);
    EXPECT_EQ(record[0].caption, "title");
    EXPECT_EQ(record[2].result, "D:\\scan");
    EXPECT_EQ(record[5].kind, UiRecord::Kind::VideoSource);
    EXPECT_EQ(record[5].answer, IDCANCEL);
}

TEST_F(HeadlessUiTest, FileNameDialog) {
    // The name offered, a scripted name or cancel; a service without file dialogs cancels.
    EXPECT_EQ(uiService().saveFileName(nullptr, "save", "/tmp/book.pdf", "PDF (*.pdf)"), "/tmp/book.pdf");
    EXPECT_EQ(uiService().saveFileName(nullptr, "save", "", "PDF (*.pdf)"), std::nullopt);
    ui.pushSaveFileAnswer("/tmp/other.pdf");
    ui.pushSaveFileAnswer(std::nullopt);
    EXPECT_EQ(uiService().saveFileName(nullptr, "save", "", ""), "/tmp/other.pdf");
    // As with folders, a scripted nullopt cancels even when a name is offered, and the record
    // shows it as IDCANCEL.
    EXPECT_EQ(uiService().saveFileName(nullptr, "save", "/tmp/book.pdf", ""), std::nullopt);
    const auto record = ui.record();
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[0].kind, UiRecord::Kind::SaveFile);
    EXPECT_EQ(record[0].caption, "save");
    EXPECT_EQ(record[0].text, "/tmp/book.pdf");
    EXPECT_EQ(record[2].result, "/tmp/other.pdf");
    EXPECT_EQ(record[3].answer, IDCANCEL);
}

TEST_F(HeadlessUiTest, AnotherServiceCanBeInstalled) {
    // Fixed does not override saveFileName, so the call on it below reaches the base class
    // version.
    struct Fixed : UiService {
        int messageBox(HWND, std::string_view, std::string_view, unsigned) override { return IDNO; }
        std::optional<uint32_t> chooseCodec(HWND) override { return std::nullopt; }
        std::optional<std::string> browseFolder(HWND, std::string_view, std::string_view) override { return "x"; }
        bool videoSourceDialog(HWND, std::string_view) override { return false; }
    } fixed;
    setUiService(&fixed);
    EXPECT_EQ(&uiService(), &fixed);
    EXPECT_EQ(messageBox(nullptr, "t", "c", MB_YESNO), IDNO);
    EXPECT_EQ(uiService().saveFileName(nullptr, "t", "/tmp/x.pdf", ""), std::nullopt);
    // Passing nullptr returns to the headless instance; its record stays empty because Fixed
    // answered every call.
    setUiService(nullptr);
    EXPECT_EQ(&uiService(), &headlessUi());
    EXPECT_TRUE(ui.record().empty());
}

TEST_F(HeadlessUiTest, BoxesFromManyThreads) {
    // Sixteen boxes from four threads share eight answers, so exactly eight must end as IDNO and
    // the rest as the YES default; that holds only if the queue hands out each answer once.
    for (int i = 0; i < 8; ++i) ui.pushAnswer(IDNO);
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 4; ++i) messageBox(nullptr, "text", "caption", MB_YESNO);
        });
    for (std::thread &t : threads) t.join();
    ::testing::internal::GetCapturedStderr();
    const auto record = ui.record();
    ASSERT_EQ(record.size(), 16u);
    EXPECT_EQ(std::count_if(record.begin(), record.end(), [](const UiRecord &r) { return r.answer == IDNO; }), 8);
}

}  // namespace
