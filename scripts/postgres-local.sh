#!/usr/bin/env bash
# A local PostgreSQL cluster and game servers on it, for operators trying several server processes on one
# machine. No system service is involved: the cluster lives in a folder of your choosing and listens only
# on a Unix socket inside it (no TCP port); the servers listen on loopback.
#
# Usage:
#   scripts/postgres-local.sh start DIR          creates (first time) and starts the cluster in DIR/cluster,
#                                                the database "korvella" and the server data folder DIR/data
#                                                with store=postgresql://... and a demo account
#   scripts/postgres-local.sh serve DIR [PORT..] runs one korvella-server per port (default 10050 10051) on
#                                                DIR/data in the foreground; Ctrl-C stops them all
#   scripts/postgres-local.sh stop DIR           stops the cluster
#   scripts/postgres-local.sh address DIR        prints the store address of the cluster
#
# Environment: BUILD_DIR (default build), KORVELLA_DEMO_NAME / KORVELLA_DEMO_PASSWORD (demo / demo1234),
# PG_BIN (the folder of initdb and pg_ctl; default Debian's /usr/lib/postgresql/15/bin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
server=$build/server/korvella-server
pg_bin=${PG_BIN:-/usr/lib/postgresql/15/bin}

usage() {
  sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
  exit "${1:-2}"
}
[ $# -ge 1 ] || usage
case "$1" in -h|--help|help) usage 0 ;; esac
[ $# -ge 2 ] || usage
command=$1
dir=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
cluster=$dir/cluster
data=$dir/data
# PostgreSQL refuses to run as root: then the cluster belongs to the postgres user.
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
fi
address="postgresql:///korvella?host=$dir&user=korvella"

start() {
  [ -x "$pg_bin/initdb" ] || { echo "no initdb in $pg_bin (install postgresql-15 or set PG_BIN)" >&2; exit 1; }
  [ -x "$server" ] || { echo "no $server; build first (scripts/build.sh)" >&2; exit 1; }
  if [ ! -f "$cluster/PG_VERSION" ]; then
    [ ${#as_owner[@]} -eq 0 ] || chown postgres: "$dir"
    # Local connections from this machine's users only (peer would need the names to match; the
    # socket's folder is closed to others instead).
    "${as_owner[@]}" "$pg_bin/initdb" -D "$cluster" -U korvella -A trust -E UTF8 --no-locale >/dev/null
    chmod 0711 "$dir"
    {
      echo "listen_addresses = ''"
      echo "unix_socket_directories = '$dir'"
      echo "unix_socket_permissions = 0700"
    } >>"$cluster/postgresql.conf"
  fi
  "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$cluster" -l "$dir/cluster.log" -w -t 60 start >/dev/null
  if ! "${as_owner[@]}" psql -h "$dir" -U korvella -d postgres -tAc \
      "SELECT 1 FROM pg_database WHERE datname = 'korvella'" | grep -q 1; then
    "${as_owner[@]}" psql -h "$dir" -U korvella -d postgres -qc "CREATE DATABASE korvella"
  fi
  if [ ! -f "$data/ca.pem" ]; then
    "$server" init --dir "$data" --store "$address"
    KORVELLA_DEMO_PASSWORD=${KORVELLA_DEMO_PASSWORD:-demo1234} "$server" add-account --dir "$data" \
      --password-env KORVELLA_DEMO_PASSWORD "${KORVELLA_DEMO_NAME:-demo}" 1000.00
  fi
  echo "PostgreSQL runs in $cluster (socket in $dir); store address: $address"
  echo "Start the servers with: $0 serve $dir"
}

serve() {
  [ -f "$data/server.conf" ] || { echo "run: $0 start $dir first" >&2; exit 1; }
  local ports=("$@")
  [ ${#ports[@]} -gt 0 ] || ports=(10050 10051)
  local pids=()
  trap 'kill "${pids[@]}" 2>/dev/null || true; wait' INT TERM EXIT
  for port in "${ports[@]}"; do
    "$server" run --dir "$data" --port "$port" --bind 127.0.0.1 &
    pids+=($!)
  done
  echo "Servers on localhost:${ports[*]} (clients trust $data/ca.pem); Ctrl-C stops them."
  wait
}

case "$command" in
  start) start ;;
  serve) serve "$@" ;;
  stop) "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$cluster" -w -t 60 stop ;;
  address) echo "$address" ;;
  *) usage ;;
esac
