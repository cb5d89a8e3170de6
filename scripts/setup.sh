#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Glyphdeck needs.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang clang-format libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxtst-dev libxi-dev libxkbcommon-x11-dev libicu-dev
  librsvg2-bin
  libgtest-dev libgmock-dev
  # Windows builds and their tests
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 wine64 googletest file
  # desktop for the end-to-end tests, screenshots and the headless demo
  xvfb openbox trayer xdotool zenity xclip x11-utils x11-apps imagemagick
  python3-tk x11-xkb-utils x11-xserver-utils
  fonts-dejavu-core procps
  # a StatusNotifier tray: xfce4-panel (its settings live in xfconf) under xfwm4
  xfce4-panel xfwm4 xfconf
  # what screen readers see, read in the end-to-end tests (AT-SPI with Debian's python3)
  at-spi2-core gir1.2-atspi-2.0 python3-gi dbus-daemon dbus-bin
  # the Wayland front end, and its end-to-end tests on headless sway into a native GTK field
  libwayland-dev libwayland-bin libxkbcommon-dev sway gir1.2-gtk-3.0 qt6-wayland
  # KWin: its fake-input protocol's XML, and headless kwin_wayland with kbuildsycoca5 (which
  # makes KWin see the .desktop entries that let a program use fake input)
  plasma-wayland-protocols kwin-wayland libkf5service-bin
  # GNOME: custom shortcuts through GSettings (GIO, the media-keys schemas), and the tests on
  # headless mutter with XWayland, typing through its RemoteDesktop interface (python3-dbus)
  libglib2.0-dev gnome-settings-daemon-common xwayland python3-dbus
  # real desktops for the end-to-end tests: clipboard managers, terminals, window managers
  parcellite diodon xterm xfce4-terminal lxterminal
  mutter xfwm4 xfce4-settings i3-wm marco fluxbox kwin-x11
  # marco ends at once without MATE's mouse settings schema, which it does not depend on
  mate-settings-daemon-common
  # Cinnamon 5.6 (about 150 packages, 72 MB to fetch, 193 MB installed)
  cinnamon
  stress-ng dbus-x11 python3-xlib
  # benchmarks
  python3-matplotlib
  # releases (scripts/package.sh) and their tests: the Debian package, the Windows zips and
  # installer, and the checks of .desktop entries and AppStream metainfo
  dpkg-dev nsis zip unzip desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
