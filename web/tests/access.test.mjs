// Every player can play the page: a screen reader finds every control by its
// role and its name in the player's language, and follows the game in the
// live region; a whole game is played by the keyboard alone and again by a
// game controller alone (the Gamepad API, stubbed: plugged in after the
// page has started); the page's prefers-reduced-motion turns less motion on
// until the player chooses.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';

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

// The last move of a kept game: two 1,024s at the bottom of column 0.
const kLastMove = '[9,9,14,15,2,11,14, 12,13,1,16,13,16,12, 17,5,2,13,2,14,5, 13,11,14,17,15,17,3, 14,3,16,2,16,13,11]';
// Column 0: six 8s under a 256; no other equal tiles touch.
const kChainBoard = '[2,2,2,2,2,2,7, 3,4,5,6,7,8,9, 5,6,7,8,9,10,11, 7,8,9,10,11,12,13, 9,10,11,12,13,14,15]';

const kKeys = {show: 'Tab', press: 'Enter', chain: 'Space', up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft',
               right: 'ArrowRight', hint: 'h', hammer: 'm', undo: 'Control+z', back: 'Escape', next: 'Tab'};
// The standard mapping's buttons.
const kPad = {show: 13, press: 0, chain: 0, up: 12, down: 13, left: 14, right: 15, hint: 4, hammer: 5, undo: 3,
              back: 1, next: 13};

// A stub of the Gamepad API: one standard pad whose buttons the test holds
// down and lets go; every read of the pads is counted, so a test waits for
// the page to have read a change.
const kPadStub = () => {
  const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
  window.__pad = {id: 'Test pad', index: 0, connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0],
                  timestamp: 0};
  window.__padReads = 0;
  Object.defineProperty(navigator, 'getGamepads', {
    configurable: true,
    value: () => {
      window.__padReads++;
      return window.__plugged ? [window.__pad] : [];
    },
  });
};

async function player(page, pad) {
  const frame = () => page.evaluate(() => window.cindral.nextFrame());
  const readTwice = async () => {
    const from = await page.evaluate(() => window.__padReads);
    await page.waitForFunction((n) => window.__padReads >= n + 2, from);
  };
  return {
    async plugIn() {
      await page.evaluate(() => {
        window.__plugged = true;
        window.dispatchEvent(new Event('gamepadconnected'));
      });
    },
    async act(name) {
      if (!pad) {
        await page.keyboard.press(kKeys[name]);
      } else {
        const b = kPad[name];
        await page.evaluate((i) => { Object.assign(window.__pad.buttons[i], {pressed: true, value: 1}); }, b);
        await readTwice();
        await page.evaluate((i) => { Object.assign(window.__pad.buttons[i], {pressed: false, value: 0}); }, b);
        await readTwice();
      }
      await frame();
      await frame();
    },
  };
}

// The live region: what the screen reader was told, oldest first.
const said = (page) => page.evaluate(() => [...document.querySelectorAll('#cindral-live p')].map((p) => p.textContent));
async function hears(page, line) {
  await page.waitForFunction((l) => [...document.querySelectorAll('#cindral-live p')]
                                       .some((p) => (l.startsWith('^') ? p.textContent.startsWith(l.slice(1))
                                                                       : p.textContent === l)), line);
}

const tiles = (d) => d.board.levels.flat().filter((v) => v >= 0).length;

async function playWholeGame(pad) {
  const {context, page} = await newPhone(browser);
  if (pad) await page.addInitScript(kPadStub);
  await page.goto(server.url + '?hold');
  await startWith(page, ['loading skip']);
  const p = await player(page, pad);
  if (pad) await p.plugIn();

  // The consent form first: its ACCEPT ALL takes the focus.
  await waitForDump(page, 'd.ads.consentForm');
  await p.act('show');
  await assertFocused(page, 'button', 'ACCEPT ALL');
  await p.act('press');
  await waitForDump(page, '!d.ads.consentForm && d.focus === "PlayButton"');
  await assertFocused(page, 'button', 'Play');
  await p.act('press');
  await waitForDump(page, 'd.board && d.board.isGuide && d.visible.includes("GamePanel") && d.focus[0] === 2');
  await assertFocused(page, 'application', /^Board: column 3, row 4: /);
  await hears(page, 'Game');

  // The tutorial's four boards, as the hand shows them.
  const tutorial = [
    ['chain', 'up', 'chain'],
    ['down', 'left', 'chain', 'right', 'right', 'chain'],
    ['left', 'left', 'left', 'chain', 'right', 'right', 'right', 'chain'],
    ['left', 'left', 'left', 'chain', 'right', 'right', 'right', 'right', 'chain'],
  ];
  for (let step = 0; step < 4; ++step) {
    // The step's board has come: its tiles are on their cells.
    await waitForDump(page, `d.board.guideStep === ${step} && d.board.holdTouchTim === 0 && ` +
                            `d.board.levels.flat().filter((v) => v >= 0).length === ${step + 2}`);
    for (const a of tutorial[step]) await p.act(a);
    if (step === 0) {
      await hears(page, '2, 2');
      await hears(page, '^Merged into 4. Score ');
    }
  }
  const dealt = await waitForDump(page, '!d.board.isGuide && d.board.holdTouchTim === 0');
  assert.equal(tiles(dealt), 35);

  // The power-ups by their keys (the shoulders and Y on a pad).
  await p.act('hint');
  await waitForDump(page, 'd.board.tipStatus === "LIGHT"');
  await hears(page, '^Hints 2, ');
  await p.act('hammer');
  await waitForDump(page, 'd.board.tipStatus === "REMOVE"');
  await hears(page, 'Tap a tile to smash it');
  await p.act('chain');
  const struck = await waitForDump(page, 'd.board.tipStatus === "NONE" && d.board.undo && d.board.holdTouchTim === 0');
  assert.equal(struck.prefs.RemoveTip, dealt.prefs.RemoveTip - 1);
  await p.act('undo');
  const undone = await waitForDump(page, '!d.board.undo && d.board.holdTouchTim === 0');
  assert.equal(undone.prefs.UndoTip, dealt.prefs.UndoTip - 1);

  // Paused, then HOME, two controls under RESUME.
  await p.act('back');
  await waitForDump(page, 'd.visible.includes("PausePanel") && d.focus === "ResumeButton"');
  await hears(page, 'Paused');
  await p.act('next');
  await p.act('next');
  await assertFocused(page, 'button', 'HOME');
  await p.act('press');
  await waitForDump(page, 'd.visible.includes("MenuPanel")');
  await hears(page, 'Home');

  // The same phone, a kept game with one move left: the move, the end, the
  // result, the rating's LATER and home.
  await page.evaluate(() => window.cindral.still());
  await page.evaluate(() => window.cindral.flushed());
  await page.reload();
  await startWith(page, ['loading skip', 'pref int IsGuide1 0',
                         'entry useInfo {"guideStep":4,"lastGames":' + kLastMove + '}']);
  if (pad) await p.plugIn();
  await p.act('show');
  // PLAY, or the digit panel's PLAY where the board's highest block opens it.
  await waitForDump(page, '["PlayButton", "DigitPlayButton"].includes(d.focus)');
  await p.act('press');
  await waitForDump(page, 'd.visible.includes("GamePanel") && d.board.holdTouchTim === 0 && d.focus[0] === 2');
  for (const a of ['left', 'left', 'down', 'down', 'down', 'chain', 'up']) await p.act(a);
  const held = await waitForDump(page, 'd.board.chain.length === 2');
  assert.deepEqual(held.board.chain, [[0, 0], [0, 1]]);
  await hears(page, '1024, 1024');
  await p.act('chain');
  await hears(page, 'No moves left');
  // What comes after the end, answered as a player by keys would: the
  // level-up's gems (a first 2,048), the revive offer declined by the back
  // key, the result, the rating's LATER if it asks, and home by the back
  // key once the score has counted up.
  const seen = new Set();
  for (let turn = 0; turn < 12; ++turn) {
    const d = await waitForDump(page, '!d.board || d.board.holdTouchTim === 0');
    d.visible.forEach((v) => seen.add(v));
    if (d.visible.includes('MenuPanel')) break;
    const was = JSON.stringify([d.visible, d.focus]);
    if (d.visible.includes('LevelUpPanel') && d.focus === 'LevelUpCollectButton') await p.act('press');
    else if (d.visible.includes('RatePanel') && d.focus === 'LaterButton') await p.act('press');
    else if (d.visible.includes('RevivePanel') && !d.visible.includes('LevelUpPanel')) await p.act('back');
    else if (d.visible.includes('PassPanel') && d.focus === 'ContinueButton') await p.act('back');
    await page.waitForFunction((w) => {
      const d = window.cindral.dump();
      return JSON.stringify([d.visible, d.focus]) !== w;
    }, was);
  }
  assert.ok(seen.has('PassPanel'), [...seen].join(' '));
  await hears(page, '^Result. Score ');
  await waitForDump(page, 'd.visible.includes("MenuPanel")');
  await hears(page, 'Home');
  await context.close();
}

async function assertFocused(page, role, name) {
  const control = page.getByRole(role, {name, exact: typeof name === 'string'});
  await control.waitFor({state: 'attached'});
  await page.waitForFunction((el) => el === document.activeElement, await control.elementHandle());
}

test('a whole game by the keyboard alone, the screen reader told all along', async () => {
  await playWholeGame(false);
});

test('a whole game by a game controller alone, plugged in after the start', async () => {
  await playWholeGame(true);
});

test('every control a reader finds is named in the language, and pressing it presses the game\'s', async () => {
  const {context, page} = await newPhone(browser);
  await page.goto(server.url + '?hold');
  await startWith(page, ['loading skip', 'pref string SelectedLocale fr', 'pref int IsGuide1 0',
                         'entry useInfo {"guideStep":4,"lastGames":' + kChainBoard + '}']);
  await acceptConsent(page);
  await page.getByRole('button', {name: 'Jouer', exact: true}).waitFor({state: 'attached'});
  await page.getByRole('button', {name: 'TOUT ACCEPTER'}).waitFor({state: 'detached'});
  // The home menu in the reading order of the screen: the row under JOUER
  // after it.
  const names = await page.locator('#cindral-access button').allTextContents();
  assert.ok(names.indexOf('Jouer') < names.indexOf('Paramètres'), names.join(' | '));
  assert.ok(names.includes('Son'), names.join(' | '));
  assert.equal(await page.getByRole('switch', {name: 'Son'}).getAttribute('aria-checked'), 'true');

  // A reader's activation is a click on the element (no key comes with it):
  // it presses the control.
  await page.getByRole('button', {name: 'Jouer', exact: true}).dispatchEvent('click');
  await waitForDump(page, 'd.visible.includes("GamePanel") && d.board.holdTouchTim === 0');
  await page.getByRole('button', {name: 'Indice'}).waitFor({state: 'attached'});
  assert.ok(await page.getByRole('application', {name: /^Plateau/}).count());
  await hears(page, 'Partie');

  // One merge by the keyboard, with what the reader hears: the chain as it
  // grows, then the merge and the score.
  await page.keyboard.press('ArrowLeft');
  await waitForDump(page, 'Array.isArray(d.focus)');
  for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowDown', 'ArrowDown', 'ArrowDown']) {
    await page.keyboard.press(key);
    await page.evaluate(() => window.cindral.nextFrame());
  }
  await waitForDump(page, 'd.focus[0] === 0 && d.focus[1] === 0');
  await page.keyboard.press('Space');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  await hears(page, '8, 8, 8');
  await page.keyboard.press('Enter');
  await hears(page, '^Fusionné en 32. Score ');
  const merged = await waitForDump(page, 'd.board.holdTouchTim === 0');
  assert.equal(merged.board.levels[0][0], 4);
  assert.ok((await said(page)).includes('8, 8'));
  await context.close();
});

test('the page\'s reduced motion turns less motion on until the player chooses', async () => {
  const {context, page} = await newPhone(browser, {reducedMotion: 'reduce'});
  await page.goto(server.url + '?hold');
  await startWith(page, ['loading skip']);
  await acceptConsent(page);
  let d = await waitForDump(page, 'd.visible.includes("MenuPanel")');
  assert.equal(d.accessibility.reduceMotion, true);
  assert.equal(d.prefs.ReduceMotion, undefined, 'nothing chosen yet');

  await page.evaluate(() => window.cindral.run('tap SettingsButton'));
  await waitForDump(page, 'd.visible.includes("SettingPanel")');
  await page.evaluate(() => window.cindral.run('tap AccessibilityButton'));
  const motion = page.getByRole('switch', {name: 'Reduce motion'});
  await motion.waitFor({state: 'attached'});
  assert.equal(await motion.getAttribute('aria-checked'), 'true');
  await motion.dispatchEvent('click');
  d = await waitForDump(page, '!d.accessibility.reduceMotion');
  assert.equal(d.prefs.ReduceMotion, 0);

  // The choice is kept over a reload, whatever the page asks for.
  await page.evaluate(() => window.cindral.still());
  await page.evaluate(() => window.cindral.flushed());
  await page.reload();
  await startWith(page, ['loading skip']);
  d = await waitForDump(page, 'd.visible.includes("MenuPanel")');
  assert.equal(d.prefs.ReduceMotion, 0, JSON.stringify(d.prefs));
  assert.equal(d.accessibility.reduceMotion, false);
  await context.close();
});
