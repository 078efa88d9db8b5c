// The site's service worker. It keeps every file the pages need in a cache
// of the build's own, so that after one visit the pages start and play
// without the network; the build writes its version and its files into the
// two names below. A new build is a new worker, which fills a cache of its
// own, takes over at once and drops the caches of the builds before it: the
// next visit gets the new build whole. What the worker does not keep goes
// to the network as if it were not there.

const SiteVersion = '@SITE_VERSION@';
const SiteFiles = ['@SITE_FILES@'];
const CachePrefix = 'crawly-site-';
const CacheName = CachePrefix + SiteVersion;

// Each file is checked with the server, not taken from the browser's cache,
// which may hold an older build's.
self.addEventListener('install', (event) => {
    event.waitUntil(
        caches
            .open(CacheName)
            .then((cache) => cache.addAll(SiteFiles.map((file) => new Request(file, { cache: 'no-cache' }))))
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches
            .keys()
            .then((names) => Promise.all(names.filter((name) => name.startsWith(CachePrefix) && name !== CacheName).map((name) => caches.delete(name))))
            .then(() => self.clients.claim()),
    );
});

// The site's file a request is for, or null: the folder itself is its
// index.html, and a page's address may carry a query.
const scope = new URL(self.registration.scope);
const kept = new Set(SiteFiles);
function siteFile(request) {
    if (request.method !== 'GET') return null;
    const url = new URL(request.url);
    if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
    const file = url.pathname.slice(scope.pathname.length) || 'index.html';
    return kept.has(file) ? file : null;
}

self.addEventListener('fetch', (event) => {
    const file = siteFile(event.request);
    if (file === null) return;
    event.respondWith(
        caches
            .open(CacheName)
            .then((cache) => cache.match(file))
            .then((response) => response || fetch(event.request)),
    );
});
