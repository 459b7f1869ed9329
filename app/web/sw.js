// The page's service worker: keeps every file of one build after the first visit, so the game starts
// without a network, and serves them from there before asking the network. A new build (another
// list, so other bytes here) is fetched once, in the background, while the old one plays, and is
// what the next start gets. scripts/web_dist.py fills in the build and its files.
'use strict';
var BUILD = '@PARVELLO_BUILD@';
var KEPT = @PARVELLO_KEPT@;
var CACHE = 'parvello-' + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(KEPT);
  }).then(function () {
    // The running page has what it loaded; only its next start needs this build.
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('parvello-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page itself, whatever its query (?arg=...), is the kept index.html.
function isPage(url) {
  var scope = new URL(self.registration.scope);
  return url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html';
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  var key = request.mode === 'navigate' && isPage(url) ? 'index.html' : request;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key);
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
