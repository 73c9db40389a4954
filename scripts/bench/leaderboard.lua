-- wrk's requests for scripts/bench-leaderboard.sh: uploads of random scores
-- by random registered players, reads of the top 100 with a random player's
-- own row, both in turn, or the health check. BENCH_PLAYERS names a Lua file
-- that returns the players ({{id, token}, ...}), BENCH_BOARD the board key,
-- BENCH_MIX "upload", "read", "mixed" or "health". BENCH_DELAY_MS, when
-- set, is the pause of each connection between an answer and its next
-- request (the load is then connections / pause, whatever the latency).
-- BENCH_CLIENTS, when set, gives each request one of that many client
-- addresses in X-Bench-Client (nginx in the bench takes it as the client's
-- address, as if that many players' devices were sending).
local players = dofile(os.getenv("BENCH_PLAYERS"))
local board = os.getenv("BENCH_BOARD")
local mix = os.getenv("BENCH_MIX") or "mixed"
local pause = tonumber(os.getenv("BENCH_DELAY_MS") or "")
local clients = tonumber(os.getenv("BENCH_CLIENTS") or "")
local turn = 0

function init(args)
  -- Each thread draws its own sequence.
  math.randomseed(os.time() + tonumber(tostring({}):match("0x(%x+)"), 16) % 100000)
end

if pause then
  function delay()
    -- Spread around the pause so the connections do not march in step.
    return math.random(0, 2 * pause)
  end
end

local function headers(h)
  if clients then
    local n = math.random(0, clients - 1)
    h["X-Bench-Client"] = string.format("10.%d.%d.%d", math.floor(n / 65536) % 256, math.floor(n / 256) % 256, n % 256)
  end
  return h
end

local function upload()
  local p = players[math.random(#players)]
  local body = string.format('{"name":"Bench %s","score":%d}', p[1]:sub(1, 8), math.random(0, 5000000))
  return wrk.format("PUT", "/v1/boards/" .. board .. "/entries/" .. p[1],
                    headers({["Authorization"] = "Bearer " .. p[2], ["Content-Type"] = "application/json"}), body)
end

local function read()
  local p = players[math.random(#players)]
  return wrk.format("GET", "/v1/boards/" .. board .. "/entries?limit=100&around=" .. p[1], headers({}))
end

function request()
  if mix == "upload" then return upload() end
  if mix == "read" then return read() end
  if mix == "health" then return wrk.format("GET", "/healthz", headers({})) end
  turn = turn + 1
  if turn % 2 == 0 then return upload() end
  return read()
end

-- One machine-readable line: requests a second, answers other than 2xx,
-- socket errors and the latency percentiles in milliseconds.
function done(summary, latency, requests)
  local seconds = summary.duration / 1e6
  io.write(string.format(
    "RESULT rps=%.0f requests=%d non2xx=%d socket_errors=%d p50=%.2f p90=%.2f p99=%.2f max=%.2f\n",
    summary.requests / seconds, summary.requests, summary.errors.status,
    summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout,
    latency:percentile(50) / 1000, latency:percentile(90) / 1000, latency:percentile(99) / 1000,
    latency.max / 1000))
end
