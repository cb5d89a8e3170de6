#!/usr/bin/env bash
# Installs the Debian packages Glyphdeck needs, on Debian 12 (bookworm) or Debian 13 (trixie):
#
#   scripts/setup.sh          everything: building, running and every test (scripts/test.sh)
#   scripts/setup.sh --run    building and running the keypads only (scripts/start.sh); on a
#                             machine without a display also the headless demo's desktop
#
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

mode=all
case "${1:-}" in
  "") ;;
  --run) mode=run ;;
  *)
    echo "usage: $0 [--run]" >&2
    exit 2
    ;;
esac

release=""
if [ -r /etc/os-release ]; then
  # shellcheck disable=SC1091
  . /etc/os-release
  [ "${ID:-}" = debian ] && release=${VERSION_ID:-}
fi
case "$release" in
  12 | 13) ;;
  *)
    echo "setup: this is ${PRETTY_NAME:-a system without /etc/os-release}; setup knows Debian 12" \
      "and Debian 13 only. Install the packages listed in $0 by hand, under this system's names." >&2
    exit 1
    ;;
esac

# Building and running both programs (X11 and Wayland front ends, GNOME's GSettings shortcuts).
build=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-wayland libgl-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxtst-dev libxi-dev libxkbcommon-x11-dev
  libwayland-dev libwayland-bin libxkbcommon-dev plasma-wayland-protocols libglib2.0-dev
  librsvg2-bin fonts-dejavu-core
)
# Debian 13's Qt has layer-shell-qt: there the keypad is a layer surface that never takes the
# keyboard focus, on compositors that offer layer-shell.
[ "$release" = 13 ] && build+=(liblayershellqtinterface-dev)
# Debian 13 has libei: there the keys go through the libei keyboard that GNOME's remote desktop
# session hands out (ConnectToEIS), where it offers one.
[ "$release" = 13 ] && build+=(libei-dev)
# The headless demo's desktop (scripts/headless_demo.py): Xvfb, openbox, a tray, a text field.
demo=(xvfb openbox trayer xdotool x11-utils zenity python3)

# Everything the tests call, by release where the releases differ.
tests=(
  git libgtest-dev libgmock-dev clang clang-format procps file
  # Windows builds and their tests
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 wine64 googletest
  # more of the X desktop for the end-to-end tests and screenshots
  xclip x11-apps imagemagick python3-tk x11-xkb-utils x11-xserver-utils
  # a StatusNotifier tray: xfce4-panel (its settings live in xfconf) under xfwm4
  xfce4-panel xfwm4 xfconf
  # what screen readers see, read in the end-to-end tests (AT-SPI with Debian's python3)
  at-spi2-core gir1.2-atspi-2.0 python3-gi dbus-daemon dbus-bin
  # headless sway into a native GTK field, the Wayland clipboard read back, and the one-shot
  # typing tool the bench compares sway's bindings with
  sway gir1.2-gtk-3.0 wl-clipboard wtype
  # headless kwin_wayland, and the tool that rebuilds KDE's service cache (which makes KWin see
  # the .desktop entries that let a program use fake input)
  kwin-wayland
  # GNOME: the media-keys schemas, and headless mutter with XWayland, typing through its
  # RemoteDesktop interface (python3-dbus)
  gnome-settings-daemon-common xwayland python3-dbus mutter
  # real desktops for the end-to-end tests: clipboard managers, terminals, window managers
  diodon xterm xfce4-terminal lxterminal
  xfce4-settings i3-wm marco fluxbox kwin-x11
  # marco ends at once without MATE's mouse settings schema, which it does not depend on
  mate-settings-daemon-common
  # Cinnamon (about 150 packages)
  cinnamon
  stress-ng dbus-x11 python3-xlib
  # benchmarks
  python3-matplotlib
  # releases (scripts/package.sh) and their tests: the Debian package, the Windows zips and
  # installer, and the checks of .desktop entries and AppStream metainfo
  dpkg-dev nsis zip unzip desktop-file-utils appstream
  # the Debian package installed into bare roots of each release (scripts/bare-root.sh)
  mmdebstrap mount
)
case "$release" in
  # parcellite's history file shows what a clipboard manager kept; Debian 13 has its fork clipit
  # (Debian 12's clipit is a script that starts diodon instead).
  12) tests+=(libclang-rt-14-dev libkf5service-bin parcellite) ;;
  # KWin 6 on X11 wants Plasma's kglobalacceld beside it, which kwin-x11 only recommends. KWin 6
  # decorates windows only with a decoration plugin, Breeze in every Plasma session (through
  # plasma-desktop, which kwin-common only recommends); without one, Qt draws its own title bar
  # inside the keypad's window, where the tests' clicks land. grim reads back what sway and labwc
  # show (the keypad as a layer surface).
  13) tests+=(libclang-rt-19-dev libkf6service-bin clipit kglobalacceld labwc kwin-style-breeze
              grim) ;;
esac

packages=("${build[@]}")
if [ "$mode" = all ]; then
  packages+=("${demo[@]}" "${tests[@]}")
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  packages+=("${demo[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  # A download the network drops is tried again rather than failing the whole setup.
  $sudo apt-get -o Acquire::Retries=3 update -qq
  $sudo apt-get -o Acquire::Retries=3 install -y -qq --no-install-recommends "${missing[@]}" \
    >/dev/null
fi
