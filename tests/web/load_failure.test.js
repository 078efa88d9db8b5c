'use strict';
// A page whose program cannot be loaded says so instead of staying blank.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { useBrowser, openPage } = require('./support/browser.js');

const shared = useBrowser();

function refuse(ending) {
    return async (page) => {
        await page.setRequestInterception(true);
        page.on('request', (request) =>
            request.url().endsWith(ending) ? request.respond({ status: 404, body: 'not found' }) : request.continue());
    };
}

for (const [what, ending, words] of [
    ['WebAssembly', '/crawlywobblers.wasm', /^The program could not be started \(.*\)\. Reload the page to try again\.$/],
    ['script', '/crawlywobblers.js', /^The program could not be loaded\. Reload the page to try again\.$/],
    ['font', '/Px_IBM_VGA9.ttf', /^The screen font could not be loaded\. Reload the page to try again\.$/],
]) {
    test(`a ${what} that does not load gives a message, not a blank page`, async () => {
        const page = await openPage(shared.session, 'index.html', { beforeLoad: refuse(ending), waitForScreen: false });
        await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: 20000 });
        assert.match(await page.$eval('#failure', (failure) => failure.textContent), words);
        assert.equal(await page.evaluate(() => window.crawly.screen().valid), false, 'no program ran');
        await page.close();
    });
}
