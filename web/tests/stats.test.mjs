// The statistics screen in the browser: no game, one game and a history of
// 500 in English, Japanese and Arabic, each with the language's numbers and
// dates; the history kept in the page's storage over a reload; the export
// downloaded as history.csv. With CINDRAL_SHOTS set to a folder, the
// screenshots of the screen are written there to be looked at.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {acceptConsent, launch, newPhone, serve, startWith, waitForDump} from './browser.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

const kClock = 'clock 2026-03-17 18:30:00 UTC+01:00';

// A phone with `games` made-up finished games in `locale`, on the home menu.
async function openWith(locale, games) {
  const phoneCtx = await newPhone(browser);
  await phoneCtx.page.goto(server.url + '?hold');
  await startWith(phoneCtx.page, [kClock, ...(games ? ['games ' + games] : []), 'loading skip', 'pref int IsGuide1 0',
                                  'pref string SelectedLocale ' + locale]);
  await acceptConsent(phoneCtx.page);
  return phoneCtx;
}

// Opens the screen and lets it scale in and its charts grow, frame by frame.
async function openStats(page) {
  await page.evaluate(() => window.cindral.run('tap StatsButton'));
  await waitForDump(page, 'd.visible.includes("StatsPanel")');
  await page.evaluate(async () => {
    for (let i = 0; i < 60; i++) await window.cindral.nextFrame();
  });
  await page.evaluate(() => window.cindral.painted());
  return page.evaluate(() => window.cindral.dump());
}

test('the screen shows no game, one game and 500 in English, Japanese and Arabic', async () => {
  const shots = process.env.CINDRAL_SHOTS;
  if (shots) mkdirSync(shots, {recursive: true});
  // The titles and the empty charts' words; the games played and today's
  // date at the strip's end are written as the browser writes numbers and
  // dates in each language.
  const forms = {
    en: {title: 'STATISTICS', none: 'No games yet'},
    ja: {title: '統計', none: 'まだゲームがありません'},
    ar: {title: 'الإحصائيات', none: 'لا توجد ألعاب بعد'},
  };
  for (const [locale, form] of Object.entries(forms)) {
    for (const games of [0, 1, 500]) {
      const {context, page} = await openWith(locale, games);
      const d = await openStats(page);
      const what = locale + ', ' + games + ' games';
      assert.equal(d.locale, locale, what);
      assert.equal(d.stats.games, games, what);
      assert.equal(d.stats.kept, games, what);
      const [count, today] = await page.evaluate(([l, n]) => [
        new Intl.NumberFormat(l).format(n),
        new Intl.DateTimeFormat(l, {month: 'short', day: 'numeric', timeZone: 'UTC'}).format(Date.UTC(2026, 2, 17, 12)),
      ], [locale, games]);
      for (const text of [form.title, count, today])
        assert.ok(d.texts.includes(text), what + ': "' + text + '" in ' + JSON.stringify(d.texts));
      // Without a game the two charts say so.
      assert.equal(d.texts.filter((t) => t === form.none).length, games === 0 ? 2 : 0, what);
      if (games === 0) assert.equal(d.stats.last, null, what);
      else assert.equal(d.stats.last.id, games, what);
      if (shots) writeFileSync(join(shots, 'stats-' + locale + '-' + games + '.png'), await page.screenshot());
      await context.close();
    }
  }
});

test('the history stays in the page\'s storage and its export downloads as history.csv', async () => {
  const {context, page} = await openWith('en', 500);
  let d = await openStats(page);
  assert.equal(d.stats.games, 500);
  // After a reload the page's storage gives the same history back.
  await page.evaluate(() => window.cindral.flushed());
  await page.goto(server.url + '?hold');
  await startWith(page, ['loading skip']);
  d = await openStats(page);
  assert.equal(d.stats.games, 500);
  const last = d.stats.last;

  const download = page.waitForEvent('download');
  await page.evaluate(() => window.cindral.run('tap StatsExportButton'));
  const file = await download;
  assert.equal(file.suggestedFilename(), 'history.csv');
  const csv = readFileSync(await file.path(), 'utf8');
  const rows = csv.trimEnd().split('\n');
  assert.equal(rows.length, 501);
  assert.match(rows[0], /^game,date,score,highest_tile,/);
  assert.equal(rows[500].split(',')[0], String(last.id));
  assert.equal(rows[500].split(',')[2], String(last.score));
  d = await waitForDump(page, 'd.texts.includes("history.csv downloaded")');
  assert.ok(d.visible.includes('StatsPanel'));
  await context.close();
});
