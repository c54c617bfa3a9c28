// Every subcommand reads its command line by the one option table: the same three errors in
// the same words, exit code 2; a bad value is told what the option allows.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ZelcamRun.h"

using namespace zel::tools::test;

namespace {

// One command line after the program name, and the text its output must contain.
struct Case {
    const char *args;
    const char *says;
};

// "grab --size=640x-1" -> "grab_size_640x_1": a readable test name.
std::string nameOf(const ::testing::TestParamInfo<Case> &info) {
    // The name keeps letters and digits and turns each run of other characters into one
    // underscore. Leading ones are dropped because the name is still empty. For example, "grab
    // --size=640x-1" becomes "grab_size_640x_1".
    std::string name;
    for (const char *c = info.param.args; *c; ++c) {
        const bool word = std::isalnum(static_cast<unsigned char>(*c));
        if (word) name += *c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    // The parameter index is appended so that two cases whose arguments reduce to the same letters
    // still get distinct test names.
    return name + "_" + std::to_string(info.index);
}

class ZelcamOptionsTest : public ::testing::TestWithParam<Case> {};

// Every case must exit with 2, and its message is matched as a substring, so the exact wording and
// the trailing newline both count.
TEST_P(ZelcamOptionsTest, OneWordingForEachError) {
    const Result run = zelcam(GetParam().args);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find(GetParam().says), std::string::npos) << run.out;
}

// The cases cover the four kinds of refusal: unknown options, options that conflict, missing
// values and values out of range. The two huge sizes test the number check. 4294967297 is 2^32 +
// 1, which would read as 1 if it were cut to 32 bits, yet it must still be reported as a bad
// value.
INSTANTIATE_TEST_SUITE_P(
    AllSubcommands, ZelcamOptionsTest,
    ::testing::Values(
        Case{"list --bogus", "zelcam list: unknown option '--bogus'\nRun 'zelcam list --help'"},
        Case{"still extra", "zelcam still: unknown option 'extra'\n"},
        Case{"calibrate pixels pixels", "zelcam calibrate: unknown option 'pixels'\n"},
        Case{"record --frames 3", "zelcam record: unknown option '--frames'\n"},
        Case{"preview --fast", "zelcam preview: unknown option '--fast'\n"},
        Case{"grab --zoom 2", "zelcam grab: unknown option '--zoom'\n"},
        Case{"still --deskew --page 1,1,9,9",
             "zelcam still: --deskew finds the page itself; give --deskew or --page, not both\n"},
        Case{"grab --deskew --every 1 --seconds 1 --folder f",
             "zelcam grab: --deskew stores one picture: give it with --jpeg FILE or --bmp FILE\n"},
        Case{"list --class", "zelcam list: missing value for --class\n"},
        Case{"still --size", "zelcam still: missing value for --size\n"},
        Case{"preview --size", "zelcam preview: missing value for --size\n"},
        Case{"grab --size", "zelcam grab: missing value for --size\n"},
        Case{"list --class=printer",
             "zelcam list: bad value 'printer' for --class (expected camera, usb, video or all)\n"},
        Case{"still --size 640", "zelcam still: bad value '640' for --size (expected WxH, each side 1..65535)\n"},
        Case{"record --size 0x480", "zelcam record: bad value '0x480' for --size (expected WxH, each side 1..65535)\n"},
        Case{"preview --window 10x",
             "zelcam preview: bad value '10x' for --window (expected WxH, each side 1..8192)\n"},
        Case{"grab --size=640x-1", "zelcam grab: bad value '640x-1' for --size (expected WxH, each side 1..65535)\n"},
        Case{"calibrate pixels --index 1x", "zelcam calibrate: bad value '1x' for --index (expected 1..64)\n"},
        Case{"grab --every 0 --folder d", "zelcam grab: bad value '0' for --every (expected 1 or more)\n"},
        Case{"grab --button=1", "zelcam grab: bad value '1' for --button\n"},
        Case{"grab --turns 4 --bmp x.bmp", "zelcam grab: bad value '4' for --turns (expected 0..3)\n"},
        Case{"grab --area 0,0,0,5 --bmp x.bmp",
             "zelcam grab: bad value '0,0,0,5' for --area (expected X,Y,W,H with X and Y 0..2000, W and H "
             "1..2000)\n"},
        Case{"still --size 2147483647x2147483647",
             "zelcam still: bad value '2147483647x2147483647' for --size (expected WxH, each side 1..65535)\n"},
        Case{"grab --size 4294967297x1 --bmp x.bmp",
             "zelcam grab: bad value '4294967297x1' for --size (expected WxH, each side 1..65535)\n"},
        Case{"preview --window 9000x10",
             "zelcam preview: bad value '9000x10' for --window (expected WxH, each side 1..8192)\n"}),
    nameOf);

}  // namespace
