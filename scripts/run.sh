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
  # The demo account's name, password and the port are settings; the password goes to the
  # server through the environment, never on a command line. The server listens on loopback only,
  # on a port an ordinary user may open (ports below 1024 need root); the client is pointed at it.
  data=$build/server-data
  demo_name=${KORVELLA_DEMO_NAME:-demo}
  demo_password=${KORVELLA_DEMO_PASSWORD:-demo1234}
  port=${KORVELLA_SERVER_PORT:-10050}
  web_port=${KORVELLA_WEB_PORT:-10443}
  if [ ! -f "$data/ca.pem" ]; then
    "$build/server/korvella-server" init --dir "$data"
    KORVELLA_DEMO_PASSWORD=$demo_password "$build/server/korvella-server" add-account --dir "$data" \
      --password-env KORVELLA_DEMO_PASSWORD "$demo_name" 1000.00
  fi
  "$build/server/korvella-server" run --dir "$data" --port "$port" --web-port "$web_port" --bind 127.0.0.1 &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
  sleep 0.5
  if kill -0 "$server_pid" 2>/dev/null; then
    echo "Local game server on localhost:$port (trust $data/ca.pem)."
    echo "Log in as: $demo_name / $demo_password (balance 1000.00 when first created)"
    echo "Casino web site on https://localhost:$web_port/ (news, rules, registration, cashier)."
  else
    echo "The local game server did not start on port $port; the client runs offline." >&2
    server_pid=""
  fi
fi

# The full client carries its resource archive; until that is built, the bare program
# (same start-up, no archive) stands in.
client=$build/korvella
[ -x "$client" ] || client=$build/app/korvella-bare
if [ -n "$server_pid" ]; then
  "$client" --server-port="$port" --web-host="localhost:$web_port" "$@"
else
  "$client" "$@"
fi
