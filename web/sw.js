// The page's service worker: the game starts offline after the first visit, and the page
// is cross-origin isolated (which the module's threads need) on any static host.
// Every file of the build is kept in a cache named after the build; the cache answers
// first, and the network fills in what it lacks. The remote values go to the network
// first, so a fresh copy wins when there is one. A new build's worker takes the files
// anew and drops the older caches.
const CACHE = 'pizzasling-@VERSION@';
const FILES = ['./', 'index.html', 'game.js', 'game.worker.js', 'game.wasm', 'game.data',
               'manifest.webmanifest', 'icon.svg', 'remote_config.json'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('pizzasling-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The same response with the two headers of a cross-origin isolated page.
function isolated(response) {
  if (!response || response.status === 0 || response.type === 'opaque') return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const remoteValues = new URL(request.url).pathname.endsWith('/remote_config.json');
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const fromNetwork = async () => {
      const response = await fetch(request);
      if (response.ok) cache.put(request, response.clone());
      return response;
    };
    if (remoteValues) {
      try { return isolated(await fromNetwork()); } catch (e) {
        const kept = await cache.match(request, {ignoreSearch: true});
        if (kept) return isolated(kept);
        throw e;
      }
    }
    const kept = await cache.match(request, {ignoreSearch: request.mode === 'navigate'});
    return isolated(kept || await fromNetwork());
  })());
});
