#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the non-GUI tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer (ZEL_TEST_SANITIZERS=0 skips that pass),
# and the fuzz targets for a short time each on their saved corpus (ZEL_TEST_FUZZ=0 skips).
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
fi

if [ "${ZEL_TEST_FUZZ:-1}" != 0 ]; then
  cmake --preset fuzz
  cmake --build --preset fuzz
  ctest --preset fuzz
fi
