#include "platform/image/JpegErrorGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel::image {
namespace {

// Decodes the header of a JPEG stream; a fatal libjpeg error comes back as false with the
// guard's message instead of ending the process.
bool readHeader(const std::vector<uint8_t> &data, std::string &message) {
    jpeg_decompress_struct info{};
    JpegErrorGuard guard;
    info.err = &guard.manager;
    if (setjmp(guard.jump)) {
        message = guard.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_destroy_decompress(&info);
    return true;
}

TEST(JpegErrorGuardTest, AFatalErrorReturnsToTheCallerWithItsMessage) {
    std::string message;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readHeader({'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'}, message));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(message, "");
    // The guard can be used again after a jump.
    EXPECT_FALSE(readHeader({0xFF, 0xD8, 0xFF}, message));
}

TEST(JpegErrorGuardTest, WarningsArePrintedOnlyWhenAsked) {
    JpegErrorGuard quiet, printed(JpegErrorGuard::Warnings::printed);
    jpeg_error_mgr standard;
    jpeg_std_error(&standard);
    EXPECT_NE(quiet.manager.output_message, standard.output_message);
    EXPECT_EQ(printed.manager.output_message, standard.output_message);
    EXPECT_NE(printed.manager.error_exit, standard.error_exit);
}

}  // namespace
}  // namespace zel::image
