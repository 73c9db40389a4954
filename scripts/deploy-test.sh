#!/usr/bin/env bash
# The deployment in deploy/ on this machine: nginx (Debian's package) with
# the configuration in deploy/nginx, TLS on a self-signed certificate, two
# instances of cindral-leaderboard on one throwaway PostgreSQL, and games'
# requests played through it: registrations, uploads and reads spread over
# both instances, a client's own X-Forwarded-For ignored, one instance
# stopped with the other answering for it. Everything listens on loopback
# only and is stopped at the end.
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
    cmake --build build-release -j"$(nproc)" --target cindral-leaderboard >/dev/null
    bin=$top/build-release/server/cindral-leaderboard
  fi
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

python3 - "$tls" "$plain" "$work/cert.pem" "$work" "${pids[0]}" <<'PY' || fail "the requests through nginx went wrong"
import http.client, json, os, signal, socket, ssl, sys, time

tls, plain, cert, work, first_pid = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4], int(sys.argv[5])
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

status, health = call("GET", "/healthz")
check(status == 200 and health["storage"] == "postgresql", f"healthz: {status} {health}")
players = []
for i in range(12):
    status, p = call("POST", "/v1/players")
    check(status == 201, f"register: {status} {p}")
    players.append(p)
for i, p in enumerate(players):
    status, r = call("PUT", f"/v1/boards/{board}/entries/{p['playerId']}", {"name": f"P{i}", "score": 1000 + i}, p["token"])
    check(status == 200, f"upload: {status} {r}")
status, r = call("PUT", f"/v1/boards/{board}/entries/{players[0]['playerId']}", {"name": "P0", "score": 5000}, players[0]["token"])
check(status == 200 and r == {"rank": 1, "score": 5000}, f"improved upload: {status} {r}")
status, r = call("GET", f"/v1/boards/{board}/entries?limit=3&around={players[1]['playerId']}")
check(status == 200, f"read: {status} {r}")
check([e["name"] for e in r["entries"]] == ["P0", "P11", "P10", "P1"], f"board: {r}")
check(r["entries"][3]["rank"] == 12, f"own row: {r}")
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
for i in range(10):
    status, r = call("GET", f"/v1/boards/{board}/entries?limit=1")
    check(status == 200 and r["entries"][0]["name"] == "P0", f"read after a stop: {status} {r}")
status, r = call("PUT", f"/v1/boards/{board}/entries/{players[2]['playerId']}", {"name": "P2", "score": 6000}, players[2]["token"])
check(status == 200 and r["rank"] == 1, f"upload after a stop: {status} {r}")
print("deploy test: 12 players, 14 uploads and reads through nginx over TLS on two instances; one stopped, the other answered")
PY
grep -q "stopped" "$work/instance1.log" || fail "the stopped instance did not log its clean stop"
