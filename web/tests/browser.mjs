// What the browser tests and the measurements share: the built page served
// on a free port, and Debian's Chromium driven by playwright-core in a
// phone's shape with touch.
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
// a function that stops the server.
export async function serve(dir = distDir) {
  const server = spawn(process.execPath, [join(webDir, 'serve.mjs'), dir, '0', '127.0.0.1'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  const lines = createInterface({input: server.stdout});
  const url = await new Promise((resolve, reject) => {
    lines.once('line', resolve);
    server.once('exit', (code) => reject(new Error('the server stopped (' + code + ')')));
  });
  const stop = () => server.kill();
  process.once('exit', stop);
  return {url, stop};
}

export function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--autoplay-policy=no-user-gesture-required'],
  });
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
