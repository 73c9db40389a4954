// The service worker: keeps every file of the page in a cache named after
// the build, so the game loads and plays offline after its first load. The
// build (scripts/build-web.sh) fills in the version and the file list; a new
// build installs beside the old one, takes over and drops the old cache.
'use strict';
const VERSION = '@CINDRAL_VERSION@';
const CACHE = 'cindral-' + VERSION;
const FILES = @CINDRAL_FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Checked with the server rather than taken from the browser's HTTP
    // cache, so the files are this build's (unchanged ones cost a 304).
    await cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('cindral-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page answers whatever its query says (?hold, ?verbose).
    const navigate = request.mode === 'navigate';
    const hit = await cache.match(request, {ignoreSearch: navigate}) || (navigate && await cache.match('./'));
    return hit || fetch(request);
  })());
});
