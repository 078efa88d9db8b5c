'use strict';
// The web build's pages in a browser engine (engines.js), for the browser
// tests and the web benchmarks: the folder served on 127.0.0.1, one browser
// for the tests of a file in each engine, and helpers that wait for what the
// page shows and read back what its canvas holds.

const path = require('path');
const { startServer } = require('../../../tools/serve_web.js');
const { chosenEngines, startEngine } = require('./engines.js');

const SiteDir = process.env.CRAWLY_SITE_DIR || path.resolve(__dirname, '../../../build-web');
// The pages only the tests open are in the build's tree, which the site's
// server keeps to itself: the tests' server serves them where they are.
const TestPageMounts = { 'cmake/test-pages': path.join(SiteDir, 'cmake', 'test-pages') };
const WaitMs = 20000;
const KeepingNothing = Buffer.from('// A service worker that keeps nothing, for the tests.\n');

// The engine's browser and a server of the site for it (options.siteDir
// serves another). A page opened with answers ({ path: (bytes) => ({ status,
// ... }) }, as serve_web.js takes them) gets those in place of the site's
// files, as a server that lacks or damages them, or a network in trouble,
// would give. The server gives the pages a service worker that keeps
// nothing: the site's would answer a page from what an earlier page of the
// same session kept, and not every engine can be told to go past it. The
// service worker's own tests serve the site themselves (startSite).
async function startBrowser(engine, options = {}) {
    const browser = await startEngine(engine, options);
    let answers = {};
    const answer = (relative, bytes) => {
        if (answers[relative]) return answers[relative](bytes);
        if (relative.endsWith('/sw.js')) return { status: 200, bytes: KeepingNothing };
        if (bytes !== null && relative.endsWith('.html')) return { status: 200, bytes: Buffer.from(browser.prepare(bytes.toString('utf8'))) };
        return null;
    };
    const server = await startServer(options.siteDir || SiteDir, 0, { answer, mounts: TestPageMounts });
    return {
        engine,
        browser: browser.browser,
        server,
        display: browser.display,
        base: 'http://127.0.0.1:' + server.port + '/',
        newTab: (options) => browser.newTab(options),
        prepare: (html) => browser.prepare(html),
        answer(given) {
            answers = given;
        },
        async close() {
            await browser.close();
            await server.close();
        },
    };
}

// A server of its own for the session's browser, as openPage takes a
// session: folder (the site by default) served with its service worker, and
// answer (relative, bytes) as serve_web.js takes it; at a port of its own,
// so that nothing the browser kept of another server's pages (WebKit keeps
// preloaded modules from one page to the next) stands for this one's.
async function startSite(session, { folder = SiteDir, answer = null } = {}) {
    const server = await startServer(folder, 0, {
        answer(relative, bytes) {
            const given = answer && answer(relative, bytes);
            if (given) return given;
            if (bytes !== null && relative.endsWith('.html')) return { status: 200, bytes: Buffer.from(session.prepare(bytes.toString('utf8'))) };
            return null;
        },
    });
    return {
        ...session,
        server,
        base: 'http://127.0.0.1:' + server.port + '/',
        answer() {},
        close: () => server.close(),
    };
}

// What some tests need that not every engine's driver offers, and why an
// engine without it skips them.
const Needs = {
    touch: { has: (engine) => engine.touch, why: 'its driver gives touch actions to the page as a mouse\'s' },
    phone: { has: (engine) => engine.phone, why: 'its driver cannot make a phone\'s small touch screen' },
    chromium: { has: (engine) => engine.id === 'chromium', why: 'it needs Chromium\'s own protocol' },
    ratios: { has: (engine) => engine.ratios, why: 'its browser cannot be started as on a display of another pixel ratio' },
    keyboardLock: { has: (engine) => engine.id === 'chromium', why: 'it has no keyboard lock for a fullscreen page' },
    pointerPerPage: {
        has: (engine) => engine.id === 'chromium',
        why: 'its pointer, a touch screen\'s or a mouse\'s, is the same for all its pages',
    },
    historyKeys: { has: (engine) => engine.id !== 'webkit', why: 'its MiniBrowser has no keys for the history' },
};

// The tests of a file, once in each engine: define({ engine, shared, test })
// names each test by its engine, and shared.session is that engine's
// browser, started before the first test and closed after the last.
// test(title, { needs }, body) is skipped, saying why, in an engine without
// what needs names. options.phone asks for browsers that can be a phone's,
// options.window for browsers in a window on an X display (startEngine).
function forEachEngine(define, options = {}) {
    const { after, before, describe, test } = require('node:test');
    for (const engine of chosenEngines()) {
        describe(engine.name, () => {
            const shared = {};
            let tests = 0;
            define({
                engine,
                shared,
                test(title, ...rest) {
                    const body = rest.pop();
                    const need = rest.length > 0 ? Needs[rest[0].needs] : null;
                    const named = `${title} (${engine.name})`;
                    if (need && !need.has(engine)) return test(named, { skip: `${engine.name}: ${need.why}` }, body);
                    tests++;
                    return test(named, body);
                },
            });
            if (tests === 0) return;
            before(async () => {
                shared.session = await startBrowser(engine, options);
            });
            after(async () => {
                await shared.session.close();
            });
        });
    }
}

// Runs check(...args) in the page at every frame it draws (and every 50 ms,
// should frames stop) until it gives something true, and gives that; null
// once timeoutMs have passed without.
function pollPage(tab, check, args, timeoutMs) {
    return tab.evaluate(
        (source, given, waitMs) =>
            new Promise((resolve, reject) => {
                const test = (0, eval)('(' + source + ')');
                const until = performance.now() + waitMs;
                let timer = 0;
                const look = () => {
                    clearTimeout(timer);
                    let value;
                    try {
                        value = test(...given);
                    } catch (error) {
                        reject(error);
                        return;
                    }
                    if (value) resolve(value);
                    else if (performance.now() >= until) resolve(null);
                    else {
                        requestAnimationFrame(look);
                        timer = setTimeout(look, 50);
                    }
                };
                look();
            }),
        check.toString(),
        args,
        timeoutMs,
    );
}

// As pollPage, but what the page never showed is a failure naming what.
async function waitFor(tab, what, check, ...args) {
    const value = await pollPage(tab, check, args, WaitMs);
    if (value === null) throw new Error(`the page never showed ${what} (${tab.engine.name})`);
    return value;
}

// Opens a page of the site (or of the test pages) at 1280 x 1024, or in
// options.viewport, and waits until the program has drawn its first screen.
// options.answers: what the server gives instead of some files (startBrowser);
// options.downloads: the folder where the page's downloads go.
async function openPage(session, address, options = {}) {
    const tab = await session.newTab({ downloads: options.downloads });
    await tab.setViewport(options.viewport || { width: options.width || 1280, height: options.height || 1024 });
    session.answer(options.answers || {});
    await tab.goto(session.base + address);
    if (options.waitForScreen !== false)
        await waitFor(tab, 'the program\'s first screen', () => window.crawly && window.crawly.screen().valid);
    await tab.evaluate(() => document.getElementById('screen') && document.getElementById('screen').focus());
    return tab;
}

// Runs action, which makes the page load again, and waits for the new one
// and the program's first screen on it.
async function afterReload(tab, action) {
    await tab.evaluate(() => {
        window.crawlyLeaving = true;
    });
    await action();
    const until = Date.now() + WaitMs;
    for (;;) {
        const loaded = await tab
            .evaluate(() => !window.crawlyLeaving && document.readyState === 'complete' && Boolean(window.crawly && window.crawly.screen().valid))
            .catch(() => false);
        if (loaded) return;
        if (Date.now() > until) throw new Error(`the page never loaded again (${tab.engine.name})`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

// What the canvas shows: cell(column, row) gives { code, attribute, text },
// text(row) a row's characters as the screen's glyphs; frames counts the
// frames drawn so far. The glyphs' texts are read once a page.
async function readScreen(tab) {
    const known = tab.glyphTexts || { page: null };
    const shown = await tab.evaluate((page) => {
        const screen = window.crawly.screen();
        const texts = [];
        if (page !== performance.timeOrigin) for (let code = 0; code < 256; code++) texts.push(window.crawly.glyphText(code));
        return { cells: screen.cells, cursor: screen.cursor, texts, page: performance.timeOrigin, frames: window.crawly.stats.frames };
    }, known.page);
    if (shown.page !== known.page) tab.glyphTexts = { page: shown.page, texts: shown.texts };
    const texts = tab.glyphTexts.texts;
    const cellAt = (column, row) => {
        const offset = ((row - 1) * 80 + (column - 1)) * 2;
        const code = shown.cells[offset];
        return { code, attribute: shown.cells[offset + 1], text: texts[code] };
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
async function waitForScreen(tab, check, what, timeoutMs = WaitMs) {
    const until = Date.now() + timeoutMs;
    for (;;) {
        const screen = await readScreen(tab);
        if (check(screen)) return screen;
        const left = until - Date.now();
        if (left <= 0) throw new Error(`the page never showed ${what} (${tab.engine.name})`);
        await pollPage(tab, (seen) => window.crawly.stats.frames !== seen, [screen.frames], left);
    }
}

async function pressKeys(tab, keys) {
    for (const key of keys) await tab.press(key);
}

// The middle of what selector names, once it shows, scrolled into view, in
// the window's coordinates. Showing something can refit the screen, which
// moves what is beside it at a later rendering step, late on a busy machine:
// the middle is taken once it stands still from one animation frame to the
// next.
async function middleOf(tab, selector) {
    await waitFor(tab, selector, (chosen) => {
        const element = document.querySelector(chosen);
        return element !== null && element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
    }, selector);
    return tab.evaluate((chosen) => new Promise((resolve) => {
        const element = document.querySelector(chosen);
        let last = null;
        const look = () => {
            element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
            const box = element.getBoundingClientRect();
            const middle = { x: box.left + box.width / 2, y: box.top + box.height / 2 };
            if (last !== null && last.x === middle.x && last.y === middle.y) resolve(middle);
            else requestAnimationFrame(look);
            last = middle;
        };
        look();
    }), selector);
}

// A mouse's click on the middle of what selector names.
async function clickOn(tab, selector) {
    const { x, y } = await middleOf(tab, selector);
    await tab.mouseClick(x, y);
}

// The console probe's page, once it waits for keys.
async function openProbe(session, query = '', options = {}) {
    const tab = await openPage(session, 'cmake/test-pages/console-probe.html' + query, options);
    await waitForScreen(tab, (screen) => screen.text(24, 1, 3) === 'KEY', 'the probe');
    return tab;
}

async function waitForEnd(tab) {
    await waitFor(tab, 'the program\'s end', () => window.crawly.exitStatus() !== null);
    return tab.evaluate(() => ({
        status: window.crawly.exitStatus(),
        words: document.getElementById('end-status').textContent,
        shown: !document.getElementById('end').hidden,
    }));
}

module.exports = {
    SiteDir, startBrowser, startSite, forEachEngine, pollPage, waitFor, openPage, afterReload, openProbe, readScreen, waitForScreen,
    waitForEnd, pressKeys, middleOf, clickOn,
};
