#pragma once
// The fixture of the capture dialog's GUI tests: a scratch drive D with a configuration file,
// simulated cameras attached by model and scene, message boxes answered headless, and
// DoModal run with a script played on the dialog once it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../desk/common/WidgetTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"
#include "control/CCaptureDialog.h"
#include "control/CCaptureDialogWindow.h"
#include "control/Base64Encoder.h"
#include "control/SaveFileEvents.h"
#include "desk/common/ControlId.h"
#include "platform/devices/DeviceIo.h"
#include "platform/devices/DeviceTable.h"
#include "platform/sim/SimulatedDevices.h"
#include "platform/ui/HeadlessUi.h"

namespace zel::test {

namespace fs = std::filesystem;
using zel::control::CCaptureDialog;
using zel::control::CCaptureDialogWindow;
using zel::dev::DeviceEntry;

struct Event {
    std::string count, fullName, fileName;
    size_t dataLength;
    bool operator==(const Event &) const = default;
};

// Records the events the dialog fires, and whether each file was still on disk then.
class RecordingEvents : public zel::control::SaveFileEvents {
public:
    explicit RecordingEvents(std::string drive) : drive_(std::move(drive)) {}
    void FireZel_SaveFile(const std::string &count, const std::string &fullName, const std::string &fileName,
                          std::span<const uint8_t> fileContent) override {
        events.push_back({count, fullName, fileName, zel::control::base64Length(fileContent.size())});
    }
    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        for (const Event &e : events) names.push_back(e.fileName);
        return names;
    }
    std::vector<Event> events;

private:
    std::string drive_;
};

class CaptureDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.set("ZEL_DRIVE_D", drive_.path());
        env_.set("ZEL_UDEV", "0");
        env_.set("ZEL_LIBRARY_PATH", CAPTURE_LIBRARY_DIR);
        zel::dev::DeviceManager::instance().clear();
        ui().clear();
        writeConfig();
    }
    void TearDown() override {
        zel::dev::DeviceManager::instance().clear();
        ui().clear();
    }

    static zel::ui::HeadlessUi &ui() { return dynamic_cast<zel::ui::HeadlessUi &>(zel::ui::uiService()); }

    std::string attach(DeviceEntry::Model model, const std::string &scene = "page") {
        DeviceEntry entry = DeviceEntry::defaults(model, model == DeviceEntry::Model::Raw ? "raw" : "uvc");
        entry.scene = scene;
        return attach(entry);
    }
    static std::string attach(const DeviceEntry &entry) {
        zel::sim::attachDevice(entry);
        return zel::sim::devicePathOf(entry);
    }
    void writeConfig(int exposure = 20) {
        std::ofstream(drive_ / "zel_config.xml", std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n"
               "<CameraInfo Contrast=\"16\" Exposure=\""
            << exposure << "\" RGain=\"32\" GGain=\"32\" BGain=\"32\" />\r\n";
    }

    // Runs DoModal; once the dialog shows, plays the script on it. A script that leaves the
    // dialog open has it cancelled.
    int run(CCaptureDialog &dialog, const std::function<void(CCaptureDialogWindow &)> &script) {
        QTimer poll;
        bool played = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *window = qobject_cast<CCaptureDialogWindow *>(QApplication::activeModalWidget());
            if (played || !window || !window->started() || !window->isVisible()) return;
            played = true;
            poll.stop();
            script(*window);
            if (window->isVisible()) window->done(CCaptureDialogWindow::kCancelled);
        });
        poll.start(20);
        const int result = dialog.DoModal();
        scriptPlayed_ = played;
        return result;
    }

    static QPushButton *button(QWidget &w, int id) {
        return qobject_cast<QPushButton *>(zel::desk::findWidget(&w, id));
    }
    static QComboBox *dropList(QWidget &w, int id) { return qobject_cast<QComboBox *>(zel::desk::findWidget(&w, id)); }
    static void capture(QWidget &w) { button(w, 236)->click(); }

    // Waits until the preview shows a picture of many colours, as an operator would.
    static bool waitForPicture(QWidget *preview) {
        return waitUntil([&] {
            const QImage shown = preview->grab().toImage();
            QSet<QRgb> colours;
            for (int y = 10; y < shown.height() - 10; y += 23)
                for (int x = 10; x < shown.width() - 10; x += 23) colours.insert(shown.pixel(x, y));
            return colours.size() > 20;
        });
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto &r : ui().record()) texts.push_back(r.text);
        return texts;
    }
    bool photo(const std::string &name) const { return fs::exists(drive_ / ("Photos/" + name)); }
    QImage photoImage(const std::string &name) const {
        return QImage(QString::fromStdString(drive_ / ("Photos/" + name)));
    }

    zel::test::ScratchDir drive_;
    // The camera library keeps its calibration files in the current folder.
    zel::test::ScopedCwd cwd_{drive_.path()};
    zel::test::ScopedEnv env_;
    bool scriptPlayed_ = false;
};

}  // namespace zel::test
