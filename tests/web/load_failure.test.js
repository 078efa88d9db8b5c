'use strict';
// A page whose program cannot be loaded says so instead of staying blank.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, waitFor } = require('./support/browser.js');

const refused = () => ({ status: 404, bytes: null });

forEachEngine(({ shared, test }) => {
    for (const [what, file, words] of [
        ['WebAssembly', '/crawlywobblers.wasm', /^The program could not be started \(.*\)\. Reload the page to try again\.$/],
        ['script', '/crawlywobblers.js', /^The program could not be loaded\. Reload the page to try again\.$/],
        ['font', '/Px_IBM_VGA9.ttf', /^The screen font could not be loaded\. Reload the page to try again\.$/],
    ]) {
        test(`a ${what} that does not load gives a message, not a blank page`, async () => {
            const page = await openPage(shared.session, 'index.html', { answers: { [file]: refused }, waitForScreen: false });
            await waitFor(page, 'the failure', () => !document.getElementById('failure').hidden);
            assert.match(await page.evaluate(() => document.getElementById('failure').textContent), words);
            assert.equal(await page.evaluate(() => window.crawly.screen().valid), false, 'no program ran');
            await page.close();
        });
    }
});
