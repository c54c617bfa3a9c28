#include "control/bridge/BridgeSettings.h"

#include <gtest/gtest.h>

#include "tests/support/ScratchDir.h"

using zel::bridge::BridgeSettings;

namespace {
// The counter and the directory are shared by every call, so each text gets its own new file and
// none overwrites another. The file is required, so a write failure shows up as an error.
std::optional<BridgeSettings> loadText(const std::string &text, std::string *error) {
    static int n = 0;
    static zel::test::ScratchDir dir;
    return BridgeSettings::load(dir.write("settings" + std::to_string(++n) + ".ini", text), true, error);
}
}  // namespace

TEST(BridgeSettings, DefaultsAllowOnlyTheDemoPage) {
    zel::test::ScratchDir dir;
    std::string error;
    // When the file is not required, a missing file gives the defaults rather than an error.
    const auto settings = BridgeSettings::load(dir / "absent.ini", false, &error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->port, BridgeSettings::kDefaultPort);
    EXPECT_EQ(settings->origins, (std::vector<std::string>{"http://127.0.0.1:17345", "http://localhost:17345"}));

    // Only the port is set, so both default origins follow it to 9000.
    const auto moved = loadText("[bridge]\nport = 9000\n", &error);
    ASSERT_TRUE(moved) << error;
    EXPECT_EQ(moved->origins, (std::vector<std::string>{"http://127.0.0.1:9000", "http://localhost:9000"}));
}

TEST(BridgeSettings, ListedOriginsAreTheWholeList) {
    std::string error;
    // The section name matches in any case, and CRLF line ends and ';' comments are accepted.
    // Origins are split on whitespace and normalized, which lowercases them and drops the default
    // port 443. The "*" under [other] is ignored.
    const auto settings = loadText(
        "; the archive and the demo page\r\n[Bridge]\r\nport=18000\r\norigins= HTTPS://Archive.example.org:443   "
        "http://127.0.0.1:18000 \r\n[other]\r\norigins=*\r\n",
        &error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->port, 18000);
    EXPECT_EQ(settings->origins, (std::vector<std::string>{"https://archive.example.org", "http://127.0.0.1:18000"}));

    // An empty origins value gives an empty list, not the defaults.
    const auto none = loadText("[bridge]\norigins=\n", &error);
    ASSERT_TRUE(none) << error;
    EXPECT_TRUE(none->origins.empty());
}

TEST(BridgeSettings, RefusesBadValuesWithTheReason) {
    const struct {
        const char *text, *reason;
    } cases[] = {
        {"[bridge]\nport=0\n", "port=0"},
        {"[bridge]\nport=65536\n", "port=65536"},
        {"[bridge]\nport=80x\n", "port=80x"},
        {"[bridge]\nport=-1\n", "port=-1"},
        {"[bridge]\nport=\n", "port=:"},
        {"[bridge]\norigins=http://127.0.0.1:17345 *\n", "\"*\""},
        {"[bridge]\norigins=https://*.example.org\n", "\"https://*.example.org\""},
        {"[bridge]\norigins=https://example.org/\n", "\"https://example.org/\""},
    };
    for (const auto &c : cases) {
        std::string error;
        EXPECT_FALSE(loadText(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(BridgeSettings, ANamedFileMustExist) {
    zel::test::ScratchDir dir;
    std::string error;
    EXPECT_FALSE(BridgeSettings::load(dir / "absent.ini", true, &error));
    EXPECT_NE(error.find("absent.ini: cannot be read"), std::string::npos) << error;
    EXPECT_FALSE(BridgeSettings::load(dir.mkdir("folder.ini"), false, &error));  // there, but not a file
    EXPECT_FALSE(BridgeSettings::load(dir.write("bad.ini", "[bridge]\nport=x\n"), true, &error));
    EXPECT_NE(error.find("bad.ini: port=x"), std::string::npos) << error;
}
