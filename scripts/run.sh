#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the shipped simulated devices:
# the desktop program ZelDesk when a display is available, else a headless capture; with
# --bridge first, the web bridge zel-camera-host (further arguments go to it).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
export ZEL_DEVICES="${ZEL_DEVICES:-$PWD/share/demo-devices.ini}"
root=$PWD

# --bridge: the web bridge instead, for browsers on this machine (demo page on its port).
if [ "${1:-}" = "--bridge" ]; then
  shift
  echo "run: demo page at http://127.0.0.1:17345/ (unless the settings file names another port); Ctrl+C ends the bridge"
  exec build/bin/zel-camera-host "$@"
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  # ZelDesk keeps SaveImage.ini and its Photos folder in its working folder.
  mkdir -p out/desk
  cd out/desk
  exec "$root/build/bin/ZelDesk" "$@"
fi

# The device list first, then pages from the simulated raw camera into out/pages (those of
# an earlier run replaced).
build/bin/zelcam list
mkdir -p out/pages
exec build/bin/zelcam still --out out/pages/page.jpg --count 3 --page 96,92,1440,1960 --force "$@"
