#!/usr/bin/env bash
# Load on the leaderboard service over this machine's loopback, with wrk
# (docs/performance.md has the figures). Every request is logged by the
# service, as in use; the rate limits are set so high that none refuses,
# but their buckets are still kept in the database; no durability setting
# is relaxed (SQLite's WAL with synchronous=NORMAL, PostgreSQL's defaults:
# every answered upload is on disk). The uploads are bare random scores
# (--unverified-scores): these runs measure the storage and the
# connections; what a replay's check adds is BM_UploadReplayCheck2000Moves
# (docs/performance.md). Runs, each named on the command line
# (all of them without one):
#
#   closed    SQLite, 32 connections sending back to back: uploads, reads
#             (the top 100 with a player's own row), the two in turn
#   wide      SQLite, 1,024 connections at RATE requests a second in all
#   idle      SQLite, 10,000 idle connections (from 40 loopback addresses)
#             held open while 16 healthy clients read at 2,000 a second
#   bigboard  PostgreSQL, a board of 10 million entries: reads with the
#             player's rank, at 1,000 a second; and the rank's query alone
#             against counting the entries above
#   nginx     PostgreSQL, three instances behind nginx (deploy/, TLS):
#             uploads at RATE_NGINX a second over 256 connections
#
#   scripts/bench-leaderboard.sh [--seconds N] [--players N] [RUN ...]
#
# The cores: SERVICE_CPUS (default 0,1) for the service (the three
# instances of the nginx run share INSTANCE_CPUS, 0-3), POSTGRES_CPUS
# (4-7), NGINX_CPUS (8,9), WRK_CPUS (10,11). RATE (5,000) and RATE_NGINX
# (5,600) are the paced runs' requests a second.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

seconds=20
players=10000
rate=${RATE:-5000}
rate_nginx=${RATE_NGINX:-5600}
runs=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift ;;
    --players) players=$2; shift ;;
    closed|wide|idle|bigboard|nginx) runs+=("$1") ;;
    *) echo "usage: $0 [--seconds N] [--players N] [closed|wide|idle|bigboard|nginx ...]" >&2; exit 2 ;;
  esac
  shift
done
[ ${#runs[@]} -gt 0 ] || runs=(closed wide idle bigboard nginx)
service_cpus=${SERVICE_CPUS:-0,1}
instance_cpus=${INSTANCE_CPUS:-0-3}
wrk_cpus=${WRK_CPUS:-10,11}
postgres_cpus=${POSTGRES_CPUS:-4-7}
nginx_cpus=${NGINX_CPUS:-8,9}
cores() { taskset -c "$1" nproc; }

bash scripts/setup.sh bench postgres deploy
# SERVICE_BIN measures another build (an older one, say) in the same runs.
service_bin=${SERVICE_BIN:-}
if [ -z "$service_bin" ]; then
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCINDRAL_TESTS=OFF -DCINDRAL_BENCH=OFF >/dev/null
  cmake --build build-release -j"$(nproc)" --target cindral-leaderboard >/dev/null
  service_bin=$top/build-release/server/cindral-leaderboard
fi
board=ef2790516c9fc5d54e1a69a8d150129237f679989838716cc274c544439ed6cc
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
chmod 755 "$work"
pgdir=
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  if [ -n "$pgdir" ]; then bash scripts/pg-test-cluster.sh stop "$pgdir"; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Starts an instance on `cpus` with the given arguments; sets $url once it
# listens (its first line says where) and $service_pid.
start_service() {
  local cpus=$1 name=$2
  shift 2
  rm -f "$work/out"
  mkfifo "$work/out"
  taskset -c "$cpus" "$service_bin" --port 0 --player-limit 1000000000/1000000000 \
    --address-limit 1000000000/1000000000 --register-limit 1000000000/1000000000 --clients-per-address 0 \
    --unverified-scores --log-file "$work/$name.log" "$@" >"$work/out" 2>"$work/$name.err" &
  service_pid=$!
  pids+=("$service_pid")
  local first
  if ! read -r first <"$work/out"; then
    cat "$work/$name.err" >&2
    exit 1
  fi
  url=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' <<<"$first")
}

stop_services() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}

# Registers the players and gives each one entry; writes their ids and
# tokens for wrk.
seed() {
  python3 - "$url" "$board" "$players" "$work/players.lua" <<'EOF'
import concurrent.futures, http.client, json, random, sys, urllib.parse
url, board, count, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
u = urllib.parse.urlparse(url)
def batch(seed, n):
    c = http.client.HTTPConnection(u.hostname, u.port)
    def call(method, path, body, headers):
        c.request(method, path, body=body, headers=headers)
        r = c.getresponse()
        data = r.read()
        if r.status >= 300:
            sys.exit(f"{method} {path}: {r.status} {data[:200]!r}")
        return json.loads(data)
    rng = random.Random(seed)
    lines = []
    for i in range(n):
        p = call("POST", "/v1/players", b"", {"Content-Length": "0"})
        body = json.dumps({"name": f"Player {seed}-{i}", "score": rng.randrange(0, 5_000_000)})
        call("PUT", f"/v1/boards/{board}/entries/{p['playerId']}", body,
             {"Authorization": "Bearer " + p["token"], "Content-Type": "application/json"})
        lines.append('{"%s","%s"},' % (p["playerId"], p["token"]))
    return lines
with concurrent.futures.ThreadPoolExecutor(8) as pool:
    parts = list(pool.map(lambda k: batch(k, count // 8), range(8)))
open(out, "w").write("return {\n" + "\n".join(l for p in parts for l in p) + "\n}\n")
EOF
}

# The processor time of the given processes so far, in clock ticks.
cpu_ticks() {
  local t=0 p
  for p in "$@"; do t=$((t + $(awk '{print $14 + $15}' "/proc/$p/stat"))); done
  echo "$t"
}

# One wrk run: load MIX CONNECTIONS [PAUSE_MS] [URL]; prints its figures and
# the cores the instances kept busy.
load() {
  local mix=$1 connections=$2 pause=${3:-} target=${4:-$url} before after threads=4
  [ "$connections" -lt "$threads" ] && threads=$connections
  before=$(cpu_ticks "${pids[@]}")
  BENCH_PLAYERS=$work/players.lua BENCH_BOARD=$board BENCH_MIX=$mix BENCH_DELAY_MS=$pause \
    taskset -c "$wrk_cpus" wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency --timeout 10s \
    -s scripts/bench/leaderboard.lua "$target" >"$work/wrk.out"
  after=$(cpu_ticks "${pids[@]}")
  local result
  result=$(sed -n 's/^RESULT //p' "$work/wrk.out")
  [ -n "$result" ] || { cat "$work/wrk.out" >&2; exit 1; }
  awk -v mix="$mix" -v c="$connections" -v r="$result" -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "%-7s c=%-5d %s service_cores_busy=%.2f\n", mix, c, r, t / hz / s }'
}

start_postgres() {
  pgdir=$(mktemp -d)
  pg_url=$(PG_TEST_OPTIONS="-c shared_buffers=2GB -c max_wal_size=4GB" taskset -c "$postgres_cpus" \
    bash scripts/pg-test-cluster.sh start "$pgdir")
}

echo "$(nproc) cores here; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
for run in "${runs[@]}"; do
  case $run in
    closed)
      start_service "$service_cpus" closed --data-dir "$work/closed"
      seed
      echo "== SQLite, $players players, 32 connections back to back, service on $(cores "$service_cpus") cores, wrk on $(cores "$wrk_cpus")"
      for mix in upload read mixed; do load "$mix" 32; done
      stop_services
      ;;
    wide)
      start_service "$service_cpus" wide --data-dir "$work/wide"
      seed
      pause=$((1024 * 1000 / rate))
      echo "== SQLite, 1,024 connections, each pausing about ${pause} ms between requests (about $rate a second in all), service on $(cores "$service_cpus") cores"
      for mix in upload read mixed; do load "$mix" 1024 "$pause"; done
      echo "   and back to back (as many as it takes):"
      load mixed 1024
      ls -l "$work/wide/" | awk '/leaderboard.db-wal/ { printf "   the WAL after the runs: %.1f MB\n", $5 / 1048576 }'
      stop_services
      ;;
    idle)
      start_service "$service_cpus" idle --data-dir "$work/idle" --clients-per-address 256
      seed
      python3 - "$url" 10000 "$work/idle.ready" <<'EOF' &
import socket, sys, time, urllib.parse
u = urllib.parse.urlparse(sys.argv[1])
socks = []
for i in range(int(sys.argv[2])):
    s = socket.socket()
    s.bind((f"127.0.1.{1 + i % 40}", 0))
    s.connect((u.hostname, u.port))
    socks.append(s)
open(sys.argv[3], "w").write("ready")
time.sleep(3600)
EOF
      idle_pid=$!
      pids+=("$idle_pid")
      while [ ! -f "$work/idle.ready" ]; do sleep 0.2; done
      open=$(curl -s "$url/metrics" | awk '/^cindral_open_connections / { print $2 }')
      echo "== SQLite with 10,000 idle connections open (the service counts $open), 16 healthy clients at about 2,000 reads a second, service on $(cores "$service_cpus") cores"
      load read 16 8
      load health 16 8
      kill "$idle_pid"
      stop_services
      ;;
    bigboard)
      start_postgres
      start_service "$service_cpus" bigboard --database "$pg_url" --connections 16
      seed
      stop_services
      echo "   filling the board to 10,000,000 entries ..."
      psql -q "$pg_url" <<'EOF'
INSERT INTO entries(board, player_id, name, score, seq, updated_ms)
  SELECT 'ef2790516c9fc5d54e1a69a8d150129237f679989838716cc274c544439ed6cc',
         'filler-' || i, 'Filler ' || i, (random() * 5000000)::bigint, nextval('upload_seq'), 0
  FROM generate_series(1, 10000000 - (SELECT count(*) FROM entries)) AS i;
DELETE FROM meta WHERE name = 'rank_buckets';
EOF
      start_service "$service_cpus" bigboard --database "$pg_url" --connections 16  # counts the buckets again
      psql -q "$pg_url" -c "VACUUM ANALYZE entries" -c "VACUUM ANALYZE rank_buckets"
      entries=$(psql -tA "$pg_url" -c "SELECT count(*) FROM entries")
      echo "== PostgreSQL (on $(cores "$postgres_cpus") cores), a board of $entries entries, service on $(cores "$service_cpus") cores"
      load read 16 16
      # The rank's query alone, at the server, for 200 random players: the
      # buckets against counting the entries above (as before them).
      psql -tA "$pg_url" <<'EOF'
CREATE TEMP TABLE sample AS SELECT score, seq FROM entries TABLESAMPLE SYSTEM (0.01) LIMIT 200;
DO $$
DECLARE r RECORD; t0 timestamptz; times float8[] := '{}'; counts float8[] := '{}'; n BIGINT; k INT := 0;
BEGIN
  FOR r IN SELECT * FROM sample LOOP
    t0 := clock_timestamp();
    n := lb_rank('ef2790516c9fc5d54e1a69a8d150129237f679989838716cc274c544439ed6cc', r.score, r.seq);
    times := times || extract(epoch FROM clock_timestamp() - t0) * 1000;
    k := k + 1;
    IF k <= 20 THEN
      t0 := clock_timestamp();
      SELECT count(*) + 1 INTO n FROM entries
        WHERE board = 'ef2790516c9fc5d54e1a69a8d150129237f679989838716cc274c544439ed6cc'
          AND (score > r.score OR (score = r.score AND seq < r.seq));
      counts := counts || extract(epoch FROM clock_timestamp() - t0) * 1000;
    END IF;
  END LOOP;
  RAISE NOTICE 'rank from the buckets, % players: p50 % ms, p99 % ms, max % ms', array_length(times, 1),
    round((SELECT percentile_cont(0.5) WITHIN GROUP (ORDER BY x) FROM unnest(times) x)::numeric, 3),
    round((SELECT percentile_cont(0.99) WITHIN GROUP (ORDER BY x) FROM unnest(times) x)::numeric, 3),
    round((SELECT max(x) FROM unnest(times) x)::numeric, 3);
  RAISE NOTICE 'rank by counting the entries above, % players: p50 % ms, max % ms', array_length(counts, 1),
    round((SELECT percentile_cont(0.5) WITHIN GROUP (ORDER BY x) FROM unnest(counts) x)::numeric, 1),
    round((SELECT max(x) FROM unnest(counts) x)::numeric, 1);
END $$;
EOF
      stop_services
      bash scripts/pg-test-cluster.sh stop "$pgdir"
      pgdir=
      ;;
    nginx)
      start_postgres
      ports=()
      for i in 1 2 3; do
        start_service "$instance_cpus" "instance$i" --database "$pg_url" --connections 16 --trust-forwarded-for
        ports+=("${url##*:}")
      done
      seed
      . scripts/local-nginx.sh
      local_certificate "$work"
      tls=$(free_port)
      plain=$(free_port)
      # The deployment's file, pointed at this machine; and, for the bench
      # only, nginx takes the client's address from X-Bench-Client, so the
      # uploads come from 10,000 addresses as from players' devices (from
      # one, every upload would take from one address's bucket in turn).
      local_nginx "$work/nginx" "$tls" "$work" "${ports[*]}" \
        -e "s|listen 127.0.0.1:$tls ssl http2;|&\n    set_real_ip_from 127.0.0.1;\n    real_ip_header X-Bench-Client;|" \
        -e "s|limit_conn cindral_clients 64;|limit_conn cindral_clients 1024;|" \
        -e "s|listen 80;|listen 127.0.0.1:$plain;|"
      taskset -c "$nginx_cpus" nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
      pids+=($!)
      until curl -s --cacert "$work/cert.pem" -o /dev/null "https://127.0.0.1:$tls/healthz"; do sleep 0.1; done
      pause=$((256 * 1000 / rate_nginx))
      echo "== PostgreSQL (on $(cores "$postgres_cpus") cores), three instances (sharing $(cores "$instance_cpus") cores) behind nginx over TLS (on $(cores "$nginx_cpus") cores), 256 connections at about $rate_nginx uploads a second from 10,000 addresses"
      BENCH_CLIENTS=10000 load upload 256 "$pause" "https://127.0.0.1:$tls"
      echo "   and back to back (as many as it takes):"
      BENCH_CLIENTS=10000 load upload 256 "" "https://127.0.0.1:$tls"
      for i in 1 2 3; do
        echo "   instance $i answered $(grep -c ' PUT /v1/boards/' "$work/instance$i.log") uploads"
      done
      stop_services
      bash scripts/pg-test-cluster.sh stop "$pgdir"
      pgdir=
      ;;
  esac
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
