#pragma once
// GUIDs in their registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": the first three
// groups are Data1..Data3 as numbers, the last two the bytes of Data4 in order.
#include <optional>
#include <string>
#include <string_view>

#include "zel/com.h"
#include "zel/export.h"

namespace zel::com {

ZEL_PLATFORM_API std::optional<GUID> guidFromText(std::string_view text);  // braces optional, any case
ZEL_PLATFORM_API std::string guidToText(const GUID &guid);                 // upper case, with braces

}  // namespace zel::com
