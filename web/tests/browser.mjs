// What the browser tests and the measurements share: the built page served
// on a free port, and Debian's Chromium driven by playwright-core in a
// phone's shape with touch.
import assert from 'node:assert/strict';
import {spawn, execFileSync} from 'node:child_process';
import {createInterface} from 'node:readline';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium, devices} from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const webDir = join(here, '..');
export const distDir = join(webDir, 'dist');

// The phone the page is tried on: Playwright's Pixel 7 (412 x 839 CSS
// pixels at 2.625 device pixels each, touch, a mobile browser).
export const phone = devices['Pixel 7'];

// Serves web/dist on a port the system picks; resolves to the address and
// a function that stops the server. With {log: true}, `answers` gathers
// what the server sent, an object ({path, status, encoding, bytes}) an
// answer.
export async function serve(dir = distDir, {log = false} = {}) {
  const server = spawn(process.execPath, [join(webDir, 'serve.mjs'), dir, '0', '127.0.0.1'],
                       {stdio: ['ignore', 'pipe', 'inherit'], env: {...process.env, CINDRAL_SERVE_LOG: log ? '1' : '0'}});
  const lines = createInterface({input: server.stdout});
  const url = await new Promise((resolve, reject) => {
    lines.once('line', resolve);
    server.once('exit', (code) => reject(new Error('the server stopped (' + code + ')')));
  });
  const answers = [];
  lines.on('line', (line) => answers.push(JSON.parse(line)));
  const stop = () => server.kill();
  process.once('exit', stop);
  return {url, stop, answers};
}

export function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
}

// Chrome as a phone's: sound starts only after the player's first touch.
const kArgs = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
               '--autoplay-policy=user-gesture-required'];

export async function launch(extraArgs = []) {
  return chromium.launch({executablePath: chromiumPath(), headless: true, args: [...kArgs, ...extraArgs]});
}

// A browser with a profile on the disk (not a private window), as a phone's.
export async function launchProfile(dir) {
  return chromium.launchPersistentContext(dir, {executablePath: chromiumPath(), headless: true, args: kArgs, ...phone});
}

// A fresh phone: its own storage, touch, the phone's screen.
export async function newPhone(browser, options = {}) {
  const context = await browser.newContext({...phone, ...options});
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  return {context, page};
}

// Waits for the page's own signals, never for a time.
export async function waitForState(page, state) {
  await page.waitForFunction((s) => document.documentElement.dataset.cindral === s ||
                                    document.documentElement.dataset.cindral === 'failed', state);
  const now = await page.evaluate(() => document.documentElement.dataset.cindral);
  if (now !== state) throw new Error('the page says ' + now + ', not ' + state);
}

// Starts a page opened (or reloaded) with `?hold`: once it has loaded, runs
// the setup lines before the game starts, then waits for its first picture.
export async function startWith(page, lines = []) {
  await waitForState(page, 'loaded');
  await page.evaluate((setup) => {
    for (const line of setup) window.cindral.run(line);
    window.cindral.start();
  }, lines);
  await waitForState(page, 'ready');
}

// Real touches, as a phone's screen sends them (Chrome's input pipeline,
// not synthetic DOM events). Each waits for the game's next frame, which
// takes it.
export async function toucher(context, page) {
  const cdp = await context.newCDPSession(page);
  const send = async (type, points) => {
    await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
    await page.evaluate(() => cindral.nextFrame());
  };
  return {
    down: (p, id = 1) => send('touchStart', [{x: p.x, y: p.y, id}]),
    move: (p, id = 1) => send('touchMove', [{x: p.x, y: p.y, id}]),
    moveMany: (points) => send('touchMove', points),
    startMany: (points) => send('touchStart', points),
    up: () => send('touchEnd', []),
    cdp,
  };
}

// Taps a shown control with a real touch where the game draws it.
export async function touchControl(page, touch, name) {
  const at = await page.evaluate((n) => window.cindral.locate(n), name);
  assert.ok(at, name + ' is shown');
  await touch.down(at);
  await touch.up();
}

// Polls the page's dump until `check` (a function source over the dump d)
// holds; the dump is the game's own state, so this waits on the game.
export async function waitForDump(page, check) {
  await page.waitForFunction((src) => {
    const d = window.cindral.dump();
    return new Function('d', 'return (' + src + ');')(d);
  }, check);
  return page.evaluate(() => window.cindral.dump());
}

// A new phone shows the consent form first: the player accepts, by the
// control's name (the tests of the form itself touch it).
export async function acceptConsent(page) {
  await waitForDump(page, 'd.ads.consentForm');
  await page.evaluate(() => window.cindral.run('tap ConsentAcceptButton'));
  await waitForDump(page, '!d.ads.consentForm');
}
