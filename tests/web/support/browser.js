'use strict';
// Headless Chromium on the web build's pages, for the browser tests and the
// web benchmarks: the folder served on 127.0.0.1, the browser started with a
// fresh profile, and helpers that read back what the page's canvas shows.

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { startServer } = require('../../../tools/serve_web.js');

const SiteDir = process.env.CRAWLY_SITE_DIR || path.resolve(__dirname, '../../../build-web');

// CHROMIUM names the browser; otherwise the first chromium on PATH.
function findChromium() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const folder of (process.env.PATH || '').split(path.delimiter)) {
        for (const name of ['chromium', 'chromium-browser']) {
            const candidate = path.join(folder, name);
            if (fs.existsSync(candidate)) return candidate;
        }
    }
    throw new Error('no chromium on PATH: install Debian\'s chromium or set CHROMIUM');
}

// options.deviceScaleFactor starts the browser as on a display of that many
// device pixels per CSS pixel, which is also what a browser zoom does; a
// page's viewport given deviceScaleFactor 0 keeps it. (A viewport's own
// deviceScaleFactor is an emulation, which lays the page out and snaps its
// boxes in CSS pixels, as no display does.)
async function startBrowser(options = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'crawly-chromium-'));
    const args = [
        '--headless',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--user-data-dir=' + profile,
    ];
    if (options.deviceScaleFactor) args.push('--force-device-scale-factor=' + options.deviceScaleFactor);
    // Chromium will not start as root with its sandbox; users never run it so.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, defaultViewport: null });
    const server = await startServer(SiteDir, 0);
    return {
        browser,
        base: 'http://127.0.0.1:' + server.port + '/',
        async close() {
            await browser.close();
            await server.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// One browser for the tests of a file: started before the first, closed
// after the last. The session is there once the tests run.
function useBrowser() {
    const { after, before } = require('node:test');
    const shared = {};
    before(async () => {
        shared.session = await startBrowser();
    });
    after(async () => {
        await shared.session.close();
    });
    return shared;
}

// Opens a page of the site (or of the test pages) at 1280 x 1024, or in
// options.viewport, and waits until the program has drawn its first screen.
async function openPage(session, address, options = {}) {
    const page = await session.browser.newPage();
    await page.setViewport(options.viewport || { width: options.width || 1280, height: options.height || 1024 });
    page.problems = [];
    page.on('pageerror', (error) => page.problems.push(error.message));
    if (options.beforeLoad) await options.beforeLoad(page);
    await page.goto(session.base + address);
    if (options.waitForScreen !== false)
        await page.waitForFunction(() => window.crawly && window.crawly.screen().valid, { timeout: 20000 });
    await page.focus('#screen').catch(() => {});
    return page;
}

// What the canvas shows: cell(column, row) gives { code, attribute, text },
// text(row) a row's characters as the screen's glyphs; frames counts the
// frames drawn so far.
async function readScreen(page) {
    const shown = await page.evaluate(() => {
        const screen = window.crawly.screen();
        const texts = [];
        for (let code = 0; code < 256; code++) texts.push(window.crawly.glyphText(code));
        return { cells: screen.cells, cursor: screen.cursor, texts, frames: window.crawly.stats.frames };
    });
    const cellAt = (column, row) => {
        const offset = ((row - 1) * 80 + (column - 1)) * 2;
        const code = shown.cells[offset];
        return { code, attribute: shown.cells[offset + 1], text: shown.texts[code] };
    };
    return {
        cursor: shown.cursor,
        frames: shown.frames,
        cell: cellAt,
        text(row, first = 1, last = 80) {
            let text = '';
            for (let column = first; column <= last; column++) text += cellAt(column, row).text;
            return text;
        },
    };
}

// Waits until check(screen) holds for what the canvas shows, looking again
// after every frame the page draws; what names it in the failure.
async function waitForScreen(page, check, what, timeoutMs = 20000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
        const screen = await readScreen(page);
        if (check(screen)) return screen;
        const left = until - Date.now();
        if (left <= 0) throw new Error('the page never showed ' + what);
        await page
            .waitForFunction((seen) => window.crawly.stats.frames !== seen, { timeout: left, polling: 'raf' }, screen.frames)
            .catch(() => {});
    }
}

async function pressKeys(page, keys) {
    for (const key of keys) await page.keyboard.press(key);
}

// The console probe's page, once it waits for keys; options as openPage's.
async function openProbe(session, query = '', options = {}) {
    const page = await openPage(session, 'cmake/test-pages/console-probe.html' + query, options);
    await waitForScreen(page, (screen) => screen.text(24, 1, 3) === 'KEY', 'the probe');
    return page;
}

async function waitForEnd(page) {
    await page.waitForFunction(() => window.crawly.exitStatus() !== null, { timeout: 20000 });
    return page.evaluate(() => ({
        status: window.crawly.exitStatus(),
        words: document.getElementById('end-status').textContent,
        shown: !document.getElementById('end').hidden,
    }));
}

module.exports = { SiteDir, startBrowser, useBrowser, openPage, openProbe, readScreen, waitForScreen, waitForEnd, pressKeys };
