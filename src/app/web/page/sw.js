// Turnshard's service worker: keeps every file of the game, so that the installed game starts and
// plays offline. VERSION and FILES are written at build time (finish-site.py); a new build gets a new
// cache and the old one goes once the new one has taken over.
//
// The program's files carry their content's digest in their names: a file an earlier cache holds
// under the same name is the same file and is copied from there, anything else is fetched past the
// browser's HTTP cache when it is not hashed (a server without cache headers must not hand the new
// worker an old page).
// A new worker waits until the page asks it to take over (the player taps "A new version is ready");
// the first one takes over at once.
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "turnshard-" + VERSION;
// Files shared into the installed game (the manifest's share target), until the page takes them.
const SHARED = "turnshard-shared";
const kMostSharedFiles = 8;
const hashed = (name) => /\.[0-9a-f]{16}\.[a-z]+$/.test(name);

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map(async (name) => {
      const kept = hashed(name) ? await caches.match(name) : undefined;
      if (kept) return cache.put(name, kept);
      // A hashed name can only ever mean its one content, so the HTTP cache may answer for it (the
      // page has just downloaded it); every other file is fetched past it.
      const response = await fetch(new Request(name, {cache: hashed(name) ? "default" : "reload"}));
      if (!response.ok) throw new Error(name + ": " + response.status);
      return cache.put(name, response);
    }));
    if (!self.registration.active) self.skipWaiting();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith("turnshard-") && name !== CACHE && name !== SHARED)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// A picture (or a .turnshard file) shared into the installed game from another app, as the
// manifest's share target posts it: kept in the SHARED cache, and the game opened on "./?shared",
// where the page takes it (own-page.js) as if the player had picked it.
async function takeShared(request) {
  const data = await request.formData();
  const cache = await caches.open(SHARED);
  let count = 0;
  for (const file of data.getAll("pictures")) {
    if (typeof file === "string" || count >= kMostSharedFiles) continue;
    const name = (++count) + "-" + encodeURIComponent(file.name || "picture");
    await cache.put(new Request(new URL("shared/" + name, self.registration.scope).href), new Response(file));
  }
  return Response.redirect(new URL("./?shared", self.registration.scope).href, 303);
}

// The game's own files from this version's cache first; anything else, and a miss, from the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method === "POST" && new URL(event.request.url).pathname.endsWith("/share-target")) {
    event.respondWith(takeShared(event.request));
    return;
  }
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
