// The page's half of the web backend (WebPlatform.cpp): a Canvas 2D, Web
// Audio, the page's input, IndexedDB and the browser's services. Emscripten
// links it in with --js-library; the C++ side calls the cw_ functions.
//
// Events go to the game through the exported cindral_web_* functions, with
// the numbers of platform::InputEvent: kinds Pointer 0, Back 1, Background 2,
// Foreground 3, FocusLost 4, FocusGained 5, Resized 7; phases Down 0, Move 1,
// Up 2, Cancel 3; sources Mouse 0, Touch 1.

mergeInto(LibraryManager.library, {
  $CW__deps: ['$FS', 'malloc'],
  $CW: {
    canvas: null,
    ctx: null,
    clipActive: false,
    multiTouch: false,
    finger: null,       // the one finger followed while multi-touch is off
    mouseDown: false,
    hidden: false,
    backTrap: false,
    sprites: [],        // id -> {img, ready, failed}
    rasters: null,      // Map "id:w:h:tint" -> canvas, oldest first (made in cw_init)
    rasterPixels: 0,
    texts: [],          // id -> string
    textRasters: null,  // Map, likewise
    colors: null,       // Map of CSS colour strings
    audio: null,
    storage: {requests: 0, flushed: 0, syncing: false, again: false, errors: 0, waiters: []},

    // Rasters kept at most (4 bytes a pixel): a phone's full-screen
    // background is 2.5 M pixels.
    RASTER_PIXEL_BUDGET: 24 * 1024 * 1024,
    TEXT_RASTER_LIMIT: 512,
    FONT_FAMILY: '"Cindral Sans", "Noto Sans", "DejaVu Sans", sans-serif',
    RTL_FONT_FAMILY: '"Cindral RTL", "Cindral Sans", "Noto Sans Arabic", "Noto Sans Hebrew", sans-serif',
    send: function(kind, source, phase, finger, x, y) {
      Module['_cindral_web_event'](kind, source, phase, finger, x, y);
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
      if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
        CW.clipActive = false;  // a resized canvas forgets its state
      }
      // A phone's CSS pixel is about an Android density-independent pixel,
      // 1/160 inch; a desktop's is 1/96 inch.
      var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
      Module['_cindral_web_screen'](w, h, (coarse ? 160 : 96) * dpr);
    },

    pointerAt: function(e) {
      var c = CW.canvas;
      var r = c.getBoundingClientRect();
      return [(e.clientX - r.left) * (c.width / Math.max(1, r.width)),
              (e.clientY - r.top) * (c.height / Math.max(1, r.height))];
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

      document.addEventListener('keydown', function(e) {
        CW.unlockAudio();
        if (e.repeat) return;
        if (e.key === 'Escape' || e.key === 'GoBack' || e.key === 'BrowserBack') {
          CW.send(1, 0, 0, 0, 0, 0);
          e.preventDefault();
        }
      });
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
      if (CW.audio && CW.audio.ctx.state === 'running') {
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

    css: function(r, g, b, a) {
      var key = ((r * 255 + 0.5) | 0) * 16777216 + ((g * 255 + 0.5) | 0) * 65536 + ((b * 255 + 0.5) | 0) * 256 +
                ((a * 255 + 0.5) | 0);
      var s = CW.colors.get(key);
      if (s === undefined) {
        if (CW.colors.size > 4096) CW.colors.clear();
        s = 'rgba(' + ((r * 255 + 0.5) | 0) + ',' + ((g * 255 + 0.5) | 0) + ',' + ((b * 255 + 0.5) | 0) + ',' +
            (((a * 255 + 0.5) | 0) / 255) + ')';
        CW.colors.set(key, s);
      }
      return s;
    },

    tintOf: function(r, g, b) {
      return ((r * 255 + 0.5) | 0) * 65536 + ((g * 255 + 0.5) | 0) * 256 + ((b * 255 + 0.5) | 0);
    },

    hex: function(tint) {
      return '#' + (0x1000000 + tint).toString(16).slice(1);
    },

    forgetRasters: function(id) {
      var prefix = id + ':';
      CW.rasters.forEach(function(r, key) {
        if (key.lastIndexOf(prefix, 0) === 0) {
          CW.rasterPixels -= r.width * r.height;
          CW.rasters.delete(key);
        }
      });
    },

    // The sprite rasterised at w x h with its colour multiplied by `tint`,
    // or null while its picture is still loading.
    raster: function(id, w, h, tint) {
      var key = id + ':' + w + ':' + h + ':' + tint;
      var r = CW.rasters.get(key);
      if (r) {
        CW.rasters.delete(key);
        CW.rasters.set(key, r);
        return r;
      }
      var s = CW.sprites[id];
      if (!s || !s.ready) return null;
      r = document.createElement('canvas');
      r.width = w;
      r.height = h;
      var g = r.getContext('2d');
      g.drawImage(s.img, 0, 0, w, h);
      if (tint !== 0xffffff) {
        g.globalCompositeOperation = 'multiply';
        g.fillStyle = CW.hex(tint);
        g.fillRect(0, 0, w, h);
        g.globalCompositeOperation = 'destination-in';
        g.drawImage(s.img, 0, 0, w, h);
      }
      CW.rasters.set(key, r);
      CW.rasterPixels += w * h;
      // Oldest first out, but never the one just made.
      var it = CW.rasters.keys();
      while (CW.rasterPixels > CW.RASTER_PIXEL_BUDGET && CW.rasters.size > 1) {
        var old = it.next().value;
        var oc = CW.rasters.get(old);
        CW.rasterPixels -= oc.width * oc.height;
        CW.rasters.delete(old);
      }
      return r;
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

    // flags: 1 bold, 2 right-to-left, 4 wrapped, 8 shrinks to fit its box
    // (fitW x fitH pixels), 16 the right-to-left font.
    textRaster: function(id, px, flags, wrapWidth, align, tint, fitW, fitH) {
      var shrink = (flags & 8) !== 0;
      var key = id + ':' + px + ':' + flags + ':' + wrapWidth + ':' + align + ':' + tint +
          (shrink ? ':' + Math.ceil(fitW) + 'x' + Math.ceil(fitH) : '');
      var r = CW.textRasters.get(key);
      if (r) {
        CW.textRasters.delete(key);
        CW.textRasters.set(key, r);
        return r;
      }
      var text = CW.texts[id];
      if (text === undefined) return null;
      var bold = (flags & 1) !== 0, rtl = CW.readsRightToLeft(text, (flags & 2) !== 0);
      var wrapped = (flags & 4) !== 0, rtlFont = (flags & 16) !== 0;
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
      r = document.createElement('canvas');
      r.width = w;
      r.height = h;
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
      CW.textRasters.set(key, r);
      if (CW.textRasters.size > CW.TEXT_RASTER_LIMIT) CW.textRasters.delete(CW.textRasters.keys().next().value);
      return r;
    },

    setClip: function(g, x, y, w, h) {
      if (CW.clipActive) {
        g.restore();
        CW.clipActive = false;
      }
      if (!(w > 0)) return;
      g.save();
      g.setTransform(1, 0, 0, 1, 0, 0);
      g.beginPath();
      g.rect(Math.floor(x), Math.floor(y), Math.ceil(x + w) - Math.floor(x), Math.ceil(y + Math.max(h, 0)) - Math.floor(y));
      g.clip();
      CW.clipActive = true;
    },

    // Runs one frame's drawing buffer (see WebPlatform.cpp); returns whether
    // every sprite in it could be drawn.
    draw: function(ptr, count) {
      var f = HEAPF32, i = ptr >> 2, end = i + count;
      var g = CW.ctx, c = CW.canvas;
      var complete = true;
      var eps = 0.01;
      while (i < end) {
        var op = f[i];
        if (op === 1) {  // begin: r g b a
          CW.setClip(g, 0, 0, 0, 0);
          g.setTransform(1, 0, 0, 1, 0, 0);
          g.globalAlpha = 1;
          g.fillStyle = CW.css(f[i + 1], f[i + 2], f[i + 3], 1);
          g.fillRect(0, 0, c.width, c.height);
          i += 5;
        } else if (op === 2) {  // sprite: id bw bh  r g b a  corners
          var s = CW.sprites[f[i + 1]];
          var bw = f[i + 2], bh = f[i + 3], alpha = f[i + 7];
          if (s && !s.failed) {
            var r = CW.raster(f[i + 1], bw, bh, CW.tintOf(f[i + 4], f[i + 5], f[i + 6]));
            if (!r) {
              complete = false;
            } else {
              var x0 = f[i + 8], y0 = f[i + 9], x1 = f[i + 10], y1 = f[i + 11];
              var x2 = f[i + 12], y2 = f[i + 13], x3 = f[i + 14], y3 = f[i + 15];
              g.globalAlpha = alpha;
              if (Math.abs(y0 - y1) < eps && Math.abs(y2 - y3) < eps && Math.abs(x0 - x3) < eps &&
                  Math.abs(x1 - x2) < eps && x1 > x0 && y3 > y0) {
                g.setTransform(1, 0, 0, 1, 0, 0);
                g.drawImage(r, x0, y0, x1 - x0, y3 - y0);
              } else {
                g.setTransform((x1 - x0) / bw, (y1 - y0) / bw, (x3 - x0) / bh, (y3 - y0) / bh, x0, y0);
                g.drawImage(r, 0, 0);
              }
            }
          }
          i += 16;
        } else if (op === 3) {  // rect: r g b a  corners
          g.setTransform(1, 0, 0, 1, 0, 0);
          g.globalAlpha = 1;
          g.fillStyle = CW.css(f[i + 1], f[i + 2], f[i + 3], f[i + 4]);
          g.beginPath();
          g.moveTo(f[i + 5], f[i + 6]);
          g.lineTo(f[i + 7], f[i + 8]);
          g.lineTo(f[i + 9], f[i + 10]);
          g.lineTo(f[i + 11], f[i + 12]);
          g.closePath();
          g.fill();
          i += 13;
        } else if (op === 4) {  // text: id px flags align wrap  r g b a  cx cy bw bh rotation
          var align = f[i + 4];
          var t = CW.textRaster(f[i + 1], f[i + 2], f[i + 3], f[i + 5], align, CW.tintOf(f[i + 6], f[i + 7], f[i + 8]),
                                f[i + 12], f[i + 13]);
          if (t) {
            var cx = f[i + 10], cy = f[i + 11], halfBox = f[i + 12] * 0.5, rot = f[i + 14];
            var x = align === 0 ? cx - halfBox : align === 2 ? cx + halfBox - t.width : cx - t.width * 0.5;
            var y = cy - t.height * 0.5;
            g.globalAlpha = f[i + 9];
            if (rot === 0) {
              g.setTransform(1, 0, 0, 1, 0, 0);
              g.drawImage(t, Math.round(x), Math.round(y));
            } else {
              var a = -rot * Math.PI / 180, cos = Math.cos(a), sin = Math.sin(a);
              g.setTransform(cos, sin, -sin, cos, cx, cy);
              g.drawImage(t, x - cx, y - cy);
            }
          }
          i += 15;
        } else if (op === 5) {  // clip: x y w h
          CW.setClip(g, f[i + 1], f[i + 2], f[i + 3], f[i + 4]);
          i += 5;
        } else {
          console.error('Cindral: unknown drawing command ' + op);
          break;
        }
      }
      g.setTransform(1, 0, 0, 1, 0, 0);
      g.globalAlpha = 1;
      return complete ? 1 : 0;
    },

    // ----------------------------------------------------------- sound ---

    makeAudio: function() {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return null;
      try {
        return {ctx: new Ctx({latencyHint: 'interactive'}), clips: [], voices: new Map(), next: 1, resumeOnShow: false};
      } catch (e) {
        console.warn('Cindral: no sound (' + e + ')');
        return null;
      }
    },

    // Browsers start sound only after the player's first touch or key.
    unlockAudio: function() {
      var a = CW.audio;
      if (a && a.ctx.state === 'suspended' && !CW.hidden) a.ctx.resume();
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
    CW.rasters = new Map();
    CW.textRasters = new Map();
    CW.colors = new Map();
    CW.canvas = Module['canvas'];
    CW.ctx = CW.canvas.getContext('2d', {alpha: false});
    CW.multiTouch = !!multiTouch;
    CW.hidden = document.visibilityState === 'hidden';
    CW.audio = CW.makeAudio();
    Module['cw'] = CW;
    CW.listen();
    CW.resize();
  },

  cw_set_multi_touch__deps: ['$CW'],
  cw_set_multi_touch: function(on) {
    CW.multiTouch = !!on;
    if (CW.multiTouch) CW.finger = null;
  },

  cw_sprite_define__deps: ['$CW'],
  cw_sprite_define: function(id, ptr, length) {
    var svg = UTF8ToString(ptr, length);
    var s = {img: new Image(), ready: false, failed: false};
    var url = URL.createObjectURL(new Blob([svg], {type: 'image/svg+xml'}));
    var done = function() {
      URL.revokeObjectURL(url);
      if (CW.sprites[id] !== s) return;
      CW.forgetRasters(id);
      Module['_cindral_web_frame_lost']();
    };
    s.img.onload = function() { s.ready = true; done(); };
    s.img.onerror = function() {
      s.failed = true;
      console.warn('Cindral: a sprite picture could not be read (' + id + ')');
      done();
    };
    s.img.src = url;
    CW.sprites[id] = s;
    CW.forgetRasters(id);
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
    CW.textRasters.clear();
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
      var url = CW.canvas.toDataURL('image/png');
      var bin = atob(url.slice(url.indexOf(',') + 1));
      var bytes = new Uint8Array(bin.length);
      for (var k = 0; k < bin.length; k++) bytes[k] = bin.charCodeAt(k);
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
      buffer = a.ctx.createBuffer(1, count, rate);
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
    if (a.ctx.state !== 'running' && !loop) return 0;
    var v = {id: a.next++, clip: a.clips[clip - 1], loop: !!loop, gain: a.ctx.createGain(), src: null,
             offset: 0, startedAt: 0, paused: false, ended: false};
    v.gain.gain.value = volume;
    v.gain.connect(a.ctx.destination);
    CW.startVoice(v, 0);
    a.voices.set(v.id, v);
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
    v.gain.disconnect();
    a.voices.delete(id);
  },

  cw_voice_pause__deps: ['$CW'],
  cw_voice_pause: function(id, paused) {
    var a = CW.audio, v = a && a.voices.get(id);
    if (!v) return;
    if (paused && !v.paused) {
      var played = a.ctx.currentTime - v.startedAt, length = v.clip.duration;
      v.offset = v.loop ? played % length : Math.min(played, length);
      v.paused = true;
      v.src.onended = null;
      try { v.src.stop(); } catch (e) {}
      v.src = null;
    } else if (!paused && v.paused) {
      v.paused = false;
      CW.startVoice(v, v.offset);
    }
  },

  cw_voice_volume__deps: ['$CW'],
  cw_voice_volume: function(id, volume) {
    var a = CW.audio, v = a && a.voices.get(id);
    if (v) v.gain.gain.value = volume;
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
    if (!navigator.vibrate) return;
    var pattern = [];
    for (var i = 0; i < count; ++i) pattern.push(HEAPF64[(ptr >> 3) + i]);
    navigator.vibrate(pattern);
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

  // The browser's culture: Intl, with plain forms where it lacks a part.
  cw_format_integer__deps: ['$CW'],
  cw_format_integer: function(localePtr, digitsPtr) {
    var locale = UTF8ToString(localePtr), digits = UTF8ToString(digitsPtr), out = digits;
    try {
      out = new Intl.NumberFormat(locale, {useGrouping: true}).format(BigInt(digits));
    } catch (e) {
      out = digits;
    }
    return CW.allocString(out);
  },

  cw_month_abbreviation__deps: ['$CW'],
  cw_month_abbreviation: function(localePtr, month) {
    var out = '';
    try {
      out = new Intl.DateTimeFormat(UTF8ToString(localePtr), {month: 'short', timeZone: 'UTC'})
                .format(new Date(Date.UTC(2000, month - 1, 15)));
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
