/*
 * Tests the device layer. DeviceManager is one process-wide instance that keeps attached interface
 * records per device class, each with a driver. openDevice finds the driver by device path and
 * asks it for a DeviceFile behind a handle; deviceIoControl and readFile forward to that file, and
 * closeHandle destroys it. EchoDriver counts its open files, so the tests can see that open and
 * close reach it. TearDown clears the manager, because attachments would otherwise carry over into
 * later tests.
 */
#include "platform/devices/DeviceIo.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zel::dev;

namespace {

// A driver that echoes control input and hands out a counter on reads.
class EchoDriver : public DeviceDriver {
public:
    int opened = 0;
    bool exclusive = true;
    std::unique_ptr<DeviceFile> open() override {
        // Refuses a second open while a file is open, and openDevice then returns nullptr.
        if (exclusive && opened > 0) return nullptr;
        ++opened;
        struct File : DeviceFile {
            EchoDriver *owner;
            uint8_t next = 0;
            explicit File(EchoDriver *o) : owner(o) {}
            // Closing destroys the file, which frees the driver for the next open.
            ~File() override { --owner->opened; }
            bool control(uint32_t code, const void *in, uint32_t inSize, void *out, uint32_t outSize,
                         uint32_t *returned) override {
                // Answers only this one code; every other code returns false.
                if (code != 0x22E000) return false;
                // Echoes as many bytes as fit in both buffers and reports that count.
                const uint32_t n = std::min(inSize, outSize);
                if (n) std::memcpy(out, in, n);
                *returned = n;
                return true;
            }
            bool read(void *buffer, uint32_t size, uint32_t *got) override {
                // Each read fills the whole buffer with one byte value, one higher than the
                // previous read's value.
                std::memset(buffer, next++, size);
                *got = size;
                return true;
            }
        };
        return std::make_unique<File>(this);
    }
};

InterfaceRecord record(const std::string &path) { return {path, "USB\\VID_FEA7&PID_0030\\0", "Cam", "Desc"}; }

class DeviceIoTest : public ::testing::Test {
protected:
    void TearDown() override { DeviceManager::instance().clear(); }
};

}  // namespace

TEST_F(DeviceIoTest, EnumeratesAttachedInterfacesOfTheClassInOrder) {
    auto &m = DeviceManager::instance();
    m.attach(classes::rawCamera(), record("\\\\?\\a"), std::make_shared<EchoDriver>());
    m.attach(classes::usbDevice(), record("\\\\?\\u"), std::make_shared<EchoDriver>());
    m.attach(classes::rawCamera(), record("\\\\?\\b"), std::make_shared<EchoDriver>());
    auto list = m.presentInterfaces(classes::rawCamera());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].devicePath, "\\\\?\\a");
    EXPECT_EQ((*list)[1].devicePath, "\\\\?\\b");
    // The detach path differs in case from the attached one, yet it still matches.
    m.detach("\\\\?\\A");  // paths compare without case
    EXPECT_EQ(m.presentInterfaces(classes::rawCamera())->size(), 1u);
    // With enumeration failing, presentInterfaces gives no result at all rather than an empty
    // list.
    m.setEnumerationFails(true);
    EXPECT_FALSE(m.presentInterfaces(classes::rawCamera()));
}

TEST_F(DeviceIoTest, OpenDispatchesToTheDriverAndIsExclusive) {
    auto driver = std::make_shared<EchoDriver>();
    DeviceManager::instance().attach(classes::rawCamera(), record("\\\\?\\a"), driver);
    HANDLE h = openDevice("\\\\?\\a");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(openDevice("\\\\?\\a"), nullptr);  // no sharing
    EXPECT_EQ(openDevice("\\\\?\\missing"), nullptr);

    uint8_t in[4] = {1, 2, 3, 4}, out[4] = {};
    uint32_t returned = 99;
    EXPECT_TRUE(deviceIoControl(h, 0x22E000, in, 4, out, 4, &returned));
    EXPECT_EQ(returned, 4u);
    EXPECT_EQ(out[3], 4);
    // An unanswered code fails, and the test expects returned to be reset to 0.
    EXPECT_FALSE(deviceIoControl(h, 0x22E004, nullptr, 0, nullptr, 0, &returned));
    EXPECT_EQ(returned, 0u);

    uint8_t frame[8];
    uint32_t got = 0;
    EXPECT_TRUE(readFile(h, frame, sizeof frame, &got));
    EXPECT_EQ(got, 8u);

    EXPECT_TRUE(closeHandle(h));
    // A handle is valid only until its first close; reads on it then fail and report 0 bytes.
    EXPECT_FALSE(closeHandle(h));
    EXPECT_FALSE(readFile(h, frame, sizeof frame, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(driver->opened, 0);
    HANDLE again = openDevice("\\\\?\\a");
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(closeHandle(again));
}

TEST(GuidTest, ParsesAndPrintsRegistryForm) {
    auto g = Guid::parse("{00873fdf-61a8-11d1-aa5e-00c94fb1728b}");
    ASSERT_TRUE(g);
    EXPECT_EQ(*g, classes::rawCamera());
    EXPECT_EQ(g->toString(), "{00873FDF-61A8-11D1-AA5E-00C94FB1728B}");
    // An empty string, one hex digit short, a wrong separator and a non-hex digit are each
    // refused.
    for (const char *bad : {"", "{00873fdf-61a8-11d1-aa5e-00c94fb1728}", "{00873fdf+61a8-11d1-aa5e-00c94fb1728b}",
                            "{00873fdg-61a8-11d1-aa5e-00c94fb1728b}"})
        EXPECT_FALSE(Guid::parse(bad)) << bad;
}
