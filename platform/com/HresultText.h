#pragma once
// An HRESULT as messages show it: "0x80004005".
#include <string>

#include "zel/com.h"
#include "zel/export.h"

namespace zel::com {

ZEL_PLATFORM_API std::string hresultText(HRESULT hr);

}  // namespace zel::com
