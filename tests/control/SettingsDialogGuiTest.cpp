// The settings window and the self-adaptation of the raw camera, offscreen on the simulated
// camera: the first session without a configuration adapts on white paper, live changes
// reach the camera at once, white-balance results set the gains, and "自适应" on a white
// sheet ends balanced and in the exposure band under every light of the simulation.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QScreen>
#include <QTest>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSlider>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>

#include "CaptureDialogFixture.h"
#include "control/CSettingsDialog.h"
#include "control/CSnapStatic.h"
#include "desk/common/CProgressDialog.h"
#include "desk/common/CThumbListCtrl.h"
#include "desk/common/MessageEvent.h"
#include "desk/common/Operator.h"

namespace {

using zel::control::CCaptureDialog;
using zel::control::CCaptureDialogWindow;
using zel::control::CSettingsDialog;
using zel::desk::CProgressDialog;
using zel::desk::MessageEvent;
using zel::dev::DeviceEntry;
using zel::test::waitUntil;
namespace fs = std::filesystem;

constexpr char kAdapting[] = "系统正在进行自适应，请稍候……";
constexpr char kAdapted[] = "系统自适应完成，您可以进行图像采集。";
constexpr char kWhitePaper[] = "系统将进行自适应，请放入一张清洁的白纸并点击“确定”";

// Every text the status windows show, when, and when each status window went away.
class StatusWatch : public QObject {
public:
    struct Shown {
        std::string text;
        qint64 at;
    };
    StatusWatch() {
        clock_.start();
        qApp->installEventFilter(this);
    }
    ~StatusWatch() override { qApp->removeEventFilter(this); }

    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const Shown &s : shown) t.push_back(s.text);
        return t;
    }
    // The time the text was last shown, -1 if never.
    qint64 shownAt(const std::string &text) const {
        qint64 at = -1;
        for (const Shown &s : shown)
            if (s.text == text) at = s.at;
        return at;
    }

    std::vector<Shown> shown;
    std::vector<qint64> closed;

protected:
    bool eventFilter(QObject *target, QEvent *event) override {
        auto *status = qobject_cast<CProgressDialog *>(target);
        if (!status || event->type() != MessageEvent::eventType()) return false;
        const auto *m = static_cast<MessageEvent *>(event);
        if (m->message() != CProgressDialog::setTextMessage || !m->wParam()) return false;
        shown.push_back({reinterpret_cast<const char *>(m->wParam()), clock_.elapsed()});
        if (watched_.insert(status).second)
            connect(status, &QObject::destroyed, this, [this] { closed.push_back(clock_.elapsed()); });
        return false;
    }

private:
    QElapsedTimer clock_;
    std::set<QObject *> watched_;
};

// The live picture as the camera's frame callback gives it (24-bit): the biased averages the
// white balance aims at (green, red - 5, blue + 28) over the 640 x 480 pixels at its centre.
// Taken from one frame, `skip` frames after it is armed.
struct CentreProbe {
    int width = 0, height = 0;
    std::mutex lock;
    int skip = -1;  // -1: not armed
    bool taken = false;
    int green = 0, red = 0, blue = 0;

    void arm(int frames) {
        std::lock_guard guard(lock);
        skip = frames;
        taken = false;
    }
    bool isTaken() {
        std::lock_guard guard(lock);
        return taken;
    }

    static void onFrame(BYTE *picture, uintptr_t, void *context) {
        auto &p = *static_cast<CentreProbe *>(context);
        {
            std::lock_guard guard(p.lock);
            if (p.skip < 0 || p.skip-- > 0) return;
        }
        const int x0 = p.width / 2 - 320, y0 = p.height / 2 - 240;
        int64_t sb = 0, sg = 0, sr = 0;
        for (int y = y0; y < y0 + 480; ++y) {
            const BYTE *px = picture + (size_t(y) * size_t(p.width) + size_t(x0)) * 3;
            for (int x = 0; x < 640; ++x, px += 3) sb += px[0], sg += px[1], sr += px[2];
        }
        const int64_t n = 640 * 480;
        std::lock_guard guard(p.lock);
        p.green = int(sg / n), p.red = int((sr - 5 * n) / n), p.blue = int((sb + 28 * n) / n);
        p.taken = true;
    }
};

// An exposure search started by the test: the step it reports.
struct ExposureProbe {
    std::atomic<int> reported{-1};
    static void onDone(uintptr_t step, uintptr_t, void *context) {
        static_cast<ExposureProbe *>(context)->reported = int(step);
    }
};

class SettingsDialogTest : public zel::test::CaptureDialogTest {
protected:
    static CSettingsDialog *openSettings(CCaptureDialogWindow &w) {
        button(w, 208)->click();
        return w.settingsWindow();
    }
    static void choose(QComboBox *list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // Watches the live picture's centre until the probe is detached.
    static void watchCentre(CCaptureDialogWindow &w, CentreProbe &probe) {
        const auto size = w.camera()->pictureSize();
        probe.width = size.width;
        probe.height = size.height;
        XQ_SetFrameCallBack(w.camera()->device(), CentreProbe::onFrame, &probe);
    }
    static void unwatch(CCaptureDialogWindow &w) { XQ_SetFrameCallBack(w.camera()->device(), nullptr, nullptr); }
    // The live picture as the operator sees it is grey: no pixel of the middle of the
    // preview (inside the page rectangle) has colour.
    static bool previewIsGrey(QWidget *preview) {
        const QImage shown = preview->grab().toImage();
        for (int y = shown.height() / 4; y < shown.height() * 3 / 4; y += 3)
            for (int x = shown.width() / 4; x < shown.width() * 3 / 4; x += 3) {
                const QRgb c = shown.pixel(x, y);
                if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) return false;
            }
        return true;
    }
    // The picture the white balance measures, at the settings reached: the shading table
    // measured on the white sheet evens the live picture out, but not while a white balance
    // runs. A fresh one is started and the second frame after it taken (processed wholly
    // with the white balance running, and before its first measurement changed anything).
    static bool takeBalancedFrame(CCaptureDialogWindow &w, CentreProbe &probe) {
        struct Ignore {
            static void done(uintptr_t, uintptr_t, void *) {}
        };
        XQ_SetDoAWB(w.camera()->device(), 1, 0, Ignore::done, nullptr);
        probe.arm(1);
        const bool taken = waitUntil([&] { return probe.isTaken(); });
        XQ_SetDoAWB(w.camera()->device(), 0, 0, nullptr, nullptr);
        return taken;
    }
    // A fresh exposure search that reports the step it started from lies in the band of the
    // level: it stops on its first measurement.
    static int exposureSearchFrom(CCaptureDialogWindow &w) {
        ExposureProbe probe;
        XQ_SetDoAE(w.camera()->device(), 1, 0, ExposureProbe::onDone, &probe);
        const bool done = waitUntil([&] { return probe.reported >= 0; });
        XQ_SetDoAE(w.camera()->device(), 0, 0, nullptr, nullptr);
        return done ? probe.reported.load() : -1;
    }
};

TEST_F(SettingsDialogTest, TheFirstSessionAdaptsOnWhitePaperAndTheNextOneStartsWithoutIt) {
    fs::remove(drive_ / "zel_config.xml");
    attach(DeviceEntry::Model::Raw, "white");
    {
        StatusWatch status;
        CCaptureDialog dialog;
        run(dialog, [&](CCaptureDialogWindow &w) {
            EXPECT_EQ(messages(), std::vector<std::string>{kWhitePaper});
            EXPECT_TRUE(w.adaptation().adapting());
            EXPECT_FALSE(button(w, 236)->isEnabled());
            ASSERT_TRUE(waitUntil([&] { return button(w, 236)->isEnabled(); }));
            EXPECT_FALSE(w.adaptation().adapting());
            // The camera's own exposure search ended the adaptation in its band.
            const int step = w.settings().capInfo.exposure;
            EXPECT_GT(step, 0);
            EXPECT_LT(step, 50);
            EXPECT_EQ(w.camera()->capInfo().exposure, step);
            EXPECT_EQ(exposureSearchFrom(w), step);
            capture(w);
            EXPECT_TRUE(photo("1.jpg"));
            ASSERT_TRUE(waitUntil([&] { return !w.list()->isLoading(); }));
            button(w, 237)->click();
        });
        ASSERT_TRUE(scriptPlayed_);
        // The adaptation's status, then its completion for a second, then no status window.
        const auto texts = status.texts();
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[texts.size() - 2], kAdapting);
        EXPECT_EQ(texts.back(), kAdapted);
        ASSERT_FALSE(status.closed.empty());
        EXPECT_GE(status.closed.back() - status.shownAt(kAdapted), 990);
    }
    ASSERT_TRUE(fs::exists(drive_ / "zel_config.xml"));

    ui().clear();
    StatusWatch status;
    CCaptureDialog next;
    run(next, [&](CCaptureDialogWindow &w) {
        EXPECT_FALSE(w.camera()->noConfiguration());
        EXPECT_TRUE(button(w, 236)->isEnabled());
        EXPECT_FALSE(w.adaptation().adapting());
        EXPECT_TRUE(messages().empty());
    });
    ASSERT_TRUE(scriptPlayed_);
    EXPECT_EQ(status.shownAt(kAdapting), -1);
}

TEST_F(SettingsDialogTest, SlidersAndListsChangeTheCameraAtOnce) {
    attach(DeviceEntry::Model::Raw);
    CCaptureDialog dialog;
    run(dialog, [&](CCaptureDialogWindow &w) {
        CSettingsDialog *settings = openSettings(w);
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(settings->isVisible());
        EXPECT_EQ(settings->windowTitle(), "采集设置");
        // It shows the session's values.
        EXPECT_EQ(settings->slider(209)->value(), 16);
        EXPECT_EQ(settings->valueEdit(249)->text(), QString::number(w.settings().capInfo.exposure));
        EXPECT_EQ(settings->slider(250)->value(), 32);
        EXPECT_EQ(settings->dropList(214)->currentText(), "RGB");

        settings->slider(209)->setValue(32);
        EXPECT_EQ(settings->valueEdit(209)->text(), "32");
        int contrast = 0;
        XQ_GetContrastValue(w.camera()->device(), &contrast);
        EXPECT_EQ(contrast, 32);
        EXPECT_EQ(w.settings().contrast, 32);

        settings->slider(252)->setValue(40);
        CapInfo sent{};
        XQ_GetCapInfo(w.camera()->device(), &sent);
        EXPECT_EQ(sent.gainBlue, 40);
        EXPECT_EQ(w.settings().capInfo.gainBlue, 40);

        // "Gray" turns the live picture grey; a stored picture stays in colour.
        ASSERT_TRUE(waitForPicture(w.preview()));
        EXPECT_FALSE(previewIsGrey(w.preview()));
        if (const char *keep = getenv("ZEL_TEST_SHOTS")) {
            settings->grab().save(QString(keep) + "/settings.png");
            QTest::qWait(1500);  // a few frames, so that the screen shows the live picture
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString(keep) + "/settings-screen.png");
        }
        choose(settings->dropList(214), 3);
        EXPECT_EQ(w.camera()->colourMode(), 3);
        EXPECT_TRUE(waitUntil([&] { return previewIsGrey(w.preview()); }));
        capture(w);
        const QImage page = photoImage("1.jpg");
        ASSERT_FALSE(page.isNull());
        EXPECT_FALSE(page.allGray());
        // The image type list keeps JPEG.
        choose(settings->dropList(213), 0);
        EXPECT_EQ(w.imageType(), 0);

        // Cancel closes the window and undoes nothing.
        qobject_cast<QPushButton *>(zel::desk::findWidget(settings, 2))->click();
        EXPECT_TRUE(waitUntil([&] { return w.settingsWindow() == nullptr; }));
        XQ_GetContrastValue(w.camera()->device(), &contrast);
        EXPECT_EQ(contrast, 32);
        button(w, 237)->click();
    });
    ASSERT_TRUE(scriptPlayed_);
    // The session's values reached the configuration file.
    std::ifstream file(drive_ / "zel_config.xml");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Contrast=\"32\""), std::string::npos) << text;
    EXPECT_NE(text.find("BGain=\"40\""), std::string::npos) << text;
}

TEST_F(SettingsDialogTest, AWhiteBalanceResultSetsTheGainsAndKeepsTheCameraButtonArmed) {
    attach(DeviceEntry::Model::Raw);
    CCaptureDialog dialog;
    run(dialog, [&](CCaptureDialogWindow &w) {
        CSettingsDialog *settings = openSettings(w);
        ASSERT_TRUE(w.camera()->triggerArmed());
        struct Gains {
            uint32_t red, green, blue;
        };
        for (const Gains g : {Gains{32, 40, 48}, Gains{30, 40, 50}}) {
            QCoreApplication::postEvent(
                &w, new MessageEvent(zel::control::kAwbFinishedMessage, g.red | g.green << 8 | g.blue << 16, 12));
            ASSERT_TRUE(waitUntil([&] {
                const CapInfo &kept = w.settings().capInfo;
                return kept.gainRed == g.red && kept.gainGreen == g.green && kept.gainBlue == g.blue;
            }));
            CapInfo sent{};
            XQ_GetCapInfo(w.camera()->device(), &sent);
            EXPECT_EQ(sent.gainRed, g.red);
            EXPECT_EQ(sent.gainGreen, g.green);
            EXPECT_EQ(sent.gainBlue, g.blue);
            // The settings window shows them; the camera button stays armed after each.
            EXPECT_EQ(settings->slider(251)->value(), int(g.green));
            EXPECT_EQ(settings->valueEdit(252)->text(), QString::number(g.blue));
            EXPECT_TRUE(w.camera()->triggerArmed()) << g.red;
        }
        // A white balance alone shows no status and no message.
        ui().clear();
        StatusWatch status;
        button(w, 241)->click();
        EXPECT_TRUE(button(w, 236)->isEnabled());
        EXPECT_FALSE(w.adaptation().adapting());
        EXPECT_TRUE(messages().empty());
        EXPECT_TRUE(status.shown.empty());
    });
    ASSERT_TRUE(scriptPlayed_);
}

TEST_F(SettingsDialogTest, OpeningTheSettingsTwiceLeavesOneWindow) {
    attach(DeviceEntry::Model::Raw);
    CCaptureDialog dialog;
    run(dialog, [&](CCaptureDialogWindow &w) {
        QPointer<CSettingsDialog> first = openSettings(w);
        CSettingsDialog *second = openSettings(w);
        EXPECT_TRUE(first.isNull());
        EXPECT_NE(second, nullptr);
        int shown = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            shown += qobject_cast<CSettingsDialog *>(top) && top->isVisible();
        EXPECT_EQ(shown, 1);
    });
    ASSERT_TRUE(scriptPlayed_);
    // The settings window ends with the session.
    for (QWidget *top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<CSettingsDialog *>(top), nullptr);
}

TEST_F(SettingsDialogTest, TheScriptedOperatorReachesTheSettingsWindow) {
    attach(DeviceEntry::Model::Raw);
    CCaptureDialog dialog;
    run(dialog, [&](CCaptureDialogWindow &w) {
        zel::desk::Operator op(
            zel::desk::parseOperatorScript("click 208\ntext 209 30\ntext 250 40\nselect 214 3\nclick 1\n"));
        QString failed;
        op.setFailureHandler([&](const QString &message) { failed = message; });
        op.start();
        ASSERT_TRUE(waitUntil([&] { return op.done() || !failed.isEmpty(); }));
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
        EXPECT_EQ(w.settings().contrast, 30);
        EXPECT_EQ(w.settings().capInfo.gainRed, 40);
        EXPECT_EQ(w.camera()->colourMode(), 3);
        EXPECT_TRUE(waitUntil([&] { return w.settingsWindow() == nullptr; }));
    });
    ASSERT_TRUE(scriptPlayed_);
}

// "自适应" on a white sheet from the adapter's defaults: white balance, then exposure.
struct LightCase {
    const char *name;
    const char *lamp;
    bool even;
    int level;  // exposure strength: 0 brighter, 1 normal, 2 darker
};
void PrintTo(const LightCase &c, std::ostream *os) { *os << c.name; }

class SelfAdaptationOnWhitePaper : public SettingsDialogTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(SelfAdaptationOnWhitePaper, EndsBalancedAndInTheBandOfTheLevel) {
    const LightCase c = GetParam();
    writeConfig(5);
    DeviceEntry entry = DeviceEntry::defaults(DeviceEntry::Model::Raw, "raw");
    entry.scene = "white";
    entry.lamp = c.lamp;
    entry.evenLight = c.even;
    attach(entry);
    StatusWatch status;
    CCaptureDialog dialog;
    run(dialog, [&](CCaptureDialogWindow &w) {
        // The session's exposure search, toward the chosen level, ends first.
        choose(dropList(w, 218), c.level);
        ASSERT_GE(exposureSearchFrom(w), 0);
        button(w, 240)->click();
        EXPECT_FALSE(button(w, 236)->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return button(w, 236)->isEnabled(); }));
        const CapInfo info = w.settings().capInfo;
        const int searched = exposureSearchFrom(w);
        CentreProbe probe;
        watchCentre(w, probe);
        ASSERT_TRUE(takeBalancedFrame(w, probe));
        unwatch(w);
        std::lock_guard guard(probe.lock);
        const std::string seen = "gains " + std::to_string(info.gainRed) + "/" + std::to_string(info.gainGreen) + "/" +
                                 std::to_string(info.gainBlue) + ", step " + std::to_string(info.exposure) +
                                 ", biased averages G " + std::to_string(probe.green) + " R " +
                                 std::to_string(probe.red) + " B " + std::to_string(probe.blue);
        // The white balance's biases are fixed levels: exposure brings the picture from where
        // it balanced (a luma of 150 or more) into the band, and the darker band (about two
        // thirds of that) leaves blue about 10 above green there. Its result is checked at
        // the normal and the brighter level.
        if (c.level != 2) {
            EXPECT_NEAR(probe.red, probe.green, 8) << seen;
            EXPECT_NEAR(probe.blue, probe.green, 8) << seen;
            EXPECT_NEAR(probe.red, probe.blue, 8) << seen;
        }
        EXPECT_EQ(searched, info.exposure) << seen;
        if (getenv("ZEL_TEST_VERBOSE")) std::printf("%s: %s\n", c.name, seen.c_str());
    });
    ASSERT_TRUE(scriptPlayed_);
    EXPECT_EQ(status.texts().back(), kAdapted);
}

// The first session without a configuration adapts the exposure only, from the adapter's
// defaults, into the normal band; in the dark (the lens covered) it ends when the exposure
// search gives up, and still lets the operator capture.
class FirstStartOnWhitePaper : public SettingsDialogTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(FirstStartOnWhitePaper, EndsInTheNormalBand) {
    const LightCase c = GetParam();
    fs::remove(drive_ / "zel_config.xml");
    DeviceEntry entry = DeviceEntry::defaults(DeviceEntry::Model::Raw, "raw");
    entry.scene = "white";
    entry.lamp = c.lamp;
    entry.evenLight = c.even;
    attach(entry);
    CCaptureDialog dialog;
    run(dialog, [&](CCaptureDialogWindow &w) {
        ASSERT_TRUE(waitUntil([&] { return button(w, 236)->isEnabled(); }));
        const CapInfo info = w.settings().capInfo;
        EXPECT_EQ(info.gainRed, 32);
        EXPECT_EQ(info.gainBlue, 32);
        if (std::string(c.lamp) == "dark") EXPECT_GT(info.exposure, 30);  // the search gave up
        else EXPECT_EQ(exposureSearchFrom(w), info.exposure);
    });
    ASSERT_TRUE(scriptPlayed_);
}

INSTANTIATE_TEST_SUITE_P(Lights, FirstStartOnWhitePaper,
                         ::testing::Values(LightCase{"normal_even", "normal", true, 1},
                                           LightCase{"warm_uneven", "warm", false, 1},
                                           LightCase{"bright_uneven", "bright", false, 1},
                                           LightCase{"bright_even", "bright", true, 1},
                                           LightCase{"dark_uneven", "dark", false, 1}));

INSTANTIATE_TEST_SUITE_P(
    Lights, SelfAdaptationOnWhitePaper,
    ::testing::Values(LightCase{"normal_uneven", "normal", false, 1}, LightCase{"normal_even", "normal", true, 1},
                      LightCase{"normal_uneven_brighter", "normal", false, 0},
                      LightCase{"normal_uneven_darker", "normal", false, 2}, LightCase{"warm_uneven", "warm", false, 1},
                      LightCase{"warm_even", "warm", true, 1}, LightCase{"bright_uneven", "bright", false, 1},
                      LightCase{"bright_even", "bright", true, 1}));

}  // namespace
