#!/usr/bin/env bash
# Builds everything and runs every test headless: no display, no audio device, a
# private D-Bus session with an unlocked keyring, and a throw-away home folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/build.sh" "$build"

sandbox=$(mktemp -d /tmp/korvella-test.XXXXXX)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,data,cache,config,runtime}
chmod 700 "$sandbox/runtime"
export HOME=$sandbox/home XDG_DATA_HOME=$sandbox/data XDG_CACHE_HOME=$sandbox/cache
export XDG_CONFIG_HOME=$sandbox/config XDG_RUNTIME_DIR=$sandbox/runtime
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY

# The options of the `test` preset (CMakePresets.json), given by hand because a preset's build
# folder is fixed and BUILD_DIR may name another.
cd "$build"
dbus-run-session -- sh -c '
  printf korvella | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  ctest --output-on-failure --timeout 600 -j "$(nproc)"
'
