// Measures what the screens that wait cost in Debian's headless Chromium
// shaped like a phone (Playwright's Pixel 7, as tools/measure.mjs): the
// processor time of the page's renderer process (its main thread, the
// painter's worker and Chromium's own threads) and of the GPU process, as
// a share of one core, while nothing is touched, on the still game screen,
// the home menu with the daily reward's ring waiting, the loading screen
// behind a new player's consent form and the home menu behind that form.
// Each window starts after the top bar's theme icon has made its first turn,
// as scripts/measure-idle.sh does on the desktop. A tool: it asserts nothing.
//
//   scripts/build-web.sh && cd web && node tools/measure-idle.mjs [--seconds N] [--query Q]
import {readFileSync} from 'node:fs';
import {execFileSync} from 'node:child_process';
import {launch, newPhone, serve, startWith, waitForDump, waitForState} from '../tests/browser.mjs';

const options = {seconds: 20, query: ''};
for (let k = 2; k < process.argv.length; k++) {
  const a = process.argv[k];
  if (a === '--seconds') options.seconds = Number(process.argv[++k]);
  else if (a === '--query') options.query = process.argv[++k];
  else throw new Error('unknown option ' + a);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const clockTick = 1 / Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}).trim() || 100);

const server = await serve();
const browser = await launch();
const bcdp = await browser.newBrowserCDPSession();

// Seconds of processor time of every renderer and of the GPU process, from
// /proc (all their threads).
const times = async () => {
  const {processInfo} = await bcdp.send('SystemInfo.getProcessInfo');
  const out = {renderer: new Map(), gpu: 0};
  for (const p of processInfo) {
    try {
      const f = readFileSync(`/proc/${p.id}/stat`, 'utf8').split(') ')[1].split(' ');
      const t = (Number(f[11]) + Number(f[12])) * clockTick;
      if (p.type === 'renderer') out.renderer.set(p.id, t);
      else if (p.type === 'GPU') out.gpu += t;
    } catch (e) {
      // A process that ended meanwhile.
    }
  }
  return out;
};

const past = ['loading skip', 'pref int IsGuide1 0', 'entry useInfo {"guideStep":4,"bestRecord":100}'];
const scenarios = [
  {name: 'still game screen', setup: past, consent: true, tap: 'PlayButton', wait: 7, seconds: options.seconds},
  {name: 'home menu, daily reward waiting', setup: past, consent: true, wait: 7, seconds: options.seconds},
  {name: 'loading screen behind the consent form', fresh: true, wait: 1.5, seconds: 2.5},
  {name: 'home menu behind the consent form', fresh: true, wait: 11, seconds: options.seconds},
];
for (const s of scenarios) {
  const {context, page} = await newPhone(browser);
  const q = [s.fresh ? '' : 'hold', options.query].filter(Boolean).join('&');
  await page.goto(server.url + (q ? '?' + q : ''));
  if (s.fresh) {
    await waitForState(page, 'ready');
  } else {
    await startWith(page, s.setup);
    await waitForDump(page, 'd.ads.consentForm');
    await page.evaluate(() => window.cindral.run('tap ConsentAcceptButton'));
    await waitForDump(page, '!d.ads.consentForm');
    if (s.tap) await page.evaluate((n) => window.cindral.run('tap ' + n), s.tap);
  }
  const started = Date.now();
  await sleep(s.wait * 1000);
  const before = await times();
  await sleep(s.seconds * 1000);
  const after = await times();
  // The page's renderer: the one that worked the most meanwhile.
  let renderer = 0;
  for (const [pid, t] of after.renderer) renderer = Math.max(renderer, t - (before.renderer.get(pid) || 0));
  const gpu = after.gpu - before.gpu;
  const share = (t) => (100 * t / s.seconds).toFixed(2) + ' %';
  console.log(`${s.name.padEnd(40)} renderer ${share(renderer)}, GPU process ${share(gpu)} of a core over ${s.seconds} s` +
              ` (from ${((Date.now() - started) / 1000 - s.seconds).toFixed(1)} s)`);
  await context.close();
}
await browser.close();
server.stop();
