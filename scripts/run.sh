#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the shipped simulated devices:
# the desktop program ZelDesk when a display is available, else a headless capture.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
export ZEL_DEVICES="${ZEL_DEVICES:-$PWD/share/demo-devices.ini}"
root=$PWD

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  # ZelDesk keeps SaveImage.ini and its Photos folder in its working folder.
  mkdir -p out/desk
  cd out/desk
  exec "$root/build/bin/ZelDesk" "$@"
fi

# The device list first, then pages from the simulated raw camera into out/pages.
build/bin/zelcam list
mkdir -p out/pages
exec build/bin/zelcam still --out out/pages/page.jpg --count 3 --page 96,92,1440,1960 "$@"
