// The calibration files: exact formats, input from outside, never half-written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "camlib/CameraDevice.h"
#include "camlib/calib/CalibrationFiles.h"
#include "camlib/calib/ShadingTable.h"
#include "tests/camlib/calib/CurrentDirectory.h"
#include "tests/support/FaultyFolder.h"

using namespace zel::camlib;
using zel::camlib::test::InTemporaryDirectory;
namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of the statement, so the file is complete before the next
// load reads it. Any existing content is replaced.
void writeBytes(const char *name, const std::vector<uint8_t> &bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Counts the folder's entries, so a temporary file left behind would show as an extra one.
size_t filesIn(const fs::path &dir) {
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

class CalibrationFilesTest : public InTemporaryDirectory {};

}  // namespace

TEST_F(CalibrationFilesTest, BadPixelTableRoundTripsAsLittleEndianPairs) {
    const BadPixel table[] = {{0x0102, 0x0304}, {7, 9}};
    ASSERT_TRUE(CalibrationFiles::saveBadPixels(table, 2));
    std::ifstream in("XQCMOS.bpt", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // Each entry is 4 bytes: x and then y, each a 16-bit little-endian value.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x02, 0x01, 0x04, 0x03, 7, 0, 9, 0}));
    BadPixel loaded[4] = {};
    // The capacity is 4 but the file holds 2 entries, so the count read is returned, not the
    // capacity.
    EXPECT_EQ(CalibrationFiles::loadBadPixels(loaded, 4), 2);
    EXPECT_EQ(loaded[1].x, 7);
    EXPECT_EQ(loaded[1].y, 9);
    // Only the file itself remains: the temporary file was renamed.
    EXPECT_EQ(filesIn(dir()), 1u);
}

TEST_F(CalibrationFilesTest, ShadingFileIsAlwaysTheWholeTable) {
    std::vector<uint16_t> table(ShadingTable::kEntries, 64);
    table[1] = 0x1234;
    ASSERT_TRUE(CalibrationFiles::saveShading(table.data(), table.size()));
    // 18,876,000 bytes is kEntries × 2: one 16-bit value per entry, and the whole table is
    // written.
    EXPECT_EQ(fs::file_size("XQCMOS.lvf"), 18'876'000u);
    std::vector<uint16_t> loaded(ShadingTable::kEntries, 0);
    EXPECT_EQ(CalibrationFiles::loadShading(loaded.data(), loaded.size()), ShadingTable::kEntries);
    EXPECT_EQ(loaded, table);
}

TEST_F(CalibrationFilesTest, OutsideFilesLoadWhatFitsAndNeverOverrun) {
    // Oversized bad-pixel file: the first 100,000 entries.
    writeBytes("XQCMOS.bpt", std::vector<uint8_t>(500'000, 0x11));
    std::vector<BadPixel> table(CameraDevice::kBadPixelEntries);
    EXPECT_EQ(CalibrationFiles::loadBadPixels(table.data(), int(table.size())), CameraDevice::kBadPixelEntries);

    // Cut inside an entry: whole entries only, the rest untouched.
    writeBytes("XQCMOS.bpt", {1, 0, 2, 0, 3, 0, 4});
    BadPixel small[2] = {{9, 9}, {9, 9}};
    EXPECT_EQ(CalibrationFiles::loadBadPixels(small, 2), 1);
    EXPECT_EQ(small[1].x, 9);
    // Five bytes give two 16-bit values (0x40 and 0x50). The odd byte is dropped, and gains[2]
    // stays 64.
    writeBytes("XQCMOS.lvf", {0x40, 0x00, 0x50, 0x00, 0x77});
    std::vector<uint16_t> gains(ShadingTable::kEntries, 64);
    EXPECT_EQ(CalibrationFiles::loadShading(gains.data(), gains.size()), 2u);
    EXPECT_EQ(gains[1], 0x50);
    EXPECT_EQ(gains[2], 64);

    // Oversized shading file, and names that are folders rather than files.
    writeBytes("XQCMOS.lvf", std::vector<uint8_t>(ShadingTable::kEntries * 2 + 1000, 0x01));
    EXPECT_EQ(CalibrationFiles::loadShading(gains.data(), gains.size()), ShadingTable::kEntries);
    fs::remove("XQCMOS.bpt");
    fs::create_directory("XQCMOS.bpt");
    EXPECT_EQ(CalibrationFiles::loadBadPixels(small, 2), 0);
    // The optional third argument names the file to read. A name that does not exist loads
    // nothing.
    EXPECT_EQ(CalibrationFiles::loadBadPixels(small, 2, "missing.bpt"), 0);
}

TEST_F(CalibrationFilesTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    for (const zel::test::Fault fault :
         {zel::test::Fault::FullDisk, zel::test::Fault::FileSizeLimit, zel::test::Fault::ReadOnly}) {
        SCOPED_TRACE(zel::test::faultName(fault));
        // Each failure mode starts from an empty folder.
        for (const auto &entry : fs::directory_iterator(dir())) fs::remove_all(entry.path());
        // The first action writes a one-entry, 4-byte file. The second action, run under the
        // failure, must see a five-entry save fail while the old 4-byte file stays as the only
        // entry.
        const auto result = zel::test::runWithFault(
            fault, dir().string(),
            [&] {
                fs::current_path(dir());  // the folder may have been mounted over
                const BadPixel table[] = {{1, 2}};
                CalibrationFiles::saveBadPixels(table, 1);
            },
            [&] {
                const BadPixel other[] = {{5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}};
                const bool saved = CalibrationFiles::saveBadPixels(other, 5);
                std::error_code ignored;
                // `.filler` is removed, ignoring errors, so that it is not counted among the
                // folder's files.
                fs::remove(".filler", ignored);
                return !saved && fs::file_size("XQCMOS.bpt") == 4u && filesIn(".") == 1u;
            });
        // Any result other than Failed passes.
        EXPECT_NE(result, zel::test::FaultResult::Failed);
    }
}

// The temporary name is private: a link planted where a name could be guessed (the
// process id) is never written through.
TEST_F(CalibrationFilesTest, APlantedLinkIsNotFollowed) {
    writeBytes("victim", {1, 2, 3});
    // A link to `victim` is placed at the name made from the process id. Saving must still
    // succeed, leave `victim` at 3 bytes, and write the 4-byte entry to XQCMOS.bpt.
    fs::create_symlink(dir() / "victim", "XQCMOS.bpt." + std::to_string(getpid()) + ".tmp");
    const BadPixel table[] = {{1, 2}};
    ASSERT_TRUE(CalibrationFiles::saveBadPixels(table, 1));
    EXPECT_EQ(fs::file_size("victim"), 3u);
    EXPECT_EQ(fs::file_size("XQCMOS.bpt"), 4u);
}

// A FIFO or a folder in a calibration file's place reads as no file, without waiting.
TEST_F(CalibrationFilesTest, OnlyRegularFilesAreRead) {
    ASSERT_EQ(mkfifo("XQCMOS.bpt", 0600), 0);
    fs::create_directory("XQCMOS.lvf");
    BadPixel table[4] = {};
    EXPECT_EQ(CalibrationFiles::loadBadPixels(table, 4), 0);
    std::vector<uint16_t> shading(16, 64);
    EXPECT_EQ(CalibrationFiles::loadShading(shading.data(), shading.size()), 0u);
    // The failed load must leave the caller's shading values unchanged.
    EXPECT_EQ(shading[0], 64);
}
