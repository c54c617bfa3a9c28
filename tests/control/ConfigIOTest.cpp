// The camera configuration file: the exact two lines written, reading with the atoi rules,
// and a failed save that leaves the previous file whole.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "control/ConfigIO.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Fields {
    unsigned contrast, exposure, r, g, b;
    bool operator==(const Fields &) const = default;
};

Fields fieldsOf(const ConfigIO &config) {
    return {config.GetContrast(), config.GetExposure(), config.GetRGain(), config.GetGGain(), config.GetBGain()};
}

class ConfigIOTest : public ::testing::Test {
protected:
    ConfigIOTest() { env.set("ZEL_DRIVE_D", scratch.path()); }
    zel::test::ScratchDir scratch;
    zel::test::ScopedEnv env;
};

TEST_F(ConfigIOTest, DefaultsOfANewObject) { EXPECT_EQ(fieldsOf(ConfigIO()), (Fields{20, 2800, 32, 32, 32})); }

TEST_F(ConfigIOTest, SavesTheTwoLinesWithCrLfOnDriveD) {
    ConfigIO config;
    config.SetContrast(16);
    config.SetExposure(5);
    config.SetRGain(32);
    config.SetGGain(40);
    config.SetBGain(36);
    ASSERT_TRUE(config.SaveConfig("d:\\zel_config.xml"));
    EXPECT_EQ(readText(scratch / "zel_config.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n"
              "<CameraInfo Contrast=\"16\" Exposure=\"5\" RGain=\"32\" GGain=\"40\" BGain=\"36\" />\r\n");
    // Nothing else is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);

    ConfigIO loaded;
    ASSERT_TRUE(loaded.LoadConfig("D:\\ZEL_CONFIG.XML"));
    EXPECT_EQ(fieldsOf(loaded), (Fields{16, 5, 32, 40, 36}));

    ConfigIO copy;
    copy = loaded;
    EXPECT_EQ(fieldsOf(copy), fieldsOf(loaded));
}

TEST_F(ConfigIOTest, ReadsValuesWithTheAtoiRules) {
    struct Case {
        const char *element;
        Fields expected;
    };
    const Case cases[] = {
        // digits up to the first other character; none gives 0
        {R"(<CameraInfo Contrast="16" Exposure="12abc" RGain="abc" GGain=" +7" BGain="-1" />)",
         {16, 12, 0, 7, 4294967295u}},
        // any order, extra attributes and children
        {R"(<CameraInfo BGain="3" Extra="x" GGain="2" RGain="1" Exposure="9" Contrast="8"><Child a="1"/></CameraInfo>)",
         {8, 9, 1, 2, 3}},
        // stored whole; the camera adapter takes the low byte
        {R"(<CameraInfo Contrast="1" Exposure="2" RGain="300" GGain="3" BGain="4" />)", {1, 2, 300, 3, 4}},
        // beyond the int range: the limit
        {R"(<CameraInfo Contrast="99999999999" Exposure="-99999999999" RGain="1" GGain="1" BGain="1" />)",
         {2147483647u, 2147483648u, 1, 1, 1}},
        // a missing attribute leaves its field as it was
        {R"(<CameraInfo Exposure="7" />)", {20, 7, 32, 32, 32}},
    };
    for (const Case &c : cases) {
        scratch.write("zel_config.xml", std::string("<?xml version=\"1.0\" ?>\n") + c.element + "\n");
        ConfigIO config;
        EXPECT_TRUE(config.LoadConfig("d:\\zel_config.xml")) << c.element;
        EXPECT_EQ(fieldsOf(config), c.expected) << c.element;
    }
}

TEST_F(ConfigIOTest, FailuresKeepTheFields) {
    ConfigIO config;
    config.SetContrast(5);
    EXPECT_FALSE(config.LoadConfig("d:\\missing.xml"));
    scratch.write("broken.xml", "<CameraInfo Contrast=\"1\"");
    EXPECT_FALSE(config.LoadConfig("d:\\broken.xml"));
    EXPECT_EQ(config.GetContrast(), 5u);

    scratch.write("other.xml", "<?xml version=\"1.0\" ?>\r\n<Camera Contrast=\"1\" />\r\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(config.LoadConfig("d:\\other.xml"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "load CameraInfo error!\n");
    EXPECT_EQ(config.GetContrast(), 5u);
}

TEST_F(ConfigIOTest, AFailedSaveLeavesThePreviousFile) {
    ConfigIO config;
    ASSERT_TRUE(config.SaveConfig("d:\\zel_config.xml"));
    const std::string before = readText(scratch / "zel_config.xml");

    // A file-size limit makes the write fail part-way, as a full disk would.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 20;
    setrlimit(RLIMIT_FSIZE, &small);
    config.SetContrast(1);
    const bool saved = config.SaveConfig("d:\\zel_config.xml");
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readText(scratch / "zel_config.xml"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1);
    EXPECT_FALSE(config.SaveConfig("d:\\no such folder\\zel_config.xml"));
}

// Whatever else lies in the file's place reads as a broken file: a FIFO without waiting for
// a writer, a folder, a file far larger than the two lines, and elements nested so deep
// that parsing them would exhaust the stack. The fields keep their values.
TEST_F(ConfigIOTest, OnlyAFileOfOurKindIsRead) {
    ASSERT_EQ(mkfifo((scratch / "fifo.xml").c_str(), 0600), 0);
    scratch.mkdir("folder.xml");
    const std::string element = "<CameraInfo Contrast=\"1\" />";
    scratch.write("huge.xml", element + std::string(70 * 1024, ' '));
    std::string deep;
    for (int i = 0; i < 9000; ++i) deep += "<a>";
    for (int i = 0; i < 9000; ++i) deep += "</a>";
    scratch.write("deep.xml", "<?xml version=\"1.0\" ?>\n" + element + deep);
    for (const char *name : {"d:\\fifo.xml", "d:\\folder.xml", "d:\\huge.xml", "d:\\deep.xml"}) {
        ConfigIO config;
        config.SetContrast(5);
        EXPECT_FALSE(config.LoadConfig(name)) << name;
        EXPECT_EQ(config.GetContrast(), 5u) << name;
    }
    // Nesting in comments, sections and values does not count; a few levels are fine.
    std::string open;
    for (int i = 0; i < 100; ++i) open += "<a x='/>'>";
    scratch.write("nested.xml", "<!--" + open + "--><![CDATA[" + open + "]]>" +
                                    "<CameraInfo Contrast=\"7\"><a><b><c x='<d>'/></b></a></CameraInfo>");
    ConfigIO config;
    EXPECT_TRUE(config.LoadConfig("d:\\nested.xml"));
    EXPECT_EQ(config.GetContrast(), 7u);
}

// Saving never writes through a name planted beside the file: the temporary is new.
TEST_F(ConfigIOTest, SavingNeverFollowsAPlantedLink) {
    scratch.write("victim", "precious");
    for (const std::string &name :
         {"zel_config.xml." + std::to_string(getpid()) + ".tmp", std::string("zel_config.xml.tmp")})
        std::filesystem::create_symlink(scratch / "victim", scratch / name);
    ConfigIO config;
    ASSERT_TRUE(config.SaveConfig("d:\\zel_config.xml"));
    EXPECT_EQ(readText(scratch / "victim"), "precious");
    EXPECT_TRUE(config.LoadConfig("d:\\zel_config.xml"));
}

}  // namespace
