#pragma once
// Control codes of the raw-sensor camera's driver (buffered, read and write access).
#include <cstdint>

namespace zel::cam {

enum DriverRequest : uint32_t {
    kStartStreaming = 0x22E000,
    kStopStreaming = 0x22E004,
    kSetCapInfo = 0x22E008,     // in: 36-byte record
    kGetCapInfo = 0x22E00C,     // out: 36-byte record
    kSetOutputPort = 0x22E010,  // in: 1 byte
    kGetInputPort = 0x22E014,   // out: 1 byte; bit 0 is the camera button, 0 while pressed
    kReadSerial = 0x22E018,     // out: 16 bytes
    kWriteSerial = 0x22E01C,    // in: 16 bytes
};

}  // namespace zel::cam
