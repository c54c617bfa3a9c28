#pragma once
// Interface class identifiers in their registry text form, compared without regard to case.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zel/export.h"

namespace zel::dev {

struct ZEL_PLATFORM_API Guid {
    std::array<uint8_t, 16> bytes{};  // in text order: the digits as written, left to right

    // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, any case).
    static std::optional<Guid> parse(std::string_view text);
    std::string toString() const;  // upper case, with braces
    friend bool operator==(const Guid &, const Guid &) = default;
};

// Interface classes the system enumerates.
namespace classes {
ZEL_PLATFORM_API const Guid &rawCamera();    // {00873FDF-61A8-11D1-AA5E-00C94FB1728B}, the older camera's driver
ZEL_PLATFORM_API const Guid &diskDrive();    // {53F56307-B6BF-11D0-94F2-00A0C91EFB8B}
ZEL_PLATFORM_API const Guid &cdromDrive();   // {53F56308-B6BF-11D0-94F2-00A0C91EFB8B}
ZEL_PLATFORM_API const Guid &usbDevice();    // {A5DCBF10-6530-11D2-901F-00C04FB951ED}
ZEL_PLATFORM_API const Guid &videoDevice();  // {6994AD05-93EF-11D0-A3CC-00A0C9223196}, video capture devices
}  // namespace classes

}  // namespace zel::dev
