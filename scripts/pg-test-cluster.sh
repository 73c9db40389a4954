#!/usr/bin/env bash
# A throwaway PostgreSQL server for the leaderboard service's tests and
# benchmarks, in a folder of its own and reachable only through a Unix socket
# there, so it never clashes with another server or port.
#   pg-test-cluster.sh start DIR [fast]   prints the connection URL
#   pg-test-cluster.sh stop DIR           stops it and removes DIR
# "fast" turns off the flushes to the disk (tests); without it the server
# keeps PostgreSQL's durable defaults (benchmarks). PG_TEST_OPTIONS adds
# server settings ("-c shared_buffers=2GB"). As root the server runs
# as the postgres user, since PostgreSQL refuses to run as root.
set -euo pipefail
cmd=${1:-}
dir=${2:-}
[ -n "$dir" ] || { echo "usage: $0 start|stop DIR [fast]" >&2; exit 2; }
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
run=()
if [ "$(id -u)" -eq 0 ]; then run=(runuser -u postgres --); fi

case $cmd in
  start)
    [ -n "$bin" ] && [ -x "$bin/initdb" ] || { echo "no PostgreSQL server is installed" >&2; exit 3; }
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    "${run[@]}" "$bin/initdb" -D "$dir/data" -A trust -U postgres --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    opts="-c listen_addresses='' -k $dir -c max_connections=300"
    [ "${3:-}" = fast ] && opts="$opts -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    opts="$opts ${PG_TEST_OPTIONS:-}"
    "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$opts" start >/dev/null ||
      { cat "$dir/server.log" >&2; exit 1; }
    echo "postgresql:///postgres?host=$dir&user=postgres"
    ;;
  stop)
    if [ -n "$bin" ] && [ -f "$dir/data/postmaster.pid" ]; then
      "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start|stop DIR [fast]" >&2
    exit 2
    ;;
esac
