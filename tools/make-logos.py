#!/usr/bin/python3
"""Writes the home page's logos per base code (assets/sprites/logo_<base>.svg)
from the title logo: the languages written in Latin letters keep its
CINDRAL tiles; the others get the name in their own script, on tiles one
letter or syllable each, or (Arabic and Hebrew, whose letters join or read
from the right) as one word across the plate. The letters are the outlines
of Debian's Noto and WenQuanYi fonts, so the SVG reader, which draws no
text, shows them. Run it again after changing logo.svg."""
import re
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

SPRITES = sys.argv[1] if len(sys.argv) > 1 else 'assets/sprites'
NOTO = '/usr/share/fonts/truetype/noto/'
LATIN = ['en', 'fr', 'de', 'es', 'it', 'pt']
# base code: (font, tiles or None, word shown across the plate or None)
SCRIPTS = {
    'ru': (NOTO + 'NotoSans-Bold.ttf', list('СИНДРАЛ'), None),
    'ja': ('/usr/share/fonts/truetype/wqy/wqy-microhei.ttc', list('シンドラル'), None),
    'ko': ('/usr/share/fonts/truetype/wqy/wqy-microhei.ttc', list('신드랄'), None),
    'zh': ('/usr/share/fonts/truetype/wqy/wqy-microhei.ttc', list('辛德拉'), None),
    # سيندرال in its joined forms, in the order they stand from the left.
    'ar': (NOTO + 'NotoSansArabic-Bold.ttf', None, '\uFEDD\uFE8D\uFEAD\uFEAA\uFEE8\uFEF4\uFEB3'),
    # סינדרל, from the left.
    'he': (NOTO + 'NotoSansHebrew-Bold.ttf', None, 'לרדניס'),
}

src = open(f'{SPRITES}/logo.svg').read()
for code in LATIN:
    open(f'{SPRITES}/logo_{code}.svg', 'w').write(src)

tile_re = re.compile(r'  <g transform="translate\(([\d.]+) ([\d.]+)\) rotate\((-?[\d.]+)\)">\n(.*?)\n  </g>\n', re.S)
tiles = list(tile_re.finditer(src))
assert len(tiles) == 7, len(tiles)
head, tail = src[:tiles[0].start()], src[tiles[-1].end():]
tile_bodies = [t.group(4) for t in tiles]


def outline(font, text, height):
    """The path of `text` drawn `height` units tall (its cap or ink
    height), centred on 0,0, and its width."""
    cmap = font.getBestCmap()
    glyphs = font.getGlyphSet()
    names = [cmap[ord(c)] for c in text]
    widths = [font['hmtx'][n][0] for n in names]
    # Ink bounds to centre the word on its own outline.
    from fontTools.pens.boundsPen import BoundsPen
    bounds = BoundsPen(glyphs)
    x = 0
    for n, w in zip(names, widths):
        glyphs[n].draw(TransformPen(bounds, (1, 0, 0, 1, x, 0)))
        x += w
    x0, y0, x1, y1 = bounds.bounds
    scale = height / (y1 - y0)
    pen = SVGPathPen(glyphs)
    x = 0
    for n, w in zip(names, widths):
        # Font units grow upwards; SVG units downwards.
        t = (scale, 0, 0, -scale, (x - (x0 + x1) / 2) * scale, (y0 + y1) / 2 * scale)
        glyphs[n].draw(TransformPen(pen, t))
        x += w
    return pen.getCommands(), (x1 - x0) * scale


def letter(path, colour):
    return (f'    <g>\n'
            f'      <path d="{path}" transform="translate(0 5)" fill="{colour}" fill-opacity="0.55" stroke="{colour}" '
            f'stroke-opacity="0.55" stroke-width="12" stroke-linejoin="round"/>\n'
            f'      <path d="{path}" fill="url(#letter)" stroke="{colour}" stroke-opacity="0.6" stroke-width="9" '
            f'stroke-linejoin="round"/>\n'
            f'    </g>')


for code, (fontfile, chars, word) in SCRIPTS.items():
    font = TTFont(fontfile, fontNumber=0)
    body = ''
    if chars:
        n = len(chars)
        step = 120 if n > 5 else 150
        xs = [450 + (i - (n - 1) / 2) * step for i in range(n)]
        for i, (ch, x) in enumerate(zip(chars, xs)):
            old = tile_bodies[i % 7]
            # The tile keeps its colour and face; its letter is the script's.
            face = old[:old.index('    <g transform="scale(1.06)"')]
            colour = re.search(r'stroke="(#[0-9a-f]{6})" stroke-width="6"', old).group(1)
            path, _ = outline(font, ch, 60)
            y, rot = (270, 6) if i % 2 == 0 else (252, -7)
            body += f'  <g transform="translate({x:.1f} {y}) rotate({rot})">\n{face}{letter(path, colour)}\n  </g>\n'
    else:
        path, width = outline(font, word, 92)
        scale = min(1.0, 720 / width)
        body += (f'  <g transform="translate(450 268) scale({scale:.3f})">\n{letter(path, "#2a1050")}\n  </g>\n')
    open(f'{SPRITES}/logo_{code}.svg', 'w').write(head + body + tail)
print('logos written')
