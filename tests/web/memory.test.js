'use strict';
// Memory the C++ runtime cannot supply on the page is run-time error 203
// after the exit routine, as on the terminal: the console probe's m asks for
// more memory than there is.

const assert = require('node:assert/strict');
const { forEachEngine, openProbe, waitForEnd } = require('./support/browser.js');

forEachEngine(({ shared, test }) => {
    test('memory that runs out ends the program with run-time error 203, and it takes no more keys', async () => {
        const page = await openProbe(shared.session);
        await page.press('m');
        const end = await waitForEnd(page);
        assert.deepEqual(end.status, { code: 203, diagnostic: 'Runtime error 203' });
        assert.equal(end.words, 'The program stopped with run-time error 203.');
        assert.ok(end.shown, 'the end page shows');
        assert.equal(await page.evaluate(() => document.getElementById('failure').hidden), true, 'no failure to start');
        assert.equal(await page.evaluate(() => window.crawly.running()), false);
        assert.equal(await page.evaluate(() => window.crawly.controls.give('a')), false, 'no key goes in');
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });
});
