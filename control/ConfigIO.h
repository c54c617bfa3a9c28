#pragma once
// The five camera settings of the raw-sensor model kept between sessions in a small XML
// file, "d:\zel_config.xml". Exported by the control module for other programs, so the
// class keeps plain data and no virtual functions.
//
// The file holds two lines, each ended by CR LF:
//   <?xml version="1.0" encoding="utf-8" standalone="yes" ?>
//   <CameraInfo Contrast="16" Exposure="5" RGain="32" GGain="40" BGain="36" />
// Reading accepts any well-formed document whose first top-level element named
// "CameraInfo" carries the attributes, in any order, among others. Each value is read with
// the atoi rules (leading white space, an optional sign, the decimal digits up to the first
// other character, 0 without digits, the int range at most); an attribute that is missing
// leaves its field as it was, so a partial file changes only what it names.
#include <cstdint>

class ConfigIO {
public:
    ConfigIO();
    ~ConfigIO();
    ConfigIO(const ConfigIO &other);
    ConfigIO &operator=(const ConfigIO &other);

    unsigned GetContrast() const;
    void SetContrast(unsigned value);
    unsigned GetExposure() const;
    void SetExposure(unsigned value);
    unsigned GetRGain() const;
    void SetRGain(unsigned value);
    unsigned GetGGain() const;
    void SetGGain(unsigned value);
    unsigned GetBGain() const;
    void SetBGain(unsigned value);

    // path: a Windows-form path ("d:\zel_config.xml") or a host path. False when the file
    // cannot be read or parsed (fields unchanged) or holds no "CameraInfo" element (then
    // "load CameraInfo error!" goes to standard output). Only a regular file of at most
    // 64 KiB whose elements nest at most 64 deep is read: anything else in its place (a
    // FIFO, a folder, a huge or pathological file) reads as a broken file, without waiting.
    bool LoadConfig(const char *path);
    // Writes the two lines to a temporary file beside path (created exclusively, never
    // through an existing name or link) and renames it over path, so a failed save leaves
    // the previous file whole. False when the file cannot be written.
    bool SaveConfig(const char *path) const;

private:
    uint32_t contrast_;
    uint32_t exposure_;
    uint32_t rGain_;
    uint32_t gGain_;
    uint32_t bGain_;
};
