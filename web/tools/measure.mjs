// Measures the web build in Debian's headless Chromium shaped like a phone
// (Playwright's Pixel 7) and prints the figures docs/performance.md keeps:
//
// - the first load, several times from a cold browser: the first paint, the
//   page's own marks (program and fonts in, first complete picture) and the
//   bytes the server sent for it, compressed as they went out, the service
//   worker's copies and the fonts included;
// - a scripted minute of play by touch (chains of equal tiles wherever there
//   are some, whatever the board needs when there are none): the main
//   thread's busy time per display frame (Chromium's count of its tasks'
//   time) and its processor time (from /proc, which other programs on the
//   machine do not inflate), the painter's worker's processor time, the
//   game's own time per frame, and the frames drawn;
// - the memory after it: the JavaScript heap, the WebAssembly memory, the
//   sprite and text pictures the page keeps, and the renderer process.
//
// A tool, not a test: it asserts nothing and takes the figures of this
// machine as they are.
//
//   scripts/build-web.sh && cd web && npm run measure -- [OPTIONS]
//     --seconds N      length of the play (60)
//     --loads N        cold loads timed (5)
//     --query Q        added to the page's address, e.g. "drawing=main"
//     --dist DIR       the built page to serve (web/dist)
//     --gpu            Chromium's GPU path through its software GPU
//                      (SwiftShader), as a phone with a GPU draws the canvas
//     --trace          also a breakdown of the main thread's processor time,
//                      by trace event (each event's own, without its children)
//     --profile FILE   also the page's JavaScript and WebAssembly profile of
//                      the play, written to FILE (.cpuprofile, for the
//                      browser's developer tools) and its 30 functions with
//                      the most time of their own printed; a build linked
//                      with --profiling-funcs names the WebAssembly ones
//     --json           the figures as JSON only
import {execFileSync} from 'node:child_process';
import {readdirSync, readFileSync, writeFileSync} from 'node:fs';
import {launch, newPhone, serve, waitForState} from '../tests/browser.mjs';

const options = {seconds: 60, loads: 5, query: '', dist: undefined, gpu: false, trace: false, profile: null, json: false};
for (let k = 2; k < process.argv.length; k++) {
  const a = process.argv[k];
  if (a === '--seconds') options.seconds = Number(process.argv[++k]);
  else if (a === '--loads') options.loads = Number(process.argv[++k]);
  else if (a === '--query') options.query = process.argv[++k];
  else if (a === '--dist') options.dist = process.argv[++k];
  else if (a === '--gpu') options.gpu = true;
  else if (a === '--trace') options.trace = true;
  else if (a === '--profile') options.profile = process.argv[++k];
  else if (a === '--json') options.json = true;
  else throw new Error('unknown option ' + a + ' (see the head of tools/measure.mjs)');
}
const say = (...a) => { if (!options.json) console.error(...a); };
const kGpuArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                  '--enable-gpu-rasterization'];
const address = (server, extra) => {
  const q = [options.query, extra].filter(Boolean).join('&');
  return server.url + (q ? '?' + q : '');
};
const kFrameMs = 1000 / 60;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const server = await serve(options.dist, {log: true});
const browser = await launch(options.gpu ? kGpuArgs : []);
const result = {
  chromium: browser.version(),
  gpu: options.gpu,
  query: options.query,
};

// ------------------------------------------------------------ first loads
// Each load is a new browser context: no HTTP cache, no service worker, no
// saved game (a new player on the home menu).
const waitQuiet = async (list) => {
  // The server's lines come from another process: wait until none came for
  // a while.
  let n = -1;
  while (n !== list.length) {
    n = list.length;
    await new Promise((resolve) => setTimeout(resolve, 400));
  }
};
const loads = [];
for (let k = 0; k < options.loads; k++) {
  const {context, page} = await newPhone(browser);
  server.answers.length = 0;
  const start = Date.now();
  await page.goto(address(server));
  await waitForState(page, 'ready');
  const wallMs = Date.now() - start;
  const marks = await page.evaluate(() => {
    const at = (name) => {
      const e = performance.getEntriesByName(name)[0];
      return e ? Math.round(e.startTime) : null;
    };
    return {firstPaint: at('first-paint'), firstContentfulPaint: at('first-contentful-paint'),
            loaded: at('cindral-loaded'), ready: at('cindral-ready')};
  });
  // The service worker keeps its copies of every file.
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
  });
  await waitQuiet(server.answers);
  loads.push({wallMs, ...marks, answers: [...server.answers]});
  await context.close();
}
const firstLoad = loads[0].answers;
const files = new Map();
for (const a of firstLoad) {
  const f = files.get(a.path) || {path: a.path, requests: 0, bytes: 0, encoding: a.encoding, statuses: []};
  f.requests++;
  f.bytes += a.bytes;
  f.statuses.push(a.status);
  if (a.encoding) f.encoding = a.encoding;
  files.set(a.path, f);
}
result.load = {
  runs: loads.length,
  firstPaintMs: median(loads.map((l) => l.firstPaint)),
  firstContentfulPaintMs: median(loads.map((l) => l.firstContentfulPaint)),
  loadedMs: median(loads.map((l) => l.loaded)),
  readyMs: median(loads.map((l) => l.ready)),
  each: loads.map(({answers, ...rest}) => rest),
};
result.transfer = {
  bytes: firstLoad.reduce((n, a) => n + a.bytes, 0),
  fontBytes: firstLoad.filter((a) => a.path.startsWith('/fonts/')).reduce((n, a) => n + a.bytes, 0),
  requests: firstLoad.length,
  files: [...files.values()].sort((a, b) => b.bytes - a.bytes),
};
say(`first paint ${result.load.firstPaintMs} ms, first complete picture ${result.load.readyMs} ms ` +
    `(median of ${loads.length}); ${(result.transfer.bytes / 1024).toFixed(0)} KiB sent`);

// ------------------------------------------------------------ a minute of play
const {context, page} = await newPhone(browser);
const cdp = await context.newCDPSession(page);
// A player past the tutorial (and the loading screen), so that the minute
// is the game itself.
await page.goto(address(server, 'hold'));
await waitForState(page, 'loaded');
await page.evaluate(() => {
  try {
    window.cindral.run('loading skip');
  } catch (e) {
    // A build from before the loading screen (--dist).
  }
  window.cindral.run('pref int IsGuide1 0');
  window.cindral.run('entry useInfo {"guideStep":4}');
  window.cindral.start();
});
await waitForState(page, 'ready');
// Touches as a finger makes them, a point every 50 ms or so; nothing waits
// on the page between them, so that the driving costs the page little.
const input = await context.newCDPSession(page);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const touch = {
  down: async (p) => { await input.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: p.x, y: p.y, id: 1}]}); await pause(50); },
  move: async (p) => { await input.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: p.x, y: p.y, id: 1}]}); await pause(50); },
  up: async () => { await input.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []}); },
};

// In the page: the longest chain of equal tiles from any tile, walking to an
// unused equal neighbour while there is one, as canvas points; null when
// there is none or the board does not take touches.
const planMove = () => page.evaluate(() => {
  const d = window.cindral.dump();
  const b = d.board;
  if (!b || b.status !== 'RUN' || b.holdTouchTim !== 0 || !d.visible.includes('GamePanel')) return null;
  const levels = b.levels, columns = levels.length, rows = levels[0].length;
  const neighbours = (x, y) => {
    // Odd columns stand half a cell higher.
    const side = x % 2 === 0 ? [y - 1, y] : [y, y + 1];
    const out = [[x, y - 1], [x, y + 1]];
    for (const nx of [x - 1, x + 1]) for (const ny of side) out.push([nx, ny]);
    return out.filter(([a, c]) => a >= 0 && a < columns && c >= 0 && c < rows);
  };
  let best = [];
  for (let x = 0; x < columns; x++) {
    for (let y = 0; y < rows; y++) {
      const level = levels[x][y];
      if (level < 0) continue;
      const chain = [[x, y]];
      for (;;) {
        const [cx, cy] = chain[chain.length - 1];
        const next = neighbours(cx, cy).find(([a, c]) => levels[a][c] === level &&
                                                       !chain.some(([p, q]) => p === a && q === c));
        if (!next) break;
        chain.push(next);
      }
      if (chain.length > best.length) best = chain;
    }
  }
  if (best.length < 2) return null;
  return best.map(([x, y]) => window.cindral.locate('cell ' + x + ' ' + y));
});
// The control to touch when there is no move: whatever screen shows.
const kWayOn = ['ConsentAcceptButton', 'CongratsContinueButton', 'DeclineButton', 'ContinueButton', 'RestartButton', 'PlayButton',
                'PauseButton'];
const wayOn = () => page.evaluate((names) => {
  for (const n of names) {
    const at = window.cindral.locate(n);
    if (at) return {name: n, at};
  }
  return null;
}, kWayOn);
// Until nothing moves, or a second and a half (a screen that animates for
// ever, such as the revive offer's countdown).
const settle = () => page.evaluate(() => Promise.race([
  window.cindral.still(), new Promise((resolve) => setTimeout(resolve, 1500))]));

const tap = async (at) => {
  await touch.down(at);
  await touch.up();
};
// A new phone is asked for its consent first (builds with ads).
await page.waitForFunction(() => {
  const d = window.cindral.dump();
  return !d.ads || d.ads.consentForm || d.ads.consent !== 'none';
});
if (await page.evaluate(() => !!(window.cindral.dump().ads || {}).consentForm)) {
  await tap(await page.evaluate(() => window.cindral.locate('ConsentAcceptButton')));
  await page.waitForFunction(() => !window.cindral.dump().ads.consentForm);
}
await tap(await page.evaluate(() => window.cindral.locate('PlayButton')));
await settle();

// Processor time (ms) of each renderer's main thread and of its dedicated
// workers, from /proc; the page's renderer is the one whose main thread
// worked the most during the play.
const clockTick = 1000 / Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}).trim() || 100);
const bcdp = await browser.newBrowserCDPSession();
const threadTimes = async () => {
  const {processInfo} = await bcdp.send('SystemInfo.getProcessInfo');
  const out = new Map();
  for (const p of processInfo.filter((x) => x.type === 'renderer')) {
    try {
      const cpu = (tid) => {
        const f = readFileSync(`/proc/${p.id}/task/${tid}/stat`, 'utf8').split(') ')[1].split(' ');
        return (Number(f[11]) + Number(f[12])) * clockTick;
      };
      let worker = 0;
      for (const tid of readdirSync(`/proc/${p.id}/task`))
        if (readFileSync(`/proc/${p.id}/task/${tid}/comm`, 'utf8').startsWith('DedicatedWorker')) worker += cpu(tid);
      out.set(p.id, {main: cpu(p.id), worker});
    } catch (e) {
      // A process that ended meanwhile.
    }
  }
  return out;
};
const metrics = async () => {
  const {metrics: list} = await cdp.send('Performance.getMetrics');
  return Object.fromEntries(list.map((m) => [m.name, m.value]));
};
await cdp.send('Performance.enable', {timeDomain: 'timeTicks'});
if (options.trace) {
  await cdp.send('Tracing.start', {
    categories: 'devtools.timeline,disabled-by-default-devtools.timeline,toplevel,blink,cc',
    transferMode: 'ReturnAsStream'});
}
if (options.profile) {
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', {interval: 200});
  await cdp.send('Profiler.start');
}
const stats = () => page.evaluate(() => window.cindral.stats());
const before = {metrics: await metrics(), stats: await stats(), threads: await threadTimes()};
const playStart = Date.now();
let moves = 0, tiles = 0, controls = 0;
while (Date.now() - playStart < options.seconds * 1000) {
  const chain = await planMove();
  if (chain && chain.every(Boolean)) {
    await touch.down(chain[0]);
    for (const p of chain.slice(1)) await touch.move(p);
    await touch.up();
    moves++;
    tiles += chain.length;
  } else {
    const next = await wayOn();
    if (next) {
      await tap(next.at);
      controls++;
    }
  }
  await settle();
}
const playMs = Date.now() - playStart;
const after = {metrics: await metrics(), stats: await stats(), threads: await threadTimes()};
let cpu = null;
for (const [pid, t] of after.threads) {
  const b = before.threads.get(pid);
  if (!b) continue;
  const d = {main: t.main - b.main, worker: t.worker - b.worker};
  if (!cpu || d.main > cpu.main) cpu = d;
}

let profile = null;
if (options.profile) {
  const {profile: p} = await cdp.send('Profiler.stop');
  writeFileSync(options.profile, JSON.stringify(p));
  // Each function's own time: the samples whose top frame it is.
  const nodes = new Map(p.nodes.map((n) => [n.id, n]));
  const hits = new Map();
  const gaps = p.timeDeltas || [];
  for (let k = 0; k < p.samples.length; k++) {
    const id = p.samples[k];
    hits.set(id, (hits.get(id) || 0) + (gaps[k + 1] !== undefined ? gaps[k + 1] : 0));
  }
  const own = new Map();
  for (const [id, us] of hits) {
    const f = nodes.get(id).callFrame;
    const key = (f.functionName || '(anonymous)') + ' ' + (f.url ? f.url.replace(/^.*\//, '') : '');
    own.set(key, (own.get(key) || 0) + us);
  }
  const frames = (Date.now() - playStart) / kFrameMs;
  profile = [...own].sort((a, b) => b[1] - a[1]).slice(0, 30)
      .map(([name, us]) => ({name, msPerDisplayFrame: Number((us / 1000 / frames).toFixed(3))}));
}

let breakdown = null;
if (options.trace) {
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.end');
  const {stream} = await done;
  let text = '';
  for (;;) {
    const r = await cdp.send('IO.read', {handle: stream});
    text += r.base64Encoded ? Buffer.from(r.data, 'base64').toString() : r.data;
    if (r.eof) break;
  }
  await cdp.send('IO.close', {handle: stream});
  const parsed = JSON.parse(text);
  const events = parsed.traceEvents || parsed;
  const main = new Set();
  for (const e of events)
    if (e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain') main.add(e.pid + ':' + e.tid);
  // Each task's own processor time (tdur, without its children's), by name.
  const spans = events.filter((e) => e.ph === 'X' && main.has(e.pid + ':' + e.tid) && e.dur !== undefined)
      .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const sums = new Map();
  const stack = [];
  for (const e of spans) {
    while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
    const own = (e.tdur !== undefined ? e.tdur : e.dur) / 1000;
    sums.set(e.name, (sums.get(e.name) || 0) + own);
    if (stack.length) {
      const p = stack[stack.length - 1];
      sums.set(p.name, sums.get(p.name) - own);
    }
    stack.push(e);
  }
  const frames = (Date.now() - playStart) / kFrameMs;
  breakdown = [...sums].sort((a, b) => b[1] - a[1]).slice(0, 30)
      .map(([name, ms]) => ({name, msPerDisplayFrame: Number((ms / frames).toFixed(3))}));
}

// Display frames at Chromium's 60 a second: an animation callback of our
// own to count them would give the page frames of its own to make.
const displayFrames = Math.round(playMs / kFrameMs);
const gameFrames = after.stats.frames - before.stats.frames;
const drawn = (after.stats.drawnFrames || 0) - (before.stats.drawnFrames || 0);
const busyMs = (after.metrics.TaskDuration - before.metrics.TaskDuration) * 1000;
result.play = {
  seconds: playMs / 1000,
  moves,
  tilesChained: tiles,
  controlsTouched: controls,
  displayFrames,
  gameFrames,
  framesDrawn: drawn,
  drawing: after.stats.drawing,
  mainThreadMsPerDisplayFrame: busyMs / displayFrames,
  mainThreadMsPerGameFrame: busyMs / gameFrames,
  mainThreadCpuMsPerDisplayFrame: cpu ? cpu.main / displayFrames : null,
  workerCpuMsPerDisplayFrame: cpu ? cpu.worker / displayFrames : null,
  scriptMsPerDisplayFrame: (after.metrics.ScriptDuration - before.metrics.ScriptDuration) * 1000 / displayFrames,
  gameMsPerGameFrame: (after.stats.workMs - before.stats.workMs) / gameFrames,
  worstGameFrameMs: after.stats.worstMs,
  breakdown,
  profile,
};

// ------------------------------------------------------------ memory
await cdp.send('HeapProfiler.collectGarbage');
const heap = await cdp.send('Runtime.getHeapUsage');
const last = await stats();
let renderer = null;
try {
  const {processInfo} = await bcdp.send('SystemInfo.getProcessInfo');
  // The page's renderer: the one that used the most processor time.
  const r = processInfo.filter((p) => p.type === 'renderer').sort((a, b) => b.cpuTime - a.cpuTime)[0];
  if (r) {
    const status = readFileSync(`/proc/${r.id}/status`, 'utf8');
    const kb = (key) => Number((status.match(new RegExp('^' + key + ':\\s+(\\d+)', 'm')) || [0, 0])[1]);
    let pss = null;
    try {
      pss = Number((readFileSync(`/proc/${r.id}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+)/m) || [0, 0])[1]) * 1024;
    } catch (e) {}
    renderer = {residentBytes: kb('VmRSS') * 1024, proportionalBytes: pss};
  }
} catch (e) {
  renderer = {error: String(e.message || e)};
}
result.memory = {
  jsHeapUsedBytes: heap.usedSize,
  jsHeapTotalBytes: heap.totalSize,
  wasmBytes: last.wasmBytes,
  rasterBytes: last.rasterBytes,
  renderer,
};

await browser.close();
server.stop();

if (options.json) {
  console.log(JSON.stringify(result, null, 2));
} else {
  const kib = (n) => (n / 1024).toFixed(0) + ' KiB';
  const mib = (n) => (n / 1024 / 1024).toFixed(1) + ' MiB';
  const p = result.play, m = result.memory;
  console.log(`Chromium ${result.chromium}${options.gpu ? ', GPU path (SwiftShader)' : ''}` +
              `${options.query ? ', page ?' + options.query : ''}`);
  console.log(`first load (median of ${loads.length}): first paint ${result.load.firstPaintMs} ms, program and fonts in ` +
              `${result.load.loadedMs} ms, first complete picture ${result.load.readyMs} ms`);
  console.log(`sent: ${kib(result.transfer.bytes)} in ${result.transfer.requests} answers (fonts ${kib(result.transfer.fontBytes)})`);
  for (const f of result.transfer.files)
    console.log(`  ${f.path.padEnd(32)} ${kib(f.bytes).padStart(9)}  ${f.encoding || '-'}  ${f.statuses.join(',')}`);
  console.log(`play: ${p.seconds.toFixed(1)} s, ${p.moves} moves (${p.tilesChained} tiles), ${p.controlsTouched} controls; ` +
              `${p.displayFrames} display frames, ${p.gameFrames} game frames` +
              `${p.drawing ? ', drawing on the ' + p.drawing : ''}${p.framesDrawn ? ', ' + p.framesDrawn + ' drawn' : ''}`);
  console.log(`main thread: ${p.mainThreadMsPerDisplayFrame.toFixed(2)} ms a display frame ` +
              `(${p.mainThreadMsPerGameFrame.toFixed(2)} ms a game frame; script ${p.scriptMsPerDisplayFrame.toFixed(2)} ms), ` +
              `processor ${p.mainThreadCpuMsPerDisplayFrame === null ? '?' : p.mainThreadCpuMsPerDisplayFrame.toFixed(2)} ms; ` +
              `the painter's worker ${p.workerCpuMsPerDisplayFrame === null ? '?' : p.workerCpuMsPerDisplayFrame.toFixed(2)} ms; ` +
              `the game's own frame ${p.gameMsPerGameFrame.toFixed(2)} ms, worst ${p.worstGameFrameMs.toFixed(1)} ms`);
  if (breakdown) for (const b of breakdown) console.log(`  ${b.msPerDisplayFrame.toFixed(3).padStart(7)} ms  ${b.name}`);
  if (profile) {
    console.log(`the page's functions, their own time a display frame (all of it in ${options.profile}):`);
    for (const b of profile) console.log(`  ${b.msPerDisplayFrame.toFixed(3).padStart(7)} ms  ${b.name}`);
  }
  console.log(`memory: JS heap ${mib(m.jsHeapUsedBytes)} (of ${mib(m.jsHeapTotalBytes)}), WebAssembly ${mib(m.wasmBytes)}, ` +
              `pictures ${m.rasterBytes !== undefined ? mib(m.rasterBytes) : '?'}; renderer process ` +
              (m.renderer && m.renderer.residentBytes ? `${mib(m.renderer.residentBytes)} resident` +
               (m.renderer.proportionalBytes ? `, ${mib(m.renderer.proportionalBytes)} proportional` : '') : '?'));
}
