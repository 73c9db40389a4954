// Writes a Brotli (.br) and a gzip (.gz) copy beside each file of DIR worth
// compressing, at the strongest settings: a server sends the one the browser
// takes (serve.mjs does) without compressing on every request. The build
// (scripts/build-web.sh) runs it on web/dist.
//
//   node web/tools/compress.mjs DIR
import {readdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import {extname, join} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';
import {compressible} from '../mime.mjs';

const walk = (dir) => readdirSync(dir).flatMap((name) => {
  const path = join(dir, name);
  return statSync(path).isDirectory() ? walk(path) : [path];
});

for (const file of walk(process.argv[2])) {
  if (!compressible.has(extname(file))) continue;
  const data = readFileSync(file);
  writeFileSync(file + '.br', brotliCompressSync(data, {
    params: {[constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
             [constants.BROTLI_PARAM_SIZE_HINT]: data.length}}));
  writeFileSync(file + '.gz', gzipSync(data, {level: 9}));
}
