// The browser's share sheet: the result screen's share button opens it,
// or, where there is none, copies the link and says so. The browser's own services are replaced by recorders before the page
// loads, so each test sees exactly what the game asked of them.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';

import {acceptConsent, launch, newPhone, serve, startWith, toucher, touchControl, waitForDump} from './browser.mjs';

// Column 0 starts with two 1,024s, the only equal neighbours: their merge
// makes a 2,048 and ends the game.
const kBoard = '[9,9,14,15,2,11,14, 12,13,1,16,13,16,12, 17,5,2,13,2,14,5, 13,11,14,17,15,17,3, 14,3,16,2,16,13,11]';
const kSetup = ['loading skip', 'pref int IsGuide1 0', 'entry useInfo {"guideStep":4,"bestRecord":1000,"lastGames":' + kBoard + '}'];
const kLink = 'Check this link: https://www.facebook.com/cindralgame';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// A phone whose share sheet (when `withShare`) and clipboard record what
// they are given.
// Unless `ads`, a player with ads off, as the desktop's end-to-end runs
// play: no revive offer or ad comes between the game's end and the result
// screen. The service worker stays out of the way of the settings' route.
async function recordingPhone(withShare, {ads = false} = {}) {
  const phoneCtx = await newPhone(browser, {serviceWorkers: 'block'});
  if (!ads) {
    await phoneCtx.page.route('**/settings.json', (route) => route.fulfill({
      status: 200, contentType: 'application/json', body: JSON.stringify({'ads.enabled': 'false'})}));
  }
  await phoneCtx.page.addInitScript((share) => {
    window.__asked = {share: [], clipboard: []};
    Object.defineProperty(navigator, 'share', {
      configurable: true,
      value: share ? (data) => { window.__asked.share.push(data); return Promise.resolve(); } : undefined,
    });
    Object.defineProperty(navigator, 'canShare', {configurable: true, value: share ? () => true : undefined});
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: {writeText: (t) => { window.__asked.clipboard.push(t); return Promise.resolve(); }},
    });
  }, withShare);
  return phoneCtx;
}

// From the home menu through the merge to the result screen, the rating
// declined (with `ads`, the revive offer declined first, once its video has
// loaded). Returns a real touch of a shown control.
async function playToTheResult(context, page, {ads = false} = {}) {
  await page.goto(server.url + '?hold');
  await startWith(page, kSetup);
  // A new phone: the consent form comes first.
  await acceptConsent(page);
  const touch = await toucher(context, page);
  const tap = (name) => touchControl(page, touch, name);
  if (ads) await waitForDump(page, 'd.ads.loaded.rewarded');
  await tap('PlayButton');
  await waitForDump(page, 'd.board && d.board.status === "RUN" && d.board.holdTouchTim === 0');
  await page.evaluate(() => window.cindral.still());
  const cell = (r) => page.evaluate((row) => window.cindral.locate('cell 0 ' + row), r);
  await touch.down(await cell(0));
  await touch.move(await cell(1));
  await touch.up();
  if (ads) {
    await waitForDump(page, 'd.visible.includes("RevivePanel")');
    // Its countdown runs: the script's tap presses the button as it grows in.
    await page.evaluate(() => window.cindral.run('tap DeclineButton'));
  }
  await waitForDump(page, 'd.visible.includes("RatePanel")');
  // The popup grows in under the finger: the script's tap presses it
  // wherever it is.
  await page.evaluate(() => window.cindral.run('tap LaterButton'));
  await waitForDump(page, '!d.visible.includes("RatePanel") && d.visible.includes("PassPanel")');
  return tap;
}

test('share opens the browser\'s share sheet', async () => {
  const {context, page} = await recordingPhone(true);
  const tap = await playToTheResult(context, page);
  await tap('ShareButton');
  await page.waitForFunction(() => window.__asked.share.length > 0);
  assert.deepEqual(await page.evaluate(() => window.__asked), {
    share: [{title: 'Check this out!', text: kLink}],
    clipboard: [],
  });
  assert.equal(await page.evaluate(() => window.cindral.locate('ShareCopiedNotice')), null);
  await context.close();
});

test('without a share sheet the link goes to the clipboard with a short notice', async () => {
  const {context, page} = await recordingPhone(false);
  const tap = await playToTheResult(context, page);
  await tap('ShareButton');
  await page.waitForFunction(() => window.__asked.clipboard.length > 0);
  assert.deepEqual(await page.evaluate(() => window.__asked.clipboard), [kLink]);
  assert.deepEqual(await page.evaluate(() => window.__asked.share), []);
  assert.notEqual(await page.evaluate(() => window.cindral.locate('ShareCopiedNotice')), null);
  // It goes by itself.
  await page.waitForFunction(() => window.cindral.locate('ShareCopiedNotice') === null);
  await context.close();
});

test('with ads on, the share sheet opens once the revive offer is declined', async () => {
  const {context, page} = await recordingPhone(true, {ads: true});
  const tap = await playToTheResult(context, page, {ads: true});
  assert.equal((await page.evaluate(() => window.cindral.dump())).ads.showing, null);
  await tap('ShareButton');
  await page.waitForFunction(() => window.__asked.share.length > 0);
  assert.deepEqual(await page.evaluate(() => window.__asked.share), [{title: 'Check this out!', text: kLink}]);
  await context.close();
});
