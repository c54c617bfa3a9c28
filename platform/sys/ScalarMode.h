#pragma once
// Whether the plain scalar references must be used instead of the fast paths (environment
// setting ZEL_SCALAR=1), read once per process.
namespace zel {

bool scalarForced();

}  // namespace zel
