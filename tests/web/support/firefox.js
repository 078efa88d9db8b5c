'use strict';
// Firefox through WebDriver BiDi, for the tests that try a page in it beside
// Chromium: headless, with a fresh profile and Firefox's own settings where
// puppeteer's profile changes what a page may do (it lets a page opened from
// a disk read the files beside it, which Firefox does not).

const puppeteer = require('puppeteer-core');
const { findBrowser } = require('./browser.js');

const DefaultSettings = { 'security.fileuri.strict_origin_policy': true };

// Resolves to { browser, close }, like the Chromium session without a server.
async function startFirefox() {
    const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: findBrowser('FIREFOX', ['firefox', 'firefox-esr'], 'firefox-esr'),
        headless: true,
        defaultViewport: null,
        extraPrefsFirefox: DefaultSettings,
    });
    return { browser, close: () => browser.close() };
}

module.exports = { startFirefox };
