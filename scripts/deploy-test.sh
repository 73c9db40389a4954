#!/usr/bin/env bash
# The deployment in deploy/ on this machine: nginx (Debian's package) with
# the configuration in deploy/nginx, TLS on a self-signed certificate, two
# instances of cindral-leaderboard on one throwaway PostgreSQL, and games'
# requests played through it: registrations, uploads and reads spread over
# both instances, a client's own X-Forwarded-For ignored, one instance
# stopped with the other answering for it. Every upload carries its game's
# replay (cindral-play-game, beside the service's binary, plays them), one
# of them over 100 KB. Everything listens on loopback only and is stopped
# at the end.
#
#   scripts/deploy-test.sh [SERVICE_BINARY]
#
# Without a binary it uses build-test-o2's (test.sh builds it), else builds
# the release one.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bash scripts/setup.sh postgres deploy

bin=${1:-}
if [ -z "$bin" ]; then
  if [ -x build-test-o2/server/cindral-leaderboard ]; then
    bin=$top/build-test-o2/server/cindral-leaderboard
  else
    cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCINDRAL_TESTS=OFF -DCINDRAL_BENCH=OFF >/dev/null
    cmake --build build-release -j"$(nproc)" --target cindral-leaderboard cindral-play-game >/dev/null
    bin=$top/build-release/server/cindral-leaderboard
  fi
fi
play=$(dirname "$bin")/cindral-play-game
if [ ! -x "$play" ]; then
  cmake --build "$(dirname "$(dirname "$bin")")" -j"$(nproc)" --target cindral-play-game >/dev/null
fi

work=$(mktemp -d)
chmod 755 "$work"
pgdir=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  bash scripts/pg-test-cluster.sh stop "$pgdir"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "deploy test: $*" >&2
  for f in "$work"/*.log "$work"/nginx/error.log; do [ -f "$f" ] && { echo "== $f" >&2; tail -20 "$f" >&2; }; done
  exit 1
}

db=$(bash scripts/pg-test-cluster.sh start "$pgdir" fast)

# Two instances; each prints the port it took.
ports=()
for i in 1 2; do
  mkfifo "$work/out$i"
  "$bin" --port 0 --database "$db" --trust-forwarded-for --clients-per-address 0 --workers 8 \
    --log-file "$work/instance$i.log" >"$work/out$i" 2>"$work/instance$i.err" &
  pids+=($!)
  read -r first <"$work/out$i" || fail "instance $i did not start: $(cat "$work/instance$i.err")"
  ports+=("$(sed -n 's/.*listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' <<<"$first")")
done

# A certificate for 127.0.0.1 that the client trusts, and the deployment's
# own file, only pointed at this machine's ports and files.
. scripts/local-nginx.sh
local_certificate "$work"
tls=$(free_port)
plain=$(free_port)
local_nginx "$work/nginx" "$tls" "$work" "${ports[*]}" -e "s|listen 80;|listen 127.0.0.1:$plain;|"
grep -q "127.0.0.1:${ports[1]}" "$work/nginx/site.conf" || fail "the configuration did not take the ports"
nginx -t -p "$work/nginx" -c "$work/nginx/nginx.conf" -q || fail "nginx refuses the configuration"
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
pids+=($!)

python3 - "$tls" "$plain" "$work/cert.pem" "$work" "${pids[0]}" "$play" <<'PY' || fail "the requests through nginx went wrong"
import http.client, itertools, json, os, signal, socket, ssl, subprocess, sys, time

tls, plain, cert, work, first_pid = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5])
play = sys.argv[6]
board = "d" * 64
ctx = ssl.create_default_context(cafile=cert)

def connect():
    return http.client.HTTPSConnection("127.0.0.1", tls, context=ctx, timeout=30)

# nginx listens once its workers have started: wait for that (30 s at most).
deadline = time.monotonic() + 30
while True:
    try:
        socket.create_connection(("127.0.0.1", tls), timeout=1).close()
        break
    except OSError:
        if time.monotonic() > deadline:
            sys.exit("nginx did not listen")
        time.sleep(0.05)

c = connect()
def call(method, path, body=None, token=None, headers=None):
    h = dict(headers or {})
    if token:
        h["Authorization"] = "Bearer " + token
    if body is not None:
        h["Content-Type"] = "application/json"
    c.request(method, path, body=json.dumps(body) if body is not None else b"", headers=h)
    r = c.getresponse()
    data = r.read()
    return r.status, (json.loads(data) if data.startswith(b"{") else data)

def check(cond, what):
    if not cond:
        sys.exit(what)

# Game `number` of a player, `moves` moves long (to its end without).
def game(player, number, moves=None):
    args = [play, player["playerId"], str(number)] + ([str(moves)] if moves else [])
    return json.loads(subprocess.check_output(args))

# The board as the service should rank it: best first, ties by the
# earliest to reach the score.
best, reached, uploads = {}, {}, itertools.count()
def upload(i, g, padding=""):
    p = players[i]
    body = {"name": f"P{i}", "score": g["score"], "replay": g["replay"] + padding}
    status, r = call("PUT", f"/v1/boards/{board}/entries/{p['playerId']}", body, p["token"])
    check(status == 200 and r.get("verified") is True, f"upload of P{i}: {status} {r}")
    if g["score"] > best.get(i, -1):
        best[i], reached[i] = g["score"], next(uploads)
    return r
def ranked():
    return sorted(best, key=lambda i: (-best[i], reached[i]))

status, health = call("GET", "/healthz")
check(status == 200 and health["storage"] == "postgresql", f"healthz: {status} {health}")
players = []
for i in range(12):
    status, p = call("POST", "/v1/players")
    check(status == 201, f"register: {status} {p}")
    players.append(p)
for i, p in enumerate(players):
    upload(i, game(p, 1, 10 + i))
# A whole game, padded past 100 KB (a replay may hold blanks between its
# moves): nginx lets it through as the service's own limit does.
whole = game(players[0], 2)
r = upload(0, whole, " " * 100_000)
check(r == {"rank": ranked().index(0) + 1, "score": whole["score"], "verified": True}, f"improved upload: {r}")
# Another player's game is refused, with the reason.
status, r = call("PUT", f"/v1/boards/{board}/entries/{players[1]['playerId']}",
                 {"name": "P1", "score": whole["score"], "replay": whole["replay"]}, players[1]["token"])
check(status == 422 and r.get("reason") == "player", f"another player's game: {status} {r}")
status, r = call("GET", f"/v1/boards/{board}/entries?limit=3&around={players[1]['playerId']}")
check(status == 200, f"read: {status} {r}")
order = ranked()
names = [f"P{i}" for i in order[:3]] + ([] if order.index(1) < 3 else ["P1"])
check([e["name"] for e in r["entries"]] == names, f"board: {r}, expected {names}")
check(r["entries"][-1]["rank"] == order.index(1) + 1 and all(e["verified"] for e in r["entries"]), f"own row: {r}")
status, _ = call("GET", "/metrics")
check(status == 404, "/metrics is not served from outside")
# A client's own X-Forwarded-For is replaced by the address nginx saw.
status, _ = call("GET", f"/v1/boards/{board}/entries?limit=1", headers={"X-Forwarded-For": "198.51.100.77"})
check(status == 200, "read with a forged header")
# Plain HTTP is sent to HTTPS.
p = http.client.HTTPConnection("127.0.0.1", plain, timeout=30)
p.request("GET", "/healthz")
r = p.getresponse()
check(r.status == 301 and r.getheader("Location", "").startswith("https://"), f"plain http: {r.status}")

# Both instances answered some of it, with the client's address.
logs = [open(os.path.join(work, f"instance{i}.log")).read() for i in (1, 2)]
for i, log in enumerate(logs, 1):
    check(" 127.0.0.1 PUT /v1/boards/" in log, f"instance {i} took no upload:\n{log}")
check("198.51.100.77" not in "".join(logs), "a forged address reached the log")

# One instance stops (SIGTERM): the other answers everything.
os.kill(first_pid, signal.SIGTERM)
deadline = time.monotonic() + 30
while True:
    try:
        os.kill(first_pid, 0)
    except ProcessLookupError:
        break
    if time.monotonic() > deadline:
        sys.exit("the stopped instance did not end")
    time.sleep(0.05)
leader = f"P{ranked()[0]}"
for i in range(10):
    status, r = call("GET", f"/v1/boards/{board}/entries?limit=1")
    check(status == 200 and r["entries"][0]["name"] == leader, f"read after a stop: {status} {r}")
r = upload(2, game(players[2], 2))
check(r["rank"] == ranked().index(2) + 1, f"upload after a stop: {r}")
print("deploy test: 12 players, 15 uploads of verified games and reads through nginx over TLS on two instances; "
      "one stopped, the other answered")
PY
grep -q "stopped" "$work/instance1.log" || fail "the stopped instance did not log its clean stop"
