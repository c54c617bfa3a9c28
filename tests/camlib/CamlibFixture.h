#pragma once
// Fixture of the library's tests: fake cameras attached for the test, every camera the test
// registered uninitialised and the system clock restored at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "XQCamAPI.h"
#include "camlib/DeviceRegistry.h"
#include "platform/sim/SimulatedDevices.h"
#include "platform/sys/Clock.h"
#include "tests/camlib/FakeRawCamera.h"
#include "tests/support/Wait.h"

namespace zel::camlib::test {

class CamlibTest : public ::testing::Test {
protected:
    void TearDown() override {
        DeviceRegistry &registry = DeviceRegistry::instance();
        // Failed cameras sit under the null handle; opened ones under their own.
        while (registry.count() > 0) {
            HANDLE h = nullptr;
            for (HANDLE candidate : opened_)
                if (registry.find(candidate)) h = candidate;
            if (XQ_Uninitialize(h) != XQ_OK) break;
        }
        dev::DeviceManager::instance().clear();
        setClock(nullptr);
    }

    // Opens the camera at the 1-based index with a record of the given size.
    int open(int index, HANDLE *handle, int width = 640, int height = 480) {
        frame_.assign(size_t(width) * height, 0);
        info_ = CapInfo{};
        info_.frameBuffer = frame_.data();
        info_.width = width;
        info_.height = height;
        info_.exposure = 1;
        int idx = index;
        const int code = XQ_Initialize("test", &idx, &info_, handle);
        opened_.push_back(*handle);
        return code;
    }

    // Attaches a simulated raw-sensor camera that gives frames as fast as they are read;
    // returns its device path (for pressing its button).
    static std::string attachSimulated(const std::string &instance, const std::string &scene = "page") {
        dev::DeviceEntry entry = dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Raw, instance);
        entry.instance = instance;
        entry.scene = scene;
        entry.fault = dev::DeviceEntry::FaultKind::Slow;
        entry.faultValue = 1;
        entry.noise = 0;
        entry.evenLight = true;
        EXPECT_NE(sim::attachDevice(entry), nullptr) << scene;
        return sim::devicePathOf(entry);
    }

    // Waits (without a time limit the test relies on) until pred holds.
    static bool eventually(const std::function<bool()> &pred, int limitMs = 5000) {
        return zel::test::waitUntil(pred, std::chrono::milliseconds(limitMs));
    }

    static HWND fakeWindow() { return reinterpret_cast<HWND>(uintptr_t(0x1000)); }

    std::vector<uint8_t> frame_;
    CapInfo info_{};
    std::vector<HANDLE> opened_;
};

}  // namespace zel::camlib::test
