// A small static server for the built page (web/dist): the right types,
// compressed where it helps, as a real server would send the page (the
// build's Brotli or gzip copy, file.br or file.gz, as the browser takes
// them, else gzip made on the fly), and every file revalidated (ETag), so a
// rebuild shows at once. It prints the address
// it listens on as its first line; with CINDRAL_SERVE_LOG=1 then one JSON
// line for each answer sent ({path, status, encoding, bytes}: the body's
// bytes as they went out, compressed where they were), for measurements.
//
//   node web/serve.mjs DIR [PORT] [HOST]    PORT 0 (the default) picks a free one
import {createServer} from 'node:http';
import {createReadStream, promises as fs} from 'node:fs';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {Transform} from 'node:stream';
import {createGzip} from 'node:zlib';
import {compressible, types} from './mime.mjs';

const root = resolve(process.argv[2] || 'web/dist');
const port = Number(process.argv[3] || 0);
const host = process.argv[4] || '127.0.0.1';
const logging = process.env.CINDRAL_SERVE_LOG === '1';

// Writes one line about the answer once it has gone out.
function logAnswer(res, path, encoding, stream) {
  if (!logging) return stream;
  let bytes = 0;
  const counter = new Transform({
    transform(chunk, chunkEncoding, done) {
      bytes += chunk.length;
      done(null, chunk);
    },
  });
  res.once('finish', () => {
    console.log(JSON.stringify({path, status: res.statusCode, encoding, bytes}));
  });
  return stream.pipe(counter);
}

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
    // The build's compressed copy the browser takes, if there is one.
    const accepts = (name) => new RegExp('\\b' + name + '\\b').test(req.headers['accept-encoding'] || '');
    let encoding = null, body = file, size = stat.size, mtime = stat.mtimeMs;
    if (compressible.has(ext)) {
      for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (!accepts(name)) continue;
        const copy = await fs.stat(file + suffix).catch(() => null);
        if (copy && copy.isFile() && copy.mtimeMs >= stat.mtimeMs) {
          encoding = name;
          body = file + suffix;
          size = copy.size;
          mtime = copy.mtimeMs;
          break;
        }
      }
    }
    const onTheFly = !encoding && compressible.has(ext) && accepts('gzip');
    if (onTheFly) encoding = 'gzip';
    // Revalidated on every use; a file that did not change answers 304.
    const etag = `"${size.toString(16)}-${Math.floor(mtime).toString(16)}${encoding ? '-' + encoding : ''}"`;
    const headers = {'Content-Type': types[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache', 'ETag': etag};
    if (compressible.has(ext)) headers['Vary'] = 'Accept-Encoding';
    if (req.headers['if-none-match'] === etag) {
      if (logging) res.once('finish', () => console.log(JSON.stringify({path, status: 304, encoding: null, bytes: 0})));
      res.writeHead(304, headers).end();
      return;
    }
    if (encoding) headers['Content-Encoding'] = encoding;
    if (!onTheFly) headers['Content-Length'] = size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    const stream = createReadStream(body);
    logAnswer(res, path, encoding, onTheFly ? stream.pipe(createGzip({level: 9})) : stream).pipe(res);
  } catch (e) {
    res.writeHead(500).end(String(e));
  }
});

server.listen(port, host, () => {
  console.log(`http://${host}:${server.address().port}/`);
});
