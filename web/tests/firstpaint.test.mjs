// The page's first moments in Debian's Chromium as a phone: the first frame
// it paints shows the loading screen's picture (before the program has even
// arrived), which gives way to the game's own picture laid out the same; and
// the right-to-left font is fetched only when a text asks for it.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';

import {launch, newPhone, phone, serve, waitForDump, waitForState} from './browser.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// The screen's pixels (at the page's CSS pixels), as RGBA. Through Chrome's
// own capture: Playwright's waits for the document's fonts, which wait for
// the document, whose program is held back in the first test.
async function pixels(page) {
  const cdp = await page.context().newCDPSession(page);
  const {data: shot} = await cdp.send('Page.captureScreenshot', {format: 'png'});
  await cdp.detach();
  const png = Buffer.from(shot, 'base64');
  const {width, height, b64} = await page.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const w = bitmap.width, h = bitmap.height;
    const c = new OffscreenCanvas(w, h);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0, w, h);
    const rgba = g.getImageData(0, 0, w, h).data;
    let text = '';
    for (let k = 0; k < rgba.length; k += 8192) text += String.fromCharCode(...rgba.subarray(k, k + 8192));
    return {width: w, height: h, b64: btoa(text)};
  }, png.toString('base64'));
  return {width, height, data: Buffer.from(b64, 'base64')};
}

// The box of the pixels near the logo's first tile (its red, #ff5a6e).
function redTileBox(p) {
  const box = {left: Infinity, top: Infinity, right: -1, bottom: -1, count: 0};
  for (let y = 0; y < p.height; y++)
    for (let x = 0; x < p.width; x++) {
      const k = (y * p.width + x) * 4;
      const [r, g, b] = [p.data[k], p.data[k + 1], p.data[k + 2]];
      if (Math.abs(r - 0xff) + Math.abs(g - 0x5a) + Math.abs(b - 0x6e) > 60) continue;
      box.count++;
      box.left = Math.min(box.left, x);
      box.right = Math.max(box.right, x);
      box.top = Math.min(box.top, y);
      box.bottom = Math.max(box.bottom, y);
    }
  return box;
}

test('the first frame the page paints is the loading screen\'s picture, and the game\'s own takes its place', async () => {
  const {context, page} = await newPhone(browser);
  // The program is held back: what shows is the page alone, as in its first
  // frames on a slow network.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/app.js', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(server.url, {waitUntil: 'commit'});
  // The browser's first paint: the page so far, the program still held.
  await page.waitForFunction(() => document.getElementById('poster') && performance.getEntriesByType('paint').length > 0);
  const poster = await pixels(page);
  assert.deepEqual([poster.width, poster.height], [phone.viewport.width, phone.viewport.height]);
  // The background's art, not the page's plain colour, and the logo on it.
  const colours = new Set();
  for (let k = 0; k < poster.data.length; k += 4 * 13) colours.add((poster.data[k] << 16) | (poster.data[k + 1] << 8) | poster.data[k + 2]);
  assert.ok(colours.size > 100, colours.size + ' colours on the first frame');
  const early = redTileBox(poster);
  assert.ok(early.count > 200, 'the logo shows: ' + early.count + ' pixels of its first tile');

  release();
  await waitForState(page, 'ready');
  assert.equal(await page.evaluate(() => document.getElementById('poster')), null, 'the poster gave way');
  assert.deepEqual((await page.evaluate(() => window.cindral.dump())).visible, ['BkgPanel', 'TopPanel', 'LoadingScreen']);
  await page.evaluate(() => window.cindral.painted());
  // The game's logo stands where the poster's stood (its slow zoom has only
  // begun).
  const game = redTileBox(await pixels(page));
  const width = early.right - early.left;
  for (const side of ['left', 'top', 'right', 'bottom'])
    assert.ok(Math.abs(game[side] - early[side]) <= Math.max(3, width * 0.06), side + ': ' + early[side] + ' then ' + game[side]);
  await context.close();
});

// The page's own requests for fonts (the service worker's copies for
// offline play, made after the load, are not the page's).
function fontRequests(page) {
  const asked = [];
  page.on('request', (r) => {
    const m = r.url().match(/\/fonts\/([^?]+)$/);
    if (m) asked.push(m[1]);
  });
  return asked;
}

test('the right-to-left font is fetched when a text asks for it, not before the start', async () => {
  for (const [locale, rightToLeft] of [['en-US', false], ['ar-EG', true]]) {
    const {context, page} = await newPhone(browser, {locale});
    const asked = fontRequests(page);
    const fonts = () => asked;
    await page.goto(server.url);
    await waitForState(page, 'ready');
    const atReady = [...fonts()];
    assert.ok(atReady.some((f) => f.startsWith('cindral-sans-bold')), locale + ': ' + atReady);
    assert.ok(!atReady.some((f) => /arabic|hebrew/.test(f)), locale + ': fetched before the start: ' + atReady);
    // The home page settles the device's language; in Arabic its texts ask
    // for the right-to-left font, which then comes.
    // The language is settled once the locale is the device's: waiting for
    // the menu alone races a slow machine, where the locale still reads the
    // English it starts in.
    const expected = rightToLeft ? 'ar' : 'en';
    const home = await waitForDump(page, `d.visible.includes("MenuPanel") && d.locale === "${expected}"`);
    assert.equal(home.locale, expected);
    if (rightToLeft) {
      await page.waitForFunction(() => document.fonts.check('20px "Cindral RTL"', 'ب'));
      assert.ok(fonts().some((f) => f.startsWith('cindral-arabic')), locale + ': ' + fonts());
    } else {
      await page.evaluate(() => window.cindral.still());
      assert.ok(!fonts().some((f) => /arabic|hebrew/.test(f)), locale + ': ' + fonts());
    }
    await context.close();
  }
});
