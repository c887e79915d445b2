#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the desktop tests (X11 and Wayland)
# need.
# Only missing packages are fetched, so a second run costs a dpkg query.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  clang libclang-rt-14-dev libfuzzer-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libpcre2-dev libicu-dev
  libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev libxcb-damage0-dev libx11-dev
  procps xvfb xauth x11-utils xdotool xclip trayer openbox dbus-x11
  xdg-utils shared-mime-info desktop-file-utils libfile-mimeinfo-perl libglib2.0-bin
  fonts-ipafont-gothic imagemagick
  fcitx5 fcitx5-frontend-qt6 fcitx5-anthy
  dpkg-dev file lintian appstream
  kwin-wayland xdg-desktop-portal xdg-desktop-portal-kde qtwayland5 qt6-wayland wl-clipboard
  plasma-wayland-protocols libwayland-dev python3-dbus python3-gi
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
