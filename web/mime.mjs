// The types of the page's files, and which of them are worth compressing
// (PNG and WOFF2 are compressed already): the server (serve.mjs) and the
// build's compression (tools/compress.mjs) share them.
export const types = {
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

export const compressible = new Set(['.html', '.js', '.mjs', '.json', '.webmanifest', '.wasm', '.data', '.svg', '.txt']);
