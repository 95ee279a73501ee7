// The service worker of the page: every file of the game is kept in the
// browser's cache as it is loaded, so the game starts and plays without a
// network once it has been loaded; with a network the files are asked for
// anew (the cache answers only when the server does not), so a new build is
// played at the next load.
"use strict";
const CACHE = "gravonite";
const FILES = ["./", "index.html", "gravonite.js", "gravonite.wasm", "gravonite.data",
               "files.json", "manifest.webmanifest", "icon-32.png", "icon-128.png",
               "icon-256.png"];

self.addEventListener("install", e => {
  e.waitUntil(caches.open(CACHE).then(c => c.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", e => e.waitUntil(self.clients.claim()));
self.addEventListener("fetch", e => {
  const url = new URL(e.request.url);
  if (e.request.method !== "GET" || url.origin !== location.origin) return;
  // The page's options (?script=, ?fast=) are the same page.
  const key = url.origin + url.pathname;
  e.respondWith(fetch(e.request).then(answer => {
    if (answer.ok) {
      const copy = answer.clone();
      caches.open(CACHE).then(c => c.put(key, copy));
    }
    return answer;
  }).catch(() => caches.match(key).then(hit => hit || Response.error())));
});
