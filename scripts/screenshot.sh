#!/usr/bin/env bash
# Shows what the operator sees: starts ZelDesk under a virtual display (Xvfb) on the
# simulated UVC camera, captures two pages (a JPEG, then a BMP) through the scripted
# operator, and writes a PNG of the window. Usage: scripts/screenshot.sh [OUT.png]
# (default out/zeldesk.png). The pages land in out/screenshot/Photos.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
shot=$(realpath -m "${1:-out/zeldesk.png}")

bash scripts/setup.sh >/dev/null
cmake --preset default >/dev/null
cmake --build --preset default --target ZelDesk >/dev/null

work=$root/out/screenshot
mkdir -p "$work" "$(dirname "$shot")"
steps=$(mktemp)
trap 'rm -f "$steps"' EXIT
cat >"$steps" <<STEPS
wait-for 208 enabled
wait 2500
click 208
select 216 1
wait 1100
click 208
wait 1500
shot $shot
close
STEPS

cd "$work"
ZEL_DEVICES="$root/share/demo-devices.ini" ZEL_UDEV=0 ZEL_OPERATOR="$steps" \
  xvfb-run -a -s "-screen 0 1280x800x24" "$root/build/bin/ZelDesk"
echo "screenshot: $shot"
