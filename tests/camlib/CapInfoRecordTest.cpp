/*
 * Checks that toWire and fromWire place each CapInfo field at its fixed little-endian offset in
 * the device record and read it back again. Also checks that CapInfo itself has the build's
 * natural memory layout.
 */
#include "camlib/CapInfoRecord.h"

#include <gtest/gtest.h>

using namespace zel;
using namespace zel::camlib;

TEST(CapInfoRecordTest, FieldsReachTheirLittleEndianOffsetsAndComeBack) {
    uint8_t buffer[4];
    CapInfo info{};
    info.frameBuffer = buffer;
    info.height = 0x01020304;
    info.width = 2048;
    info.columnOffset = 16;
    info.rowOffset = -2;
    info.exposure = 386;
    info.gainRed = 40;
    info.gainGreen = 50;
    info.gainBlue = 60;
    info.modeFlags = 1;
    info.deviceBytes[0] = 0xA1;
    info.deviceBytes[3] = 0xA4;
    info.deviceStatus = 0x7F000001;
    uint8_t w[dev::CapInfoWire::size];
    toWire(info).encode(w);
    // Height 0x01020304 lands low byte first: 0x04 at offset 4 and 0x01 at offset 7.
    EXPECT_EQ(w[4], 0x04);
    EXPECT_EQ(w[7], 0x01);
    EXPECT_EQ(w[8] | w[9] << 8, 2048);
    EXPECT_EQ(w[12], 16);
    // rowOffset -2 is stored in two's complement: 0xFE in its first byte and 0xFF in its top byte.
    EXPECT_EQ(w[16], 0xFE);
    EXPECT_EQ(w[19], 0xFF);
    EXPECT_EQ(w[20] | w[21] << 8, 386);
    EXPECT_EQ(w[24], 40);
    EXPECT_EQ(w[26], 60);
    EXPECT_EQ(w[27], 1);
    EXPECT_EQ(w[28], 0xA1);
    EXPECT_EQ(w[31], 0xA4);
    EXPECT_EQ(w[35], 0x7F);

    CapInfo back{};
    fromWire(dev::CapInfoWire::decode(w), back);
    EXPECT_EQ(back.frameBuffer, nullptr);  // the pointer never comes from the device
    EXPECT_EQ(back.height, info.height);
    EXPECT_EQ(back.rowOffset, -2);
    EXPECT_EQ(back.gainBlue, 60);
    EXPECT_EQ(back.deviceBytes[3], 0xA4);
    EXPECT_EQ(back.deviceStatus, info.deviceStatus);
}

TEST(CapInfoRecordTest, MemoryLayoutIsTheNaturalOneOfTheBuild) {
    // The two sizes differ only by the pointer: 40 bytes with 8-byte pointers and 36 with 4-byte
    // ones. height follows the pointer directly.
    EXPECT_EQ(sizeof(CapInfo), sizeof(void *) == 8 ? 40u : 36u);
    EXPECT_EQ(offsetof(CapInfo, height), sizeof(void *));
}
