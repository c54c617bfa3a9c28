#pragma once
// Control codes of the raw-sensor camera's driver (buffered, device type 0x22, read and
// write access) and the sizes of their buffers.
#include <cstdint>

namespace zel::dev::rawcam {

constexpr uint32_t startStreaming = 0x22E000;  // no input, no output
constexpr uint32_t stopStreaming = 0x22E004;   // no input, no output
constexpr uint32_t setCapInfo = 0x22E008;      // input: CapInfo, 36 bytes
constexpr uint32_t getCapInfo = 0x22E00C;      // output: CapInfo, 36 bytes
constexpr uint32_t setOutputPort = 0x22E010;   // input: 1 byte
constexpr uint32_t getInputPort = 0x22E014;    // output: 1 byte; bit 0 is the button, 0 while pressed
constexpr uint32_t readSerial = 0x22E018;      // output: 16 bytes
constexpr uint32_t writeSerial = 0x22E01C;     // input: 16 bytes

constexpr uint32_t serialBytes = 16;

}  // namespace zel::dev::rawcam
