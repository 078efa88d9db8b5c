'use strict';
// The page's script is modules and the program a factory: on each page the
// window gains one name, the tests' hook, and nothing of the program's.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, waitFor } = require('./support/browser.js');

forEachEngine(({ shared, test }) => {
    // The names a window of the same server has without the page's script, as
    // the browser and the test harness give them.
    async function blankWindowNames() {
        const page = await openPage(shared.session, 'no-such-page', { waitForScreen: false });
        await waitFor(page, 'the page loaded', () => document.readyState === 'complete');
        const names = await page.evaluate(() => Object.getOwnPropertyNames(window));
        await page.close();
        return new Set(names);
    }

    for (const address of ['index.html', 'record-card.html']) {
        test(`${address} adds only window.crawly to the window`, async () => {
            const known = await blankWindowNames();
            const page = await openPage(shared.session, address);
            const names = await page.evaluate(() => Object.getOwnPropertyNames(window));
            assert.deepEqual(names.filter((name) => !known.has(name)), ['crawly']);
            assert.deepEqual(await page.problems(), []);
            await page.close();
        });
    }
});
