// Turnshard's service worker: keeps every file of the game, so that the installed game starts and
// plays offline. VERSION and FILES are written at build time (finish-site.py); a new build gets a new
// cache and the old one goes once the new one is whole.
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "turnshard-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith("turnshard-") && name !== CACHE)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The game's own files from the cache first; anything else, and a miss, from the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
