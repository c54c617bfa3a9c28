/*
 * Tests the device table. parseDeviceTable reads INI-style text into one DeviceEntry per accepted
 * section, writes each rejected section's reason to the error stream, and resolves relative paths
 * against a base folder. loadDeviceTable reads a file and uses that file's folder as the base. The
 * raw and uvc models each have their own default instance. A section name or instance repeated
 * without regard to case is skipped after its first appearance.
 */
#include "platform/devices/DeviceTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ScratchDir.h"

using namespace zel::dev;

namespace {

// Uses "t.ini" as the table name that every message begins with, and "/base" as the folder for
// relative paths.
std::vector<DeviceEntry> parse(const std::string &text, std::string *errors = nullptr) {
    std::ostringstream err;
    auto entries = parseDeviceTable(text, "t.ini", "/base", err);
    if (errors) *errors = err.str();
    return entries;
}

}  // namespace

TEST(DeviceTableTest, DefaultsOfEachModel) {
    // The input mixes a byte order mark, a comment, a key before any section, CRLF line ends,
    // spaces around the section name and the '=', a line with no '=', and an upper-case key and
    // value. Only the two sections come out.
    auto entries = parse("\xEF\xBB\xBF; comment\nstray=1\n[a]\r\nmodel = raw \r\nnoequals\n[ b ]\nMODEL=UVC\n");
    ASSERT_EQ(entries.size(), 2u);
    const DeviceEntry &raw = entries[0], &uvc = entries[1];
    EXPECT_EQ(raw.section, "a");
    EXPECT_EQ(raw.model, DeviceEntry::Model::Raw);
    // Each model has its own default instance, so a raw and a uvc device can coexist without
    // either setting one.
    EXPECT_EQ(raw.instance, "USB\\VID_FEA7&PID_0030\\0");
    EXPECT_EQ(uvc.instance, "USB\\VID_0AC8&PID_3370\\0");
    EXPECT_FALSE(raw.name.empty());
    EXPECT_EQ(raw.scene, "page");
    EXPECT_EQ(raw.fault, DeviceEntry::FaultKind::None);
    EXPECT_TRUE(raw.buttonPresses.empty());
    EXPECT_EQ(raw.privacy, DeviceEntry::Privacy::Off);
    EXPECT_FALSE(raw.evenLight);
    EXPECT_EQ(raw.noise, 2.0);
    EXPECT_EQ(raw.defects, 12);
}

TEST(DeviceTableTest, ReadsEveryKey) {
    // Besides every key, this input shows values being lowercased ("Warm" for scene and lamp), a
    // fault with a number and one without, and an unknown key, colour, that does not cost the
    // device its entry.
    auto entries = parse(
        "[cam]\nmodel=raw\ninstance=USB\\VID_FEA7&PID_0050\\7&1\nname=Left camera\nscene=warm\nfault=stall-after:25\n"
        "button=press-at:40, 90\nprivacy=locked\nlight=even\nnoise=0\ndefects=3\ncolour=blue\n"
        "[c2]\nmodel=raw\ninstance=X\\2\nfault=slow:250\nscene=Warm\n[c3]\nmodel=uvc\nfault=stall\nscene=white\n"
        "lamp=Warm\n");
    ASSERT_EQ(entries.size(), 3u);
    const DeviceEntry &e = entries[0];
    EXPECT_EQ(e.instance, "USB\\VID_FEA7&PID_0050\\7&1");
    EXPECT_EQ(e.name, "Left camera");
    EXPECT_EQ(e.scene, "warm");
    EXPECT_EQ(e.fault, DeviceEntry::FaultKind::StallAfter);
    EXPECT_EQ(e.faultValue, 25);
    EXPECT_EQ(e.buttonPresses, (std::vector<int>{40, 90}));
    EXPECT_EQ(e.privacy, DeviceEntry::Privacy::Locked);
    EXPECT_TRUE(e.evenLight);
    EXPECT_EQ(e.noise, 0.0);
    EXPECT_EQ(e.defects, 3);
    EXPECT_EQ(entries[1].fault, DeviceEntry::FaultKind::Slow);
    EXPECT_EQ(entries[1].faultValue, 250);
    EXPECT_EQ(entries[1].scene, "warm");
    EXPECT_EQ(entries[2].fault, DeviceEntry::FaultKind::Stall);
    EXPECT_EQ(entries[2].scene, "white");
    EXPECT_EQ(entries[2].lamp, "warm");
    EXPECT_EQ(e.lamp, "");  // the scene's own
}

TEST(DeviceTableTest, BadValuesAreReportedWithSectionAndKeyAndSkipTheDevice) {
    struct Case {
        const char *line;
        const char *key;
    };
    const Case cases[] = {
        {"model=usb", "model"},
        {"instance=", "instance"},
        {"instance=A B", "instance"},
        {"instance=A#B", "instance"},
        {"scene=sunset", "scene"},
        {"scene=missing.jpg", "scene"},
        {"fault=slow", "fault"},
        {"fault=slow:0", "fault"},
        {"fault=stall-after:-1", "fault"},
        {"fault=broken", "fault"},
        {"button=press-at:", "button"},
        {"button=press-at:4,x", "button"},
        {"button=press-at:0", "button"},
        {"button=sometimes", "button"},
        {"privacy=maybe", "privacy"},
        {"light=dim", "light"},
        {"noise=-1", "noise"},
        {"noise=1e9", "noise"},
        {"noise=two", "noise"},
        {"defects=12.5", "defects"},
        {"defects=100000", "defects"},
        {"name=", "name"},
        {"lamp=sunny", "lamp"},
        {"book=0", "book"},
        {"book=1001", "book"},
        {"book=/no/such/folder", "book"},
        {"page-time=0", "page-time"},
        {"turn-time=60001", "turn-time"},
    };
    for (const Case &c : cases) {
        std::string errors;
        // Each bad line goes under [bad] with model=raw unless the line sets the model itself. A
        // [good] section with its own instance follows, to show that parsing carries on past the
        // skipped device.
        const std::string model = std::string(c.line).starts_with("model") ? "" : "model=raw\n";
        auto entries = parse("[bad]\n" + model + c.line + "\n[good]\nmodel=raw\ninstance=OTHER\\1\n", &errors);
        ASSERT_EQ(entries.size(), 1u) << c.line;
        EXPECT_EQ(entries[0].section, "good") << c.line;
        // Messages take the form "t.ini: [section] key: ..." and go on to say "device skipped".
        EXPECT_NE(errors.find("t.ini: [bad] " + std::string(c.key) + ":"), std::string::npos) << c.line << errors;
        EXPECT_NE(errors.find("device skipped"), std::string::npos) << errors;
    }
}

TEST(DeviceTableTest, MissingModelDuplicatesAndSameInstanceAreSkipped) {
    std::string errors;
    // [a] has no model, [B] repeats [b] without regard to case, and [c] is raw with the default
    // instance that [b] already took. In each clash the first section wins.
    auto entries = parse("[a]\nscene=page\n[b]\nmodel=raw\n[B]\nmodel=uvc\n[c]\nmodel=raw\n", &errors);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].section, "b");
    EXPECT_NE(errors.find("[a] model: missing"), std::string::npos) << errors;
    EXPECT_NE(errors.find("[B] appears a second time"), std::string::npos) << errors;
    EXPECT_NE(errors.find("[c] instance:"), std::string::npos) << errors;
}

TEST(DeviceTableTest, BuiltInScenesAreNamedInAnyCase) {
    auto entries = parse("[a]\nmodel=uvc\nscene=Quadrants\n[b]\nmodel=raw\ninstance=Q\\2\nscene=WHITE\n");
    ASSERT_EQ(entries.size(), 2u);
    // Built-in scene names are stored lowercase and are not treated as files.
    EXPECT_EQ(entries[0].scene, "quadrants");
    EXPECT_FALSE(entries[0].sceneIsFile());
    EXPECT_EQ(entries[1].scene, "white");
    EXPECT_FALSE(entries[1].sceneIsFile());
}

TEST(DeviceTableTest, SceneFilesAreFoundBesideTheTable) {
    const zel::test::ScratchDir scratch;
    const std::filesystem::path dir = scratch.path();
    // A scene file only has to exist. Its relative name resolves against the table's folder, and
    // an absolute name is kept as given.
    std::ofstream(dir / "sheet.BMP") << "BM";
    std::ofstream(dir / "devices.ini") << "[cam]\nmodel=raw\nscene=sheet.BMP\n[abs]\nmodel=raw\ninstance=Q\\1\nscene="
                                       << (dir / "sheet.BMP").string() << "\n";
    std::ostringstream errors;
    auto entries = loadDeviceTable((dir / "devices.ini").string(), errors);
    ASSERT_EQ(entries.size(), 2u) << errors.str();
    EXPECT_EQ(entries[0].scene, (dir / "sheet.BMP").string());
    EXPECT_TRUE(entries[0].sceneIsFile());
    EXPECT_EQ(entries[1].scene, (dir / "sheet.BMP").string());
}

TEST(DeviceTableTest, UnreadableTableGivesNoDeviceAndAMessage) {
    std::ostringstream errors;
    EXPECT_TRUE(loadDeviceTable("/nonexistent/devices.ini", errors).empty());
    EXPECT_NE(errors.str().find("/nonexistent/devices.ini: cannot read"), std::string::npos);
    std::ostringstream dirErrors;
    // A folder cannot be read as a table either; the test only requires that some message be
    // written.
    EXPECT_TRUE(loadDeviceTable("/tmp", dirErrors).empty());
    EXPECT_FALSE(dirErrors.str().empty());
}

// Thousands of sections (and a name repeated among them) parse in one pass.
TEST(DeviceTableTest, LargeTablesParseWhole) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "[c" + std::to_string(i) + "]\nmodel=uvc\ninstance=X\\" + std::to_string(i) + "\n";
    text += "[C7]\nmodel=raw\n";
    std::ostringstream errors;
    const auto entries = zel::dev::parseDeviceTable(text, "t", ".", errors);
    EXPECT_EQ(entries.size(), 20000u);
    // All 20000 distinct sections with distinct instances survive. "[C7]" repeats "[c7]", so it is
    // the only one skipped, and exactly this one line is written.
    EXPECT_EQ(errors.str(), "t: [C7] appears a second time; device skipped\n");
}

TEST(DeviceTableTest, ABookIsGeneratedOrAFolderOfPictures) {
    zel::test::ScratchDir dir;
    std::filesystem::create_directory(dir / "pages");
    const std::string table =
        "[gen]\nmodel=raw\nbook=10\npage-time=500\nturn-time=200\n"
        "[folder]\nmodel=uvc\nbook=pages\n";
    std::ostringstream err;
    // The scratch folder is the base, so book=pages names a folder beside the table.
    auto entries = parseDeviceTable(table, "t.ini", dir.path(), err);
    ASSERT_EQ(entries.size(), 2u) << err.str();
    // A number for book asks for that many generated pages, and page-time and turn-time set the
    // timing in milliseconds.
    EXPECT_EQ(entries[0].bookPages, 10);
    EXPECT_EQ(entries[0].pageMs, 500);
    EXPECT_EQ(entries[0].turnMs, 200);
    EXPECT_EQ(entries[1].bookFolder, dir / "pages");  // relative to the table's folder
    // Without page-time and turn-time, the folder book takes 2000 and 800.
    EXPECT_EQ(entries[1].pageMs, 2000);
    EXPECT_EQ(entries[1].turnMs, 800);
}
