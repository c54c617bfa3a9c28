#!/usr/bin/env bash
# Installs every Debian and npm package the project needs, on a fresh Debian 12 machine.
# Idempotent: packages already present are left alone. Fails loudly on any error.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  # toolchain and test frameworks
  g++ cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the fuzz targets: clang with libFuzzer
  clang libclang-rt-14-dev
  # libraries the deliverables link
  libjpeg62-turbo-dev libtinyxml-dev
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-image-formats-plugins
  libv4l-dev libudev-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libcanberra-dev
  fonts-wqy-microhei
  # the PDF's text layer: the text recogniser and its simplified Chinese and English data
  libtesseract-dev tesseract-ocr-chi-sim tesseract-ocr-eng
  # a virtual display for the desktop program's screenshot
  xvfb xauth
  # test and benchmark tools: ffprobe, djpeg/cjpeg, the browser; OpenCV, libyuv and OpenSSL as benchmark peers
  ffmpeg libjpeg-turbo-progs chromium libopencv-imgproc-dev libyuv-dev libssl-dev
  nodejs npm
  # reading back the PDF documents: pdfimages, pdfinfo, pdftotext, pdftoppm
  poppler-utils
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: run as root or install sudo" >&2; exit 1; }
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from outside Debian's packages; accept any working node/npm.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do
    case "$p" in nodejs|npm) ;; *) filtered+=("$p") ;; esac
  done
  missing=("${filtered[@]}")
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "setup: Debian packages present"
fi

# Browser-test driver, installed into the project (no browser download: Debian's chromium is used).
if [ ! -d "$here/web/node_modules/playwright-core" ]; then
  (cd "$here/web" && npm install --no-audit --no-fund)
fi
echo "setup: done"
