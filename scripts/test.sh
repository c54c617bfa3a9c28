#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the non-GUI tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer. ZEL_TEST_SANITIZERS=0 skips that pass.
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
