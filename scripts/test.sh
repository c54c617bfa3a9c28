#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the non-GUI tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer, and the tests of the platform layer and
# the two camera libraries (label "library") under ThreadSanitizer (ZEL_TEST_SANITIZERS=0
# skips both sanitizer passes); then the fuzz targets for a short time each on their saved
# corpus (ZEL_TEST_FUZZ=0 skips). The comparisons of whole frames with the fast paths run in
# the optimised default build only (they would take minutes unoptimised).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh
cmake --preset default
cmake --build --preset default
ctest --preset default

if [ "${ZEL_TEST_SANITIZERS:-1}" != 0 ]; then
  cmake --preset asan
  cmake --build --preset asan
  ctest --preset asan

  cmake --preset tsan
  cmake --build --preset tsan --target camlib_tests capture_tests platform_tests
  ctest --preset tsan -L library
fi

if [ "${ZEL_TEST_FUZZ:-1}" != 0 ]; then
  cmake --preset fuzz
  cmake --build --preset fuzz
  ctest --preset fuzz
fi
