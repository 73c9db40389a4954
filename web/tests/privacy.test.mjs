// The privacy choices on a phone: the settings' button opens the consent
// form again over them; a refusal touched there holds at once and is kept
// over a reload, and the back gesture closes the form without an answer,
// leaving the settings as they were.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';

import {acceptConsent, launch, newPhone, serve, startWith, toucher, touchControl, waitForDump} from './browser.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

async function start(page) {
  await page.goto(server.url + '?hold');
  await startWith(page, ['loading skip']);
}

test('the settings\' privacy choices change the answer, and the back gesture keeps it', async () => {
  const {context, page} = await newPhone(browser);
  await start(page);
  await acceptConsent(page);
  const touch = await toucher(context, page);
  const tap = async (name) => {
    await page.evaluate(() => window.cindral.still());
    await touchControl(page, touch, name);
  };

  await tap('SettingsButton');
  await waitForDump(page, 'd.visible.includes("SettingPanel")');
  await tap('PrivacyButton');
  await waitForDump(page, 'd.ads.consentForm');
  await tap('ConsentRejectButton');
  const rejected = await waitForDump(page, '!d.ads.consentForm');
  assert.equal(rejected.ads.consent, 'rejected');
  assert.equal(rejected.ads.personalisedAds, false);
  assert.equal(rejected.ads.analytics, false);
  assert.ok(rejected.visible.includes('SettingPanel'), 'the settings are back');

  // Opened again and left by the back gesture: the refusal stands, and the
  // gesture was the form's alone.
  await tap('PrivacyButton');
  await waitForDump(page, 'd.ads.consentForm');
  await page.goBack();
  const closed = await waitForDump(page, '!d.ads.consentForm');
  assert.equal(closed.ads.consent, 'rejected');
  await page.evaluate(() => window.cindral.still());
  assert.ok((await page.evaluate(() => window.cindral.dump())).visible.includes('SettingPanel'));

  // The answer went to the data folder: the next start asks nothing.
  await page.evaluate(() => window.cindral.flushed());
  await page.reload();
  await startWith(page, ['loading skip']);
  const next = await waitForDump(page, 'd.visible.includes("MenuPanel")');
  assert.equal(next.ads.consent, 'rejected');
  assert.equal(next.ads.consentForm, false);
  await context.close();
});
