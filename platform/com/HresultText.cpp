/*
 * Prints the HRESULT's bits as eight upper-case hex digits after 0x.
 */
#include "platform/com/HresultText.h"

#include <cstdio>

namespace zel::com {

std::string hresultText(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(hr));
    return text;
}

}  // namespace zel::com
