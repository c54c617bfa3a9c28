#include "control/ConfigIO.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <tinyxml.h>

#include "platform/files/AtomicFile.h"
#include "platform/files/FileSystem.h"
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

// The file holds two short lines; anything far larger is not one of ours, and reading it
// whole would only cost memory.
constexpr size_t kMaxFileBytes = 64 * 1024;

// NULs after the text, more than the longest UTF-8 sequence (see LoadConfig).
constexpr size_t kEndPadding = 8;

// The element nesting the reader accepts. The parser descends once per level, so a file
// of nothing but opening tags would otherwise exhaust the stack; the file itself has one.
constexpr int kMaxDepth = 64;

// How deep the elements of text nest, as far as the parser would descend: "<" and a name
// start opens one, "</" and a tag's own "/>" close one. Quoted attribute values, comments,
// CDATA sections, declarations and other "<!" or "<?" markup open nothing.
int nestingDepth(std::string_view text) {
    auto skipPast = [&](size_t from, std::string_view end) {
        const size_t at = text.find(end, from);
        return at == std::string_view::npos ? text.size() : at + end.size();
    };
    int depth = 0, deepest = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
        } else if (text.substr(i, 4) == "<!--") {
            i = skipPast(i + 4, "-->");
        } else if (text.substr(i, 9) == "<![CDATA[") {
            i = skipPast(i + 9, "]]>");
        } else if (text.substr(i, 2) == "<?") {
            i = skipPast(i + 2, "?>");
        } else if (text.substr(i, 2) == "</") {
            --depth;
            i = skipPast(i + 2, ">");
        } else if (text.substr(i, 2) == "<!") {
            i = skipPast(i + 2, ">");
        } else {
            // An element's tag up to its '>' outside quotes; "/>" closes it at once.
            deepest = std::max(deepest, ++depth);
            char quote = 0;
            for (++i; i < text.size(); ++i) {
                const char c = text[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    if (text[i - 1] == '/') --depth;
                    ++i;
                    break;
                }
            }
        }
    }
    return deepest;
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
    // Only a regular file is read (a FIFO or a device in its place would wait for a
    // writer), and only one of a size the file can have.
    std::vector<uint8_t> bytes;
    if (!zel::files::readRegularFile(mapped.host, kMaxFileBytes, bytes)) return false;
    // Line ends become '\n' before parsing, as the document's own file loading does.
    std::string text;
    text.reserve(bytes.size() + kEndPadding);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            text += char(bytes[i]);
        }
    }
    if (nestingDepth(text) > kMaxDepth) return false;
    // The parser steps over a whole UTF-8 sequence at a lead byte even when the text ends
    // inside it, and then reads on: the text ends in enough NULs that it finds one.
    text.append(kEndPadding, '\0');
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error()) return false;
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
    return bool(
        zel::files::replaceHostFile(mapped.host, {reinterpret_cast<const uint8_t *>(text.data()), text.size()}));
}
