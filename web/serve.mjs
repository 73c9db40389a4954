// A small static server for the built page (web/dist): the right types,
// gzip where it helps (as a real server would send the page), and every
// file revalidated (ETag), so a rebuild shows at once. It prints the address
// it listens on as its first line.
//
//   node web/serve.mjs DIR [PORT] [HOST]    PORT 0 (the default) picks a free one
import {createServer} from 'node:http';
import {createReadStream, promises as fs} from 'node:fs';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {createGzip} from 'node:zlib';

const root = resolve(process.argv[2] || 'web/dist');
const port = Number(process.argv[3] || 0);
const host = process.argv[4] || '127.0.0.1';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
};
// Already compressed: PNG and WOFF2.
const compressible = new Set(['.html', '.js', '.mjs', '.json', '.webmanifest', '.wasm', '.data', '.svg', '.txt']);

const server = createServer(async (req, res) => {
  try {
    const url = new URL(req.url, 'http://localhost');
    let path = decodeURIComponent(url.pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    const stat = await fs.stat(file).catch(() => null);
    if (!stat || !stat.isFile()) {
      res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
      return;
    }
    const ext = extname(file);
    // Revalidated on every use; a file that did not change answers 304.
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = {'Content-Type': types[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache', 'ETag': etag};
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    const gzip = compressible.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    if (gzip) {
      headers['Content-Encoding'] = 'gzip';
      headers['Vary'] = 'Accept-Encoding';
    } else {
      headers['Content-Length'] = stat.size;
    }
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    const stream = createReadStream(file);
    (gzip ? stream.pipe(createGzip({level: 9})) : stream).pipe(res);
  } catch (e) {
    res.writeHead(500).end(String(e));
  }
});

server.listen(port, host, () => {
  console.log(`http://${host}:${server.address().port}/`);
});
