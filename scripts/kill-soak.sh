#!/usr/bin/env bash
# Kill soak: plays the headless game on a data folder, kills it with SIGKILL
# at a random moment (during daily claims, purchases, merges, trips to the
# background and saves),
# starts it again on the same folder, and checks each time that
#   - the store reads: valid JSON, nothing set aside or dropped, the player
#     record passes its check;
#   - the store holds one moment: the kept board, the score, the coins, the
#     stocks, the days claimed and the purchase lock are those of one frame
#     of the game as it ran (taken from a run of the same seed and script on
#     a copy, which dumps every frame);
#   - the restart shows exactly that moment;
#   - no leftovers of killed saves survive the next start.
#
# The runs that are killed draw every frame offscreen (as a window would), so
# their frames take about as long as a player's and a kill at a random time
# falls on a random frame; the reference runs do not draw (the game's state
# does not depend on drawing).
#
# usage: scripts/kill-soak.sh [--kills N] [--series S] [--binary PATH] [--out DIR] [--seed N] [--size WxH]
#   --kills N     kills to make in all (default 1000)
#   --series S    independent data folders soaked side by side (default 4)
#   --binary P    the game (default build-release/cindral, built when missing)
#   --out DIR     work folder, kept afterwards (default a fresh folder in /tmp)
#   --seed N      seed of the soak's own choices (default 1)
#   --size WxH    offscreen size of the killed runs (default 540x960: about
#                 4.5 ms a frame on the development machine; 1080x1920 is
#                 about 17 ms, a phone's 60 frames a second)
# Prints the figures and writes them to DIR/summary.json. Exits 1 when any
# store was unreadable, any moment inconsistent, any restart showed something
# else or any leftover survived a start. Needs python3. Figures and the goal:
# docs/reliability.md, "Kill soak".
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kills=1000 series=4 binary="" out="" seed=1 size=540x960
while [ $# -gt 0 ]; do
  case $1 in
    --kills) kills=$2; shift 2 ;;
    --series) series=$2; shift 2 ;;
    --binary) binary=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    *) sed -n '2,33p' "$0" >&2; exit 2 ;;
  esac
done
if [ -z "$binary" ]; then
  binary=$top/build-release/cindral
  if [ ! -x "$binary" ]; then
    cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release -DCINDRAL_TESTS=OFF -DCINDRAL_BENCH=OFF >/dev/null
    cmake --build "$top/build-release" -j"$(nproc)" --target cindral
  fi
fi
[ -n "$out" ] || out=$(mktemp -d /tmp/cindral-kill-soak-XXXXXX)
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
exec python3 - "$binary" "$out" "$kills" "$series" "$seed" "$size" <<'PY'
import json, os, random, shutil, signal, subprocess, sys, threading, time

BINARY, OUT, KILLS, SERIES, SEED = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
SIZE = sys.argv[6]
COLUMNS, ROWS = 5, 7
INT_MAX = 2**31 - 1
ARROW = [(0, 1), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0)]
MERGES = 4          # chains planned for each run
CHAIN_GAP = 1.8     # seconds between chains: the drag, the release, the falls
PLAY_AT = 2.7       # the play button, after the daily claim and the purchase
FIRST_CHAIN = 1.0   # after the play button and the restored board's input lock
EARLY_FRAME = 5     # a frame of the restart before anything was pressed
UNKNOWN = None      # a tile whose level the planner cannot know (a new one)
PACKS = [(0, 500), (1, 1000), (2, 1500)]  # the shop's packs and their prices

# ------------------------------------------------------------- the board ---
def neighbours(x, y):
    for dx, dy in ARROW:
        nx, ny = x + dx, y + dy + (1 if x % 2 == 1 and dx != 0 else 0)
        if 0 <= nx < COLUMNS and 0 <= ny < ROWS:
            yield nx, ny

def longest_chain(grid):
    """The longest chain the link rule allows on the known tiles: the first two
    tiles equal, then each tile the level of the last or one above it."""
    best = []
    budget = [20000]
    def grow(path, level, allow_up):
        nonlocal best
        if len(path) > len(best):
            best = list(path)
        if len(path) >= 12 or budget[0] <= 0:
            return
        budget[0] -= 1
        x, y = path[-1]
        for nx, ny in neighbours(x, y):
            if (nx, ny) in path:
                continue
            l = grid[nx][ny]
            if l is UNKNOWN or not (l == level or (allow_up and l == level + 1)):
                continue
            path.append((nx, ny))
            grow(path, l, True)
            path.pop()
    cells = [(x, y) for x in range(COLUMNS) for y in range(ROWS) if grid[x][y] is not UNKNOWN]
    for c in cells:
        grow([c], grid[c[0]][c[1]], False)
    return best if len(best) >= 2 else []

def merge(grid, chain):
    """The board after the chain merges into its head and the tiles fall."""
    total = sum(2 ** (grid[x][y] + 1) for x, y in chain[:-1])
    hx, hy = chain[-1]
    g = [list(col) for col in grid]
    for x, y in chain[:-1]:
        g[x][y] = "gone"
    g[hx][hy] = total.bit_length() - 1
    for x in range(COLUMNS):
        kept = [v for v in g[x] if v != "gone"]
        g[x] = kept + [UNKNOWN] * (ROWS - len(kept))
    return g

def plan(levels, coins, day, rng):
    """A script for one run on the board the game will restore: on the home
    menu the day's reward is claimed and a pack bought, then the play button
    shows the kept game and chains are drawn, with a trip to the background
    after every second one. Each run is a day after the one before, so there
    is a reward to claim and the shop's lock is over."""
    grid = [[(levels[x * ROWS + y] if levels and levels[x * ROWS + y] >= 0 else UNKNOWN) for y in range(ROWS)]
            for x in range(COLUMNS)]
    date = time.strftime("%Y-%m-%d", time.gmtime(1767225600 + 86400 * day))  # 2026-01-01 on
    # The loading screen would swallow taps for its 4.5 s: the run opens on
    # the home menu.
    # The home page opens its digit panel when the highest block has grown a
    # digit since it last looked: a player closes it first.
    lines = ["clock %s 10:00:00" % date, "loading skip", "at 0.050 tap DigitCloseButton",
             "at 0.100 tap DailyButton", "at 0.700 tap ClaimButton", "at 1.200 tap DailyCloseButton"]
    affordable = [n for n, price in PACKS if price <= coins]
    purchases = 0
    if affordable:
        purchases = 1
        lines += ["at 1.500 tap ShopButton", "at 2.000 tap BuyPack%d" % rng.choice(affordable),
                  "at 2.400 tap ShopCloseButton"]
    lines.append("at %.3f tap PlayButton" % PLAY_AT)
    t, chains = PLAY_AT + FIRST_CHAIN, 0
    for k in range(MERGES):
        chain = longest_chain(grid)
        if chain:
            chains += 1
            lines.append("at %.3f down cell %d %d" % (t, chain[0][0], chain[0][1]))
            for i, (x, y) in enumerate(chain[1:], 1):
                lines.append("at %.3f move cell %d %d" % (t + 0.05 * i, x, y))
            lines.append("at %.3f up cell %d %d" % (t + 0.05 * len(chain) + 0.05, chain[-1][0], chain[-1][1]))
            grid = merge(grid, chain)
        if k % 2 == 1:
            lines.append("at %.3f background" % (t + 1.0))
            lines.append("at %.3f foreground" % (t + 1.3))
        t += CHAIN_GAP
    return lines, t, chains, purchases

# ------------------------------------------------------------- the store ---
def read_store(path):
    """The file's values, or None when it is not the store's JSON."""
    try:
        with open(path, "rb") as f:
            doc = json.loads(f.read().decode("utf-8"))
        return {**doc.get("ints", {}), **doc.get("floats", {}), **doc.get("strings", {})}
    except (OSError, ValueError, AttributeError):
        return None

def economy(values):
    """The coins, the stocks, the days claimed and the purchase lock."""
    return (values.get("Coins", 0), values.get("LightTip", 0), values.get("RemoveTip", 0), values.get("UndoTip", 0),
            values.get("TotalDaysClaimed", 0), values.get("PurchasePowerupCooldown", ""))

def moment_of_store(values):
    record = {}
    if isinstance(values.get("key_useInfo"), str):
        try:
            record = json.loads(values["key_useInfo"])
        except ValueError:
            record = {}
    return (tuple(record.get("lastGames", [])), record.get("lastRecord", 0), values.get("CurrentScore", 0)) + \
        economy(values)

def moment_of_dump(d):
    p = d["prefs"]
    record = d.get("record") or {}
    # A finished game is forgotten at once (the record keeps no board, and
    # "CurrentScore" its last score until the next game starts), though the
    # fresh deal already shows behind the result screen.
    if d.get("board") and d.get("score") and record.get("lastGames"):
        levels = tuple(v for column in d["board"]["levels"] for v in column)
        target = d["score"]["target"]
        return (levels, target, min(target, INT_MAX)) + economy(p)
    # Before the game screen first shows, the kept game is the record's.
    return (tuple(record.get("lastGames", [])), record.get("lastRecord", 0), p.get("CurrentScore", 0)) + economy(p)

def without_clock(record_text):
    """The player record without its play-time clock."""
    try:
        record = json.loads(record_text)
    except ValueError:
        return record_text
    if isinstance(record, dict):
        record.pop("lastTime", None)
    return record

def leftovers(folder):
    return [n for n in os.listdir(folder) if n.startswith("prefs.json.tmp-")]

def damaged(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith("prefs.json.damaged-"))

def run(args, log, timeout=120):
    with open(log, "wb") as out:
        return subprocess.run([BINARY, "--headless"] + args, stdout=out, stderr=subprocess.STDOUT, timeout=timeout)

# ------------------------------------------------------------ one series ---
class Series:
    def __init__(self, index, kills):
        self.index, self.kills_wanted = index, kills
        self.rng = random.Random(SEED * 1000 + index)
        self.dir = os.path.join(OUT, "series-%d" % index)
        self.data = os.path.join(self.dir, "data")
        self.figures = dict(kills=0, runs_that_ended_first=0, unreadable=0, inconsistent=0, restart_mismatch=0,
                            killed_mid_write=0, leftovers_after_restart=0, rolled_back_to_start=0,
                            stored_after_the_claim=0, stored_after_the_purchase=0, stored_after_a_merge=0,
                            chains_planned=0, merges_seen=0, games_ended_seen=0, coin_grants_seen=0, claims_seen=0,
                            purchases_planned=0, purchases_seen=0, backgrounds=0, distinct_moments=0, problems=[])
        self.moments = set()
        self.day = 0

    def problem(self, kind, text):
        self.figures[kind] += 1
        if len(self.figures["problems"]) < 20:
            self.figures["problems"].append("kill %d: %s" % (self.figures["kills"], text))

    def start(self):
        # A player with a game in progress, coins and stocks, who answered
        # the consent form on an earlier start (it would cover the board).
        os.makedirs(self.dir, exist_ok=True)
        os.makedirs(self.data, exist_ok=True)
        with open(os.path.join(self.data, "consent.json"), "w") as f:
            f.write('{"answer":"accepted","personalisedAds":true,"analytics":true}\n')
        board = [self.rng.randint(0, 6) for _ in range(COLUMNS * ROWS)]
        setup = os.path.join(self.dir, "setup.txt")
        with open(setup, "w") as f:
            f.write("pref int IsGuide1 0\npref int Coins %d\npref int LightTip 3\npref int RemoveTip 2\n"
                    "pref int UndoTip 3\nentry useInfo {\"guideStep\":4,\"lastGames\":%s}\n"
                    "loading skip\nat 0 tap PlayButton\n"
                    % (self.rng.randint(300000, 400000), json.dumps(board)))
        run(["--frames", "5", "--data-dir", self.data, "--script", setup], os.path.join(self.dir, "setup.log"))

    def step(self, check_only=False):
        work = os.path.join(self.dir, "step")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        before = read_store(os.path.join(self.data, "prefs.json"))
        if before is None:
            self.problem("unreadable", "the store before the run does not read")
            return False
        start_moment = moment_of_store(before)
        self.day += 1
        lines, length, chains, purchases = plan(list(start_moment[0]), start_moment[3], self.day, self.rng)
        self.figures["chains_planned"] += chains
        self.figures["purchases_planned"] += purchases
        self.figures["backgrounds"] += sum(1 for l in lines if l.endswith(" background"))
        seed = self.rng.randint(1, 2**31 - 1)

        # The reference: the same seed and script on a copy, dumping every frame.
        ref_data = os.path.join(work, "ref-data")
        shutil.copytree(self.data, ref_data)
        dumps = os.path.join(work, "dumps")
        os.makedirs(dumps)
        frames = int(length * 60) + 2
        script = "\n".join(lines) + "\n"
        with open(os.path.join(work, "kill.txt"), "w") as f:
            f.write(script)
        with open(os.path.join(work, "ref.txt"), "w") as f:
            f.write(script + "".join("at %.6f dump %s/%d.json\n" % ((k - 0.5) / 60, dumps, k)
                                     for k in range(1, frames + 1)))
        ref_log = os.path.join(work, "ref.log")
        run(["--seed", str(seed), "--data-dir", ref_data, "--script", os.path.join(work, "ref.txt")], ref_log)
        with open(ref_log, "rb") as f:
            log = f.read().decode("utf-8", "replace")
        for needle in ("could not be read", "unreadable entry", "does not parse", "failed its check"):
            if needle in log:
                self.problem("unreadable", "the restart logged '%s'" % needle)
        if damaged(ref_data) != damaged(self.data):
            self.problem("unreadable", "the restart set the store aside")
        if leftovers(ref_data):
            self.problem("leftovers_after_restart", "left over after the restart: %s" % leftovers(ref_data))
        reference, early, restored, previous = set(), None, None, None
        for k in range(1, frames + 1):
            try:
                with open(os.path.join(dumps, "%d.json" % k)) as f:
                    d = json.load(f)
            except (OSError, ValueError):
                continue
            m = moment_of_dump(d)
            if k == EARLY_FRAME:
                early = (m, d)
            if k == int((PLAY_AT + 0.5) * 60):
                restored = (m, d)
            reference.add(m)
            if previous is not None:
                if m[1] != previous[1] and m[0]:
                    self.figures["merges_seen"] += 1
                if previous[0] and not m[0]:
                    self.figures["games_ended_seen"] += 1
                if m[3] > previous[3]:
                    self.figures["coin_grants_seen"] += 1
                if m[7] != previous[7]:
                    self.figures["claims_seen"] += 1
                if m[8] != previous[8]:
                    self.figures["purchases_seen"] += 1
            previous = m
        # The restart shows the stored moment: the economy and the record
        # before anything is pressed, the board and the score once the game
        # screen shows them.
        if early and restored and restored[1].get("board"):
            m, d = early
            if m[3:] != start_moment[3:]:
                self.problem("restart_mismatch", "the restart showed %s for the stored %s" % (m[3:], start_moment[3:]))
            if "key_useInfo" in before and (d["entries"].get("useInfo") is None or
                                            without_clock(d["entries"]["useInfo"]) != without_clock(before["key_useInfo"])):
                self.problem("unreadable", "the player record failed its check at the restart")
            m, d = restored
            board_ok = not start_moment[0] or all(s < 0 or s == v for s, v in zip(start_moment[0], m[0]))
            # Without a kept game the restart deals a new one, at 0.
            score = 0 if not start_moment[0] else \
                start_moment[2] if start_moment[2] < INT_MAX else max(start_moment[1], start_moment[2])
            if not (board_ok and m[1] == score):
                self.problem("restart_mismatch", "the restart showed the board and score %s for the stored %s"
                             % (m[1:3], start_moment[1:3]))
        else:
            self.problem("restart_mismatch", "the restart dumped no game")

        if check_only:
            return False
        # The run to kill, on the folder itself.
        wall = self.calibrate(work, seed)
        delay = self.rng.uniform(0, wall)
        proc = subprocess.Popen([BINARY, "--headless"] + self.drawn(work, seed, self.data),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        if proc.returncode != -signal.SIGKILL:
            self.figures["runs_that_ended_first"] += 1
            return False
        self.figures["kills"] += 1
        if leftovers(self.data):
            self.figures["killed_mid_write"] += 1
        after = read_store(os.path.join(self.data, "prefs.json"))
        if after is None:
            self.problem("unreadable", "the store after the kill does not read")
            return True
        m = moment_of_store(after)
        self.moments.add(m)
        # How far the killed run got, as its store tells: the day's claim,
        # the purchase, a merge.
        if m[:3] != start_moment[:3]:
            self.figures["stored_after_a_merge"] += 1
        elif m[8] != start_moment[8]:
            self.figures["stored_after_the_purchase"] += 1
        elif m[7] != start_moment[7]:
            self.figures["stored_after_the_claim"] += 1
        if m == start_moment:
            self.figures["rolled_back_to_start"] += 1
        elif m not in reference:
            self.problem("inconsistent", "the stored board, score %s, coins %s and stocks %s were never one frame"
                         % (m[1], m[3], m[4:]))
        return True

    @staticmethod
    def drawn(work, seed, data):
        # Drawing every frame: the screenshot at the end asks for it.
        return ["--seed", str(seed), "--data-dir", data, "--script", os.path.join(work, "kill.txt"), "--size", SIZE,
                "--screenshot", os.path.join(work, "last.png")]

    def calibrate(self, work, seed):
        # How long an uninterrupted run takes, measured once per series.
        if not hasattr(self, "wall"):
            scratch = os.path.join(work, "calibrate")
            shutil.copytree(self.data, scratch)
            t = time.monotonic()
            run(self.drawn(work, seed, scratch), os.path.join(work, "calibrate.log"))
            self.wall = time.monotonic() - t
        return self.wall

    def soak(self):
        self.start()
        while self.figures["kills"] < self.kills_wanted:
            self.step()
        self.step(check_only=True)  # the restart after the last kill
        self.figures["distinct_moments"] = len(self.moments)

t0 = time.monotonic()
all_series = [Series(i, KILLS // SERIES + (1 if i < KILLS % SERIES else 0)) for i in range(SERIES)]
threads = [threading.Thread(target=s.soak) for s in all_series]
for th in threads:
    th.start()
for th in threads:
    th.join()
total = {k: sum(s.figures[k] for s in all_series) for k in all_series[0].figures if k != "problems"}
total["seconds"] = round(time.monotonic() - t0, 1)
total["problems"] = [p for s in all_series for p in s.figures["problems"]]
with open(os.path.join(OUT, "summary.json"), "w") as f:
    json.dump({"total": total, "series": [s.figures for s in all_series]}, f, indent=1)
for k, v in total.items():
    if k != "problems":
        print("%-26s %s" % (k, v))
for p in total["problems"]:
    print("  " + p)
bad = total["unreadable"] + total["inconsistent"] + total["restart_mismatch"] + total["leftovers_after_restart"]
print("verdict: %s (work folder %s)" % ("FAIL" if bad else "pass", OUT))
sys.exit(1 if bad else 0)
PY
