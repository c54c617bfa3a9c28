#pragma once
// Whether the plain scalar references must be used instead of the fast paths (environment
// setting ZEL_SCALAR=1), read once per process.
#include "zel/export.h"

namespace zel {

ZEL_PLATFORM_API bool scalarForced();

}  // namespace zel
