/*
 * Runs the zelcam program through the zelcam helper and checks what its list subcommand prints.
 * The first test reads the shipped demo device table, and the second runs with no table at all.
 * The third checks that malformed command lines exit with 2 and that help requests exit with 0.
 * Each check reads the run's exit status and its captured output.
 */
#include <gtest/gtest.h>

#include <string>

#include "ZelcamRun.h"

using zel::tools::test::Result;
using zel::tools::test::zelcam;

TEST(ZelcamListTest, ListsTheShippedDemoTable) {
    const Result run = zelcam("list", ZEL_SOURCE_DIR "/share/demo-devices.ini");
    EXPECT_EQ(run.status, 0) << run.out;
    // The whole block for the first camera must appear in one piece: the heading with its count,
    // the numbered name, the instance ID and the lowercase interface path.
    EXPECT_NE(run.out.find("Cameras {00873FDF-61A8-11D1-AA5E-00C94FB1728B}: 1\n"
                           "  1  DV7-P Document Camera\n"
                           "     instance: USB\\VID_FEA7&PID_0030\\6&2A3B4C5D&0&1\n"
                           "     path:     \\\\?\\usb#vid_fea7&pid_0030#6&2a3b4c5d&0&1#"
                           "{00873fdf-61a8-11d1-aa5e-00c94fb1728b}\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  1  DV7-P2 Document Camera\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("#vid_0ac8&pid_3370#5&1f2e3d4c&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}"),
              std::string::npos);
}

TEST(ZelcamListTest, NoTableNoDevice) {
    const Result run = zelcam("list --class=all");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Cameras {00873FDF-61A8-11D1-AA5E-00C94FB1728B}: 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Video capture devices"), std::string::npos) << run.out;
}

TEST(ZelcamListTest, BadCommandLinesExitWithTwo) {
    // The empty command line, a misspelt subcommand, an unknown option, an option with no value, a
    // value outside the allowed set and a stray argument are each treated as usage errors.
    for (const char *args : {"", "lsit", "list --bogus", "list --class", "list --class=printer", "list extra"}) {
        const Result run = zelcam(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.out.find("zelcam"), std::string::npos) << args;
    }
    // Help is a request, not an error, so it exits with 0.
    for (const char *args : {"--help", "list --help"}) {
        const Result run = zelcam(args);
        EXPECT_EQ(run.status, 0) << args;
        EXPECT_NE(run.out.find("Usage: zelcam"), std::string::npos) << args;
    }
}
