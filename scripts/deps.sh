#!/usr/bin/env bash
# Installs the Debian 12 packages that a job needs, only those missing, with apt (through sudo
# unless run as root; where there is no sudo, as on a Debian installed with a root password, it
# names the missing packages and the `su -` command that installs them, and fails):
#   run   building Zerith and ZerithWidget and running them (scripts/run.sh, scripts/mcp.sh),
#         with the tools the desktop set-up of docs/building.md uses;
#   test  what the tests need besides (scripts/test.sh asks for both).
# Without apt it installs nothing: it looks for what each package gives (a program on the PATH,
# a pkg-config module, a file), names the packages whose part is missing, and fails if any is.
#   deps.sh [run] [test]       (no job: both)
set -euo pipefail
jobs=("$@")
((${#jobs[@]})) || jobs=(run test)
for job in "${jobs[@]}"; do
  case $job in
    run | test) ;;
    *) echo "usage: scripts/deps.sh [run] [test]" >&2; exit 2 ;;
  esac
done

# job, package, and what shows the package is there where apt is not: program:NAME (on the PATH),
# module:NAME (pkg-config) or file:PATTERN[,PATTERN]... (shell patterns, any one matching).
table=(
  'run g++ program:g++'
  'run cmake program:cmake'
  'run ninja-build program:ninja'
  'run pkg-config program:pkg-config'
  'run nlohmann-json3-dev module:nlohmann_json'
  'run libicu-dev module:icu-uc module:icu-i18n'
  'run libssl-dev module:openssl'
  'run libfmt-dev module:fmt'
  'run libspdlog-dev module:spdlog'
  'run qt6-base-dev module:Qt6Widgets module:Qt6DBus module:Qt6Network'
  'run libical-dev module:libical'
  # The calendar reader reads the desktop's calendar store.
  'run libecal2.0-dev module:libecal-2.0'
  # The window in front on an X11 display; the shell asks the X server whether an XEmbed tray runs.
  'run libxcb1-dev module:xcb'
  'run fonts-inter file:/usr/share/fonts/opentype/inter/Inter-Medium.otf'
  'run fonts-quicksand file:/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf'
  'run fonts-material-design-icons-iconfont file:/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf'
  'run fonts-dejavu-core file:/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf'
  # The ambient movies (committed, made by scripts/make-movies.sh) play through GStreamer: its
  # base plugins read Ogg Theora (without them the player crashes).
  'run qt6-multimedia-dev module:Qt6Multimedia'
  'run gstreamer1.0-plugins-base file:/usr/lib/*/gstreamer-1.0/libgsttheora.so,/usr/lib*/gstreamer-1.0/libgsttheora.so'
  # docs/building.md installs the desktop entry with desktop-file-install and makes it the links'
  # handler with xdg-mime; the report for support opens the mail program with xdg-email.
  'run desktop-file-utils program:desktop-file-install'
  'run xdg-utils program:xdg-mime program:xdg-email'
  # Phones and tablets: usbmuxd and libimobiledevice, opened at run time by file name (the
  # tests run the real library against a stand-in usbmuxd).
  'run usbmuxd file:/usr/sbin/usbmuxd'
  'run libimobiledevice6 file:/usr/lib/*/libimobiledevice-1.0.so.6,/usr/lib*/libimobiledevice-1.0.so.6'
  'run libplist3 file:/usr/lib/*/libplist-2.0.so.3,/usr/lib*/libplist-2.0.so.3'
  'test libimobiledevice6 file:/usr/lib/*/libimobiledevice-1.0.so.6,/usr/lib*/libimobiledevice-1.0.so.6'
  'test libplist3 file:/usr/lib/*/libplist-2.0.so.3,/usr/lib*/libplist-2.0.so.3'
  'test libgtest-dev module:gtest'
  'test libgmock-dev module:gmock'
  'test libbenchmark-dev module:benchmark'
  # The D-Bus tests start a private session bus.
  'test dbus-daemon program:dbus-daemon'
  # The calendar store's tests run a real evolution-data-server on a private bus.
  'test evolution-data-server file:/usr/libexec/evolution-source-registry,/usr/libexec/evolution-data-server/evolution-source-registry'
  # The gallery, the tray and the notch are also tested under a private X server; the desktop
  # entry is checked with desktop-file-validate, the shell's smoke test reads window sizes with
  # xwininfo.
  'test xvfb program:Xvfb'
  'test xauth program:xauth'
  'test x11-utils program:xwininfo'
  # The health report's PDF is checked with pdfinfo, pdftotext, pdffonts and pdftoppm.
  'test poppler-utils program:pdfinfo program:pdftotext'
  # The MCP client test runs the official TypeScript SDK.
  'test nodejs program:node'
  'test npm program:npm'
)

# True when what CHECK names is there.
present() {
  local kind=${1%%:*} name=${1#*:} pattern match patterns
  case $kind in
    program) command -v "$name" >/dev/null ;;
    module) command -v pkg-config >/dev/null && pkg-config --exists "$name" ;;
    file)
      IFS=, read -ra patterns <<<"$name"
      for pattern in "${patterns[@]}"; do
        for match in $pattern; do [ -e "$match" ] && return 0; done
      done
      return 1
      ;;
  esac
}

apt=
command -v apt-get >/dev/null && command -v dpkg-query >/dev/null && apt=yes
node_there=
command -v node >/dev/null && node_there=yes
missing=()
for row in "${table[@]}"; do
  read -r job package checks <<<"$row"
  [[ " ${jobs[*]} " == *" $job "* ]] || continue
  [[ " ${missing[*]} " == *" $package "* ]] && continue
  if [ -n "$apt" ]; then
    # Node and npm come from apt only where no Node is there already.
    [[ ($package == nodejs || $package == npm) && -n $node_there ]] && continue
    [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) == *"install ok installed"* ]] || missing+=("$package")
  else
    lacking=()
    for check in $checks; do present "$check" || lacking+=("${check#*:}"); done
    ((${#lacking[@]} == 0)) || missing+=("$package (${lacking[*]//,/ or })")
  fi
done
((${#missing[@]})) || exit 0
if [ -z "$apt" ]; then
  job="run Zerith's tests"
  if [[ " ${jobs[*]} " == *" run "* ]]; then
    job="build and run Zerith"
    [[ " ${jobs[*]} " == *" test "* ]] && job="build, run and test Zerith"
  fi
  echo "Without apt nothing was installed, and these are missing to $job: install them (as Debian" \
    "names its packages, with what was looked for) and run this again." >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
sudo=
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    # Root's own login has /usr/sbin on its PATH and asks for root's password on the terminal.
    echo "These Debian packages are missing: ${missing[*]}. There is no sudo here: install them as" \
      "root (su - asks for root's password), then run this again:" >&2
    echo "  su - -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    exit 1
  fi
  sudo=sudo
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
