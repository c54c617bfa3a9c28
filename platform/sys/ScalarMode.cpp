/*
 * Reads ZEL_SCALAR once in a static initializer; only the exact value "1" forces the scalar
 * references.
 */
#include "platform/sys/ScalarMode.h"

#include <cstdlib>
#include <cstring>

namespace zel {

bool scalarForced() {
    static const bool forced = [] {
        const char *value = std::getenv("ZEL_SCALAR");
        return value && std::strcmp(value, "1") == 0;
    }();
    return forced;
}

}  // namespace zel
