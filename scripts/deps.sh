#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need (only those missing).
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  nlohmann-json3-dev libicu-dev libssl-dev libfmt-dev libspdlog-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev dbus-daemon
  libical-dev
  # The window in front on an X11 display.
  libxcb1-dev
  fonts-inter fonts-quicksand fonts-material-design-icons-iconfont fonts-dejavu-core
  # The ambient movies (committed, made by scripts/make-movies.sh) play through GStreamer:
  # its base plugins read Ogg Theora (without them the player crashes).
  qt6-multimedia-dev gstreamer1.0-plugins-base
  # The gallery is also rendered under a private X server.
  xvfb xauth
  # The desktop entry is checked with desktop-file-validate; the shell's smoke test reads
  # window sizes with xwininfo.
  desktop-file-utils x11-utils
  # The shell asks the X server whether an XEmbed tray runs.
  libxcb1-dev
  # The health report's PDF is checked with pdfinfo, pdftotext, pdffonts and pdftoppm.
  poppler-utils
  # The README makes the desktop entry the links' handler with xdg-mime; the report for
  # support opens the mail program with xdg-email.
  xdg-utils
)
# The MCP client test runs the official TypeScript SDK: Node and npm, unless Node is there already.
command -v node >/dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
