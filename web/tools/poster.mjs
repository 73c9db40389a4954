// Puts the loading screen's picture into the page itself: the background
// and the logo of the game's loading screen, as inline SVG in the page's
// #poster, so that the first frame the browser paints already shows them
// (app.js takes the poster away once the game's own picture is complete).
// Each picture's ids get a prefix of their own, since both share the page.
// The build (scripts/build-web.sh) runs it on the staged page.
//
//   node web/tools/poster.mjs PAGE SPRITES_DIR
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

const [page, sprites] = process.argv.slice(2);

const inline = (name, cls, fit, prefix) => {
  let svg = readFileSync(join(sprites, name + '.svg'), 'utf8').replace(/<\?xml[^>]*>\s*/, '').trim();
  svg = svg.replace(/\bid="([^"]+)"/g, `id="${prefix}$1"`).replace(/url\(#([^)]+)\)/g, `url(#${prefix}$1)`)
           .replace(/(xlink:)?href="#([^"]+)"/g, (m, x, id) => `${x || ''}href="#${prefix}${id}"`);
  // The page's style sizes it; its own width and height go.
  return svg.replace(/<svg\b([^>]*)>/, (m, attrs) => {
    const kept = attrs.replace(/\s(width|height|preserveAspectRatio)="[^"]*"/g, '');
    return `<svg${kept} class="${cls}" preserveAspectRatio="${fit}" aria-hidden="true" focusable="false">`;
  });
};

const marker = /<div id="poster"([^>]*)>[\s\S]*?<\/div>/;
const html = readFileSync(page, 'utf8');
if (!marker.test(html)) throw new Error(page + ' has no #poster');
const poster = inline('bg_theme0', 'back', 'xMidYMid slice', 'pb-') +
               '<div class="area">' + inline('logo', 'logo', 'xMidYMid meet', 'pl-') + '</div>';
writeFileSync(page, html.replace(marker, (m, attrs) => `<div id="poster"${attrs}>${poster}</div>`));
