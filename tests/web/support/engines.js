'use strict';
// The three browser engines behind one small interface, so that a test is
// written once: Chromium through puppeteer-core's DevTools protocol,
// Firefox through puppeteer-core's WebDriver BiDi, WebKit through the W3C
// WebDriver protocol (webdriver.js). A session is one browser; its tab
// opens pages at a viewport, runs functions in them, waits for conditions,
// gives keys, clicks and touches, takes PNG screenshots and collects what
// went wrong in the page (uncaught errors and console errors).

const fs = require('fs');
const os = require('os');
const path = require('path');
const { Alt, Ctrl, Meta, Shift } = require('./key_table.js');
const { decodePng, encodePng } = require('./png.js');
const { startDisplay, startWebKit, keyValue } = require('./webdriver.js');

const ModifierKeys = [[Alt, 'Alt'], [Ctrl, 'Control'], [Meta, 'Meta'], [Shift, 'Shift']];
const ServerAnswerWords = [/^Failed to load resource/, /^Loading module from .* was blocked because of a disallowed MIME type/, /^downloadable font: /];

// touch: the driver gives real touch input; phone: it can also make the
// page a phone's (a small touch screen at a device pixel ratio); ratios: the
// browser can be started as on a display of any device pixel ratio.
const Engines = {
    chromium: { id: 'chromium', name: 'Chromium', touch: true, phone: true, ratios: true },
    firefox: { id: 'firefox', name: 'Firefox', touch: true, phone: true, ratios: true },
    webkit: { id: 'webkit', name: 'WebKit', touch: false, phone: false, ratios: false },
};

// CRAWLY_ENGINES picks some ("firefox webkit"); all three otherwise.
function chosenEngines() {
    const names = (process.env.CRAWLY_ENGINES || 'chromium firefox webkit').split(/[\s,]+/).filter(Boolean);
    return names.map((name) => {
        if (!Engines[name]) throw new Error('no browser engine ' + name + ' (chromium, firefox, webkit)');
        return Engines[name];
    });
}

function findOnPath(names, variable, what) {
    if (process.env[variable]) return process.env[variable];
    for (const folder of (process.env.PATH || '').split(path.delimiter))
        for (const name of names) if (fs.existsSync(path.join(folder, name))) return path.join(folder, name);
    throw new Error(`no ${names[0]} on PATH: install Debian's ${what} or set ${variable}`);
}

// Whether a keydown of the keyboard's table is what a US keyboard types
// through WebDriver's keys (its key and code as the driver makes them), and
// the key value that types it; null when it is not.
const UsCodes = { ' ': 'Space', '-': 'Minus' };
function usCode(character) {
    if (/^[a-z]$/i.test(character)) return 'Key' + character.toUpperCase();
    if (/^[0-9]$/.test(character)) return 'Digit' + character;
    return UsCodes[character];
}
function typesCharacter(event) {
    const { key, code } = event;
    const capital = key !== key.toLowerCase();
    const letter = key.toUpperCase() !== key.toLowerCase();
    return usCode(key) === code && (!letter || capital === Boolean(event.modifiers & Shift));
}
function webDriverValue(engine, event) {
    const { key, code } = event;
    if ([...key].length === 1) return typesCharacter(event) ? key : null;
    if (code === key) return keyValue(key);
    // WebKitGTK's driver types the keypad's Enter as the main one.
    if (code === 'NumpadEnter' && key === 'Enter') return engine.id === 'webkit' ? null : keyValue('NumpadEnter');
    if (code === 'Numpad4' && key === 'ArrowLeft') return keyValue('Numpad4 ArrowLeft');
    if (code === 'ShiftLeft' && key === 'Shift') return keyValue('Shift');
    return null;
}

// Puppeteer's pages: Chromium's and Firefox's, headless or, with
// options.window, in a window on display.
async function startPuppeteer(engine, options, display) {
    const puppeteer = require('puppeteer-core');
    const shown = display ? { headless: false, env: { ...process.env, DISPLAY: display } } : { headless: true };
    if (engine.id === 'chromium') {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'crawly-chromium-'));
        const args = [display ? '--ozone-platform=x11' : '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile];
        // Chromium will not start as root with its sandbox; users never run it so.
        if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
        if (options.deviceScaleFactor) args.push('--force-device-scale-factor=' + options.deviceScaleFactor);
        const browser = await puppeteer.launch({
            executablePath: findOnPath(['chromium', 'chromium-browser'], 'CHROMIUM', 'chromium'), ...shown, args, defaultViewport: null,
        });
        return { browser, cleanUp: () => fs.rmSync(profile, { recursive: true, force: true }) };
    }
    // A phone's Firefox has a coarse pointer, touch events and scrollbars
    // that take no width from the page: the protocol cannot yet emulate a
    // touch screen, the preferences can.
    const phonePrefs = {
        'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1, 'dom.w3c_touch_events.enabled': 1,
        'ui.useOverlayScrollbars': 1,
    };
    const ratioPrefs = options.deviceScaleFactor ? { 'layout.css.devPixelsPerPx': String(options.deviceScaleFactor) } : {};
    // Puppeteer's profile lets a page opened from a disk read the files
    // beside it; Firefox's own settings do not, and the pages are tried so.
    const ownSettings = { 'security.fileuri.strict_origin_policy': true };
    const browser = await puppeteer.launch({
        browser: 'firefox', protocol: 'webDriverBiDi', ...shown, defaultViewport: null,
        executablePath: findOnPath(['firefox-esr', 'firefox'], 'FIREFOX', 'firefox-esr'),
        extraPrefsFirefox: { ...ownSettings, ...(options.phone ? phonePrefs : {}), ...ratioPrefs },
    });
    return { browser, cleanUp: () => {} };
}

function puppeteerTab(engine, page) {
    const seen = [];
    // Chromium also says so of every file the server lacks (a favicon), and
    // Firefox, as an error of the page, of a module the server answers with
    // an error page and of a font it cannot take: the server's answer, not
    // the page's fault.
    const pageFault = (text) => !ServerAnswerWords.some((words) => words.test(text));
    page.on('pageerror', (error) => pageFault(error.message) && seen.push(error.message));
    page.on('console', (message) => {
        if (message.type() === 'error' && pageFault(message.text())) seen.push(message.text());
    });
    const keyName = (name) => (engine.id === 'chromium' ? name : keyValue(name));
    return {
        engine,
        problems: async () => [...seen],
        async setViewport({ width, height, deviceScaleFactor = 1, touch = false }) {
            await page.setViewport({ width, height, deviceScaleFactor, isMobile: touch, hasTouch: touch });
        },
        goto: (url) => page.goto(url),
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        keyDown: (name) => page.keyboard.down(keyName(name)),
        keyUp: (name) => page.keyboard.up(keyName(name)),
        press: (name) => page.keyboard.press(keyName(name)),
        async type(text) {
            for (const character of text) await page.keyboard.press(keyName(character));
        },
        // Chromium types any key and code; the others what a US keyboard has.
        // Gives the key and code the page gets, or null for a key the
        // engine's driver cannot type.
        async sendKey(event) {
            if (engine.id !== 'chromium') return webDriverSendKey(this, event);
            const client = await page.createCDPSession();
            const text = [...event.key].length === 1 && !(event.modifiers & (Ctrl | Meta)) ? event.key : undefined;
            const common = { key: event.key, code: event.code, modifiers: event.modifiers || 0 };
            await client.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, ...common });
            await client.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
            await client.detach();
            return { key: event.key, code: event.code };
        },
        mouseClick: (x, y) => page.mouse.click(x, y),
        tap: (x, y) => page.touchscreen.tap(x, y),
        touchStart: (x, y) => page.touchscreen.touchStart(x, y),
        // The box is in the window's coordinates, as WebKit's screenshots
        // are cut; puppeteer's clip is in the page's, which scrolling moves.
        async screenshot(box) {
            if (!box) return Buffer.from(await page.screenshot());
            const [scrollX, scrollY] = await page.evaluate(() => [window.scrollX, window.scrollY]);
            return Buffer.from(await page.screenshot({ clip: { ...box, x: box.x + scrollX, y: box.y + scrollY } }));
        },
        // What only Chromium's own protocol offers.
        cdp: () => page.createCDPSession(),
        page,
        close: () => page.close(),
    };
}

// The keys a US keyboard types, through WebDriver's key actions; gives the
// key and code the page gets, or null when the driver cannot type it.
// WebKitGTK names no key for Shift-Tab, as it does with a real keyboard (X
// types it as a key of its own).
async function webDriverSendKey(tab, event) {
    const value = webDriverValue(tab.engine, event);
    if (value === null) return null;
    const unnamed = tab.engine.id === 'webkit' && event.key === 'Tab' && event.modifiers & Shift;
    const modifiers = ModifierKeys.filter(([bit, name]) => event.modifiers & bit && name !== event.key).map(([, name]) => name);
    for (const name of modifiers) await tab.keyDown(name);
    await tab.keyDown(value);
    await tab.keyUp(value);
    for (const name of modifiers.reverse()) await tab.keyUp(name);
    return { key: unnamed ? 'Unidentified' : event.key, code: event.code };
}

// The window's inner sizes once done(outer, inner) holds, or after five
// seconds in which it never did (a size the window cannot take).
async function settledSizes(run, done) {
    const until = Date.now() + 5000;
    for (;;) {
        const [outer, inner] = await run(() => [[window.outerWidth, window.outerHeight], [window.innerWidth, window.innerHeight]], []);
        if (done(outer, inner) || Date.now() > until) return inner;
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}

// The WebKit window's one tab: the MiniBrowser draws no chrome into the
// page, but the window holds a toolbar, measured once.
function webKitTab(engine, driver) {
    const run = (fn, args) => driver.call('POST', '/execute/sync', { script: 'return (' + fn + ').apply(null, arguments);', args });
    const keys = (actions) => driver.call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    const pointer = (type, actions) =>
        driver.call('POST', '/actions', { actions: [{ type: 'pointer', id: type, parameters: { pointerType: type }, actions }] });
    let chrome = null;
    const tab = {
        engine,
        problems: () => run(() => window[Symbol.for('crawly problems')] || [], []),
        // The window manager of the X server resizes the window after the
        // driver has answered, so the page's sizes are read until they settle.
        async setViewport({ width, height }) {
            if (chrome === null) {
                await driver.call('POST', '/window/rect', { width, height });
                await settledSizes(run, (outer) => outer[0] === width && outer[1] === height);
                const inner = await run(() => [window.outerWidth - window.innerWidth, window.outerHeight - window.innerHeight], []);
                chrome = { width: inner[0], height: inner[1] };
            }
            await driver.call('POST', '/window/rect', { width: width + chrome.width, height: height + chrome.height });
            const shown = await settledSizes(run, (outer, inner) => inner[0] === width && inner[1] === height);
            if (shown[0] !== width || shown[1] !== height)
                throw new Error(`WebKit's window cannot show a ${width} x ${height} page (it shows ${shown[0]} x ${shown[1]})`);
        },
        goto: (url) => driver.call('POST', '/url', { url }),
        // WebDriver waits for a promise the function gives.
        evaluate: (fn, ...args) => run(fn, args),
        keyDown: (name) => keys([{ type: 'keyDown', value: keyValue(name) }]),
        keyUp: (name) => keys([{ type: 'keyUp', value: keyValue(name) }]),
        press: (name) => keys([{ type: 'keyDown', value: keyValue(name) }, { type: 'keyUp', value: keyValue(name) }]),
        type: (text) => keys([...text].flatMap((character) => [{ type: 'keyDown', value: character }, { type: 'keyUp', value: character }])),
        sendKey: (event) => webDriverSendKey(tab, event),
        async mouseClick(x, y) {
            const at = { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' };
            await pointer('mouse', [at, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]);
        },
        // WebKitGTK's driver takes touch actions but gives them to the page
        // as a mouse's, so the tests touch nothing here.
        tap() {
            throw new Error('WebKit\'s driver has no touch input');
        },
        touchStart() {
            throw new Error('WebKit\'s driver has no touch input');
        },
        async screenshot(box) {
            const bytes = Buffer.from(await driver.call('GET', '/screenshot'), 'base64');
            if (!box) return bytes;
            const shot = decodePng(bytes);
            return encodePng(Math.round(box.width), Math.round(box.height), (x, y) => shot.at(Math.round(box.x) + x, Math.round(box.y) + y));
        },
        async close() {
            await driver.call('POST', '/url', { url: 'about:blank' });
        },
    };
    return tab;
}

// In WebKit the session's server puts this first in every page: the
// driver has no channel for what the page reports. The problems are kept
// under a symbol, so that the page's window gains no name.
const ProblemCatcher = `<script>
(() => {
    const problems = (window[Symbol.for('crawly problems')] = []);
    addEventListener('error', (event) => problems.push(event.message));
    addEventListener('unhandledrejection', (event) => problems.push(String(event.reason)));
    const consoleError = console.error.bind(console);
    console.error = (...words) => {
        problems.push(words.join(' '));
        consoleError(...words);
    };
})();
</script>`;

// Starts the engine's browser: { engine, newTab(), pageSource(html), display,
// close() }. options.phone: Firefox as a phone's; options.window: Chromium
// and Firefox in a window on an X display of their own, as WebKit always is,
// whose name display gives, so that X's own keyboard can type to them;
// options.deviceScaleFactor: Chromium or Firefox as on a display of that many
// device pixels per CSS pixel, which is also what a browser zoom makes (a
// tab's viewport of deviceScaleFactor 0 keeps it). A viewport's own
// deviceScaleFactor is an emulation: Chromium then lays the page out and
// snaps its boxes in CSS pixels, as no display does.
async function startEngine(engine, options = {}) {
    if (engine.id === 'webkit') {
        const driver = await startWebKit();
        return {
            engine,
            display: driver.display,
            prepare: (html) => html.replace(/<head>/i, (head) => head + ProblemCatcher),
            // The window's one tab: a new one takes the place of the last,
            // even one a failed test left open.
            newTab: async () => webKitTab(engine, driver),
            close: () => driver.close(),
        };
    }
    const screen = options.window ? await startDisplay() : null;
    const { browser, cleanUp } = await startPuppeteer(engine, options, screen && screen.display).catch((error) => {
        if (screen) screen.stop();
        throw error;
    });
    return {
        engine,
        browser,
        display: screen && screen.display,
        prepare: (html) => html,
        // options.downloads: the folder the tab's downloads go to.
        async newTab(options = {}) {
            if (!options.downloads) return puppeteerTab(engine, await browser.newPage());
            const context = await browser.createBrowserContext({
                downloadBehavior: { policy: 'allow', downloadPath: options.downloads },
            });
            const tab = puppeteerTab(engine, await context.newPage());
            tab.close = () => context.close();
            return tab;
        },
        async close() {
            await browser.close();
            cleanUp();
            if (screen) screen.stop();
        },
    };
}

module.exports = { Engines, chosenEngines, startEngine };
