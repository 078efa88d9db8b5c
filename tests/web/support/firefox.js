'use strict';
// Firefox through WebDriver BiDi, for the tests that try a page in it beside
// Chromium: headless, with a fresh profile and Firefox's own settings where
// puppeteer's profile changes what a page may do (it lets a page opened from
// a disk read the files beside it, which Firefox does not).

const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const DefaultSettings = { 'security.fileuri.strict_origin_policy': true };

// FIREFOX names the browser; otherwise the first firefox on PATH.
function findFirefox() {
    if (process.env.FIREFOX) return process.env.FIREFOX;
    for (const folder of (process.env.PATH || '').split(path.delimiter)) {
        for (const name of ['firefox', 'firefox-esr']) {
            const candidate = path.join(folder, name);
            if (fs.existsSync(candidate)) return candidate;
        }
    }
    throw new Error('no firefox on PATH: install Debian\'s firefox-esr or set FIREFOX');
}

// Resolves to { browser, close }, like the Chromium session without a server.
async function startFirefox() {
    const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: findFirefox(),
        headless: true,
        defaultViewport: null,
        extraPrefsFirefox: DefaultSettings,
    });
    return { browser, close: () => browser.close() };
}

module.exports = { startFirefox };
