// The page around the game: loads the program (cindral.js, .wasm, .data)
// and the fonts, fills the data folder from IndexedDB, starts the game,
// registers the service worker that keeps it playable offline, and offers
// window.cindral to tests and automation:
//
//   await cindral.loaded          the program and fonts are in (with ?hold the
//                                 game waits for cindral.start())
//   await cindral.ready           the first complete picture is on the screen
//   await cindral.run(LINE)       one script line of docs/automation.md, at once
//                                 ("tap PlayButton", "down 540 960", "key back",
//                                 "background"; before the start also setup
//                                 lines: "pref int Coins 5", "entry ...",
//                                 "clock ..."); settles after the frame that ran it
//   cindral.start()               starts a game loaded with ?hold
//   cindral.dump()                the state dump, as --dump-state writes it
//   await cindral.flushed()       everything saved so far is in IndexedDB
//   cindral.locate(WHAT)          where "cell C R" or a shown object is on the page
//   await cindral.nextFrame()     the next frame has run (cindral.frames counts them)
//   await cindral.still()         a frame has run after which nothing moves
//   await cindral.painted()       the screen shows the last frame drawn (the
//                                 canvas is painted by a worker, a little later)
//   cindral.stats()               frames run and their time, the sound's state,
//                                 the program's memory and the pictures kept
//
// The settings.json beside the page (scripts/build-web.sh --settings FILE)
// gives the game its settings (the leaderboard service's
// address, say), as the desktop's settings file does; the data folder's own
// settings.json, if any, comes on top.
//
// document.documentElement.dataset.cindral says where the page is:
// "loading", "loaded", "ready", "closed" or "failed".
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const hold = params.has('hold');
  const verbose = params.has('verbose');
  const canvas = document.getElementById('game');
  const message = document.getElementById('message');

  let game = null;      // the program, once loaded
  let settingsText = null;  // the page's settings.json, when it has one
  let started = false;
  let closed = false;
  let linesRun = 0;
  let frames = 0;
  let readyComing = false;
  const setupLines = [];  // setup lines given before the start
  const earlyLines = [];  // timed lines given before the start
  const lineWaiters = []; // {n, resolve}
  const frameWaiters = [];
  const stillWaiters = [];

  const deferred = () => {
    let resolve, reject;
    const promise = new Promise((res, rej) => { resolve = res; reject = rej; });
    return {promise, resolve, reject};
  };
  const loaded = deferred();
  const ready = deferred();
  // Tests await these; a page that fails says so through them too.
  loaded.promise.catch(() => {});
  ready.promise.catch(() => {});

  const setState = (s) => { document.documentElement.dataset.cindral = s; };
  setState('loading');

  const show = (text) => {
    message.textContent = text;
    message.hidden = !text;
  };

  const fail = (why) => {
    console.error('Cindral: ' + why);
    setState('failed');
    show('Cindral could not start: ' + why);
    loaded.reject(new Error(why));
    ready.reject(new Error(why));
  };

  const text = (ptr) => game.UTF8ToString(ptr);
  // Calls an exported function with a string (and numbers after it) and
  // returns the string it answers.
  const call = (name, arg, ...numbers) => {
    if (arg === undefined) return text(game['_' + name]());
    const size = game.lengthBytesUTF8(arg) + 1;
    const buffer = game._malloc(size);
    try {
      game.stringToUTF8(arg, buffer, size);
      return text(game['_' + name](buffer, ...numbers));
    } finally {
      game._free(buffer);
    }
  };

  const isSetupLine = (line) => /^\s*(pref|entry|clock|loading|games)(\s|$)/.test(line);

  const waitForLine = (n) => new Promise((resolve) => {
    if (linesRun >= n) resolve();
    else lineWaiters.push({n, resolve});
  });

  const runNow = (line) => {
    const answer = call('cindral_web_run', line);
    if (!answer.startsWith('#')) throw new Error(answer);
    game.cw.kick();
    return waitForLine(Number(answer.slice(1)));
  };

  const api = {
    loaded: loaded.promise,
    ready: ready.promise,
    run(line) {
      if (typeof line !== 'string') throw new TypeError('cindral.run takes one script line');
      if (!game) throw new Error('the game is still loading (await cindral.loaded)');
      if (closed) throw new Error('the game has closed');
      if (started) return runNow(line);
      const problem = call('cindral_web_check', line);
      if (problem) throw new Error(problem);
      if (isSetupLine(line)) {
        setupLines.push(line);
        return Promise.resolve();
      }
      const early = deferred();
      earlyLines.push({line, done: early});
      return early.promise;
    },
    start() {
      if (!game) throw new Error('the game is still loading (await cindral.loaded)');
      if (started) return;
      started = true;
      if (settingsText !== null) game.FS.writeFile('/settings.json', settingsText);
      const problem = call('cindral_web_start', setupLines.join('\n'), verbose ? 1 : 0);
      if (problem) {
        fail(problem);
        throw new Error(problem);
      }
      for (const {line, done} of earlyLines.splice(0)) {
        try {
          runNow(line).then(done.resolve);
        } catch (e) {
          done.reject(e);
        }
      }
    },
    dump() {
      if (!game || !started) throw new Error('the game does not run yet');
      return JSON.parse(call('cindral_web_dump'));
    },
    flushed() {
      const st = game && game.cw && game.cw.storage;
      if (!st || (!st.syncing && st.flushed >= st.requests)) return Promise.resolve();
      return new Promise((resolve) => st.waiters.push(resolve));
    },
    // Where "cell C R" or a shown object is, in the page's CSS pixels, or
    // null: tests touch it there.
    locate(what) {
      if (!game || !started) throw new Error('the game does not run yet');
      const answer = call('cindral_web_locate', what);
      if (!answer) return null;
      const [x, y] = answer.split(' ').map(Number);
      const r = canvas.getBoundingClientRect();
      return {x: r.left + x * r.width / game.cw.width, y: r.top + y * r.height / game.cw.height};
    },
    // Settles once the next frame has run.
    nextFrame() {
      return new Promise((resolve) => frameWaiters.push(resolve));
    },
    // Settles at the next frame after which nothing moves (no tween, no
    // animation): the frame loop then waits for input or a timer.
    still() {
      return new Promise((resolve) => stillWaiters.push(resolve));
    },
    painted() {
      if (!game) return Promise.resolve();
      return new Promise((resolve) => game.cw.whenPainted(resolve));
    },
    get frames() { return frames; },
    stats() {
      if (!game || !started) return {frames: 0};
      const s = JSON.parse(call('cindral_web_stats'));
      // "waiting": no touch yet, so no AudioContext.
      s.sound = game.cw.audio ? (game.cw.audio.ctx ? game.cw.audio.ctx.state : 'waiting') : 'none';
      s.wasmBytes = game.HEAP8.buffer.byteLength;
      s.rasterBytes = game.cw.pictureBytes();
      s.picturesMade = game.cw.nextPicture - 1;
      s.savesToStorage = game.cw.storage.requests;
      s.drawing = game.cw.worker ? 'worker' : 'page';
      s.drawnFrames = game.cw.drawnFrames;
      s.skippedFrames = game.cw.worker ? game.cw.worker.skipped : 0;
      return s;
    },
    get state() { return document.documentElement.dataset.cindral; },
  };
  window.cindral = api;

  const onFrame = (frame, lines, complete, moving) => {
    frames = frame;
    linesRun = lines;
    for (const resolve of frameWaiters.splice(0)) resolve();
    if (!moving && complete) for (const resolve of stillWaiters.splice(0)) resolve();
    for (let k = lineWaiters.length - 1; k >= 0; k--) {
      if (lineWaiters[k].n <= lines) {
        lineWaiters[k].resolve();
        lineWaiters.splice(k, 1);
      }
    }
    if (complete && api.state === 'loaded' && !readyComing) {
      readyComing = true;
      game.cw.whenPainted(() => {
        performance.mark('cindral-ready');
        // The loading picture the page showed from its first paint gives
        // way to the game's own.
        const poster = document.getElementById('poster');
        if (poster) poster.remove();
        setState('ready');
        ready.resolve();
      });
    }
  };

  const onClosed = () => {
    closed = true;
    setState('closed');
    show('Cindral has closed. Reload the page to play again.');
  };

  // The game's text is drawn with Noto Sans, as on the desktop, and its
  // right-to-left font with Noto Sans Arabic and Hebrew, shipped with the
  // page; the browser's own fonts cover the scripts the subsets leave out.
  // The start waits for the first; the right-to-left font loads when a text
  // first asks for it (a right-to-left language chosen or kept).
  const loadFaces = (faces) => {
    if (!window.FontFace || !document.fonts) return Promise.resolve();
    return Promise.all(faces.map(([family, file, weight]) =>
      new FontFace(family, 'url(fonts/' + file + '.woff2) format("woff2")', {weight}).load().then(
        (f) => document.fonts.add(f),
        (e) => console.warn('Cindral: a font did not load (' + e + '); text falls back to the system\'s'))));
  };
  const loadFonts = () => loadFaces([['Cindral Sans', 'cindral-sans', '400'], ['Cindral Sans', 'cindral-sans-bold', '700']]);
  let rightToLeftFont = null;
  const loadRightToLeftFont = () => rightToLeftFont || (rightToLeftFont = loadFaces([
    ['Cindral RTL', 'cindral-arabic', '400'], ['Cindral RTL', 'cindral-arabic-bold', '700'],
    ['Cindral RTL', 'cindral-hebrew', '400'], ['Cindral RTL', 'cindral-hebrew-bold', '700'],
  ]));

  const loadScript = (src) => new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = src;
    script.onload = resolve;
    script.onerror = () => reject(new Error(src + ' did not load'));
    document.head.appendChild(script);
  });

  // The page's settings, or null: none is no fault, and neither is a
  // network that is down (the service worker keeps the file for offline
  // starts).
  const loadSettings = async () => {
    try {
      const r = await fetch('settings.json', {cache: 'no-cache'});
      if (!r.ok) return null;
      const text = await r.text();
      const parsed = JSON.parse(text);
      if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed)) {
        console.warn('Cindral: settings.json is not a JSON object; it is left out');
        return null;
      }
      return text;
    } catch (e) {
      return null;
    }
  };

  const boot = async () => {
    const fonts = loadFonts();
    const settings = loadSettings();
    // ?drawing=main paints on the page's own thread, as where the browser
    // cannot hand the canvas to a worker; elsewhere the painter's worker
    // starts while the program loads.
    const drawing = params.get('drawing') === 'main' ? 'main' : 'worker';
    let drawWorker = null;
    if (drawing === 'worker' && window.Worker && window.OffscreenCanvas && canvas.transferControlToOffscreen) {
      try {
        drawWorker = new Worker('draw.js');
      } catch (e) {
        drawWorker = null;
      }
    }
    // The painter (draw.js) and the program.
    await Promise.all([loadScript('draw.js'), loadScript('cindral.js')]);
    const program = await window.CindralModule({
      canvas,
      drawing,
      drawWorker,
      onFrame,
      onClosed,
      loadRightToLeftFont,
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      // The data folder lives in IndexedDB; it is read in before the start
      // and written back after every save (WebLibrary.js).
      preRun: [(m) => {
        m.FS.mkdir('/data');
        m.FS.mount(m.IDBFS, {}, '/data');
        m.addRunDependency('cindral-data');
        m.FS.syncfs(true, (err) => {
          if (err) console.error('Cindral: the saved data could not be read (' + err + ')');
          m.removeRunDependency('cindral-data');
        });
      }],
    });
    await fonts;
    settingsText = await settings;
    game = program;
    performance.mark('cindral-loaded');
    setState('loaded');
    loaded.resolve();
    if (!hold) api.start();
  };

  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === 'localhost' ||
                                       location.hostname === '127.0.0.1')) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('Cindral: no offline play (' + e + ')'));
    });
  }

  boot().catch((e) => fail(e && e.message ? e.message : String(e)));
})();
