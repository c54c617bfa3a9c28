// The operator inside the test process: the camera button step presses and lets go of the
// simulated camera's button, and a failing step reaches the failure handler instead of
// ending the process.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>

#include "WidgetTestSupport.h"
#include "desk/common/Operator.h"
#include "platform/devices/DeviceIo.h"
#include "platform/sim/SimUvcCamera.h"
#include "platform/sim/SimulatedDevices.h"

namespace {

using namespace zel::desk;

TEST(OperatorInProcess, TheButtonStepPressesTheSimulatedCamerasButton) {
    // ZEL_UDEV=0 and an emptied device manager leave the simulated camera attached on the next
    // line as the only device; the manager is cleared again at the end so the camera does not stay
    // attached for later tests in this process.
    setenv("ZEL_UDEV", "0", 1);
    zel::dev::DeviceManager::instance().clear();
    zel::sim::attachDevice(zel::dev::DeviceEntry::defaults(zel::dev::DeviceEntry::Model::Uvc, "uvc"));
    auto camera = zel::sim::uvcCameras().at(0);
    QWidget window;
    window.show();
    Operator op(parseOperatorScript("button\n"));
    QString failure;
    op.setFailureHandler([&](const QString &m) { failure = m; });
    bool pressed = false;
    op.start();
    // The step presses and then lets go, so once op.done() the button is already up; sampling
    // buttonHeld on every poll and latching it in pressed is the only way to see that the press
    // happened at all.
    ASSERT_TRUE(zel::test::waitUntil([&] {
        pressed = pressed || camera->buttonHeld();
        return op.done();
    }));
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(camera->buttonHeld());
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    zel::dev::DeviceManager::instance().clear();
}

TEST(OperatorInProcess, AFailingStepReachesTheHandler) {
    setenv("ZEL_UDEV", "0", 1);
    zel::dev::DeviceManager::instance().clear();
    QWidget window;
    window.show();
    Operator op(parseOperatorScript("wait 10\nbutton\nclose\n"));
    QString failure;
    op.setFailureHandler([&](const QString &m) { failure = m; });
    op.start();
    ASSERT_TRUE(zel::test::waitUntil([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, QString("operator: line 2: button: no simulated camera is attached"));
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
