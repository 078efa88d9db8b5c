'use strict';
// The served pages as an app: a manifest Chromium finds installable, with
// its icons, a favicon, and nothing missing on a first visit; after one
// visit both pages start and play with the network off (Chromium's offline
// emulation, and the server stopped too); and a new build of the site takes
// over from the one kept.

const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test } = require('node:test');
const { SiteDir, useBrowser, openPage, waitForScreen } = require('./support/browser.js');
const { decodePng } = require('./support/png.js');
const { titleShown, playRoundByKeyboard } = require('./support/game_checks.js');
const { BrowseKeys, shows, editName } = require('./support/card_checks.js');
const { startServer } = require('../../tools/serve_web.js');

const Pages = ['index', 'record-card'];

const shared = useBrowser();

// A session's browser on a server of its own, in a context of its own, so
// that the server can stop and the service worker is this test's alone.
async function ownSite(folder) {
    const server = await startServer(folder, 0);
    const context = await shared.session.browser.createBrowserContext();
    const session = { browser: shared.session.browser, base: 'http://127.0.0.1:' + server.port + '/' };
    return {
        server,
        context,
        open: (address, options = {}) => openPage(session, address, { context, serviceWorker: true, ...options }),
        async close() {
            await context.close();
            await server.close();
        },
    };
}

// Once the service worker is active, what its cache holds.
const keptFiles = (page) =>
    page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        const names = await caches.keys();
        const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).map((request) => new URL(request.url).pathname) : [];
        return { names, files };
    });

for (const name of Pages) {
    test(`${name}.html installs as an app: its manifest, its icons and the favicon, with nothing missing on a first visit`, async () => {
        // Not in a context of its own: Chromium installs nothing from one.
        const failed = [];
        const page = await openPage(shared.session, name + '.html', {
            serviceWorker: true,
            waitForScreen: false,
            beforeLoad: (opened) => opened.on('response', (response) => response.status() >= 400 && failed.push(response.url())),
        });
        await page.waitForFunction(() => window.crawly.screen().valid, { timeout: 20000 });
        const client = await page.createCDPSession();
        const manifest = await client.send('Page.getAppManifest');
        assert.deepEqual(manifest.errors, []);
        const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        const data = JSON.parse(manifest.data);
        assert.equal(data.name, await page.title());
        assert.equal(data.start_url, name + '.html');
        const icons = [...data.icons, { src: await page.$eval('link[rel=icon]', (link) => link.getAttribute('href')), sizes: '32x32' }];
        for (const icon of icons) {
            const bytes = await page.evaluate(async (src) => Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer())), icon.src);
            const png = decodePng(Buffer.from(bytes));
            assert.equal(png.width + 'x' + png.height, icon.sizes, icon.src);
        }
        const favicon = await page.evaluate(async () => {
            const response = await fetch('/favicon.ico');
            return { status: response.status, type: response.headers.get('content-type'), head: Array.from(new Uint8Array(await response.arrayBuffer()).slice(0, 4)) };
        });
        assert.deepEqual(favicon, { status: 200, type: 'image/x-icon', head: [0, 0, 1, 0] });
        assert.deepEqual(failed, []);
        await page.close();
    });
}

test('after one visit both pages start and play with the network off (Chromium offline, the server stopped)', async () => {
    const site = await ownSite(SiteDir);
    const page = await site.open('index.html');
    await waitForScreen(page, titleShown, 'the title screen');
    const kept = await keptFiles(page);
    for (const file of ['/index.html', '/record-card.html', '/crawlywobblers.wasm', '/record-card.wasm', '/Px_IBM_MDA.ttf', '/quarro.hlp'])
        assert.ok(kept.files.includes(file), file + ' is kept');
    await site.server.close();
    await page.setOfflineMode(true);
    await page.reload();
    assert.equal(await page.evaluate(() => navigator.onLine), false);
    await page.waitForFunction(() => window.crawly.screen().valid, { timeout: 20000 });
    await page.focus('#screen');
    await waitForScreen(page, titleShown, 'the title screen offline');
    await playRoundByKeyboard(page, 3);

    const cards = await site.open('record-card.html', { beforeLoad: (opened) => opened.setOfflineMode(true) });
    await waitForScreen(cards, shows(25, 1, BrowseKeys), 'the browsing keys offline');
    await editName(cards, 'Ada Berg');
    await site.close();
});

// The build's own tool, on a copy of the site, with the game's page changed.
function buildAgain(folder) {
    const pages = path.join(SiteDir, 'cmake', 'web', 'pages');
    const changed = path.join(folder, 'pages');
    fs.mkdirSync(changed);
    const arguments_ = ['--site', folder, '--web', path.resolve(__dirname, '../../web')];
    for (const font of ['Px_IBM_VGA9.ttf', 'Px_IBM_MDA.ttf']) arguments_.push('--font', path.join(folder, font));
    for (const name of Pages) {
        const html = fs.readFileSync(path.join(pages, name + '.html'), 'utf8');
        fs.writeFileSync(path.join(changed, name + '.html'), html.replace('<h1>', '<h1>New build: '));
        arguments_.push('--page', path.join(changed, name + '.html'));
    }
    execFileSync(process.execPath, [path.resolve(__dirname, '../../tools/build_site.js'), ...arguments_]);
}

test('a new build of the site takes over from the one kept, and the old cache goes', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'crawly-site-'));
    fs.cpSync(SiteDir, folder, { recursive: true, filter: (source) => path.relative(SiteDir, source) !== 'cmake' });
    const site = await ownSite(folder);
    try {
        const page = await site.open('index.html');
        const before = await keptFiles(page);
        assert.equal(before.names.length, 1);
        buildAgain(folder);
        // The visit after the build still starts the build kept, while the
        // browser finds the new worker, which takes over once it has kept
        // the new build.
        await page.reload();
        await page.waitForFunction(
            async (old) => {
                const names = await caches.keys();
                return names.length === 1 && names[0] !== old && navigator.serviceWorker.controller !== null;
            },
            { timeout: 20000, polling: 100 },
            before.names[0],
        );
        await page.reload();
        await page.waitForFunction(() => window.crawly.screen().valid, { timeout: 20000 });
        assert.equal(await page.$eval('h1', (title) => title.textContent), 'New build: CRAWLYWOBBLERS 3');
    } finally {
        await site.close();
        fs.rmSync(folder, { recursive: true, force: true });
    }
});
