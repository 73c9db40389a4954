// The page's half of the web backend (WebPlatform.cpp): the frames' timing,
// the pictures for the Canvas 2D painter (WebDraw.js, in a worker where the
// browser allows), Web Audio, the page's input, IndexedDB and the browser's
// services. Emscripten links it in with --js-library; the C++ side calls the
// cw_ functions.
//
// Events go to the game through the exported cindral_web_* functions, with
// the numbers of platform::InputEvent: kinds Pointer 0, Back 1, Background 2,
// Foreground 3, FocusLost 4, FocusGained 5, Resized 7, Erase 9, Submit 10,
// Key 11;
// phases Down 0, Move 1, Up 2, Cancel 3; sources Mouse 0, Touch 1. Typed
// text goes through cindral_web_text, the presses of the keys the game uses
// through cindral_web_key and the Gamepad API's buttons through
// cindral_web_pad, by the names of the scripts ("left", "space", "a", "lb").

mergeInto(LibraryManager.library, {
  $CW__deps: ['$FS', 'malloc', 'free'],
  $CW: {
    canvas: null,
    width: 1,           // the canvas in pixels
    height: 1,
    worker: null,       // the worker that paints (startWorker), or null
    painter: null,      // else the painter on this thread
    multiTouch: false,
    finger: null,       // the one finger followed while multi-touch is off
    mouseDown: false,
    hidden: false,
    backTrap: false,
    sprites: [],        // id -> {img, ready, failed}
    texts: [],          // id -> string
    pictures: null,     // the sprite and text pictures (makePictures), made in cw_init
    nextPicture: 1,
    list: null,         // the painter's list, reused
    lastFrame: null,    // the game's last whole frame, for pictures of the screen,
    lastRegions: [],    // and the regions drawn over it since
    drawnFrames: 0,
    audio: null,
    storage: {requests: 0, flushed: 0, syncing: false, again: false, errors: 0, waiters: []},
    http: {answers: []},  // answers of fetches, until the next frame takes them
    textBox: null,        // the hidden text box a focused text field types into
    access: null,         // the accessible mirror of the controls and the live region (makeAccess)
    pads: {timer: 0, last: {}},  // the game controllers followed, while one is connected

    // Sprite pictures kept at most, in pixels (4 bytes each): a phone's
    // full-screen background is 2 M pixels.
    PICTURE_PIXEL_BUDGET: 16 * 1024 * 1024,
    MAX_PICTURE: 4096,
    LARGE_PICTURE: 256 * 256,
    STALE_FRAMES: 600,
    TEXT_PICTURE_LIMIT: 512,
    FONT_FAMILY: '"Cindral Sans", "Noto Sans", "DejaVu Sans", sans-serif',
    RTL_FONT_FAMILY: '"Cindral RTL", "Cindral Sans", "Noto Sans Arabic", "Noto Sans Hebrew", sans-serif',

    send: function(kind, source, phase, finger, x, y) {
      Module['_cindral_web_event'](kind, source, phase, finger, x, y);
      CW.kick();
    },

    // ---------------------------------------------------------- frames ---
    //
    // The game's frames run when one is due (WebPlatform::Tick): at the next
    // display frame while something moves, at the time of its next timer,
    // or when an event comes; nothing runs on the page's thread in between.
    // Where a worker paints, the display frames come from its animation
    // callback, and the page, whose document never changes, has no frames
    // of its own to make; elsewhere they come from the page's.
    frames: {running: false, asked: false, timer: 0},

    // A frame is wanted at the next display frame.
    kick: function() {
      var F = CW.frames;
      if (!F.running || F.asked) return;
      if (F.timer) {
        clearTimeout(F.timer);
        F.timer = 0;
      }
      F.asked = true;
      // During a frame the frame's end asks, with the frame's picture.
      if (CW.inTick) return;
      if (CW.worker && CW.worker.ticks) CW.worker.port.postMessage({tick: true});
      else requestAnimationFrame(CW.tick);
    },

    tick: function() {
      var F = CW.frames;
      F.asked = false;
      if (!F.running) return;
      CW.inTick = true;
      var delay = Module['_cindral_web_tick']();
      CW.inTick = false;
      var again = F.running && (delay === 0 || F.asked);
      F.asked = again;
      if (F.running && !again && delay > 0) {
        F.timer = setTimeout(function() {
          F.timer = 0;
          CW.kick();
        }, delay);
      }
      if (CW.worker && CW.worker.ticks) {
        CW.flush(again);
      } else {
        CW.flush(false);
        if (again) requestAnimationFrame(CW.tick);
      }
    },

    // Bytes of the sprite and text pictures kept (4 a pixel).
    pictureBytes: function() {
      return 4 * (CW.pictures.pixels + CW.pictures.textPixels);
    },

    // The hidden text box: focused while a game text field has the focus,
    // so a phone shows its keyboard; what is typed goes to the game and the
    // box is emptied again.
    makeTextBox: function() {
      var box = document.createElement('input');
      box.type = 'text';
      box.setAttribute('autocomplete', 'off');
      box.setAttribute('autocorrect', 'off');
      box.setAttribute('autocapitalize', 'off');
      box.setAttribute('spellcheck', 'false');
      box.setAttribute('aria-label', 'Text entry');
      box.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
                          'font-size:16px;pointer-events:none';
      box.addEventListener('input', function(e) {
        if (e.isComposing) return;
        if (box.value) {
          CW.sendText(box.value);
          box.value = '';
        }
      });
      box.addEventListener('compositionend', function() {
        if (box.value) {
          CW.sendText(box.value);
          box.value = '';
        }
      });
      box.addEventListener('keydown', function(e) {
        if (e.isComposing) return;
        if (e.key === 'Backspace') {
          CW.send(9, 0, 0, 0, 0, 0);
          e.preventDefault();
        } else if (e.key === 'Enter') {
          CW.send(10, 0, 0, 0, 0, 0);
          e.preventDefault();
        }
      });
      // Phone keyboards often send no key codes: the edit they ask for
      // says what was pressed.
      box.addEventListener('beforeinput', function(e) {
        if (e.inputType === 'deleteContentBackward') {
          CW.send(9, 0, 0, 0, 0, 0);
          e.preventDefault();
        } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
          CW.send(10, 0, 0, 0, 0, 0);
          e.preventDefault();
        }
      });
      document.body.appendChild(box);
      return box;
    },

    sendText: function(text) {
      var n = lengthBytesUTF8(text) + 1;
      var p = _malloc(n);
      stringToUTF8(text, p, n);
      Module['_cindral_web_text'](p);
      _free(p);
      CW.kick();
    },

    // The name of a key the game uses, as the scripts write it, or null.
    keyName: function(e) {
      switch (e.key) {
        case 'ArrowLeft': return 'left';
        case 'ArrowRight': return 'right';
        case 'ArrowUp': return 'up';
        case 'ArrowDown': return 'down';
        case ' ': case 'Spacebar': return 'space';
        case 'Enter': return 'enter';
        case 'Tab': return 'tab';
        case 'Escape': return 'escape';
      }
      if (e.key && e.key.length === 1) {
        var c = e.key.toLowerCase();
        if (c >= 'a' && c <= 'z') return c;
      }
      // A keyboard of another script: the letter of the key's place.
      if (e.code && /^Key[A-Z]$/.test(e.code)) return e.code.charAt(3).toLowerCase();
      return null;
    },

    sendKey: function(code, name, shift, ctrl) {
      var p = CW.allocString(name);
      Module['_cindral_web_key'](code, p, shift ? 1 : 0, ctrl ? 1 : 0);
      _free(p);
      CW.kick();
    },

    sendPad: function(name) {
      var p = CW.allocString(name);
      Module['_cindral_web_pad'](p);
      _free(p);
      CW.kick();
    },

    // The left stick as the eight directions of the d-pad (as
    // platform/common/PadStick.h): past most of its travel the nearest of
    // eight, near the middle none, in between what it had.
    stickDirection: function(x, y, current) {
      var length = Math.hypot(x, y);
      if (length < 0.35) return '';
      if (length < 0.6) return current;
      var names = ['right', 'upright', 'up', 'upleft', 'left', 'downleft', 'down', 'downright'];
      var sector = Math.round(Math.atan2(-y, x) / (2 * Math.PI) * 8) & 7;
      return names[sector];
    },

    // The Gamepad API is read, not told: while a pad is connected its
    // buttons are looked at 60 times a second, and each press (and each new
    // direction of the stick) goes to the game once.
    PAD_BUTTONS: {0: 'a', 1: 'b', 2: 'x', 3: 'y', 4: 'lb', 5: 'rb', 8: 'b', 9: 'start',
                  12: 'up', 13: 'down', 14: 'left', 15: 'right'},
    pollPads: function() {
      var list = navigator.getGamepads ? navigator.getGamepads() : [];
      var any = false;
      for (var i = 0; i < list.length; ++i) {
        var pad = list[i];
        if (!pad) continue;
        any = true;
        var was = CW.pads.last[pad.index] || (CW.pads.last[pad.index] = {buttons: {}, stick: ''});
        for (var b in CW.PAD_BUTTONS) {
          var button = pad.buttons[b];
          var down = !!button && (button.pressed || button.value > 0.5);
          if (down && !was.buttons[b]) CW.sendPad(CW.PAD_BUTTONS[b]);
          was.buttons[b] = down;
        }
        var stick = CW.stickDirection(pad.axes[0] || 0, pad.axes[1] || 0, was.stick);
        if (stick && stick !== was.stick) CW.sendPad(stick);
        was.stick = stick;
      }
      if (!any) {
        clearInterval(CW.pads.timer);
        CW.pads.timer = 0;
        CW.pads.last = {};
      }
    },

    // ----------------------------------------------------- screen reader ---
    //
    // The canvas says nothing to a screen reader: every control the game
    // shows is mirrored by an element of the page (a button, a switch, the
    // board), named in the player's language, in the screen's reading
    // order, and an activation of it presses the control. The game's focus
    // is the page's focus. A polite live region reads out what happens.
    makeAccess: function() {
      var root = document.createElement('div');
      root.id = 'cindral-access';
      // Out of sight, in reach of a screen reader.
      root.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;overflow:hidden;' +
                           'clip:rect(0 0 0 0);clip-path:inset(50%);white-space:nowrap';
      var controls = document.createElement('div');
      controls.setAttribute('role', 'group');
      var live = document.createElement('div');
      live.id = 'cindral-live';
      live.setAttribute('role', 'log');
      live.setAttribute('aria-live', 'polite');
      root.appendChild(controls);
      root.appendChild(live);
      document.body.appendChild(root);
      var press = function(e) {
        var id = e.currentTarget.getAttribute('data-control');
        var p = CW.allocString(id);
        Module['_cindral_web_press'](p);
        _free(p);
        CW.kick();
        e.preventDefault();
      };
      return {root: root, controls: controls, live: live, elements: new Map(), press: press};
    },

    mirror: function(page) {
      var A = CW.access || (CW.access = CW.makeAccess());
      A.root.lang = page.language;
      A.root.dir = /^(ar|he)/.test(page.language) ? 'rtl' : 'ltr';
      var keep = new Map();
      var focused = null;
      page.controls.forEach(function(c, i) {
        var el = A.elements.get(c.id);
        var tag = c.role === 'board' ? 'div' : 'button';
        if (!el || el.tagName.toLowerCase() !== tag) {
          el = document.createElement(tag);
          el.setAttribute('data-control', c.id);
          if (tag === 'button') {
            el.type = 'button';
            el.addEventListener('click', A.press);
          } else {
            // The board takes the keys itself: a reader leaves them to it.
            el.setAttribute('role', 'application');
            el.setAttribute('aria-roledescription', 'board');
            el.tabIndex = -1;
          }
        }
        if (tag === 'button') {
          el.textContent = c.name;
          if (c.role === 'switch') {
            el.setAttribute('role', 'switch');
            el.setAttribute('aria-checked', c.checked ? 'true' : 'false');
          } else {
            el.removeAttribute('role');
            el.removeAttribute('aria-checked');
          }
          if (c.enabled) el.removeAttribute('aria-disabled'); else el.setAttribute('aria-disabled', 'true');
        } else {
          el.setAttribute('aria-label', c.name);
        }
        if (A.controls.children[i] !== el) A.controls.insertBefore(el, A.controls.children[i] || null);
        keep.set(c.id, el);
        if (c.focused) focused = el;
      });
      A.elements.forEach(function(el, id) { if (!keep.has(id)) el.remove(); });
      A.elements = keep;
      var typing = CW.textBox && document.activeElement === CW.textBox;
      if (focused && document.activeElement !== focused && !typing) focused.focus({preventScroll: true});
    },

    announce: function(text) {
      var A = CW.access || (CW.access = CW.makeAccess());
      var line = document.createElement('p');
      line.textContent = text;
      A.live.appendChild(line);
      while (A.live.children.length > 12) A.live.removeChild(A.live.firstChild);
    },

    allocString: function(s) {
      var n = lengthBytesUTF8(s) + 1;
      var p = _malloc(n);
      stringToUTF8(s, p, n);
      return p;
    },

    // ---------------------------------------------------------- screen ---

    resize: function() {
      var c = CW.canvas;
      var dpr = window.devicePixelRatio || 1;
      var r = c.getBoundingClientRect();
      var w = Math.max(1, Math.round(r.width * dpr));
      var h = Math.max(1, Math.round(r.height * dpr));
      if (CW.width !== w || CW.height !== h) {
        CW.width = w;
        CW.height = h;
        if (CW.worker) {
          CW.worker.port.postMessage({size: [w, h]});
        } else {
          c.width = w;
          c.height = h;
          if (CW.painter) CW.painter.reset();
        }
      }
      // A phone's CSS pixel is about an Android density-independent pixel,
      // 1/160 inch; a desktop's is 1/96 inch.
      var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
      Module['_cindral_web_screen'](w, h, (coarse ? 160 : 96) * dpr);
      CW.kick();
    },

    pointerAt: function(e) {
      var r = CW.canvas.getBoundingClientRect();
      return [(e.clientX - r.left) * (CW.width / Math.max(1, r.width)),
              (e.clientY - r.top) * (CW.height / Math.max(1, r.height))];
    },

    // ----------------------------------------------------------- input ---

    listen: function() {
      var c = CW.canvas;
      var pointer = function(phase) {
        return function(e) {
          var touch = e.pointerType !== 'mouse';
          if (phase === 0) {
            CW.unlockAudio();
            CW.armBackTrap();
          }
          if (phase === 2) CW.unlockAudio();
          if (touch) {
            if (!CW.multiTouch) {
              if (phase === 0) {
                if (CW.finger !== null) return;
                CW.finger = e.pointerId;
              } else if (e.pointerId !== CW.finger) {
                return;
              }
              if (phase >= 2) CW.finger = null;
            }
          } else {
            // The left button only, as on the desktop; the mouse moves
            // whether or not it is held.
            if (phase !== 1 && e.button !== 0) return;
            if (phase === 0) CW.mouseDown = true;
            if (phase >= 2) {
              if (!CW.mouseDown) return;
              CW.mouseDown = false;
            }
          }
          if (phase === 0 && c.setPointerCapture) {
            try { c.setPointerCapture(e.pointerId); } catch (err) {}
          }
          var p = CW.pointerAt(e);
          CW.send(0, touch ? 1 : 0, phase, touch ? e.pointerId : 0, p[0], p[1]);
          if (e.cancelable) e.preventDefault();
        };
      };
      c.addEventListener('pointerdown', pointer(0));
      c.addEventListener('pointermove', pointer(1));
      c.addEventListener('pointerup', pointer(2));
      c.addEventListener('pointercancel', pointer(3));
      // No scrolling, zooming, pull-to-refresh, text selection or long-press
      // menu: the page is the game.
      var stop = function(e) { if (e.cancelable) e.preventDefault(); };
      ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'gesturechange', 'dblclick', 'contextmenu']
          .forEach(function(type) { document.addEventListener(type, stop, {passive: false}); });
      document.addEventListener('wheel', function(e) { if (e.ctrlKey) stop(e); }, {passive: false});

      // Every key held counts as the player being there (the idle ad waits);
      // the key's code goes where a finger's id would.
      var keyCode = function(e) {
        var code = e.code || e.key || '';
        var h = 0;
        for (var i = 0; i < code.length; i++) h = (h * 31 + code.charCodeAt(i)) | 0;
        return h;
      };
      document.addEventListener('keyup', function(e) { CW.send(11, 0, 2, keyCode(e), 0, 0); });
      document.addEventListener('keydown', function(e) {
        CW.unlockAudio();
        var name = CW.keyName(e);
        var typing = CW.textBox && e.target === CW.textBox;
        // Held arrows and Tab repeat; the other keys count once.
        if (e.repeat && !(name === 'tab' || name === 'left' || name === 'right' || name === 'up' || name === 'down'))
          return;
        // The browser's own shortcuts stay the browser's (but Ctrl+Z);
        // typing in the text box, only Tab leaves it.
        var game = !!name && !e.metaKey && !e.altKey && !(e.ctrlKey && name !== 'z') && (!typing || name === 'tab');
        if (game) CW.sendKey(keyCode(e), name, e.shiftKey, e.ctrlKey);
        else if (!e.repeat) CW.send(11, 0, 0, keyCode(e), 0, 0);
        if (!e.repeat && (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack')) {
          CW.send(1, 0, 0, 0, 0, 0);
          e.preventDefault();
        }
        // The page has no scrolling and no focus of its own to move: the
        // game's focus moves, and the mirror follows it.
        if (game && name.length > 1) e.preventDefault();
      });
      window.addEventListener('gamepadconnected', function() {
        CW.unlockAudio();
        if (!CW.pads.timer) CW.pads.timer = setInterval(CW.pollPads, 16);
      });
      if (window.matchMedia) {
        var motion = window.matchMedia('(prefers-reduced-motion: reduce)');
        var follow = function() { Module['_cindral_web_motion'](motion.matches ? 1 : 0); CW.kick(); };
        if (motion.addEventListener) motion.addEventListener('change', follow);
        else if (motion.addListener) motion.addListener(follow);
      }
      // The phone's back gesture goes through the history: a trap entry
      // turns it into the back key (pushed after the first touch, since
      // browsers skip entries a page adds without one).
      window.addEventListener('popstate', function() {
        if (!CW.backTrap) return;
        CW.send(1, 0, 0, 0, 0, 0);
        history.pushState({cindralBack: true}, '');
      });

      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') CW.toBackground(); else CW.toForeground();
      });
      window.addEventListener('pagehide', function() { CW.toBackground(); });
      window.addEventListener('pageshow', function(e) {
        if (e.persisted && document.visibilityState !== 'hidden') CW.toForeground();
      });
      window.addEventListener('blur', function() { CW.send(4, 0, 0, 0, 0, 0); });
      window.addEventListener('focus', function() { CW.send(5, 0, 0, 0, 0, 0); });

      var resize = function() { CW.resize(); };
      window.addEventListener('resize', resize);
      if (window.visualViewport) window.visualViewport.addEventListener('resize', resize);
      window.addEventListener('orientationchange', resize);
    },

    armBackTrap: function() {
      if (CW.backTrap) return;
      CW.backTrap = true;
      history.pushState({cindralBack: true}, '');
    },

    toBackground: function() {
      if (CW.hidden) return;
      CW.hidden = true;
      CW.send(2, 0, 0, 0, 0, 0);
      // No animation frames come while hidden, and the page may be ended:
      // the pause handlers run and the store saves now.
      Module['_cindral_web_frame_now']();
      if (CW.audio && CW.audio.ctx && CW.audio.ctx.state === 'running') {
        CW.audio.resumeOnShow = true;
        CW.audio.ctx.suspend();
      }
    },

    toForeground: function() {
      if (!CW.hidden) return;
      CW.hidden = false;
      CW.send(3, 0, 0, 0, 0, 0);
      if (CW.audio && CW.audio.resumeOnShow) {
        CW.audio.resumeOnShow = false;
        CW.audio.ctx.resume();
      }
    },

    // --------------------------------------------------------- drawing ---
    //
    // A frame's drawing comes as one buffer (WebPlatform.cpp). The page
    // makes the sprite and text pictures it needs (only the page can read
    // the SVG pictures and use its fonts) and turns the buffer into the
    // painter's list (WebDraw.js), which a worker paints on the canvas where
    // the browser can hand the canvas over, else the page itself.

    tintOf: function(r, g, b) {
      return ((r * 255 + 0.5) | 0) * 65536 + ((g * 255 + 0.5) | 0) * 256 + ((b * 255 + 0.5) | 0);
    },

    hex: function(tint) {
      return '#' + (0x1000000 + tint).toString(16).slice(1);
    },

    // A store of pictures. `keep`: the pictures stay here, for a painter on
    // this thread (`images`, id -> canvas); else each new one waits in
    // `fresh` to be handed to the worker, and `forget` lists those it may
    // drop once it has painted the frame that the list goes with.
    //
    // Sprite pictures come in families, one a sprite and tint, each picture
    // under its size (w * 8192 + h); `asked` keeps the sizes the family was
    // drawn at and the frame when. Numbers rather than strings for keys,
    // and frame stamps rather than reordering, keep the look-ups of a frame
    // cheap: the page's one thread also runs the game.
    makePictures: function(keep) {
      return {keep: keep, frame: 0, sweptAt: 0, families: new Map(), spritePictures: new Set(), pixels: 0,
              texts: new Map(), textCount: 0, textPixels: 0, images: new Map(), fresh: [], forget: []};
    },

    // Numbers the picture in `canvas` (from pictureCanvas). `large`: the
    // painter may find it opaque (WebDraw.js).
    addPicture: function(P, canvas, large) {
      var e = {id: CW.nextPicture++, w: canvas.width, h: canvas.height, large: large, used: P.frame};
      if (P.keep) P.images.set(e.id, canvas);
      else P.fresh.push([e.id, canvas.transferToImageBitmap()]);
      return e;
    },

    dropSpritePicture: function(P, e) {
      e.family.sizes.delete(e.size);
      P.spritePictures.delete(e);
      P.pixels -= e.w * e.h;
      P.forget.push(e.id);
    },

    dropTextPicture: function(P, e) {
      var list = P.texts.get(e.text);
      list.splice(list.indexOf(e), 1);
      if (list.length === 0) P.texts.delete(e.text);
      P.textCount--;
      P.textPixels -= e.w * e.h;
      P.forget.push(e.id);
    },

    // Drops the pictures no frame drew for STALE_FRAMES drawn frames (those
    // of a screen left, the sizes a tween went through); looked at when a
    // new picture is made, at most once a second of frames.
    sweep: function(P) {
      if (P.frame - P.sweptAt < 60) return;
      P.sweptAt = P.frame;
      var before = P.frame - CW.STALE_FRAMES, stale = [];
      P.spritePictures.forEach(function(e) { if (e.used < before) stale.push(e); });
      stale.forEach(function(e) { CW.dropSpritePicture(P, e); });
      stale = [];
      P.texts.forEach(function(list) { list.forEach(function(e) { if (e.used < before) stale.push(e); }); });
      stale.forEach(function(e) { CW.dropTextPicture(P, e); });
    },

    // The least recently used of `pictures` not used in this frame.
    oldest: function(P, pictures) {
      var old = null;
      pictures.forEach(function(e) { if (e.used !== P.frame && (!old || e.used < old.used)) old = e; });
      return old;
    },

    // After the frame the pictures dropped while it was made are gone.
    forgetDropped: function(P, painter) {
      if (P.keep) {
        P.forget.forEach(function(id) {
          P.images.delete(id);
          if (painter) painter.forget(id);
        });
      }
      P.forget = [];
    },

    // Starts reading sprite `id`'s SVG picture; the frame after it is in
    // is drawn again.
    loadSprite: function(id, s) {
      s.img = new Image();
      var url = URL.createObjectURL(new Blob([s.svg], {type: 'image/svg+xml'}));
      var done = function() {
        URL.revokeObjectURL(url);
        if (CW.sprites[id] !== s) return;
        s.svg = null;
        CW.dropSprite(CW.pictures, id);
        Module['_cindral_web_frame_lost']();
        CW.kick();
      };
      s.img.onload = function() { s.ready = true; done(); };
      s.img.onerror = function() {
        s.failed = true;
        console.warn('Cindral: a sprite picture could not be read (' + id + ')');
        done();
      };
      s.img.src = url;
    },

    dropSprite: function(P, id) {
      P.families.forEach(function(family, key) {
        if (family.sprite !== id) return;
        family.sizes.forEach(function(e) { CW.dropSpritePicture(P, e); });
        P.families.delete(key);
      });
    },

    // A canvas for a new picture: where the worker paints, one whose
    // picture goes to it without a copy.
    pictureCanvas: function(P, w, h) {
      if (!P.keep) return new OffscreenCanvas(w, h);
      var c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      return c;
    },

    // Rasterises the family's sprite at w x h with its colour multiplied by
    // its tint.
    rasterise: function(P, family, w, h) {
      var s = CW.sprites[family.sprite], tint = family.tint;
      var r = CW.pictureCanvas(P, w, h);
      var g = r.getContext('2d');
      g.drawImage(s.img, 0, 0, w, h);
      if (tint !== 0xffffff) {
        g.globalCompositeOperation = 'multiply';
        g.fillStyle = CW.hex(tint);
        g.fillRect(0, 0, w, h);
        g.globalCompositeOperation = 'destination-in';
        g.drawImage(s.img, 0, 0, w, h);
      }
      CW.sweep(P);
      var e = CW.addPicture(P, r, w * h >= CW.LARGE_PICTURE);
      e.family = family;
      e.size = w * 8192 + h;
      family.sizes.set(e.size, e);
      P.spritePictures.add(e);
      P.pixels += w * h;
      // Oldest first out, never one this frame uses.
      while (P.pixels > CW.PICTURE_PIXEL_BUDGET) {
        var old = CW.oldest(P, P.spritePictures);
        if (!old) break;
        CW.dropSpritePicture(P, old);
      }
      return e;
    },

    // The picture of sprite `id` tinted `tint` for a draw of dw x dh
    // pixels (upright or not), whose raster size the game asked as bw x bh;
    // null while the sprite's picture is still loading.
    //
    // An upright sprite drawn at the same size as in the frame before gets
    // a picture of exactly its size, which is copied without resampling;
    // one whose size changes (a tween) takes a picture of its sprite it
    // already has, if one is near its size, rather than a new one a frame.
    spritePicture: function(P, id, bw, bh, tint, dw, dh, upright) {
      var s = CW.sprites[id];
      if (!s) return null;
      if (!s.ready) {
        if (!s.img) CW.loadSprite(id, s);
        return null;
      }
      var key = id * 16777216 + tint;
      var family = P.families.get(key);
      if (!family) P.families.set(key, family = {sprite: id, tint: tint, sizes: new Map(), asked: new Map()});
      var e;
      if (upright) {
        var ew = Math.max(1, Math.round(dw)), eh = Math.max(1, Math.round(dh));
        var exact = ew * 8192 + eh;
        if ((e = family.sizes.get(exact))) {
          e.used = P.frame;
          return e;
        }
        var before = family.asked.get(exact);
        if (family.asked.size > 64) family.asked.clear();
        family.asked.set(exact, P.frame);
        if (before >= P.frame - 1 && ew <= CW.MAX_PICTURE && eh <= CW.MAX_PICTURE)
          return CW.rasterise(P, family, ew, eh);
      }
      if ((e = family.sizes.get(bw * 8192 + bh))) {
        e.used = P.frame;
        return e;
      }
      var near = null;
      family.sizes.forEach(function(m) {
        var sx = m.w / bw, sy = m.h / bh;
        if (sx >= 0.8 && sy >= 0.8 && sx <= 2 && sy <= 2 && (!near || m.w * m.h < near.w * near.h)) near = m;
      });
      if (near) {
        near.used = P.frame;
        return near;
      }
      return CW.rasterise(P, family, bw, bh);
    },

    // Whether the right-to-left font is in (or could not come, and the
    // browser's fonts stand in); starts loading it at the first call. The
    // page's loader (Module.loadRightToLeftFont) answers a promise.
    rtlFontReady: function() {
      if (CW.rtlFont === 'ready') return true;
      if (CW.rtlFont === undefined) {
        var load = Module['loadRightToLeftFont'];
        if (typeof load !== 'function') {
          CW.rtlFont = 'ready';
          return true;
        }
        CW.rtlFont = 'loading';
        Promise.resolve(load()).catch(function() {}).then(function() {
          CW.rtlFont = 'ready';
          // The texts that waited are drawn now.
          Module['_cindral_web_frame_lost']();
          CW.kick();
        });
      }
      return false;
    },

    font: function(px, bold, rtlFont) {
      return (bold ? 'bold ' : '') + px + 'px ' + (rtlFont ? CW.RTL_FONT_FAMILY : CW.FONT_FAMILY);
    },

    // Whether a paragraph reads from the right: forced, or its first letter
    // with a strong direction is right-to-left (Hebrew, Arabic and their
    // presentation forms), as the desktop's bidi decides.
    readsRightToLeft: function(text, forced) {
      if (forced) return true;
      for (var k = 0; k < text.length; k++) {
        var c = text.charCodeAt(k);
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) return true;
        if ((c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0xC0 && c <= 0x24F) ||
            (c >= 0x370 && c <= 0x4FF) || (c >= 0x3040 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF))
          return false;
      }
      return false;
    },

    // Ascent and descent of the font at px: a line is their sum tall.
    metrics: function(g, px) {
      var m = g.measureText('Hg');
      var ascent = m.fontBoundingBoxAscent, descent = m.fontBoundingBoxDescent;
      if (!(ascent > 0)) ascent = 0.928 * px;  // DejaVu Sans
      if (!(descent > 0)) descent = 0.236 * px;
      return [ascent, descent];
    },

    // Lines of `text` broken to `wrapWidth` as the desktop breaks them:
    // at spaces (which vanish at a break), a word too wide on its own
    // between characters.
    wrap: function(g, paragraph, wrapWidth) {
      var fits = function(s) { return g.measureText(s).width <= wrapWidth; };
      var lines = [], current = '';
      var parts = paragraph.match(/ *[^ ]*/g) || [''];
      for (var k = 0; k < parts.length; k++) {
        var part = parts[k];
        if (part === '' && k > 0) continue;
        var word = part.replace(/^ +/, ''), spaces = part.slice(0, part.length - word.length);
        var candidate = current === '' && lines.length > 0 ? word : current + spaces + word;
        if (fits(candidate)) {
          current = candidate;
          continue;
        }
        if (current !== '') {
          lines.push(current);
          current = '';
          candidate = word;
          if (fits(candidate)) {
            current = candidate;
            continue;
          }
        }
        var chars = Array.from(candidate);
        for (var j = 0; j < chars.length; j++) {
          var longer = current + chars[j];
          if (current !== '' && !fits(longer)) {
            lines.push(current);
            current = chars[j];
          } else {
            current = longer;
          }
        }
      }
      if (current !== '' || lines.length === 0) lines.push(current);
      return lines;
    },

    layout: function(g, text, wrapWidth) {
      var lines = [];
      text.replace(/\r/g, '').split('\n').forEach(function(p) {
        if (wrapWidth > 0) lines = lines.concat(CW.wrap(g, p, wrapWidth)); else lines.push(p);
      });
      return lines;
    },

    measureScratch: function() {
      if (!CW.scratch) CW.scratch = document.createElement('canvas').getContext('2d');
      return CW.scratch;
    },

    // The picture of text `id`, or null when the page does not know it.
    // flags: 1 bold, 2 right-to-left, 4 wrapped, 8 shrinks to fit its box
    // (fitW x fitH pixels), 16 the right-to-left font.
    textPicture: function(P, id, px, flags, wrapWidth, align, tint, fitW, fitH) {
      var shrink = (flags & 8) !== 0;
      var boxW = shrink ? Math.ceil(fitW) : 0, boxH = shrink ? Math.ceil(fitH) : 0;
      var asked = px;
      var list = P.texts.get(id), e;
      if (list) {
        for (var n = 0; n < list.length; n++) {
          e = list[n];
          if (e.px === px && e.flags === flags && e.wrapWidth === wrapWidth && e.align === align && e.tint === tint &&
              e.boxW === boxW && e.boxH === boxH) {
            e.used = P.frame;
            return e;
          }
        }
      }
      var text = CW.texts[id];
      if (text === undefined) return null;
      var bold = (flags & 1) !== 0, rtl = CW.readsRightToLeft(text, (flags & 2) !== 0);
      var wrapped = (flags & 4) !== 0, rtlFont = (flags & 16) !== 0;
      // The right-to-left font loads the first time a text asks for it
      // (the page starts without it); until it is in, such a text waits.
      if (rtlFont && !CW.rtlFontReady()) return null;
      var g = CW.measureScratch();
      var lines, widths, m, lineSkip;
      // A line too wide is laid out again at the size that makes it fit;
      // wrapped text too tall shrinks a tenth at a time, as on the desktop.
      for (var tries = 0; ; tries++) {
        g.font = CW.font(px, bold, rtlFont);
        g.direction = rtl ? 'rtl' : 'ltr';
        lines = CW.layout(g, text, wrapped ? wrapWidth : 0);
        widths = lines.map(function(l) { return g.measureText(l).width; });
        m = CW.metrics(g, px);
        lineSkip = m[0] + m[1];
        if (!shrink || tries >= 12 || px <= 6) break;
        var tooWide = !wrapped && fitW >= 1 && Math.ceil(Math.max.apply(null, widths)) > Math.ceil(fitW);
        var tooTall = wrapped && fitH >= 1 && Math.ceil((lines.length - 1) * lineSkip + lineSkip) > Math.ceil(fitH);
        if (!tooWide && !tooTall) break;
        var next = tooWide ? Math.min(px - 1, Math.floor(px * Math.ceil(fitW) / Math.ceil(Math.max.apply(null, widths))))
                           : Math.floor(px * 9 / 10);
        px = Math.max(6, Math.min(next, px - 1));
      }
      var w = Math.max(1, Math.ceil(Math.max.apply(null, widths)));
      var h = Math.max(1, Math.ceil((lines.length - 1) * lineSkip + m[0] + m[1]));
      var r = CW.pictureCanvas(P, w, h);
      var t = r.getContext('2d');
      t.font = g.font;
      t.direction = g.direction;
      t.textAlign = 'left';
      t.textBaseline = 'alphabetic';
      t.fillStyle = CW.hex(tint);
      for (var k = 0; k < lines.length; k++) {
        var shift = align === 0 ? 0 : align === 1 ? (w - widths[k]) / 2 : w - widths[k];
        t.fillText(lines[k], shift, k * lineSkip + m[0]);
      }
      CW.sweep(P);
      list = P.texts.get(id);
      e = CW.addPicture(P, r, false);
      e.text = id;
      e.px = asked;
      e.boxW = boxW;
      e.boxH = boxH;
      e.flags = flags;
      e.wrapWidth = wrapWidth;
      e.align = align;
      e.tint = tint;
      if (!list) P.texts.set(id, list = []);
      list.push(e);
      P.textCount++;
      P.textPixels += w * h;
      if (P.textCount > CW.TEXT_PICTURE_LIMIT) {
        var all = [];
        P.texts.forEach(function(l) { all = all.concat(l); });
        var old = CW.oldest(P, all);
        if (old) CW.dropTextPicture(P, old);
      }
      return e;
    },

    // Room in the painter's list for n more floats.
    room: function(out, used, n) {
      if (used + n <= out.length) return out;
      var bigger = new Float32Array(Math.max(out.length * 2, used + n));
      bigger.set(out.subarray(0, used));
      return bigger;
    },

    // Turns the game's buffer f[i, i + count) into the painter's list, made
    // with the pictures of P; returns the list, its length and whether
    // every sprite in it could be drawn.
    resolve: function(P, f, i, count, out) {
      var end = i + count, n = 0;
      var complete = true;
      var eps = 0.01;
      P.frame++;
      var image = function(e, alpha, x0, y0, x1, y1, x2, y2, x3, y3) {
        out = CW.room(out, n, 14);
        out[n] = 2; out[n + 1] = e.id; out[n + 2] = alpha; out[n + 3] = e.large ? 1 : 0;
        out[n + 4] = x0; out[n + 5] = y0; out[n + 6] = x1; out[n + 7] = y1;
        out[n + 8] = x2; out[n + 9] = y2; out[n + 10] = x3; out[n + 11] = y3;
        out[n + 12] = e.w; out[n + 13] = e.h;
        n += 14;
      };
      var copy = function(k, length) {
        out = CW.room(out, n, length);
        for (var j = 0; j < length; j++) out[n + j] = f[k + j];
        n += length;
      };
      while (i < end) {
        var op = f[i];
        if (op === 1) {  // begin: r g b a
          copy(i, 5);
          i += 5;
        } else if (op === 2) {  // sprite: id bw bh  r g b a  corners
          var s = CW.sprites[f[i + 1]];
          if (s && !s.failed) {
            var x0 = f[i + 8], y0 = f[i + 9], x1 = f[i + 10], y1 = f[i + 11];
            var x2 = f[i + 12], y2 = f[i + 13], x3 = f[i + 14], y3 = f[i + 15];
            var upright = Math.abs(y0 - y1) < eps && Math.abs(y2 - y3) < eps && Math.abs(x0 - x3) < eps &&
                          Math.abs(x1 - x2) < eps && x1 > x0 && y3 > y0;
            var e = CW.spritePicture(P, f[i + 1], f[i + 2], f[i + 3], CW.tintOf(f[i + 4], f[i + 5], f[i + 6]),
                                     x1 - x0, y3 - y0, upright);
            if (!e) complete = false;
            else image(e, f[i + 7], x0, y0, x1, y1, x2, y2, x3, y3);
          }
          i += 16;
        } else if (op === 3) {  // rect: r g b a  corners
          copy(i, 13);
          i += 13;
        } else if (op === 4) {  // text: id px flags align wrap  r g b a  cx cy bw bh rotation
          var align = f[i + 4];
          var t = CW.textPicture(P, f[i + 1], f[i + 2], f[i + 3], f[i + 5], align,
                                 CW.tintOf(f[i + 6], f[i + 7], f[i + 8]), f[i + 12], f[i + 13]);
          // A text waiting for its font leaves the picture unfinished.
          if (!t && CW.rtlFont === 'loading' && (f[i + 3] & 16)) complete = false;
          if (t) {
            var cx = f[i + 10], cy = f[i + 11], halfBox = f[i + 12] * 0.5, rot = f[i + 14];
            var x = align === 0 ? cx - halfBox : align === 2 ? cx + halfBox - t.w : cx - t.w * 0.5;
            var y = cy - t.h * 0.5;
            if (rot === 0) {
              x = Math.round(x);
              y = Math.round(y);
              image(t, f[i + 9], x, y, x + t.w, y, x + t.w, y + t.h, x, y + t.h);
            } else {
              var a = -rot * Math.PI / 180, cos = Math.cos(a), sin = Math.sin(a);
              var at = function(u, v) { return [cx + cos * (u - cx) - sin * (v - cy), cy + sin * (u - cx) + cos * (v - cy)]; };
              var p0 = at(x, y), p1 = at(x + t.w, y), p2 = at(x + t.w, y + t.h), p3 = at(x, y + t.h);
              image(t, f[i + 9], p0[0], p0[1], p1[0], p1[1], p2[0], p2[1], p3[0], p3[1]);
            }
          }
          i += 15;
        } else if (op === 5) {  // clip: x y w h
          copy(i, 5);
          i += 5;
        } else if (op === 6) {  // region: r g b a  x y w h
          copy(i, 9);
          i += 9;
        } else {
          console.error('Cindral: unknown drawing command ' + op);
          break;
        }
      }
      return {out: out, length: n, complete: complete};
    },

    // Hands a frame's list and its new pictures to the worker: at once, or
    // at the end of the frame with the request for the next display frame
    // (one message a frame each way). While the worker still paints the
    // last, the newest waits, and the ones between are never painted.
    sendFrame: function(list, length) {
      var W = CW.worker, P = CW.pictures;
      var frame = {frame: list.slice(0, length), length: length, forget: P.forget, images: P.fresh, seq: ++W.seq};
      P.forget = [];
      P.fresh = [];
      if (W.held) {
        frame.forget = W.held.forget.concat(frame.forget);
        frame.images = W.held.images.concat(frame.images);
        if (length > 0 && list[0] === 6) {
          // A region paints over the frame that waits: that one is painted
          // first, in the same message.
          var both = new Float32Array(W.held.length + length);
          both.set(W.held.frame.subarray(0, W.held.length));
          both.set(frame.frame, W.held.length);
          frame.frame = both;
          frame.length = both.length;
        } else {
          W.skipped++;
        }
      }
      W.held = frame;
      if (!CW.inTick) CW.flush(false);
    },

    // Sends the waiting frame if the worker is free, asking for the next
    // display frame with it if `tick`.
    flush: function(tick) {
      var W = CW.worker;
      if (!W) return;
      if (W.held && W.sent === W.drawn) {
        var m = W.held;
        W.held = null;
        W.sent = m.seq;
        m.tick = tick;
        W.port.postMessage(m, [m.frame.buffer].concat(m.images.map(function(p) { return p[1]; })));
      } else if (tick) {
        W.port.postMessage({tick: true});
      }
    },

    // Paints the game's buffer; returns whether every sprite was drawn.
    draw: function(ptr, count) {
      var P = CW.pictures;
      var buffer = HEAPF32.slice(ptr >> 2, (ptr >> 2) + count);
      if (count > 0 && buffer[0] === 6) {
        CW.lastRegions.push(buffer);
      } else {
        CW.lastFrame = buffer;
        CW.lastRegions = [];
      }
      var r = CW.resolve(P, HEAPF32, ptr >> 2, count, CW.list);
      CW.list = r.out;
      if (CW.worker) {
        CW.sendFrame(r.out, r.length);
      } else {
        CW.painter.paint(r.out, 0, r.length, CW.width, CW.height);
        CW.forgetDropped(P, CW.painter);
        CW.drawnFrames++;
      }
      return r.complete ? 1 : 0;
    },

    // Calls `done` once the screen shows the last frame drawn.
    whenPainted: function(done) {
      var W = CW.worker;
      if (!W || (W.sent === W.drawn && !W.held)) done();
      else W.waiters.push(done);
    },

    // The last frame as a PNG (bytes). Where the worker paints, the page
    // paints it again on a canvas of its own, with pictures of its own.
    picture: function() {
      var canvas = CW.canvas;
      if (CW.worker) {
        canvas = document.createElement('canvas');
        canvas.width = CW.width;
        canvas.height = CW.height;
        var P = CW.makePictures(true);
        var painter = new self.CindralDraw.Painter(canvas.getContext('2d', {alpha: false}),
                                                   function(id) { return P.images.get(id); });
        // The last whole frame, then the regions drawn over it since.
        [CW.lastFrame || new Float32Array([1, 0, 0, 0, 1])].concat(CW.lastRegions).forEach(function(last) {
          // Twice: the first makes every picture at the size the game
          // asked, the second, wanted again, at the size it is drawn.
          CW.resolve(P, last, 0, last.length, new Float32Array(1024));
          var r = CW.resolve(P, last, 0, last.length, new Float32Array(1024));
          painter.paint(r.out, 0, r.length, canvas.width, canvas.height);
        });
      }
      var url = canvas.toDataURL('image/png');
      var bin = atob(url.slice(url.indexOf(',') + 1));
      var bytes = new Uint8Array(bin.length);
      for (var k = 0; k < bin.length; k++) bytes[k] = bin.charCodeAt(k);
      return bytes;
    },

    // The worker that paints, with the canvas handed to it; null where the
    // browser cannot hand a canvas over or the page asks for ?drawing=main.
    startWorker: function(canvas) {
      if (Module['drawing'] === 'main' || typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined' ||
          !canvas.transferControlToOffscreen || !self.CindralDraw) {
        return null;
      }
      // The page may have started it already, while the program loaded.
      var port = Module['drawWorker'] || null;
      try {
        if (!port) port = new Worker('draw.js');
      } catch (e) {
        console.warn('Cindral: the canvas is painted on the page (' + e + ')');
        return null;
      }
      var offscreen = canvas.transferControlToOffscreen();
      // sent, drawn: the last frame sent and the last painted.
      var W = {port: port, held: null, seq: 0, sent: 0, drawn: 0, skipped: 0, waiters: [], ticks: false};
      port.onmessage = function(e) {
        var m = e.data;
        if (m.ticks) {
          // From now on the worker's display frames drive the game's.
          W.ticks = true;
          if (CW.frames.asked) port.postMessage({tick: true});
        }
        if (m.error) console.error('Cindral: the painter failed (' + m.error + ')');
        if (m.drawn > W.drawn) {
          W.drawn = m.drawn;
          CW.drawnFrames++;
          if (!m.tick) CW.flush(false);
          if (W.sent === W.drawn && !W.held) W.waiters.splice(0).forEach(function(w) { w(); });
        }
        if (m.tick) CW.tick();
      };
      port.onerror = function(e) {
        console.error('Cindral: the painter could not start (' + (e.message || 'draw.js') + ')');
      };
      port.postMessage({canvas: offscreen}, [offscreen]);
      return W;
    },

    // ----------------------------------------------------------- sound ---

    // The sound, without its AudioContext yet: the browser plays nothing
    // before the player's first touch or key, and making the context takes
    // a while at the start. The clips wait in AudioBuffers of their own,
    // and music asked for meanwhile waits for the context.
    makeAudio: function() {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return null;
      var a = {Ctx: Ctx, ctx: null, clips: [], voices: new Map(), next: 1, resumeOnShow: false};
      if (typeof AudioBuffer !== 'function' && !CW.audioContext(a)) return null;
      return a;
    },

    // The AudioContext, made at its first need; null where it cannot be.
    audioContext: function(a) {
      if (a.ctx) return a.ctx;
      try {
        a.ctx = new a.Ctx({latencyHint: 'interactive'});
      } catch (e) {
        console.warn('Cindral: no sound (' + e + ')');
        return null;
      }
      // The music that waited.
      a.voices.forEach(function(v) {
        v.gain = a.ctx.createGain();
        v.gain.gain.value = v.volume;
        v.gain.connect(a.ctx.destination);
        if (!v.paused) CW.startVoice(v, 0);
      });
      return a.ctx;
    },

    // Browsers start sound only after the player's first touch or key.
    unlockAudio: function() {
      var a = CW.audio;
      if (!a || CW.hidden) return;
      var ctx = CW.audioContext(a);
      if (ctx && ctx.state === 'suspended') ctx.resume();
    },

    startVoice: function(v, offset) {
      var a = CW.audio;
      var s = a.ctx.createBufferSource();
      s.buffer = v.clip;
      s.loop = v.loop;
      s.connect(v.gain);
      s.onended = function() {
        if (v.src !== s || v.paused) return;
        v.ended = true;
        v.gain.disconnect();
        a.voices.delete(v.id);
      };
      s.start(0, offset);
      v.src = s;
      v.startedAt = a.ctx.currentTime - offset;
    },
  },

  cw_init__deps: ['$CW'],
  cw_init: function(multiTouch) {
    CW.canvas = Module['canvas'];
    CW.list = new Float32Array(4096);
    // The canvas takes its size before it is handed to the worker.
    var dpr = window.devicePixelRatio || 1, box = CW.canvas.getBoundingClientRect();
    CW.canvas.width = CW.width = Math.max(1, Math.round(box.width * dpr));
    CW.canvas.height = CW.height = Math.max(1, Math.round(box.height * dpr));
    CW.worker = CW.startWorker(CW.canvas);
    CW.pictures = CW.makePictures(!CW.worker);
    if (!CW.worker) {
      CW.painter = new self.CindralDraw.Painter(CW.canvas.getContext('2d', {alpha: false}),
                                                function(id) { return CW.pictures.images.get(id); });
    }
    CW.multiTouch = !!multiTouch;
    CW.hidden = document.visibilityState === 'hidden';
    CW.audio = CW.makeAudio();
    Module['cw'] = CW;
    CW.listen();
    CW.resize();
  },

  cw_reduced_motion: function() {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
  },

  cw_access__deps: ['$CW'],
  cw_access: function(ptr) {
    CW.mirror(JSON.parse(UTF8ToString(ptr)));
  },

  cw_announce__deps: ['$CW'],
  cw_announce: function(ptr) {
    CW.announce(UTF8ToString(ptr));
  },

  cw_frames_start__deps: ['$CW'],
  cw_frames_start: function() {
    CW.frames.running = true;
    CW.kick();
  },

  cw_frames_stop__deps: ['$CW'],
  cw_frames_stop: function() {
    var F = CW.frames;
    F.running = false;
    if (F.timer) clearTimeout(F.timer);
    F.timer = 0;
  },

  cw_set_multi_touch__deps: ['$CW'],
  cw_set_multi_touch: function(on) {
    CW.multiTouch = !!on;
    if (CW.multiTouch) CW.finger = null;
  },

  cw_sprite_define__deps: ['$CW'],
  cw_sprite_define: function(id, ptr, length) {
    // Read when a frame first draws it: most sprites are not on the first
    // screen.
    CW.sprites[id] = {svg: HEAPU8.slice(ptr, ptr + length), img: null, ready: false, failed: false};
    CW.dropSprite(CW.pictures, id);
  },

  cw_draw__deps: ['$CW'],
  cw_draw: function(ptr, count) {
    return CW.draw(ptr, count);
  },

  cw_text_define__deps: ['$CW'],
  cw_text_define: function(id, ptr) {
    CW.texts[id] = UTF8ToString(ptr);
  },

  cw_text_forget_all__deps: ['$CW'],
  cw_text_forget_all: function() {
    CW.texts = [];
    var P = CW.pictures;
    P.texts.forEach(function(list) { list.forEach(function(e) { P.forget.push(e.id); }); });
    P.texts.clear();
    P.textCount = 0;
    P.textPixels = 0;
  },

  cw_measure_text__deps: ['$CW'],
  cw_measure_text: function(ptr, px, bold, out) {
    var g = CW.measureScratch();
    g.font = CW.font(px, !!bold);
    g.direction = 'ltr';
    var lines = CW.layout(g, UTF8ToString(ptr), 0);
    var width = 0;
    lines.forEach(function(l) { width = Math.max(width, g.measureText(l).width); });
    var m = CW.metrics(g, px);
    HEAPF32[out >> 2] = Math.ceil(width);
    HEAPF32[(out >> 2) + 1] = Math.ceil((lines.length - 1) * (m[0] + m[1]) + m[0] + m[1]);
  },

  cw_screenshot__deps: ['$CW', '$FS'],
  cw_screenshot: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    try {
      var bytes = CW.picture();
      FS.writeFile(path + '.tmp', bytes);
      FS.rename(path + '.tmp', path);
      return 1;
    } catch (e) {
      console.warn('Cindral: no screenshot (' + e + ')');
      return 0;
    }
  },

  cw_audio_available__deps: ['$CW'],
  cw_audio_available: function() {
    return CW.audio ? 1 : 0;
  },

  cw_clip_define__deps: ['$CW'],
  cw_clip_define: function(ptr, count, rate) {
    var a = CW.audio;
    if (!a || count <= 0) return 0;
    var buffer;
    try {
      buffer = a.ctx ? a.ctx.createBuffer(1, count, rate)
                     : new AudioBuffer({length: count, sampleRate: rate, numberOfChannels: 1});
    } catch (e) {
      console.warn('Cindral: a sound could not be made (' + e + ')');
      return 0;
    }
    var data = buffer.getChannelData(0);
    var pcm = HEAP16.subarray(ptr >> 1, (ptr >> 1) + count);
    for (var k = 0; k < count; k++) data[k] = pcm[k] / 32768;
    a.clips.push(buffer);
    return a.clips.length;
  },

  cw_play__deps: ['$CW'],
  cw_play: function(clip, volume, loop) {
    var a = CW.audio;
    if (!a || !a.clips[clip - 1]) return 0;
    // Before the first touch an effect would only pile up and sound late;
    // music waits and starts with the first touch.
    if ((!a.ctx || a.ctx.state !== 'running') && !loop) return 0;
    var v = {id: a.next++, clip: a.clips[clip - 1], loop: !!loop, gain: null, volume: volume, src: null,
             offset: 0, startedAt: 0, paused: false, ended: false};
    a.voices.set(v.id, v);
    if (a.ctx) {
      v.gain = a.ctx.createGain();
      v.gain.gain.value = volume;
      v.gain.connect(a.ctx.destination);
      CW.startVoice(v, 0);
    }
    return v.id;
  },

  cw_voice_stop__deps: ['$CW'],
  cw_voice_stop: function(id) {
    var a = CW.audio, v = a && a.voices.get(id);
    if (!v) return;
    v.ended = true;
    if (v.src) {
      v.src.onended = null;
      try { v.src.stop(); } catch (e) {}
    }
    if (v.gain) v.gain.disconnect();
    a.voices.delete(id);
  },

  cw_voice_pause__deps: ['$CW'],
  cw_voice_pause: function(id, paused) {
    var a = CW.audio, v = a && a.voices.get(id);
    if (!v) return;
    if (!a.ctx) {
      // Music still waiting for the context starts from its beginning.
      v.paused = !!paused;
    } else if (paused && !v.paused) {
      var played = a.ctx.currentTime - v.startedAt, length = v.clip.duration;
      v.offset = v.loop ? played % length : Math.min(played, length);
      v.paused = true;
      if (v.src) {
        v.src.onended = null;
        try { v.src.stop(); } catch (e) {}
      }
      v.src = null;
    } else if (!paused && v.paused) {
      v.paused = false;
      CW.startVoice(v, v.offset);
    }
  },

  cw_voice_volume__deps: ['$CW'],
  cw_voice_volume: function(id, volume) {
    var a = CW.audio, v = a && a.voices.get(id);
    if (!v) return;
    v.volume = volume;
    if (v.gain) v.gain.gain.value = volume;
  },

  cw_voice_playing__deps: ['$CW'],
  cw_voice_playing: function(id) {
    // A paused voice still counts, as on the desktop's mixer.
    var a = CW.audio, v = a && a.voices.get(id);
    return v && !v.ended ? 1 : 0;
  },

  cw_storage_flush__deps: ['$CW', '$FS'],
  cw_storage_flush: function() {
    var st = CW.storage;
    st.requests++;
    if (st.syncing) {
      st.again = true;
      return;
    }
    var sync = function() {
      st.syncing = true;
      var upTo = st.requests;
      FS.syncfs(false, function(err) {
        st.syncing = false;
        if (err) {
          st.errors++;
          console.error('Cindral: the data could not be saved in the browser (' + err + ')');
        } else {
          st.flushed = upTo;
        }
        if (st.again) {
          st.again = false;
          sync();
          return;
        }
        var waiters = st.waiters;
        st.waiters = [];
        waiters.forEach(function(w) { w(); });
      });
    };
    sync();
  },

  cw_console: function(level, ptr) {
    var line = UTF8ToString(ptr);
    if (level >= 2) console.error(line);
    else if (level === 1) console.warn(line);
    else if (level === 0) console.info(line);
    else console.debug(line);
  },

  cw_http__deps: ['$CW'],
  cw_http: function(methodPtr, urlPtr, bodyPtr, headersPtr) {
    // The platform's request is synchronous; of the browser's ways only a
    // synchronous XMLHttpRequest answers before the call returns.
    var method = UTF8ToString(methodPtr), url = UTF8ToString(urlPtr);
    var body = UTF8ToString(bodyPtr), headers = UTF8ToString(headersPtr);
    var out;
    try {
      var x = new XMLHttpRequest();
      x.open(method, url, false);
      headers.split('\n').forEach(function(line) {
        var k = line.indexOf(':');
        if (k > 0) x.setRequestHeader(line.slice(0, k), line.slice(k + 1).trim());
      });
      x.send(method === 'GET' || method === 'HEAD' ? null : body);
      out = {status: x.status, body: x.responseText || '', error: x.status ? '' : 'the request reached no server'};
    } catch (e) {
      out = {status: 0, body: '', error: String((e && e.message) || e)};
    }
    return CW.allocString(JSON.stringify(out));
  },

  cw_http_start__deps: ['$CW'],
  cw_http_start: function(id, methodPtr, urlPtr, bodyPtr, headersPtr, timeoutMs) {
    // The frame loop's requests: fetch, never waited for. The answer (or
    // "timed out" at the limit, with the fetch aborted) waits in CW.http
    // until the next frame takes it.
    var method = UTF8ToString(methodPtr), url = UTF8ToString(urlPtr);
    var body = UTF8ToString(bodyPtr), headers = UTF8ToString(headersPtr);
    var done = false, timer = null;
    var controller = typeof AbortController === 'function' ? new AbortController() : null;
    var answer = function(status, text, error) {
      if (done) return;
      done = true;
      if (timer !== null) clearTimeout(timer);
      CW.http.answers.push({id: id, status: status, body: text, error: error});
      // The frame that hands the answer over runs at the next display frame.
      CW.kick();
    };
    timer = setTimeout(function() {
      answer(0, '', 'timed out');
      if (controller) controller.abort();
    }, timeoutMs);
    var init = {method: method, headers: {}, cache: 'no-store', credentials: 'omit', redirect: 'follow'};
    if (controller) init.signal = controller.signal;
    headers.split('\n').forEach(function(line) {
      var k = line.indexOf(':');
      if (k > 0) init.headers[line.slice(0, k)] = line.slice(k + 1).trim();
    });
    if (method !== 'GET' && method !== 'HEAD') init.body = body;
    try {
      fetch(url, init).then(function(r) {
        return r.text().then(function(text) { answer(r.status, text, ''); });
      }).catch(function(e) {
        answer(0, '', 'the request reached no server (' + String((e && e.message) || e) + ')');
      });
    } catch (e) {
      answer(0, '', String((e && e.message) || e));
    }
  },

  cw_http_answered__deps: ['$CW'],
  cw_http_answered: function() {
    return CW.http.answers.length;
  },

  cw_http_take__deps: ['$CW'],
  cw_http_take: function() {
    if (!CW.http.answers.length) return 0;
    var list = CW.http.answers;
    CW.http.answers = [];
    return CW.allocString(JSON.stringify(list));
  },

  cw_text_input__deps: ['$CW'],
  cw_text_input: function(on) {
    if (on) {
      if (!CW.textBox) CW.textBox = CW.makeTextBox();
      CW.textBox.value = '';
      CW.textBox.focus({preventScroll: true});
    } else if (CW.textBox && document.activeElement === CW.textBox) {
      CW.textBox.blur();
    }
  },

  cw_open_url: function(ptr) {
    var w = window.open(UTF8ToString(ptr), '_blank');
    if (!w) return 0;
    w.opener = null;
    return 1;
  },

  cw_clipboard_set: function(ptr) {
    var text = UTF8ToString(ptr);
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function(e) {
        console.warn('Cindral: the clipboard refused the text (' + e + ')');
      });
    }
  },

  cw_vibrate: function(ms) {
    if (navigator.vibrate) navigator.vibrate(ms);
  },

  cw_vibrate_pattern: function(ptr, count) {
    if (navigator.vibrate) navigator.vibrate(Array.from(HEAP32.subarray(ptr >> 2, (ptr >> 2) + count)));
  },

  cw_share: function(titlePtr, textPtr) {
    // The sheet opens after the promise's own turn; the page's taps give
    // the frame that calls this the user activation it needs.
    if (!navigator.share) return 0;
    var data = {title: UTF8ToString(titlePtr), text: UTF8ToString(textPtr)};
    if (navigator.canShare && !navigator.canShare(data)) return 0;
    navigator.share(data).catch(function(e) {
      if (!e || e.name !== 'AbortError') console.warn('Cindral: the share sheet failed (' + e + ')');
    });
    return 1;
  },

  cw_download__deps: ['$CW'],
  cw_download: function(namePtr, textPtr, length) {
    // A link to the text as a file, clicked at once: the browser's own
    // download, named as the game names it.
    try {
      var bytes = HEAPU8.slice(textPtr, textPtr + length);
      var blob = new Blob([bytes], {type: 'text/csv;charset=utf-8'});
      var a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = UTF8ToString(namePtr);
      a.style.display = 'none';
      document.body.appendChild(a);
      a.click();
      setTimeout(function() {
        URL.revokeObjectURL(a.href);
        a.remove();
      }, 0);
      return 1;
    } catch (e) {
      console.warn('Cindral: the download failed (' + e + ')');
      return 0;
    }
  },

  cw_lock_portrait: function() {
    var o = screen.orientation;
    if (!o || !o.lock) return 0;
    // Granted only to an installed app or in full screen; elsewhere the
    // manifest's portrait and the letterbox keep the game upright.
    o.lock('portrait').catch(function() {});
    return 1;
  },

  cw_online: function() {
    return navigator.onLine === false ? 0 : 1;
  },

  // The browser's culture: Intl, with plain forms where it lacks a part;
  // numbers and dates in plain digits (0-9) in every language, as on the desktop.
  cw_format_integer__deps: ['$CW'],
  cw_format_integer: function(localePtr, digitsPtr) {
    var locale = UTF8ToString(localePtr), digits = UTF8ToString(digitsPtr), out = digits;
    try {
      out = new Intl.NumberFormat(locale, {useGrouping: true, numberingSystem: 'latn'}).format(BigInt(digits));
    } catch (e) {
      out = digits;
    }
    return CW.allocString(out);
  },

  cw_month_abbreviation__deps: ['$CW'],
  cw_month_abbreviation: function(localePtr, month) {
    var out = '';
    try {
      out = new Intl.DateTimeFormat(UTF8ToString(localePtr), {month: 'short', timeZone: 'UTC', numberingSystem: 'latn'})
                .format(new Date(Date.UTC(2000, month - 1, 15)));
    } catch (e) {
      out = '';
    }
    return CW.allocString(out);
  },

  cw_short_date__deps: ['$CW'],
  cw_short_date: function(localePtr, year, month, day) {
    var out = '';
    try {
      out = new Intl.DateTimeFormat(UTF8ToString(localePtr), {month: 'short', day: 'numeric', timeZone: 'UTC', numberingSystem: 'latn'})
                .format(new Date(Date.UTC(year, month - 1, day, 12)));
    } catch (e) {
      out = '';
    }
    return CW.allocString(out);
  },

  cw_native_language_name__deps: ['$CW'],
  cw_native_language_name: function(localePtr) {
    var locale = UTF8ToString(localePtr), out = locale;
    try {
      out = new Intl.DisplayNames([locale], {type: 'language'}).of(locale) || locale;
    } catch (e) {
      out = locale;
    }
    return CW.allocString(out);
  },

  cw_language__deps: ['$CW'],
  cw_language: function() {
    return CW.allocString(navigator.language || '');
  },

  cw_after_frame: function(frame, linesRun, complete, moving) {
    if (Module['onFrame']) Module['onFrame'](frame, linesRun, !!complete, !!moving);
  },

  cw_closed: function() {
    if (Module['onClosed']) Module['onClosed']();
  },
});
