#!/usr/bin/env bash
# Builds everything and starts the client. Offline demo by default; a local game
# server with a demo account is started beside it when the server is built, so the
# login page can go online at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/build.sh" "$build"

server_pid=""
if [ -x "$build/server/korvella-server" ]; then
  data=$build/server-data
  if [ ! -f "$data/ca.pem" ]; then
    "$build/server/korvella-server" init --dir "$data"
    "$build/server/korvella-server" add-account --dir "$data" demo demo1234 1000.00
  fi
  "$build/server/korvella-server" run --dir "$data" &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
  echo "Local game server started. Log in as: demo / demo1234 (balance 1000.00)"
fi

# The full client carries its resource archive; until that is built, the bare program
# (same start-up, no archive) stands in.
client=$build/korvella
[ -x "$client" ] || client=$build/app/korvella-bare
"$client" "$@"
