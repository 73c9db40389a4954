#!/usr/bin/env bash
# Load on the leaderboard service over this machine's loopback, with wrk
# (docs/performance.md has the figures). The release build of
# cindral-leaderboard runs on two cores (taskset), wrk on two others; the
# board is filled first with one entry for each of PLAYERS registered
# players, then wrk sends, for SECONDS each: uploads only, reads only (the
# top 100 with a player's own row), and the two in turn. Every request is
# logged by the service, as in use; the rate limits are set so high that
# none refuses, but their buckets are still kept in the database.
#
#   scripts/bench-leaderboard.sh [--postgres] [--seconds N] [--connections N] [--players N]
#
# --postgres measures on PostgreSQL too: a throwaway server (its durable
# defaults) on two more cores. The cores: SERVICE_CPUS (default 0,1),
# WRK_CPUS (2,3), POSTGRES_CPUS (4,5).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

postgres=0
seconds=20
connections=32
players=10000
while [ $# -gt 0 ]; do
  case $1 in
    --postgres) postgres=1 ;;
    --seconds) seconds=$2; shift ;;
    --connections) connections=$2; shift ;;
    --players) players=$2; shift ;;
    *) echo "usage: $0 [--postgres] [--seconds N] [--connections N] [--players N]" >&2; exit 2 ;;
  esac
  shift
done
service_cpus=${SERVICE_CPUS:-0,1}
wrk_cpus=${WRK_CPUS:-2,3}
postgres_cpus=${POSTGRES_CPUS:-4,5}

if [ $postgres = 1 ]; then bash scripts/setup.sh bench postgres; else bash scripts/setup.sh bench; fi
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCINDRAL_TESTS=OFF -DCINDRAL_BENCH=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target cindral-leaderboard >/dev/null
service_bin=$top/build-release/server/cindral-leaderboard
board=ef2790516c9fc5d54e1a69a8d150129237f679989838716cc274c544439ed6cc

work=$(mktemp -d)
pgdir=
service_pid=
cleanup() {
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  if [ -n "$pgdir" ]; then bash scripts/pg-test-cluster.sh stop "$pgdir"; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the service with the given storage arguments; sets $url once it
# listens (its first line says where).
start_service() {
  rm -f "$work/out"
  mkfifo "$work/out"
  taskset -c "$service_cpus" "$service_bin" --port 0 --player-limit 1000000000/1000000000 \
    --address-limit 1000000000/1000000000 "$@" >"$work/out" 2>"$work/service.err" &
  service_pid=$!
  exec 3<"$work/out"
  local first
  if ! read -r first <&3; then
    cat "$work/service.err" >&2
    exit 1
  fi
  url=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' <<<"$first")
  # The request log goes to a file, as a service's log would.
  cat <&3 >"$work/requests.log" &
  exec 3<&-
}

stop_service() {
  kill "$service_pid"
  wait "$service_pid" || true
  service_pid=
}

# Registers the players and gives each one entry; writes their ids and
# tokens for wrk.
seed() {
  python3 - "$url" "$board" "$players" "$work/players.lua" <<'EOF'
import http.client, json, random, sys, urllib.parse
url, board, count, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
u = urllib.parse.urlparse(url)
c = http.client.HTTPConnection(u.hostname, u.port)
def call(method, path, body, headers):
    c.request(method, path, body=body, headers=headers)
    r = c.getresponse()
    data = r.read()
    if r.status >= 300:
        sys.exit(f"{method} {path}: {r.status} {data[:200]!r}")
    return json.loads(data)
rng = random.Random(7)
lines = ["return {"]
for i in range(count):
    p = call("POST", "/v1/players", b"", {"Content-Length": "0"})
    body = json.dumps({"name": f"Player {i}", "score": rng.randrange(0, 5_000_000)})
    call("PUT", f"/v1/boards/{board}/entries/{p['playerId']}", body,
         {"Authorization": "Bearer " + p["token"], "Content-Type": "application/json"})
    lines.append('{"%s","%s"},' % (p["playerId"], p["token"]))
lines.append("}")
open(out, "w").write("\n".join(lines) + "\n")
EOF
}

# The service's processor time so far, in clock ticks (user and system).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$service_pid/stat"; }

# One wrk run; prints its figures, with the processor time the service
# used: the cores it kept busy on average, and its time a request (what
# two cores of its own would give is 2 s / that).
load() {
  local mix=$1 before after
  before=$(cpu_ticks)
  BENCH_PLAYERS=$work/players.lua BENCH_BOARD=$board BENCH_MIX=$mix \
    taskset -c "$wrk_cpus" wrk -t2 -c"$connections" -d"${seconds}s" --latency -s scripts/bench/leaderboard.lua "$url" \
    >"$work/wrk.out"
  after=$(cpu_ticks)
  local result
  result=$(sed -n 's/^RESULT //p' "$work/wrk.out")
  [ -n "$result" ] || { cat "$work/wrk.out" >&2; exit 1; }
  local requests=${result#*requests=}
  requests=${requests%% *}
  awk -v mix="$mix" -v r="$result" -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v n="$requests" \
    'BEGIN { printf "%-7s %s cores=%.2f cpu_us_per_request=%.0f\n", mix, r, t / hz / s, 1e6 * t / hz / n }'
}

measure() {
  local storage=$1
  shift
  start_service "$@"
  seed
  echo "== $storage: $players players on the board, $connections connections, ${seconds} s a run"
  for mix in upload read mixed; do load "$mix"; done
  stop_service
}

echo "service on cores $service_cpus, wrk on cores $wrk_cpus ($(nproc) cores here)"
measure SQLite --data-dir "$work/data"
if [ $postgres = 1 ]; then
  # A folder of its own: as root the server runs as the postgres user,
  # which may not enter $work.
  pgdir=$(mktemp -d)
  pg_url=$(taskset -c "$postgres_cpus" bash scripts/pg-test-cluster.sh start "$pgdir")
  measure "PostgreSQL (on cores $postgres_cpus)" --database "$pg_url"
fi
