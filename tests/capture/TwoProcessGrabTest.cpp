// Two processes grab JPEG pictures at the same moment into one folder, which is also the
// current folder and the temporary folder of both: each picture holds its own camera's
// scene (one white page, one dark), none is lost, and no temporary file is left or shared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/camlib/JpegDecode.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// A worker process (tests/capture/worker/GrabWorker.cpp) with pipes to its standard input
// and output.
struct Worker {
    pid_t pid = -1;
    int input = -1;  // closing it starts the grabs
    FILE *output = nullptr;

    Worker(const std::string &scene, const std::string &folder, int count) {
        // Close-on-exec, so that the other worker holds no end of these pipes (it would keep
        // this one's input open, and the two would run one after the other).
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        const std::string countText = std::to_string(count);
        std::vector<std::string> env = {"ZEL_UDEV=0", "TMPDIR=" + folder, "QT_QPA_PLATFORM=offscreen"};
        std::vector<char *> envp;
        for (std::string &e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const char *args[] = {GRAB_WORKER, scene.c_str(), folder.c_str(), scene.c_str(), countText.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        if (posix_spawn(&pid, GRAB_WORKER, &actions, nullptr, const_cast<char **>(args), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = fdopen(out[0], "r");
    }
    ~Worker() {
        if (input >= 0) close(input);
        if (output) fclose(output);
        if (pid > 0) waitpid(pid, nullptr, 0);
    }
    bool ready() {
        char line[16] = {};
        return output && fgets(line, sizeof line, output) && std::string(line) == "ready\n";
    }
    void start() {
        close(input);
        input = -1;
    }
    int exitStatus() {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

double meanGrey(const fs::path &jpeg) {
    const auto picture = zel::camlib::test::decode(jpeg);
    if (picture.rgb.empty()) return -1;
    double sum = 0;
    for (const uint8_t v : picture.rgb) sum += v;
    return sum / double(picture.rgb.size());
}

TEST(TwoProcessGrabTest, PicturesOfTwoProcessesNeverSwap) {
    constexpr int kGrabs = 12;
    zel::test::ScratchDir folder;
    Worker white("white", folder.path(), kGrabs), dark("dark", folder.path(), kGrabs);
    ASSERT_TRUE(white.ready());
    ASSERT_TRUE(dark.ready());
    white.start();
    dark.start();
    EXPECT_EQ(white.exitStatus(), 0);
    EXPECT_EQ(dark.exitStatus(), 0);

    std::set<std::string> expected, found;
    for (int i = 1; i <= kGrabs; ++i)
        for (const char *scene : {"white", "dark"})
            expected.insert(std::string(scene) + "-" + std::to_string(i) + ".jpg");
    for (const auto &entry : fs::directory_iterator(folder.path())) found.insert(entry.path().filename());
    EXPECT_EQ(found, expected);  // every picture, and nothing else
    for (int i = 1; i <= kGrabs; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_GT(meanGrey(folder / ("white-" + n + ".jpg")), 150) << n;
        const double darkGrey = meanGrey(folder / ("dark-" + n + ".jpg"));
        EXPECT_GE(darkGrey, 0) << n;
        EXPECT_LT(darkGrey, 100) << n;
    }
}

}  // namespace
