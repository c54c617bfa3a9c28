#include "control/ConfigIO.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include <tinyxml.h>

#include "platform/files/PathMapper.h"

namespace {

const char *const kElement = "CameraInfo";
const char *const kContrast = "Contrast";
const char *const kExposure = "Exposure";
const char *const kRGain = "RGain";
const char *const kGGain = "GGain";
const char *const kBGain = "BGain";

// atoi as the file's writers and readers have always treated it; out-of-range values stop
// at the int limits instead of being undefined.
int atoiRule(const char *text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

void readAttribute(const TiXmlElement &element, const char *name, uint32_t &field) {
    if (const char *text = element.Attribute(name)) field = static_cast<uint32_t>(atoiRule(text));
}

void setAttribute(TiXmlElement &element, const char *name, uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    element.SetAttribute(name, text);
}

bool writeAll(int fd, const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file at hostPath with text: a new file beside it, flushed to disk, then
// renamed over the old one.
bool replaceFile(const std::string &hostPath, const std::string &text) {
    const std::string temporary = hostPath + "." + std::to_string(getpid()) + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temporary.c_str(), hostPath.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

}  // namespace

ConfigIO::ConfigIO() : contrast_(20), exposure_(2800), rGain_(32), gGain_(32), bGain_(32) {}

ConfigIO::~ConfigIO() = default;

ConfigIO::ConfigIO(const ConfigIO &other) = default;

ConfigIO &ConfigIO::operator=(const ConfigIO &other) = default;

unsigned ConfigIO::GetContrast() const { return contrast_; }
void ConfigIO::SetContrast(unsigned value) { contrast_ = value; }
unsigned ConfigIO::GetExposure() const { return exposure_; }
void ConfigIO::SetExposure(unsigned value) { exposure_ = value; }
unsigned ConfigIO::GetRGain() const { return rGain_; }
void ConfigIO::SetRGain(unsigned value) { rGain_ = value; }
unsigned ConfigIO::GetGGain() const { return gGain_; }
void ConfigIO::SetGGain(unsigned value) { gGain_ = value; }
unsigned ConfigIO::GetBGain() const { return bGain_; }
void ConfigIO::SetBGain(unsigned value) { bGain_ = value; }

bool ConfigIO::LoadConfig(const char *path) {
    if (!path) return false;
    const zel::files::MappedPath mapped = zel::files::mapPath(path);
    if (!mapped.status) return false;
    TiXmlDocument document(mapped.host.c_str());
    if (!document.LoadFile()) return false;
    const TiXmlElement *element = document.FirstChildElement(kElement);
    if (!element) {
        std::fputs("load CameraInfo error!\n", stdout);
        std::fflush(stdout);
        return false;
    }
    readAttribute(*element, kContrast, contrast_);
    readAttribute(*element, kExposure, exposure_);
    readAttribute(*element, kRGain, rGain_);
    readAttribute(*element, kGGain, gGain_);
    readAttribute(*element, kBGain, bGain_);
    return true;
}

bool ConfigIO::SaveConfig(const char *path) const {
    if (!path) return false;
    const zel::files::MappedPath mapped = zel::files::mapPath(path);
    if (!mapped.status) return false;

    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "utf-8", "yes"));
    TiXmlElement element(kElement);
    setAttribute(element, kContrast, contrast_);
    setAttribute(element, kExposure, exposure_);
    setAttribute(element, kRGain, rGain_);
    setAttribute(element, kGGain, gGain_);
    setAttribute(element, kBGain, bGain_);
    document.InsertEndChild(element);

    // The file has always been written in text mode on its home system: CR LF line ends.
    // (The printer escapes line breaks inside values, so every '\n' here ends a line.)
    TiXmlPrinter printer;
    document.Accept(&printer);
    std::string text;
    for (const char c : std::string(printer.Str())) {
        if (c == '\n') text += '\r';
        text += c;
    }
    return replaceFile(mapped.host, text);
}
