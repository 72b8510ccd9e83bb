"use strict";
// Over HTTPS, the page is kept so that it opens with no connection (its trip is in its own
// storage). The server's answer wins whenever it comes: a new version of the page takes over at
// the next load with the server reachable, never under a page already open.
const CACHE = "orvik-page";
const KEPT = ["./", "manifest.webmanifest", "icon.svg"].map((p) => new URL(p, self.location).href);

self.addEventListener("install", (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(KEPT)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (e) => e.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (e) => {
  if (e.request.method === "GET" && KEPT.includes(e.request.url)) e.respondWith(fresh(e.request.url));
});

async function fresh(url) {
  const cache = await caches.open(CACHE);
  // A network that takes the request and never answers (a store's Wi-Fi) must not hold the page.
  const stop = new AbortController();
  const timer = setTimeout(() => stop.abort(), 4000);
  try {
    const r = await fetch(url, { cache: "no-store", signal: stop.signal });
    if (r.ok) {
      await cache.put(url, r.clone());
      return r;
    }
    return (await cache.match(url)) || r;
  } catch (err) {
    const kept = await cache.match(url);
    if (kept) return kept;
    throw err;
  } finally {
    clearTimeout(timer);
  }
}
