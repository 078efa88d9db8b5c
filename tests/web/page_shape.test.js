'use strict';
// The page's script is modules and the program a factory: on each page the
// window gains one name, the tests' hook, and nothing of the program's.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { useBrowser, openPage } = require('./support/browser.js');

const shared = useBrowser();

// The names a window of the same server has without the page's script, as
// the browser and the test harness give them.
async function blankWindowNames() {
    const page = await openPage(shared.session, 'no-such-page', { waitForScreen: false });
    await page.waitForFunction(() => document.readyState === 'complete');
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
        assert.deepEqual(page.problems, []);
        await page.close();
    });
}
