#!/usr/bin/env bash
# Starts a throw-away PostgreSQL server on loopback for the backend tests and prints the
# connection string to use as VAEL_TEST_PG. Usage: pg-test-server.sh start|stop [DIR]
# The first free port from VAEL_PG_PORT (default 54329) on is taken.
set -euo pipefail
cmd=${1:-start}
dir=${2:-/tmp/vael-pg}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
run() { if [ "$(id -u)" -eq 0 ]; then su postgres -s /bin/bash -c "$*"; else bash -c "$*"; fi; }
case "$cmd" in
  start)
    if [ ! -f "$dir/PG_VERSION" ]; then
      mkdir -p "$dir"; [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
      run "$bin/initdb -D $dir -U postgres -A trust -E UTF8 --locale=C.UTF-8" >/dev/null
    fi
    if run "$bin/pg_ctl -D $dir status" >/dev/null 2>&1; then
      port=$(sed -n 4p "$dir/postmaster.pid")   # the running server's port
    else
      port=${VAEL_PG_PORT:-54329}
      started=""
      for _ in $(seq 1 20); do
        if run "$bin/pg_ctl -D $dir -l $dir/server.log -w -o \"-p $port -k /tmp -c listen_addresses=127.0.0.1\" start" >/dev/null 2>&1; then
          started=1; break
        fi
        port=$((port + 1))
      done
      [ -n "$started" ] || { echo "could not start PostgreSQL (see $dir/server.log)" >&2; exit 1; }
    fi
    echo "postgresql://postgres@127.0.0.1:$port/postgres"
    ;;
  stop)
    run "$bin/pg_ctl -D $dir -m fast stop" >/dev/null 2>&1 || true
    ;;
esac
