'use strict';
// The served pages as an app: a manifest Chromium finds installable, icons
// of the sizes it declares, a favicon, and nothing missing on a first visit;
// after one visit both pages start and play with the server gone (and, in
// Chromium, its network emulated offline too); and a new build of the site
// takes over from the one kept. Each on a server of its own, with the
// service worker.

const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { SiteDir, forEachEngine, startSite, openPage, afterReload, waitFor, waitForScreen } = require('./support/browser.js');
const { decodePng } = require('./support/png.js');
const { titleShown, playRoundByKeyboard } = require('./support/game_checks.js');
const { BrowseKeys, shows, editName } = require('./support/card_checks.js');

const Pages = ['index', 'record-card'];

// Once the service worker is active, what its one cache holds.
const keptFiles = (tab) =>
    tab.evaluate(async () => {
        await navigator.serviceWorker.ready;
        const names = await caches.keys();
        const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).map((request) => new URL(request.url).pathname) : [];
        return { names, files };
    });

// The build's own tool, on a copy of the site, with each page's title
// changed.
function buildAgain(folder) {
    const pages = path.join(SiteDir, 'cmake', 'pages');
    const changed = path.join(folder, 'pages');
    fs.mkdirSync(changed);
    const words = ['--site', folder, '--web', path.resolve(__dirname, '../../web')];
    for (const font of ['Px_IBM_VGA9.ttf', 'Px_IBM_MDA.ttf']) words.push('--font', path.join(folder, font));
    for (const name of Pages) {
        const html = fs.readFileSync(path.join(pages, name + '.html'), 'utf8');
        fs.writeFileSync(path.join(changed, name + '.html'), html.replace('<h1>', '<h1>New build: '));
        words.push('--page', path.join(changed, name + '.html'));
    }
    execFileSync(process.execPath, [path.resolve(__dirname, '../../tools/build_site.js'), ...words]);
}

forEachEngine(({ engine, shared, test }) => {
    for (const name of Pages) {
        test(`${name}.html has its manifest, its icons and the favicon, with nothing missing on a first visit`, async () => {
            const missing = [];
            const site = await startSite(shared.session, { answer: (relative, bytes) => (bytes === null && missing.push(relative), null) });
            const tab = await openPage(site, name + '.html');
            try {
                const { manifest, title, icon } = await tab.evaluate(async () => ({
                    manifest: await (await fetch(document.querySelector('link[rel=manifest]').href)).json(),
                    title: document.title,
                    icon: document.querySelector('link[rel=icon]').getAttribute('href'),
                }));
                assert.equal(manifest.name, title);
                assert.equal(manifest.start_url, name + '.html');
                for (const { src, sizes } of [...manifest.icons, { src: icon, sizes: '32x32' }]) {
                    const bytes = await tab.evaluate(async (address) => Array.from(new Uint8Array(await (await fetch(address)).arrayBuffer())), src);
                    const png = decodePng(Buffer.from(bytes));
                    assert.equal(png.width + 'x' + png.height, sizes, src);
                }
                const favicon = await tab.evaluate(async () => {
                    const response = await fetch('/favicon.ico');
                    return { status: response.status, type: response.headers.get('content-type'), head: Array.from(new Uint8Array(await response.arrayBuffer()).slice(0, 4)) };
                });
                assert.deepEqual(favicon, { status: 200, type: 'image/x-icon', head: [0, 0, 1, 0] });
                await keptFiles(tab);
                assert.deepEqual(missing, []);
            } finally {
                await tab.close();
                await site.close();
            }
        });

        test(`${name}.html is an app Chromium can install`, { needs: 'chromium' }, async () => {
            const site = await startSite(shared.session);
            const tab = await openPage(site, name + '.html');
            try {
                await keptFiles(tab);
                const client = await tab.cdp();
                assert.deepEqual((await client.send('Page.getAppManifest')).errors, []);
                assert.deepEqual((await client.send('Page.getInstallabilityErrors')).installabilityErrors, []);
            } finally {
                await tab.close();
                await site.close();
            }
        });
    }

    const offline = engine.id === 'chromium' ? ' (and the network emulated offline)' : '';
    // Chromium's emulated offline is for a tab alone; the cards open in a
    // tab of their own once the game's is closed, as a tab behind another
    // draws no frames.
    const goOffline = (tab) => (engine.id === 'chromium' ? tab.page.setOfflineMode(true) : null);
    test(`after one visit both pages start and play with the server gone${offline}`, async () => {
        const site = await startSite(shared.session);
        const tab = await openPage(site, 'index.html');
        try {
            await waitForScreen(tab, titleShown, 'the title screen');
            const kept = await keptFiles(tab);
            for (const file of ['/index.html', '/record-card.html', '/crawlywobblers.wasm', '/record-card.wasm', '/Px_IBM_MDA.ttf', '/quarro.hlp'])
                assert.ok(kept.files.includes(file), file + ' is kept');
            await site.close();
            await goOffline(tab);
            await afterReload(tab, () => tab.evaluate(() => location.reload()));
            await tab.evaluate(() => document.getElementById('screen').focus());
            await waitForScreen(tab, titleShown, 'the title screen with the server gone');
            await playRoundByKeyboard(tab, 1);
        } finally {
            await tab.close();
            await site.close();
        }
        const cards = await shared.session.newTab();
        try {
            await goOffline(cards);
            await cards.setViewport({ width: 1280, height: 1024 });
            await cards.goto(site.base + 'record-card.html');
            await waitFor(cards, 'the program\'s first screen', () => window.crawly && window.crawly.screen().valid);
            await cards.evaluate(() => document.getElementById('screen').focus());
            await waitForScreen(cards, shows(25, 1, BrowseKeys), 'the browsing keys with the server gone');
            await editName(cards, 'Ada Berg');
        } finally {
            await cards.close();
        }
    });

    test('a new build of the site takes over from the one kept, and the old cache goes', async () => {
        const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'crawly-site-'));
        fs.cpSync(SiteDir, folder, { recursive: true, filter: (source) => path.relative(SiteDir, source) !== 'cmake' });
        const site = await startSite(shared.session, { folder });
        const tab = await openPage(site, 'index.html');
        try {
            const before = await keptFiles(tab);
            assert.equal(before.names.length, 1);
            buildAgain(folder);
            // The visit after the build still starts the build kept, while the
            // browser finds the new worker, which takes over once it has kept
            // the new build.
            await afterReload(tab, () => tab.evaluate(() => location.reload()));
            await waitFor(tab, 'the new build kept', (old) => {
                if (window.crawlyCaches === undefined) {
                    window.crawlyCaches = [];
                    setInterval(() => caches.keys().then((names) => (window.crawlyCaches = names)), 50);
                }
                const names = window.crawlyCaches;
                return names.length === 1 && names[0] !== old && navigator.serviceWorker.controller !== null;
            }, before.names[0]);
            await afterReload(tab, () => tab.evaluate(() => location.reload()));
            assert.equal(await tab.evaluate(() => document.querySelector('h1').textContent), 'New build: CRAWLYWOBBLERS 3');
        } finally {
            await tab.close();
            await site.close();
            fs.rmSync(folder, { recursive: true, force: true });
        }
    });
});
