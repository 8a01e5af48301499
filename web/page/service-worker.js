// Offline play once loaded: every file of the page is kept in a cache, and
// the network is asked first so a new build replaces it at the next load.
"use strict";
const kCache = "tarvex-v1";
const kFiles = ["./", "index.html", "page.js", "tarvex.js", "tarvex.wasm", "tarvex.data"];

self.addEventListener("install", (e) => {
  e.waitUntil(caches.open(kCache).then((c) => c.addAll(kFiles)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (e) => e.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (e) => {
  if (e.request.method !== "GET") return;
  e.respondWith(
    fetch(e.request)
      .then((r) => {
        if (r.ok) {
          const copy = r.clone();
          caches.open(kCache).then((c) => c.put(e.request, copy));
        }
        return r;
      })
      .catch(() => caches.match(e.request, { ignoreSearch: true })),
  );
});
