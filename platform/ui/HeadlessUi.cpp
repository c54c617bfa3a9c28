/*
 * Answers each dialog from its own queue or from a fixed default, and records what it was asked
 * and what it answered. Every dialog method holds mutex_ while it pops the front of its queue with
 * take, falls back to its default when the queue is empty, and appends a UiRecord. The Nth answer
 * pushed for a kind therefore serves the Nth dialog of that kind. hasScripted and addRecord let a
 * derived service use the same queues and record, and the static helpers read only their arguments
 * or the environment.
 */
#include "platform/ui/HeadlessUi.h"

#include <cstdlib>

#include "platform/log/Log.h"
#include "platform/text/CodePage.h"

namespace zel::ui {

namespace {

// The buttons of each box type, the default first.
const std::vector<int> &buttonsOf(unsigned flags) {
    static const std::vector<int> types[] = {
        {IDOK},        {IDOK, IDCANCEL},    {IDABORT, IDRETRY, IDIGNORE},       {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO}, {IDRETRY, IDCANCEL}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
    };
    // The low bits of flags select a row, and a type past the seven rows, such as 7, falls back to
    // the OK-only box; type 4 gives Yes and No, with Yes as the default.
    const unsigned type = flags & MB_TYPEMASK;
    return types[type < std::size(types) ? type : 0];
}

// Shows a code as four characters, lowest byte first, so makeFourCC('M','J','P','G') comes out as
// "MJPG"; 0, the uncompressed choice, comes out as "DIB ".
std::string fourCCText(uint32_t code) {
    if (code == 0) return "DIB ";
    std::string text;
    for (int i = 0; i < 4; ++i) text += static_cast<char>(code >> (8 * i) & 0xFF);
    return text;
}

}  // namespace

HeadlessUi &headlessUi() {
    static HeadlessUi service;
    return service;
}

template <typename T>
std::optional<T> HeadlessUi::take(std::deque<T> &queue) {
    // Callers hold mutex_. An empty queue gives nullopt, which each caller turns into its default;
    // a queued nullopt comes back as an engaged optional holding nullopt, which means a scripted
    // cancel.
    if (queue.empty()) return std::nullopt;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

int HeadlessUi::defaultAnswer(unsigned flags) { return buttonsOf(flags).front(); }

bool HeadlessUi::isButtonOf(unsigned flags, int id) {
    for (const int button : buttonsOf(flags))
        if (button == id) return true;
    return false;
}

uint32_t HeadlessUi::codecFromEnvironment() {
    const uint32_t mjpg = makeFourCC('M', 'J', 'P', 'G');
    const char *value = std::getenv("ZEL_AVI_CODEC");
    if (!value || !*value) return mjpg;
    std::string code(value);
    if (code == "0") return 0;
    if (code.size() > 4) {
        log::writef(log::Category::Ui, log::Level::Warning, "ZEL_AVI_CODEC=%s is not a four-character code; using MJPG",
                    value);
        return mjpg;
    }
    // Shorter codes are padded with spaces: "DIB" becomes "DIB " and so means 0, and "H26" becomes
    // "H26 ".
    code.resize(4, ' ');
    if (code == "DIB ") return 0;
    return makeFourCC(code[0], code[1], code[2], code[3]);
}

int HeadlessUi::messageBox(HWND owner, std::string_view text, std::string_view caption, unsigned flags) {
    std::lock_guard lock(mutex_);
    int answer = defaultAnswer(flags);
    // A scripted answer is used up even when it is rejected, so the next box takes the next queued
    // answer.
    if (const auto scripted = take(answers_)) {
        if (isButtonOf(flags, *scripted)) answer = *scripted;
        else
            log::writef(log::Category::Ui, log::Level::Warning,
                        "message box: scripted answer %d is not a button of this box; answering %d", *scripted, answer);
    }
    // The log gets both texts converted to UTF-8, while the record keeps them in the system code
    // page as they were given.
    log::write(log::Category::Ui, log::Level::Info, text::acpToUtf8(caption) + ": " + text::acpToUtf8(text));
    record_.push_back({UiRecord::Kind::MessageBox, owner, std::string(caption), std::string(text), flags, answer, {}});
    return answer;
}

std::optional<uint32_t> HeadlessUi::chooseCodec(HWND owner) {
    std::lock_guard lock(mutex_);
    // A queued entry wins even when it is nullopt, which cancels; the environment is the fallback
    // only when the queue is empty.
    const std::optional<uint32_t> choice = take(codecs_).value_or(codecFromEnvironment());
    record_.push_back(
        {UiRecord::Kind::Codec, owner, {}, {}, 0, choice ? IDOK : IDCANCEL, choice ? fourCCText(*choice) : ""});
    return choice;
}

std::optional<std::string> HeadlessUi::browseFolder(HWND owner, std::string_view title,
                                                    std::string_view initialFolder) {
    std::lock_guard lock(mutex_);
    std::optional<std::string> choice;
    // A queued nullopt cancels; with nothing queued the initial folder is accepted, and an empty
    // one cancels.
    if (auto scripted = take(folders_)) choice = std::move(*scripted);
    else if (!initialFolder.empty()) choice = std::string(initialFolder);
    record_.push_back({UiRecord::Kind::Folder, owner, std::string(title), std::string(initialFolder), 0,
                       choice ? IDOK : IDCANCEL, choice.value_or("")});
    return choice;
}

bool HeadlessUi::videoSourceDialog(HWND owner, std::string_view device) {
    std::lock_guard lock(mutex_);
    const bool ok = take(sources_).value_or(true);
    record_.push_back({UiRecord::Kind::VideoSource, owner, {}, std::string(device), 0, ok ? IDOK : IDCANCEL, {}});
    return ok;
}

// The filter is ignored; the choice follows the same rules as browseFolder, with initialPath in
// place of the folder.
std::optional<std::string> HeadlessUi::saveFileName(HWND owner, std::string_view title, std::string_view initialPath,
                                                    std::string_view) {
    std::lock_guard lock(mutex_);
    std::optional<std::string> choice;
    if (auto scripted = take(files_)) choice = std::move(*scripted);
    else if (!initialPath.empty()) choice = std::string(initialPath);
    record_.push_back({UiRecord::Kind::SaveFile, owner, std::string(title), std::string(initialPath), 0,
                       choice ? IDOK : IDCANCEL, choice.value_or("")});
    return choice;
}

void HeadlessUi::pushAnswer(int id) {
    std::lock_guard lock(mutex_);
    answers_.push_back(id);
}

void HeadlessUi::pushCodecAnswer(std::optional<uint32_t> fourcc) {
    std::lock_guard lock(mutex_);
    codecs_.push_back(fourcc);
}

void HeadlessUi::pushFolderAnswer(std::optional<std::string> folder) {
    std::lock_guard lock(mutex_);
    folders_.push_back(std::move(folder));
}

void HeadlessUi::pushSaveFileAnswer(std::optional<std::string> path) {
    std::lock_guard lock(mutex_);
    files_.push_back(std::move(path));
}

void HeadlessUi::pushVideoSourceAnswer(bool ok) {
    std::lock_guard lock(mutex_);
    sources_.push_back(ok);
}

bool HeadlessUi::hasScripted(UiRecord::Kind kind) const {
    std::lock_guard lock(mutex_);
    switch (kind) {
    case UiRecord::Kind::MessageBox: return !answers_.empty();
    case UiRecord::Kind::Codec: return !codecs_.empty();
    case UiRecord::Kind::Folder: return !folders_.empty();
    case UiRecord::Kind::VideoSource: return !sources_.empty();
    case UiRecord::Kind::SaveFile: return !files_.empty();
    }
    return false;
}

void HeadlessUi::addRecord(UiRecord record) {
    std::lock_guard lock(mutex_);
    record_.push_back(std::move(record));
}

// Returns a copy, so a caller can inspect it while other threads go on recording dialogs.
std::vector<UiRecord> HeadlessUi::record() const {
    std::lock_guard lock(mutex_);
    return record_;
}

void HeadlessUi::clear() {
    std::lock_guard lock(mutex_);
    answers_.clear();
    codecs_.clear();
    folders_.clear();
    sources_.clear();
    files_.clear();
    record_.clear();
}

}  // namespace zel::ui
