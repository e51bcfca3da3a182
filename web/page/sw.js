// The page's service worker, which korqun-web writes beside a page in a
// folder with VERSION (a digest of all the page's files) and FILES (every
// file of the page, "./" for the page itself) filled in. It keeps FILES in
// the browser's cache from the first visit on. With the network every file
// still comes from the server (and is kept anew), so that a new pack at the
// same address is played at the next visit; without it, the kept copy
// answers, and the game loads and plays offline. A new pack changes VERSION,
// so the browser installs this worker anew, which keeps the new files whole
// and drops the old ones.
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const PREFIX = `korqun-page ${self.registration.scope} `;
const CACHE = PREFIX + VERSION;
const KEPT = new Set(FILES.map((file) => new URL(file, self.registration.scope).href));

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // All or nothing; revalidated, so that no stale copy of the HTTP cache
    // is kept.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The key a request is kept under: the page itself for every visit of it.
function keyOf(request) {
  return request.mode === 'navigate' ? new URL('./', self.registration.scope).href
    : request.url.split('#')[0];
}

async function fromNetworkOrKept(event) {
  const { request } = event;
  const key = keyOf(request);
  try {
    const response = await fetch(request);
    if (response.ok && response.type === 'basic' && KEPT.has(key)) {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE).then((cache) => cache.put(key, copy)));
    }
    return response;
  } catch (error) {
    const kept = await caches.match(key, { cacheName: CACHE, ignoreSearch: true });
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(fromNetworkOrKept(event));
});
