#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent and non-interactive: packages already present are skipped, so a
# second run costs a dpkg query and nothing else.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git ca-certificates clang libclang-rt-14-dev clang-format
  # window, input, sound
  libsdl2-dev libsdl2-mixer-dev libgl-dev libegl-dev libgles-dev mesa-utils libgl1-mesa-dri libegl-mesa0
  # 3D models
  libassimp-dev
  # pictures and fonts
  libjpeg62-turbo-dev libturbojpeg0-dev libpng-dev libfreetype-dev libcairo2-dev fonts-liberation2
  # archive, network, storage, secrets
  libbz2-dev libssl-dev libcurl4-openssl-dev libsqlite3-dev libsodium-dev libasio-dev libsecret-1-dev
  # update packages: patches between builds
  libzstd-dev
  # Unicode normalisation of account names on the server
  libicu-dev
  # the server's shared store: PostgreSQL's client library, and the server for tests and local clusters
  libpq-dev postgresql-15
  # the game server's memory allocator
  libmimalloc-dev
  # the casino's web site on the server (HTTPS), and the web page views of the client
  libcpp-httplib-dev libwebkit2gtk-4.1-dev libgtk-3-dev libx11-dev
  # sounds and voices for the asset generator
  espeak-ng libespeak-ng-dev libvorbis-dev libogg-dev sox
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth dbus gnome-keyring python3
  # the updater's tests serve packages from a real FTP server on loopback
  vsftpd
  # X core fonts: SDL's message boxes on X11 (and under Xvfb, for screenshots of them) draw with them
  xfonts-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
