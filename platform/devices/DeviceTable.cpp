/*
 * Turns the INI text of the device table into DeviceEntry values, one per valid section, in file
 * order. loadDeviceTable reads the file under a size cap and works out the folder that relative
 * paths resolve against, then hands the text to parseDeviceTable. That walks the sections, refuses
 * repeated section names, reads the model first to get its defaults, and applies the remaining
 * keys through applyKey. A section with any bad value, or an instance identifier already used, is
 * reported as one line on the error stream and skipped, while the sections around it still load.
 */
#include "platform/devices/DeviceTable.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <ostream>
#include <unistd.h>

#include "platform/files/FileSystem.h"
#include "platform/files/NameMatch.h"
#include "platform/ini/IniDocument.h"

namespace zel::dev {

namespace {

// Upper bounds of the numeric keys; a value outside them rejects the whole section.
constexpr int maxDefects = 1000;
constexpr double maxNoise = 64.0;
constexpr int maxSlowMs = 60000;
constexpr int maxBookPages = 1000;
constexpr int maxPageMs = 600000;

bool hasImageExtension(std::string_view path) {
    // rfind takes the last dot, so "a.b.jpg" is judged by ".jpg", and a name with no dot is
    // refused.
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = path.substr(dot);
    return files::equalNoCase(ext, ".jpg") || files::equalNoCase(ext, ".jpeg") || files::equalNoCase(ext, ".bmp");
}

// A whole non-negative decimal number no larger than max.
bool parseCount(std::string_view s, int max, int &out) {
    if (s.empty()) return false;
    int v = 0;
    // from_chars takes no leading blank or '+', and the end check refuses trailing text, so "12 "
    // and "12ms" fail; a number too large for int gives an error instead of wrapping.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0 || v > max) return false;
    out = v;
    return true;
}

bool parseNumber(std::string_view s, double max, double &out) {
    if (s.empty()) return false;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // isfinite rejects the inf and nan that from_chars reads from such text; e.g. "2.5" passes as
    // noise, while "65" exceeds 64.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < 0 || v > max) return false;
    out = v;
    return true;
}

bool parseFault(std::string_view v, DeviceEntry &e) {
    // The comma operator sets both fields, resetting faultValue to 0 for the kinds that take no
    // number.
    if (files::equalNoCase(v, "none")) e.fault = DeviceEntry::FaultKind::None, e.faultValue = 0;
    else if (files::equalNoCase(v, "stall")) e.fault = DeviceEntry::FaultKind::Stall, e.faultValue = 0;
    else if (v.size() > 12 && files::equalNoCase(v.substr(0, 12), "stall-after:")) {
        if (!parseCount(v.substr(12), 1 << 30, e.faultValue)) return false;
        e.fault = DeviceEntry::FaultKind::StallAfter;
    } else if (v.size() > 5 && files::equalNoCase(v.substr(0, 5), "slow:")) {
        // "slow:0" fails the lower bound and "slow:60001" fails parseCount.
        if (!parseCount(v.substr(5), maxSlowMs, e.faultValue) || e.faultValue < 1) return false;
        e.fault = DeviceEntry::FaultKind::Slow;
    } else return false;
    return true;
}

bool parseButton(std::string_view v, DeviceEntry &e) {
    // Cleared first so this value replaces any earlier list; on failure the caller drops the
    // section, so a partial list goes unused.
    e.buttonPresses.clear();
    if (files::equalNoCase(v, "none")) return true;
    if (v.size() <= 9 || !files::equalNoCase(v.substr(0, 9), "press-at:")) return false;
    v.remove_prefix(9);
    while (true) {
        // Example: "press-at:5, 20" yields the items "5" and "20" once spaces are trimmed; an
        // empty item, as in "5,,6" or after a trailing comma, fails parseCount.
        const size_t comma = v.find(',');
        std::string_view item = v.substr(0, comma);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        int n = 0;
        if (!parseCount(item, 1 << 30, n) || n < 1) return false;
        e.buttonPresses.push_back(n);
        if (comma == std::string_view::npos) return true;
        v.remove_prefix(comma + 1);
    }
}

// Instance identifiers become device paths: printable characters only, no '#' (the path's
// separator) and no blanks.
bool validInstance(std::string_view v) {
    if (v.empty() || v.size() > 200) return false;
    for (char c : v)
        if (c <= ' ' || c > '~' || c == '#' || c == '/') return false;
    return true;
}

// Applies one key; false for a bad value. `expected` then says what would have been right.
bool applyKey(std::string_view key, std::string_view value, std::string_view baseDir, DeviceEntry &e,
              std::string &expected) {
    // expected is set before each check so that the caller's report can quote it whichever way the
    // value fails.
    if (files::equalNoCase(key, "instance")) {
        expected = "a device instance identifier without blanks or '#'";
        if (!validInstance(value)) return false;
        e.instance = value;
    } else if (files::equalNoCase(key, "name")) {
        expected = "a friendly name of at most 255 bytes";
        if (value.empty() || value.size() > 255) return false;
        e.name = value;
    } else if (files::equalNoCase(key, "scene")) {
        expected = "page, white, dark, bright, warm, quadrants, or the path of a .jpg/.jpeg/.bmp file";
        // Built-in names match in any case but are stored in the lower case that sceneIsFile
        // compares exactly.
        for (const char *builtIn : {"page", "white", "dark", "bright", "warm", "quadrants"})
            if (files::equalNoCase(value, builtIn)) {
                e.scene = builtIn;
                return true;
            }
        if (!hasImageExtension(value)) return false;
        std::string path(value);
        // A relative path is joined to baseDir, e.g. "pic.jpg" in a table in /data becomes
        // /data/pic.jpg; value is not empty here, because it passed the extension test.
        if (path.front() != '/' && !baseDir.empty()) path = std::string(baseDir) + "/" + path;
        // Only a regular file: a folder or FIFO there would stop every program that
        // enumerates devices.
        std::error_code ec;
        // The error_code overload keeps a failing stat from throwing, and access checks read
        // permission with the real user ID.
        if (!std::filesystem::is_regular_file(path, ec) || access(path.c_str(), R_OK) != 0) {
            expected = "an image file that exists and can be read";
            return false;
        }
        e.scene = path;
    } else if (files::equalNoCase(key, "fault")) {
        expected = "none, stall, stall-after:N or slow:MS (1..60000)";
        // The parser's result is returned directly, skipping the trailing return true.
        return parseFault(value, e);
    } else if (files::equalNoCase(key, "button")) {
        expected = "none or press-at:N[,N...] with frame numbers from 1";
        return parseButton(value, e);
    } else if (files::equalNoCase(key, "privacy")) {
        expected = "off, on or locked";
        if (files::equalNoCase(value, "off")) e.privacy = DeviceEntry::Privacy::Off;
        else if (files::equalNoCase(value, "on")) e.privacy = DeviceEntry::Privacy::On;
        else if (files::equalNoCase(value, "locked")) e.privacy = DeviceEntry::Privacy::Locked;
        else return false;
    } else if (files::equalNoCase(key, "light")) {
        expected = "uneven or even";
        if (files::equalNoCase(value, "uneven")) e.evenLight = false;
        else if (files::equalNoCase(value, "even")) e.evenLight = true;
        else return false;
    } else if (files::equalNoCase(key, "lamp")) {
        expected = "normal, dark, bright or warm";
        for (const char *lamp : {"normal", "dark", "bright", "warm"})
            if (files::equalNoCase(value, lamp)) {
                e.lamp = lamp;
                return true;
            }
        return false;
    } else if (files::equalNoCase(key, "noise")) {
        expected = "a number from 0 to 64";
        return parseNumber(value, maxNoise, e.noise);
    } else if (files::equalNoCase(key, "defects")) {
        expected = "a whole number from 0 to 1000";
        return parseCount(value, maxDefects, e.defects);
    } else if (files::equalNoCase(key, "book")) {
        expected = "a number of pages from 1 to 1000, or a folder of .jpg/.jpeg/.bmp pictures";
        // A number is tried first; "0" parses but returns false instead of being taken as a folder
        // name, and any other text that fails parseCount is tried as a folder.
        if (parseCount(value, maxBookPages, e.bookPages)) return e.bookPages > 0;
        std::string path(value);
        if (path.empty()) return false;
        if (path.front() != '/' && !baseDir.empty()) path = std::string(baseDir) + "/" + path;
        std::error_code ec;
        // Only that a directory exists is checked; its pictures are not looked at here.
        if (!std::filesystem::is_directory(path, ec)) return false;
        e.bookFolder = path;
    } else if (files::equalNoCase(key, "page-time")) {
        expected = "milliseconds from 1 to 600000";
        // Zero parses as a count, so the > 0 test makes the range 1..600000.
        return parseCount(value, maxPageMs, e.pageMs) && e.pageMs > 0;
    } else if (files::equalNoCase(key, "turn-time")) {
        expected = "milliseconds from 1 to 60000";
        return parseCount(value, maxSlowMs, e.turnMs) && e.turnMs > 0;
    }
    // Only keys matching no branch reach here; a matched key with a bad value has already returned
    // false.
    return true;  // unknown keys are left for later versions of the table
}

}  // namespace

// Only section, model, instance and name are set here; every other field keeps its member
// initialiser.
DeviceEntry DeviceEntry::defaults(Model model, std::string section) {
    DeviceEntry e;
    e.section = std::move(section);
    e.model = model;
    if (model == Model::Raw) {
        e.instance = "USB\\VID_FEA7&PID_0030\\0";
        e.name = "DV7-P Document Camera";
    } else {
        e.instance = "USB\\VID_0AC8&PID_3370\\0";
        e.name = "DV7-P2 Document Camera";
    }
    return e;
}

bool DeviceEntry::sceneIsFile() const {
    // An exact comparison, relying on applyKey storing built-in names in lower case; a scene set
    // elsewhere in another case would count as a file.
    for (const char *builtIn : {"page", "white", "dark", "bright", "warm", "quadrants"})
        if (scene == builtIn) return false;
    return true;
}

std::vector<DeviceEntry> parseDeviceTable(std::string_view text, std::string_view origin, std::string_view baseDir,
                                          std::ostream &errors) {
    std::vector<DeviceEntry> entries;
    // Names are compared through their folded forms in sets, so that tables of thousands of
    // sections take time in proportion to their size.
    std::unordered_set<std::u32string> seen, instances;
    for (const ini::IniDocument::Section &s : ini::IniDocument::parse(text).sections()) {
        const std::string &section = s.name;
        const auto report = [&](std::string_view what) {
            errors << origin << ": [" << section << "] " << what << "; device skipped\n";
        };
        // Section names are folded before the set test, so [Cam] after [cam] counts as a repeat
        // and is skipped.
        if (!seen.insert(files::foldCase(section)).second) {
            report("appears a second time");
            continue;
        }

        // The first occurrence of a key counts, as with the private-profile functions.
        std::unordered_map<std::u32string, const std::string *> values;
        // try_emplace keeps the first value of each folded key, storing its address so that the
        // loop below can tell first occurrences from repeats.
        for (const auto &[key, value] : s.entries) values.try_emplace(files::foldCase(key), &value);
        // The model is read before the other keys because it chooses the defaults they then
        // override.
        const auto modelAt = values.find(U"model");
        if (modelAt == values.end()) {
            report("model: missing (raw or uvc)");
            continue;
        }
        const std::string &model = *modelAt->second;
        DeviceEntry e;
        if (files::equalNoCase(model, "raw")) e = DeviceEntry::defaults(DeviceEntry::Model::Raw, section);
        else if (files::equalNoCase(model, "uvc")) e = DeviceEntry::defaults(DeviceEntry::Model::Uvc, section);
        else {
            report("model: bad value \"" + model + "\" (expected raw or uvc)");
            continue;
        }
        bool ok = true;
        for (const auto &[key, value] : s.entries) {
            const auto first = values.find(files::foldCase(key));
            // find succeeds for every key, since each one went into values; repeats point at
            // another value and are skipped, and model was handled above.
            if (first->second != &value || first->first == U"model") continue;
            std::string expected;
            if (!applyKey(key, value, baseDir, e, expected)) {
                report(key + ": bad value \"" + value + "\" (expected " + expected + ")");
                ok = false;
                // The first bad key ends the section, so each section gets at most one report
                // line.
                break;
            }
        }
        if (!ok) continue;
        // Checked after the keys are applied, so two sections of the same model that both leave
        // instance unset collide on the default identifier, and the second is skipped.
        if (!instances.insert(files::foldCase(e.instance)).second) {
            report("instance: \"" + e.instance + "\" is already attached by an earlier section");
            continue;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<DeviceEntry> loadDeviceTable(const std::string &path, std::ostream &errors) {
    // A table is a few kilobytes; anything but a regular file of sensible size is refused.
    constexpr size_t maxTableBytes = size_t(16) << 20;
    std::vector<uint8_t> bytes;
    if (!files::readRegularFile(path, maxTableBytes, bytes)) {
        errors << path << ": cannot read the device table; no simulated device attached\n";
        return {};
    }
    const std::string text(bytes.begin(), bytes.end());
    const size_t slash = path.rfind('/');
    // Example: "/data/t.ini" gives "/data", "/t.ini" gives "/" (a slash at 0 keeps the root), and
    // "t.ini" gives ".".
    const std::string baseDir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    return parseDeviceTable(text, path, baseDir, errors);
}

}  // namespace zel::dev
