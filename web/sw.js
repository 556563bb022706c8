// Keeps the page's files so that it loads and plays without a connection. The network comes
// first, so a rebuilt page is picked up whenever it can be reached; the kept copy answers when
// it cannot.
"use strict";
const CACHE = "marrowfen-page";
const FILES = ["./", "index.html", "marrowfen.js", "marrowfen.wasm", "marrowfen.data", "icon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok && response.status === 200) {
          const copy = response.clone();
          event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
        }
        return response;
      })
      .catch(() =>
        caches.match(request, { ignoreSearch: true }).then((kept) => kept || Response.error())
      )
  );
});
