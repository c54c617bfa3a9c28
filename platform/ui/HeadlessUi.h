#pragma once
// The user-interface service of processes without a display, and of tests. It answers
// from queues of scripted answers, one queue per kind of dialog, and otherwise:
//  - message boxes print "caption: text" on standard error and press the first button
//    (OK, Yes, Abort, Retry or Cancel by the box's type); a scripted answer that is not
//    one of the box's buttons is reported and replaced by that default;
//  - the codec choice answers ZEL_AVI_CODEC: a four-character code (shorter ones are
//    padded with spaces), "0" or "DIB " for uncompressed, MJPG when unset or malformed;
//  - the folder browser answers the initial folder, or cancels when there is none;
//  - the video source dialog closes with OK;
//  - the file name dialog answers the name offered, or cancels when there is none.
// Every dialog shown is recorded, so tests can check texts and answers.
#include <deque>
#include <mutex>
#include <vector>

#include "platform/ui/UiService.h"
#include "zel/export.h"

namespace zel::ui {

struct UiRecord {
    enum class Kind { MessageBox, Codec, Folder, VideoSource, SaveFile };
    Kind kind = Kind::MessageBox;
    HWND owner = nullptr;
    std::string caption;  // message boxes: the caption; folder browser, file name: the title
    std::string text;     // message boxes: the text; folder browser: the initial folder; source dialog: the device;
                          // file name: the name offered
    unsigned flags = 0;
    int answer = 0;      // message boxes: IDOK ...; others: 1 for OK, IDCANCEL when cancelled
    std::string result;  // folder browser: the folder; file name: the name; codec choice: the code ("DIB " for
                         // uncompressed)
};

class ZEL_PLATFORM_API HeadlessUi : public UiService {
public:
    int messageBox(HWND owner, std::string_view text, std::string_view caption, unsigned flags) override;
    std::optional<uint32_t> chooseCodec(HWND owner) override;
    std::optional<std::string> browseFolder(HWND owner, std::string_view title,
                                            std::string_view initialFolder) override;
    bool videoSourceDialog(HWND owner, std::string_view device) override;
    std::optional<std::string> saveFileName(HWND owner, std::string_view title, std::string_view initialPath,
                                            std::string_view filter) override;

    void pushAnswer(int id);
    void pushCodecAnswer(std::optional<uint32_t> fourcc);
    void pushFolderAnswer(std::optional<std::string> folder);
    void pushVideoSourceAnswer(bool ok);
    void pushSaveFileAnswer(std::optional<std::string> path);

    std::vector<UiRecord> record() const;
    // Forgets the record and every answer not yet used.
    void clear();

    // The default of a message box of these flags, and whether id is one of its buttons.
    static int defaultAnswer(unsigned flags);
    static bool isButtonOf(unsigned flags, int id);
    // ZEL_AVI_CODEC as a code (0 uncompressed).
    static uint32_t codecFromEnvironment();

protected:
    // Whether a scripted answer waits for the next dialog of this kind; a service with real
    // dialogs shows one only when none does.
    bool hasScripted(UiRecord::Kind kind) const;
    // Records a dialog answered some other way than from the queues.
    void addRecord(UiRecord record);

private:
    template <typename T>
    static std::optional<T> take(std::deque<T> &queue);

    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::deque<std::optional<uint32_t>> codecs_;
    std::deque<std::optional<std::string>> folders_;
    std::deque<bool> sources_;
    std::deque<std::optional<std::string>> files_;
    std::vector<UiRecord> record_;
};

// The process's headless service (the default one), for tests to script.
ZEL_PLATFORM_API HeadlessUi &headlessUi();

}  // namespace zel::ui
