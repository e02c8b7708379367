// The offline copy of the game: at install, every file the build lists (files.json)
// goes into a cache named after the build; afterwards the page is served from it,
// so the game starts with no network once it was loaded. A new build installs its
// own cache and drops the old ones.
'use strict';
const PREFIX = 'chromashot-';

async function buildFiles() {
  const response = await fetch('files.json', { cache: 'no-store' });
  const info = await response.clone().json();
  return { name: PREFIX + info.version, files: Object.keys(info.files), response };
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const { name, files, response } = await buildFiles();
    const cache = await caches.open(name);
    await cache.addAll(['./', ...files.filter((f) => f !== 'files.json')]);
    await cache.put('files.json', response);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // Only the cache of the build just installed is kept.
    try {
      const { name } = await buildFiles();
      for (const k of await caches.keys()) if (k.startsWith(PREFIX) && k !== name) await caches.delete(k);
    } catch (e) { /* offline: keep what there is */ }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    // files.json from the network when there is one, so a new build is noticed.
    const fresh = new URL(request.url).pathname.endsWith('/files.json');
    if (fresh) {
      try { return await fetch(request); } catch (e) { /* offline: the cached one */ }
    }
    const cached = await caches.match(request, { ignoreSearch: true });
    if (cached) return cached;
    return fetch(request);
  })());
});
