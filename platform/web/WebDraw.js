// The web backend's painter: runs one frame's list of pictures, rectangles
// and clips on a Canvas 2D. The page (WebLibrary.js) turns the game's
// drawing into this list, making every sprite and text picture it needs;
// the painter only places them.
//
// It runs in a worker of its own where the browser can hand a canvas to one
// (OffscreenCanvas): the canvas is then painted, and its picture sent to the
// screen, off the page's one thread, which is left to the game and its
// input. Elsewhere the page runs it on its own canvas. The build copies
// this file to web/dist/draw.js; the page loads it as a script and starts
// it as the worker.
//
// The list, 32-bit floats (WebLibrary.js writes the same):
//   1 BEGIN  r g b a                          clear to the colour, no clip
//   2 IMAGE  id alpha large  x0 y0 x1 y1 x2 y2 x3 y3  w h
//                                             picture id (w x h pixels) on the
//                                             quad of its four corners; large:
//                                             one that may be opaque
//   3 RECT   r g b a  x0 y0 x1 y1 x2 y2 x3 y3
//   5 CLIP   x y w h                          w <= 0: none (within a region:
//                                             the region)
//   6 REGION r g b a  x y w h                 a frame that repaints only this
//                                             rectangle of the last: cleared
//                                             to the colour, every clip within it
//
// The worker's messages: {canvas} (first), {size: [w, h]}, {frame, length,
// forget, images, seq, tick}: the new pictures ([[id, bitmap]...]), then a
// list to paint, after which the pictures in `forget` are dropped, and with
// `tick` a request for the next display frame; and {tick}, that request
// alone. It answers {ticks: true} at the start where it has display frames
// of its own (an animation callback), {tick: true, drawn: seq} at the
// display frame asked for, with the last frame painted, and {drawn: seq}
// for a frame painted that asked for none.
'use strict';
(function (scope) {
  var BEGIN = 1, IMAGE = 2, RECT = 3, CLIP = 5, REGION = 6;
  var EPS = 0.01;

  var colors = new Map();
  function css(r, g, b, a) {
    var key = ((r * 255 + 0.5) | 0) * 16777216 + ((g * 255 + 0.5) | 0) * 65536 + ((b * 255 + 0.5) | 0) * 256 +
              ((a * 255 + 0.5) | 0);
    var s = colors.get(key);
    if (s === undefined) {
      if (colors.size > 4096) colors.clear();
      s = 'rgba(' + ((r * 255 + 0.5) | 0) + ',' + ((g * 255 + 0.5) | 0) + ',' + ((b * 255 + 0.5) | 0) + ',' +
          (((a * 255 + 0.5) | 0) / 255) + ')';
      colors.set(key, s);
    }
    return s;
  }

  // Whether the IMAGE at f[i] is upright and drawn at its own size: it is
  // then copied to whole pixels, without resampling (a fraction of a pixel
  // in its place would make the canvas filter every pixel of it).
  function isCopy(f, i) {
    var x0 = f[i + 4], y0 = f[i + 5], x1 = f[i + 6], y1 = f[i + 7];
    var x2 = f[i + 8], y2 = f[i + 9], x3 = f[i + 10], y3 = f[i + 11];
    return Math.abs(y0 - y1) < EPS && Math.abs(y2 - y3) < EPS && Math.abs(x0 - x3) < EPS && Math.abs(x1 - x2) < EPS &&
           Math.abs(x1 - x0 - f[i + 12]) < 0.5 && Math.abs(y3 - y0 - f[i + 13]) < 0.5;
  }

  // A painter on one 2D context; `image(id)` gives a picture by its id.
  function Painter(ctx, image) {
    this.g = ctx;
    this.image = image;
    this.clipped = false;
    this.region = null;
    this.opaque = new Map();  // id -> whether every pixel of it is opaque
    this.unknown = [];        // ids to look at once the frame is painted
  }

  // Looks at the large pictures that began a frame: whether every pixel is
  // opaque. After the painting, so that the frame is not kept waiting.
  Painter.prototype.learn = function () {
    var self = this;
    var ids = this.unknown.splice(0);
    setTimeout(function () {
      ids.forEach(function (id) {
        var img = self.image(id);
        if (!img || self.opaque.has(id)) return;
        var c;
        if (typeof OffscreenCanvas !== 'undefined') {
          c = new OffscreenCanvas(img.width, img.height);
        } else {
          c = document.createElement('canvas');
          c.width = img.width;
          c.height = img.height;
        }
        var g = c.getContext('2d', {willReadFrequently: true});
        g.drawImage(img, 0, 0);
        var d = g.getImageData(0, 0, img.width, img.height).data;
        var solid = true;
        for (var k = 3; k < d.length && solid; k += 4) solid = d[k] === 255;
        self.opaque.set(id, solid);
      });
    }, 0);
  };

  Painter.prototype.forget = function (id) {
    this.opaque.delete(id);
  };

  function pixelRect(g, x, y, w, h) {
    g.beginPath();
    g.rect(Math.floor(x), Math.floor(y), Math.ceil(x + w) - Math.floor(x), Math.ceil(y + Math.max(h, 0)) - Math.floor(y));
  }

  // The clip in force: the frame's region (a REGION frame's), within it the
  // last CLIP's rectangle.
  Painter.prototype.clip = function (x, y, w, h) {
    var g = this.g, r = this.region;
    if (this.clipped) {
      g.restore();
      this.clipped = false;
    }
    if (!(w > 0) && !r) return;
    g.save();
    g.setTransform(1, 0, 0, 1, 0, 0);
    if (r) {
      pixelRect(g, r[0], r[1], r[2], r[3]);
      g.clip();
    }
    if (w > 0) {
      pixelRect(g, x, y, w, h);
      g.clip();
    }
    this.clipped = true;
  };

  // A resized canvas forgets its state, the clip included.
  Painter.prototype.reset = function () {
    this.clipped = false;
    this.region = null;
  };

  // The clear at the start of a frame. When the frame's first picture is
  // opaque and copied, only what it leaves uncovered is filled (on a phone
  // the background picture covers all but the bars above and below it).
  Painter.prototype.clear = function (f, i, next, end, width, height) {
    var g = this.g;
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    g.fillStyle = css(f[i + 1], f[i + 2], f[i + 3], 1);
    var first = next < end && f[next] === IMAGE && f[next + 3] === 1 && f[next + 2] >= 1 && isCopy(f, next) &&
                this.image(f[next + 1]) ? f[next + 1] : 0;
    if (first && this.opaque.get(first) === true) {
      var x = Math.round(f[next + 4]), y = Math.round(f[next + 5]);
      var right = x + f[next + 12], bottom = y + f[next + 13];
      if (y > 0) g.fillRect(0, 0, width, y);
      if (bottom < height) g.fillRect(0, bottom, width, height - bottom);
      var top = Math.max(0, y), low = Math.min(height, bottom);
      if (low > top) {
        if (x > 0) g.fillRect(0, top, x, low - top);
        if (right < width) g.fillRect(right, top, width - right, low - top);
      }
      return;
    }
    g.fillRect(0, 0, width, height);
    if (first && !this.opaque.has(first) && this.unknown.indexOf(first) < 0) this.unknown.push(first);
  };

  // Paints f[start, end); returns nothing.
  Painter.prototype.paint = function (f, start, end, width, height) {
    var g = this.g;
    var i = start;
    while (i < end) {
      var op = f[i];
      if (op === BEGIN) {
        this.region = null;
        this.clip(0, 0, 0, 0);
        this.clear(f, i, i + 5, end, width, height);
        i += 5;
      } else if (op === REGION) {
        this.region = [f[i + 5], f[i + 6], f[i + 7], f[i + 8]];
        this.clip(0, 0, 0, 0);
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.globalAlpha = 1;
        g.fillStyle = css(f[i + 1], f[i + 2], f[i + 3], 1);
        g.fillRect(0, 0, width, height);  // within the region's clip
        i += 9;
      } else if (op === IMAGE) {
        var img = this.image(f[i + 1]);
        if (img) {
          g.globalAlpha = f[i + 2];
          var x0 = f[i + 4], y0 = f[i + 5], w = f[i + 12], h = f[i + 13];
          if (isCopy(f, i)) {
            g.setTransform(1, 0, 0, 1, 0, 0);
            g.drawImage(img, Math.round(x0), Math.round(y0));
          } else {
            var x1 = f[i + 6], y1 = f[i + 7], x3 = f[i + 10], y3 = f[i + 11];
            if (Math.abs(y0 - y1) < EPS && Math.abs(x0 - x3) < EPS && x1 > x0 && y3 > y0) {
              g.setTransform(1, 0, 0, 1, 0, 0);
              g.drawImage(img, x0, y0, x1 - x0, y3 - y0);
            } else {
              g.setTransform((x1 - x0) / w, (y1 - y0) / w, (x3 - x0) / h, (y3 - y0) / h, x0, y0);
              g.drawImage(img, 0, 0);
            }
          }
        }
        i += 14;
      } else if (op === RECT) {
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.globalAlpha = 1;
        g.fillStyle = css(f[i + 1], f[i + 2], f[i + 3], f[i + 4]);
        g.beginPath();
        g.moveTo(f[i + 5], f[i + 6]);
        g.lineTo(f[i + 7], f[i + 8]);
        g.lineTo(f[i + 9], f[i + 10]);
        g.lineTo(f[i + 11], f[i + 12]);
        g.closePath();
        g.fill();
        i += 13;
      } else if (op === CLIP) {
        this.clip(f[i + 1], f[i + 2], f[i + 3], f[i + 4]);
        i += 5;
      } else {
        throw new Error('unknown drawing command ' + op);
      }
    }
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    if (this.unknown.length) this.learn();
  };

  scope.CindralDraw = {Painter: Painter, BEGIN: BEGIN, IMAGE: IMAGE, RECT: RECT, CLIP: CLIP, REGION: REGION};

  // ---- the worker
  if (typeof scope.WorkerGlobalScope === 'undefined' || !(scope instanceof scope.WorkerGlobalScope)) return;
  var canvas = null, painter = null;
  var images = new Map();
  var ticking = false, painted = 0;
  var tick = function () {
    ticking = false;
    scope.postMessage({tick: true, drawn: painted});
  };
  var askTick = function () {
    if (ticking) return;
    ticking = true;
    scope.requestAnimationFrame(tick);
  };
  scope.onmessage = function (e) {
    var m = e.data;
    try {
      if (m.canvas) {
        canvas = m.canvas;
        painter = new Painter(canvas.getContext('2d', {alpha: false}), function (id) { return images.get(id); });
        if (typeof scope.requestAnimationFrame === 'function') scope.postMessage({ticks: true});
      } else if (m.frame) {
        for (var k = 0; k < m.images.length; k++) images.set(m.images[k][0], m.images[k][1]);
        painter.paint(m.frame, 0, m.length, canvas.width, canvas.height);
        for (var j = 0; j < m.forget.length; j++) {
          var b = images.get(m.forget[j]);
          if (b && b.close) b.close();
          images.delete(m.forget[j]);
          painter.forget(m.forget[j]);
        }
        painted = m.seq;
        if (m.tick) askTick();
        else scope.postMessage({drawn: painted});
      } else if (m.tick) {
        askTick();
      } else if (m.size) {
        if (canvas.width !== m.size[0] || canvas.height !== m.size[1]) {
          canvas.width = m.size[0];
          canvas.height = m.size[1];
          painter.reset();
        }
      }
    } catch (err) {
      // The frame counts as painted, so that the page goes on.
      if (m.frame) painted = m.seq;
      scope.postMessage({error: String((err && err.message) || err), drawn: painted});
      if (m.tick) askTick();
    }
  };
})(self);
