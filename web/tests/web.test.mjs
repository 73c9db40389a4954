// The web build in Debian's Chromium, shaped and touched like a phone: it
// loads, plays by touch, goes on with a lost board after a revive or a
// rescue, keeps the game over a reload and plays offline.
// Every wait is on the page's own signals (its state, its frames, its dump).
//
//   cd web && npm test          (after scripts/build-web.sh)
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {acceptConsent, launch, launchProfile, newPhone, phone, serve, startWith, toucher, touchControl, waitForDump, waitForState, webDir} from './browser.mjs';

// Column 0 holds six 8s; nothing else on the board pairs with them.
const kBoard = '[2,2,2,2,2,2,7, 3,4,5,6,7,8,9, 5,6,7,8,9,10,11, 7,8,9,10,11,12,13, 9,10,11,12,13,14,15]';
// The tests that play open on the home menu at once, without the loading
// screen.
const kSetup = ['loading skip', 'pref int IsGuide1 0', 'pref int Coins 10',
  'entry useInfo {"guideStep":4,"lastGames":' + kBoard + '}'];

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// A phone that opens the page with the setup lines given before the start
// (and `query` in its address).
async function openWithSetup(lines = kSetup, query = '') {
  const phoneCtx = await newPhone(browser);
  const {page} = phoneCtx;
  await page.goto(server.url + '?hold' + (query ? '&' + query : ''));
  await startWith(page, lines);
  await acceptConsent(page);
  return phoneCtx;
}

// The board takes touches once its lock is over and its tiles have come to
// rest where the cells are.
async function boardTakesInput(page) {
  await waitForDump(page, 'd.board && d.board.status === "RUN" && d.board.holdTouchTim === 0');
  await page.evaluate(() => window.cindral.still());
}

// The page's errors, gathered while a test runs.
function watchErrors(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  return errors;
}

test('the page opens on the loading screen, then the home menu, fills the phone screen and can be installed', async () => {
  // A profile of its own: Chrome installs nothing from a private window,
  // which every other test's context is.
  const profile = mkdtempSync(join(tmpdir(), 'cindral-profile-'));
  const context = await launchProfile(profile);
  const page = context.pages()[0] || await context.newPage();
  const errors = watchErrors(page);
  await page.goto(server.url);
  await waitForState(page, 'ready');
  assert.deepEqual((await page.evaluate(() => window.cindral.dump())).visible, ['BkgPanel', 'TopPanel', 'LoadingScreen']);
  const dump = await waitForDump(page, 'd.visible.includes("MenuPanel")');
  assert.deepEqual(dump.visible, ['BkgPanel', 'MenuPanel', 'TopPanel']);
  // The consent form over the home menu takes a real touch; on the page's
  // one thread the ads then load, and the answer is kept.
  const asked = await waitForDump(page, 'd.ads.consentForm');
  assert.deepEqual(asked.ads.loaded, {banner: false, interstitial: false, rewarded: false});
  const touch = await toucher(context, page);
  await touchControl(page, touch, 'ConsentRejectButton');
  const answered = await waitForDump(page, 'd.ads.loaded.rewarded && d.ads.loaded.banner');
  assert.equal(answered.ads.consent, 'rejected');
  assert.equal(answered.ads.bannerShown, true);

  // The canvas covers the whole screen at the screen's own pixels; nothing
  // scrolls.
  const layout = await page.evaluate(() => {
    const c = document.getElementById('game');
    const r = c.getBoundingClientRect();
    return {w: c.width, h: c.height, left: r.left, top: r.top, cssW: r.width, cssH: r.height,
            scrollH: document.scrollingElement.scrollHeight, innerW: innerWidth, innerH: innerHeight};
  });
  const {width, height} = phone.viewport;
  assert.deepEqual([layout.left, layout.top, layout.cssW, layout.cssH], [0, 0, width, height]);
  assert.equal(layout.w, Math.round(width * phone.deviceScaleFactor));
  assert.equal(layout.h, Math.round(height * phone.deviceScaleFactor));
  assert.ok(layout.scrollH <= layout.innerH);

  // The page's own text (its messages) names the font the page ships, and
  // the browser has it.
  const font = await page.evaluate(() => ({
    family: getComputedStyle(document.body).fontFamily,
    loaded: document.fonts.check('16px "Cindral Sans"'),
  }));
  assert.match(font.family, /^"Cindral Sans"/);
  assert.ok(font.loaded, 'Cindral Sans is loaded');

  // Chrome's own check of what an installable app needs; it wants the
  // service worker running.
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await context.newCDPSession(page);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.display, 'standalone');
  assert.equal(parsed.orientation, 'portrait');
  // The icons are PNG pictures of the sizes the manifest says.
  for (const icon of parsed.icons) {
    const size = Number(icon.sizes.split('x')[0]);
    const header = await page.evaluate(async (src) => {
      const bytes = new Uint8Array(await (await fetch(src)).arrayBuffer());
      const view = new DataView(bytes.buffer);
      return {sig: Array.from(bytes.slice(1, 4)), w: view.getUint32(16), h: view.getUint32(20)};
    }, icon.src);
    assert.deepEqual(header, {sig: [80, 78, 71], w: size, h: size}, icon.src);
  }

  // The stored checksums are the desktop's: MD5 over the salt, the value
  // and the salt again, with the salt the build keeps (CMakeLists.txt).
  const salt = readFileSync(join(webDir, '..', 'CMakeLists.txt'), 'utf8').match(/CINDRAL_STORE_SALT "([^"]*)"/)[1];
  const iemi = salt + salt;
  const entries = Object.keys(dump.prefs).filter((k) => /^key_.*_s$/.test(k));
  assert.ok(entries.length > 0, 'a fresh game stores checksummed entries');
  for (const sumKey of entries) {
    const value = dump.prefs[sumKey.slice(0, -2)];
    assert.equal(dump.prefs[sumKey], createHash('md5').update(iemi + value + iemi).digest('hex'), sumKey);
  }
  assert.deepEqual(errors, []);
  await context.close();
  rmSync(profile, {recursive: true, force: true});
});

test('a chain drawn by touch merges, and sounds', async () => {
  const {context, page} = await openWithSetup();
  const errors = watchErrors(page);
  const touch = await toucher(context, page);

  await touchControl(page, touch, 'PlayButton');
  await boardTakesInput(page);
  const sound = await page.evaluate(() => window.cindral.stats());
  assert.equal(sound.sound, 'running');

  const cells = [];
  for (let row = 0; row < 6; row++) cells.push(await page.evaluate((r) => window.cindral.locate('cell 0 ' + r), row));
  await touch.down(cells[0]);
  for (const cell of cells.slice(1)) await touch.move(cell);
  const held = await page.evaluate(() => window.cindral.dump());
  assert.deepEqual(held.board.chain, [[0, 0], [0, 1], [0, 2], [0, 3], [0, 4], [0, 5]]);
  await touch.up();

  // Six 8s make a 64 in their head's place, which falls to row 0; the long
  // chain earns a coin.
  const end = await waitForDump(page, 'd.board.chain.length === 0 && d.board.levels[0][0] === 5');
  assert.deepEqual(end.board.levels[1], held.board.levels[1], 'the other columns stay');
  assert.equal(end.prefs.Coins, 11);
  assert.equal(end.score.target, 1);
  // Each tile taken into the chain rang a note through Web Audio.
  assert.ok((await page.evaluate(() => window.cindral.stats())).sounds >= sound.sounds + 5);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a power-up video counts down on the page\'s one thread and grants its power-up', async () => {
  // A player whose first-launch power-ups are spent.
  const {context, page} = await openWithSetup([...kSetup, 'pref int FirstTimeRewardGiven 1']);
  const errors = watchErrors(page);
  const touch = await toucher(context, page);
  await touchControl(page, touch, 'PlayButton');
  await boardTakesInput(page);
  await waitForDump(page, 'd.ads.loaded.rewarded && d.ads.bannerShown');
  // The hint's stock is empty: its video button stands over the count.
  await page.evaluate(() => window.cindral.still());
  await touchControl(page, touch, 'HintVideoButton');
  const showing = await waitForDump(page, 'd.ads.showing === "rewarded"');
  assert.equal(showing.board.status, 'STOP', 'the board waits under the video');
  // Ten seconds of video, then the close.
  await waitForDump(page, 'd.texts.includes("Reward earned!")');
  await touchControl(page, touch, 'AdCloseButton');
  const after = await waitForDump(page, 'd.ads.showing === null && d.board.status === "RUN"');
  assert.equal(after.prefs.LightTip, 1);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the milestone confetti vibrates the phone through the browser', async () => {
  // Small tiles with moves among them; a 2048 at (2, 3) and two 1024s at
  // (0, 3) and (1, 3): joining the two makes the first 2048 milestone.
  const levels = [];
  for (let x = 0; x < 5; x++) for (let y = 0; y < 7; y++) levels.push(1 + (x + y) % 3);
  levels[2 * 7 + 3] = 10;
  levels[0 * 7 + 3] = levels[1 * 7 + 3] = 9;
  const {context, page} = await openWithSetup(
      ['loading skip', 'pref int IsGuide1 0', 'entry useInfo {"guideStep":4,"lastGames":' + JSON.stringify(levels) + '}']);
  await page.evaluate(() => {
    window.vibrations = [];
    navigator.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
  });
  const touch = await toucher(context, page);
  await touchControl(page, touch, 'PlayButton');
  await boardTakesInput(page);
  await touch.down(await page.evaluate(() => window.cindral.locate('cell 0 3')));
  await touch.move(await page.evaluate(() => window.cindral.locate('cell 1 3')));
  await touch.up();
  await waitForDump(page, 'd.prefs.Milestone_1024 === 1');
  // The confetti's six steps (a pause of none, then pulses of rising
  // length); the browser has no amplitudes.
  assert.deepEqual(await page.evaluate(() => window.vibrations), [[45, 40, 60, 40, 90]]);
  await context.close();
});

// The picture in `png` (a PNG), decoded in the page: {width, height,
// pixels}, its RGBA bytes at a quarter of its width and height.
async function pngPixels(page, png) {
  const {width, height, b64} = await page.evaluate(async (data) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const w = Math.round(bitmap.width / 4), h = Math.round(bitmap.height / 4);
    const c = new OffscreenCanvas(w, h);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0, w, h);
    const rgba = g.getImageData(0, 0, w, h).data;
    let text = '';
    for (let k = 0; k < rgba.length; k += 8192) text += String.fromCharCode(...rgba.subarray(k, k + 8192));
    return {width: bitmap.width, height: bitmap.height, b64: btoa(text)};
  }, png.toString('base64'));
  return {width, height, pixels: Buffer.from(b64, 'base64')};
}

test('the worker paints what the page would, and the share picture at the end of a game is the screen', async () => {
  // The two 1,024s at the bottom of column 0 are the only move; after it
  // the game ends.
  const kLastMove = '[9,9,14,15,2,11,14, 12,13,1,16,13,16,12, 17,5,2,13,2,14,5, 13,11,14,17,15,17,3, 14,3,16,2,16,13,11]';
  const shots = {};
  for (const drawing of ['worker', 'main']) {
    const {context, page} = await openWithSetup(
        ['loading skip', 'pref int IsGuide1 0', 'entry useInfo {"guideStep":4,"lastGames":' + kLastMove + '}'], 'drawing=' + drawing);
    const errors = watchErrors(page);
    const touch = await toucher(context, page);
    assert.equal((await page.evaluate(() => window.cindral.stats())).drawing, drawing === 'main' ? 'page' : 'worker');
    await touchControl(page, touch, 'PlayButton');
    await boardTakesInput(page);
    await page.evaluate(() => window.cindral.painted());
    shots[drawing] = await pngPixels(page, await page.screenshot({scale: 'device'}));

    await touch.down(await page.evaluate(() => window.cindral.locate('cell 0 0')));
    await touch.move(await page.evaluate(() => window.cindral.locate('cell 0 1')));
    await touch.up();
    await waitForDump(page, 'd.visible.includes("PassPanel")');
    await page.evaluate(() => window.cindral.flushed());
    // The share picture, from the data folder in IndexedDB.
    const share = await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/share.png');
        get.onsuccess = () => {
          if (!get.result) return resolve(null);
          const bytes = get.result.contents;
          let text = '';
          for (let k = 0; k < bytes.length; k += 8192) text += String.fromCharCode(...bytes.subarray(k, k + 8192));
          resolve(btoa(text));
        };
        get.onerror = () => reject(get.error);
      };
    }));
    assert.ok(share, 'the share picture was kept (' + drawing + ')');
    const picture = await pngPixels(page, Buffer.from(share, 'base64'));
    assert.deepEqual([picture.width, picture.height],
                     [Math.round(phone.viewport.width * phone.deviceScaleFactor),
                      Math.round(phone.viewport.height * phone.deviceScaleFactor)]);
    // The board and its tiles, not an empty canvas: many colours.
    const colours = new Set();
    for (let k = 0; k < picture.pixels.length; k += 4 * 7)
      colours.add((picture.pixels[k] << 16) | (picture.pixels[k + 1] << 8) | picture.pixels[k + 2]);
    assert.ok(colours.size > 200, drawing + ': ' + colours.size + ' colours in the share picture');
    // Without a leaderboard service the score is not sent: nothing fails.
    assert.deepEqual(errors, []);
    await context.close();
  }
  // The same board at rest, painted by the worker and by the page: the
  // same picture but for a few pixels (stars twinkle on their own clock).
  const a = shots.worker, b = shots.main;
  assert.deepEqual([a.width, a.height], [b.width, b.height]);
  let off = 0;
  for (let k = 0; k < a.pixels.length; k += 4) {
    const d = Math.abs(a.pixels[k] - b.pixels[k]) + Math.abs(a.pixels[k + 1] - b.pixels[k + 1]) +
              Math.abs(a.pixels[k + 2] - b.pixels[k + 2]);
    if (d > 24) off++;
  }
  assert.ok(off / (a.pixels.length / 4) < 0.01, off + ' pixels differ');
});

// The board a player lost, column by column: no equal neighbours.
function lostBoard(level) {
  const levels = [];
  for (let x = 0; x < 5; x++) for (let y = 0; y < 7; y++) levels.push(level(x, y));
  return levels;
}
const columns = (levels) => [0, 1, 2, 3, 4].map((x) => levels.slice(x * 7, x * 7 + 7));

test('a revive and a rescue play on with the board the player lost', async () => {
  // Threes, fours and fives: the revive sorts them so equal ones touch.
  const mixed = lostBoard((x, y) => 3 + (y + (x % 2 ? 2 : 0)) % 3);
  const setup = (levels) => ['loading skip', 'pref int IsGuide1 0', 'pref int CurrentScore 500', 'pref string rated 4',
    'entry useInfo {"guideStep":4,"bestRecord":100,"lastGames":' + JSON.stringify(levels) + '}'];
  {
    const {context, page} = await openWithSetup(setup(mixed));
    const errors = watchErrors(page);
    const touch = await toucher(context, page);
    await waitForDump(page, 'd.ads.loaded.rewarded');
    await touchControl(page, touch, 'PlayButton');
    const offer = await waitForDump(page, 'd.visible.includes("RevivePanel")');
    assert.deepEqual(offer.board.levels, columns(mixed), 'the lost board stays behind the offer');
    assert.equal(offer.score.best, 500, 'the best is kept at the end');
    // The offer grows in under the finger: the script's tap presses it.
    await page.evaluate(() => window.cindral.run('tap ReviveButton'));
    await waitForDump(page, 'd.texts.includes("Reward earned!")');
    await touchControl(page, touch, 'AdCloseButton');
    const revived = await waitForDump(page, '!d.visible.includes("RevivePanel") && d.board.status === "RUN"');
    assert.deepEqual(revived.board.levels.flat().sort((a, b) => a - b), [...mixed].sort((a, b) => a - b), 'the same tiles, sorted');
    assert.notDeepEqual(revived.board.levels, columns(mixed));
    assert.equal(revived.score.target, 500);
    assert.deepEqual(errors.filter((e) => !/Upload failed/.test(e)), []);
    await context.close();
  }
  {
    // Each level once, from 10 up: the tiles the rescue keeps are known by
    // their levels (its new ones are below 10). Ads off: the result screen
    // follows the end at once.
    const unique = lostBoard((x, y) => 10 + x * 7 + y);
    const {context, page} = await newPhone(browser, {serviceWorkers: 'block'});
    await page.route('**/settings.json', (route) => route.fulfill({
      status: 200, contentType: 'application/json', body: JSON.stringify({'ads.enabled': 'false'})}));
    await page.goto(server.url + '?hold');
    await startWith(page, setup(unique));
    await acceptConsent(page);
    const touch = await toucher(context, page);
    await touchControl(page, touch, 'PlayButton');
    const result = await waitForDump(page, 'd.visible.includes("PassPanel") && d.texts.includes("NEW BEST!") && d.texts.includes("AWESOME!")');
    assert.deepEqual(result.board.levels, columns(unique), 'the lost board stays behind the result');
    // The buttons take presses a tenth of a second after the title shows.
    for (let i = 0; i < 12; i++) await page.evaluate(() => window.cindral.nextFrame());
    await touchControl(page, touch, 'RescueButton');
    const rescued = await waitForDump(page, 'd.visible.includes("GamePanel")');
    let kept = 0;
    rescued.board.levels.forEach((column, x) => {
      const stayed = column.filter((level) => level >= 10);
      assert.deepEqual(column.slice(0, stayed.length), stayed, 'column ' + x + ': the kept tiles at the bottom');
      const lost = columns(unique)[x];
      assert.deepEqual(stayed, lost.filter((level) => stayed.includes(level)), 'column ' + x + ' in its order');
      kept += stayed.length;
    });
    assert.equal(kept, 35 - 8);
    assert.equal(rescued.board.status, 'RUN');
    assert.equal(rescued.score.target, 500);
    assert.equal(rescued.prefs.RescueCount, 1);
    await context.close();
  }
});

test('a reload keeps the running game', async () => {
  const {context, page} = await openWithSetup();
  await page.evaluate(() => window.cindral.run('tap PlayButton'));
  await boardTakesInput(page);
  await page.evaluate(async () => {
    await window.cindral.run('down cell 0 0');
    await window.cindral.run('move cell 0 1');
    await window.cindral.run('up cell 0 1');
  });
  const before = await waitForDump(page, 'd.board.chain.length === 0 && d.board.levels[0][0] === 3');
  // Every save goes to IndexedDB at once; the reload waits for that.
  await page.evaluate(() => window.cindral.flushed());

  await page.reload();
  await startWith(page, ['loading skip']);
  await page.evaluate(() => window.cindral.run('tap PlayButton'));
  const after = await waitForDump(page, 'd.board && d.board.levels.length === 5');
  assert.equal(after.ads.consent, 'accepted', 'the answer is kept');
  assert.equal(after.ads.consentForm, false);
  assert.deepEqual(after.board.levels, before.board.levels);
  assert.deepEqual(after.record.lastGames, before.record.lastGames);
  assert.equal(after.prefs.Coins, before.prefs.Coins);
  assert.equal(after.score.target, before.score.target);
  await context.close();
});

test('after its first load the game loads and plays offline', async () => {
  const {context, page} = await newPhone(browser);
  await page.goto(server.url);
  await waitForState(page, 'ready');
  // The service worker has the files and serves this page.
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
  });

  await context.setOffline(true);
  const fromNetwork = [];
  page.on('response', (r) => {
    if (r.url().startsWith('http') && !r.fromServiceWorker()) fromNetwork.push(r.url());
  });
  await page.reload();
  await waitForState(page, 'ready');
  assert.deepEqual(fromNetwork, [], 'every file came from the service worker');
  assert.equal(await page.evaluate(() => navigator.onLine), false);
  await waitForDump(page, 'd.visible.includes("MenuPanel")');
  await page.evaluate(() => window.cindral.run('tap PlayButton'));
  const dump = await waitForDump(page, 'd.visible.includes("GamePanel") && d.board !== null');
  assert.equal(dump.board.levels.length, 5);
  await context.close();
});

test('swipes and pinches neither scroll, zoom nor leave the page; the back gesture is the back key', async () => {
  const {context, page} = await openWithSetup();
  const touch = await toucher(context, page);
  await touchControl(page, touch, 'PlayButton');
  await boardTakesInput(page);
  const start = await page.evaluate(() => ({href: location.href, history: history.length}));

  const {width, height} = phone.viewport;
  // A swipe in from the left edge, one down from the top, and a pinch.
  await touch.down({x: 2, y: height / 2});
  for (let x = 40; x <= width - 20; x += 80) await touch.move({x, y: height / 2});
  await touch.up();
  await touch.down({x: width / 2, y: 4});
  for (let y = 60; y <= height - 20; y += 120) await touch.move({x: width / 2, y});
  await touch.up();
  await touch.startMany([{x: width / 2 - 20, y: height / 2, id: 1}, {x: width / 2 + 20, y: height / 2, id: 2}]);
  for (let d = 60; d <= 180; d += 60)
    await touch.moveMany([{x: width / 2 - d, y: height / 2 - d, id: 1}, {x: width / 2 + d, y: height / 2 + d, id: 2}]);
  await touch.up();

  const view = await page.evaluate(() => ({
    scrollX, scrollY, scale: visualViewport.scale, href: location.href,
    offsetTop: visualViewport.offsetTop, offsetLeft: visualViewport.offsetLeft}));
  assert.deepEqual(view, {scrollX: 0, scrollY: 0, scale: 1, href: start.href, offsetTop: 0, offsetLeft: 0});
  assert.equal((await page.evaluate(() => window.cindral.dump())).visible.includes('GamePanel'), true);

  // The phone's back gesture goes back in the history: the page stays and
  // the game takes it as its back key, which pauses.
  await page.goBack();
  const paused = await waitForDump(page, 'd.visible.includes("PausePanel")');
  assert.equal(await page.evaluate(() => location.href), start.href);
  assert.ok(paused.visible.includes('GamePanel'));
  // Escape is the back key too: it resumes.
  await page.keyboard.press('Escape');
  await waitForDump(page, '!d.visible.includes("PausePanel")');
  await context.close();
});

test('script lines: bad ones and setup lines after the start are refused', async () => {
  const {context, page} = await openWithSetup(['loading skip']);
  const refused = await page.evaluate(() => {
    const out = [];
    for (const line of ['fly away', 'tap', 'pref int Coins 5', 'loading skip', 'dump /tmp/x.json']) {
      try {
        window.cindral.run(line);
        out.push(null);
      } catch (e) {
        out.push(e.message);
      }
    }
    return out;
  });
  assert.ok(refused.every((m) => typeof m === 'string' && m.length > 0), JSON.stringify(refused));
  // A good line runs and its promise settles after the frame that ran it.
  await page.evaluate(() => window.cindral.run('tap PlayButton'));
  await waitForDump(page, 'd.visible.includes("GamePanel")');
  await context.close();
});
