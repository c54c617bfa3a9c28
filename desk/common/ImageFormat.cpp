/*
 * Maps a path to a decoder code by testing its ending against a fixed table in order, the first
 * matching row winning; rows for the desktop table only are skipped for the control table.
 */
#include "desk/common/ImageFormat.h"

#include <cctype>

namespace zel::desk {

namespace {

bool endsWith(std::string_view path, std::string_view extension) {
    // A path shorter than the extension cannot match, and substr below needs the length.
    if (path.size() < extension.size()) return false;
    const std::string_view tail = path.substr(path.size() - extension.size());
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != extension[i]) return false;
    return true;
}

}  // namespace

int imageFormatCode(std::string_view path, ImageFormatTable table) {
    // In the order of the table, but "wbmp" before "bmp", whose last three characters it
    // shares; "mng"/"jng" come right after "png" in the desktop table.
    struct Entry {
        std::string_view extension;
        int code;
        bool desktopOnly;
    };
    static constexpr Entry entries[] = {
        {"wbmp", kFormatWbmp, false}, {"bmp", kFormatBmp, false},   {"gif", kFormatGif, false},
        {"jpg", kFormatJpeg, false},  {"jpeg", kFormatJpeg, false}, {"png", kFormatPng, false},
        {"mng", kFormatMng, true},    {"jng", kFormatMng, true},    {"ico", kFormatIco, false},
        {"tif", kFormatTiff, false},  {"tiff", kFormatTiff, false}, {"tga", kFormatTga, false},
        {"pcx", kFormatPcx, false},   {"wmf", kFormatWmf, false},   {"emf", kFormatWmf, false},
        {"j2k", kFormatJp2, false},   {"jp2", kFormatJp2, false},   {"j2c", kFormatJpc, false},
        {"jpc", kFormatJpc, false},   {"pgx", kFormatPgx, false},   {"pnm", kFormatPnm, false},
        {"pgm", kFormatPnm, false},   {"ppm", kFormatPnm, false},   {"ras", kFormatRas, false},
    };
    for (const Entry &e : entries) {
        // "clip.mng" gives kFormatMng with the desktop table, and kFormatNone with the control
        // table, since no other row matches.
        if (e.desktopOnly && table != ImageFormatTable::Desktop) continue;
        if (endsWith(path, e.extension)) return e.code;
    }
    return kFormatNone;
}

}  // namespace zel::desk
