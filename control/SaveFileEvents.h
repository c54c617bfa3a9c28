#pragma once
// The receiver of stored pages: the control fires one Zel_SaveFile event per page to the
// page's sinks. The capture dialog and the delivery code know only this interface, so they
// can be tested without COM.

#include <cstdint>
#include <span>
#include <string>

namespace zel::control {

class SaveFileEvents {
public:
    virtual ~SaveFileEvents() = default;
    // count, fullName and fileName are 8-bit strings in the system code page; fileContent
    // is the file's bytes, which the event carries as Base64 text (Base64Encoder.h). The
    // control encodes them straight into the BSTR it hands the sinks (the text is never
    // built twice) and frees the strings after the sinks return. Throws std::bad_alloc when
    // the strings do not fit in memory.
    virtual void FireZel_SaveFile(const std::string &count, const std::string &fullName, const std::string &fileName,
                                  std::span<const uint8_t> fileContent) = 0;
};

}  // namespace zel::control
