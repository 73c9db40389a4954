// The web build against a real leaderboard service (build-release's
// cindral-leaderboard, which scripts/build-web.sh --test builds) on another
// origin than the page: a nickname typed on the phone's keyboard, the
// upload, a board held in flight while the frames go on, and the rows.
//
//   cd web && npm test          (after scripts/build-web.sh --test)
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {createInterface} from 'node:readline';

import {acceptConsent, launch, newPhone, serve, startWith, toucher, touchControl, waitForDump, webDir} from './browser.mjs';

const kBoard = 'ef2790516c9fc5d54e1a69a8d150129237f679989838716cc274c544439ed6cc';
const kService = join(webDir, '..', 'build-release', 'server', 'cindral-leaderboard');

let server, browser, service, serviceDir, serviceUrl;

// The service on a port the system picks, with its data in a fresh folder;
// resolves once it listens.
async function startService() {
  if (!existsSync(kService)) throw new Error(kService + ' is missing: run scripts/build-web.sh --test');
  serviceDir = mkdtempSync(join(tmpdir(), 'cindral-service-'));
  // It takes bare scores: this is about the page's requests and what it
  // shows; the games' own check is the service's tests'.
  service = spawn(kService, ['--port', '0', '--data-dir', serviceDir, '--unverified-scores'],
                  {stdio: ['ignore', 'pipe', 'inherit']});
  process.once('exit', () => service.kill());
  const lines = createInterface({input: service.stdout});
  serviceUrl = await new Promise((resolve, reject) => {
    lines.once('line', (line) => {
      const m = line.match(/listening on (http:\/\/\S+)/);
      if (m) resolve(m[1]);
      else reject(new Error('the service said: ' + line));
    });
    service.once('exit', (code) => reject(new Error('the service stopped (' + code + ')')));
  });
  lines.on('line', () => {});  // its request log, drained
}

async function serviceJson(method, path, body, token) {
  const headers = {'Content-Type': 'application/json'};
  if (token) headers.Authorization = 'Bearer ' + token;
  // A POST without a body still says its length (an empty one).
  const init = {method, headers};
  if (method !== 'GET') init.body = body === undefined ? '' : JSON.stringify(body);
  const r = await fetch(serviceUrl + path, init);
  return {status: r.status, body: await r.json()};
}

before(async () => {
  await startService();
  server = await serve();
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
  if (service) service.kill();
  if (serviceDir) rmSync(serviceDir, {recursive: true, force: true});
});

// Waits until the control has stayed in one place for ten of the page's
// animation frames (a popup has finished scaling in), polling on the
// page's own frames.
async function settled(page, name) {
  await page.waitForFunction((n) => {
    const at = window.cindral.locate(n);
    const seen = (window.__settled = window.__settled || {});
    const where = at ? at.x + ',' + at.y : '';
    if (seen[n] && seen[n].where === where) seen[n].count++;
    else seen[n] = {where, count: 0};
    return where !== '' && seen[n].count >= 10;
  }, name, {polling: 'raf'});
}

test('a nickname typed on the phone goes to the service; the board comes by fetch without stopping a frame', async () => {
  // The page's settings name the service; the service worker stays out of
  // the way of the test's routes.
  const {context, page} = await newPhone(browser, {serviceWorkers: 'block'});
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.route('**/settings.json', (route) => route.fulfill({
    status: 200, contentType: 'application/json', body: JSON.stringify({'leaderboard.url': serviceUrl})}));
  await page.goto(server.url + '?hold');
  await startWith(page, ['loading skip', 'pref int IsGuide1 0', 'pref int CurrentScore 1234', 'pref string HighestBlockFormatted 64']);
  await acceptConsent(page);
  const touch = await toucher(context, page);

  // The home menu's preload found the board empty. Another player joins it.
  const rival = await serviceJson('POST', '/v1/players');
  assert.equal(rival.status, 201);
  const up = await serviceJson('PUT', `/v1/boards/${kBoard}/entries/${rival.body.playerId}`,
                               {name: 'Rival', score: 5000}, rival.body.token);
  assert.equal(up.status, 200);

  // The nickname, typed into the profile's field with the keyboard (a
  // wrong letter erased), then saved.
  await touchControl(page, touch, 'ProfileButton');
  await waitForDump(page, 'd.visible.includes("ProfilePanel")');
  await settled(page, 'NicknameField');
  await touchControl(page, touch, 'NicknameField');
  await page.keyboard.type('Web Annx');
  await page.keyboard.press('Backspace');
  await touchControl(page, touch, 'ProfileSaveButton');
  await waitForDump(page, 'd.prefs.Nickname === "Web Ann"');
  await page.keyboard.press('Escape');
  await waitForDump(page, '!d.visible.includes("ProfilePanel")');

  // The board's fetch is held in flight: the game goes on drawing and
  // answering (a request that blocked would stop the page's one thread).
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  let held = 0;
  await page.route(serviceUrl + '/v1/boards/**', async (route) => {
    if (route.request().method() === 'GET') {
      held++;
      await released;
    }
    await route.continue();
  });
  await settled(page, 'LeaderboardButton');
  await touchControl(page, touch, 'LeaderboardButton');
  const opened = await waitForDump(page, 'd.visible.includes("LeaderboardPanel")');
  assert.equal(opened.leaderboard.welcome, true, 'the first opening welcomes the player');
  await settled(page, 'LeaderboardWelcomeOkButton');
  const framesBefore = await page.evaluate(() => window.cindral.frames);
  await touchControl(page, touch, 'LeaderboardWelcomeOkButton');
  await waitForDump(page, '!d.leaderboard.welcome');
  assert.ok(await page.evaluate(() => window.cindral.frames) > framesBefore, 'frames ran while the fetch was held');
  assert.equal(held, 1);
  // A board that takes its time: after 2 s the player's row among the
  // local ones takes the loading text's place.
  const local = await waitForDump(page, '!d.leaderboard.loading && d.leaderboard.rows.length === 10');
  assert.equal(local.leaderboard.rows.filter((r) => r.own).length, 1);

  // Let go: the answer wakes the frame loop, and the board's rows replace them.
  release();
  const shown = await waitForDump(page, 'd.leaderboard.rows.length === 2');
  assert.deepEqual(shown.leaderboard.rows.map((r) => [r.rank, r.name, r.score, r.own]),
                   [['1', 'Rival', '5K', false], ['2', 'Web An\u2026', '1K', true]]);
  assert.equal(shown.leaderboard.rows[1].block, '64');

  // The service keeps the upload under the nickname.
  const board = await serviceJson('GET', `/v1/boards/${kBoard}/entries`);
  assert.deepEqual(board.body.entries, [{rank: 1, name: 'Rival', score: 5000, verified: false},
                                        {rank: 2, name: 'Web Ann', score: 1234, verified: false}]);
  assert.deepEqual(errors, []);
  await context.close();
});

// Two equal tiles side by side on the dump's board (the board's neighbours:
// above and below in a column; beside it the same row and the one below
// from an even column, above from an odd one), or null.
function equalPair(levels) {
  for (let x = 0; x < 5; x++) {
    for (let y = 0; y < 7; y++) {
      const beside = [[x, y + 1], [x + 1, y], [x + 1, x % 2 === 1 ? y + 1 : y - 1]];
      for (const [nx, ny] of beside)
        if (nx < 5 && ny >= 0 && ny < 7 && levels[x][y] >= 0 && levels[x][y] === levels[nx][ny]) return [[x, y], [nx, ny]];
    }
  }
  return null;
}

test('a game played on the phone is the registered player\'s, and its upload carries its replay and ranks as verified', async () => {
  const {context, page} = await newPhone(browser, {serviceWorkers: 'block'});
  await page.route('**/settings.json', (route) => route.fulfill({
    status: 200, contentType: 'application/json', body: JSON.stringify({'leaderboard.url': serviceUrl})}));
  // The first upload that carries a replay.
  let uploaded;
  const upload = new Promise((resolve) => { uploaded = resolve; });
  await page.route(serviceUrl + '/v1/boards/**', async (route) => {
    if (route.request().method() === 'PUT') {
      const body = JSON.parse(route.request().postData());
      if (body.replay) uploaded(body);
    }
    await route.continue();
  });
  // The page registers with the service on its first frame, before a game.
  const registered = page.waitForResponse((r) => r.url() === serviceUrl + '/v1/players' && r.status() === 201);
  await page.goto(server.url + '?hold');
  await startWith(page, ['loading skip', 'pref int IsGuide1 0', 'pref int rated 4', 'entry useInfo {"guideStep":4}']);
  await acceptConsent(page);
  const player = (await (await registered).json()).playerId;

  await page.evaluate(() => window.cindral.run('tap PlayButton'));
  const begun = await waitForDump(page, 'd.replay !== null && d.board && d.board.status === "RUN"');
  assert.match(begun.replay, new RegExp('^cindral-replay 2 player=' + player + ' game=1 '));
  for (let move = 1; move <= 2; move++) {
    await waitForDump(page, 'd.board.status === "RUN" && d.board.holdTouchTim === 0');
    await page.evaluate(() => window.cindral.still());
    const pair = equalPair((await page.evaluate(() => window.cindral.dump())).board.levels);
    assert.ok(pair, 'the board has a pair');
    await page.evaluate(async (p) => {
      await window.cindral.run(`down cell ${p[0][0]} ${p[0][1]}`);
      await window.cindral.run(`move cell ${p[1][0]} ${p[1][1]}`);
      await window.cindral.run(`up cell ${p[1][0]} ${p[1][1]}`);
    }, pair);
    await waitForDump(page, `d.replay.trim().split(/\\s+/).length === 8 + ${move}`);
  }
  const played = await waitForDump(page, 'd.board.status === "RUN" && d.board.holdTouchTim === 0');
  // Home from the pause screen: the game screen's upload of the game so far,
  // which the service plays again and takes as verified.
  const answered = page.waitForResponse((r) => r.request().method() === 'PUT' && r.url().startsWith(serviceUrl));
  await page.evaluate(() => window.cindral.run('tap PauseButton'));
  await waitForDump(page, 'd.visible.includes("PausePanel")');
  await page.evaluate(() => window.cindral.run('tap HomeButton'));
  const home = await waitForDump(page, 'd.visible.includes("MenuPanel")');
  const sent = await upload;
  assert.equal(sent.replay, played.replay, 'the game so far, its moves and their times');
  assert.equal(sent.replay, home.record.lastReplay, 'kept with the game');
  assert.equal(sent.score, played.score.target);
  assert.equal(sent.replay.trim().split(/\s+/).length, 8 + 2, 'the header and the two moves');
  const answer = await answered;
  assert.equal(answer.status(), 200);
  assert.equal((await answer.json()).verified, true);
  await context.close();
});
