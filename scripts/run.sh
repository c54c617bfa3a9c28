#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the shipped simulated devices.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
export ZEL_DEVICES="${ZEL_DEVICES:-$PWD/share/demo-devices.ini}"
# The device list first, then pages from the simulated raw camera into out/pages.
build/bin/zelcam list
mkdir -p out/pages
exec build/bin/zelcam still --out out/pages/page.jpg --count 3 --page 100,50,1900,1450 "$@"
