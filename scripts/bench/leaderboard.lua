-- wrk's requests for scripts/bench-leaderboard.sh: uploads of random scores
-- by random registered players, reads of the top 100 with a random player's
-- own row, or both in turn. BENCH_PLAYERS names a Lua file that returns the
-- players ({{id, token}, ...}), BENCH_BOARD the board key and BENCH_MIX
-- "upload", "read" or "mixed".
local players = dofile(os.getenv("BENCH_PLAYERS"))
local board = os.getenv("BENCH_BOARD")
local mix = os.getenv("BENCH_MIX") or "mixed"
local turn = 0

function init(args)
  -- Each thread draws its own sequence.
  math.randomseed(os.time() + tonumber(tostring({}):match("0x(%x+)"), 16) % 100000)
end

local function upload()
  local p = players[math.random(#players)]
  local body = string.format('{"name":"Bench %s","score":%d}', p[1]:sub(1, 8), math.random(0, 5000000))
  return wrk.format("PUT", "/v1/boards/" .. board .. "/entries/" .. p[1],
                    {["Authorization"] = "Bearer " .. p[2], ["Content-Type"] = "application/json"}, body)
end

local function read()
  local p = players[math.random(#players)]
  return wrk.format("GET", "/v1/boards/" .. board .. "/entries?limit=100&around=" .. p[1])
end

function request()
  if mix == "upload" then return upload() end
  if mix == "read" then return read() end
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
