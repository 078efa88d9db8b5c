'use strict';
// The page's shape: its script is modules and the program a factory, so on
// each page the window gains one name, the tests' hook, and nothing of the
// program's; and the frame cap is the host's.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, waitFor, waitForScreen } = require('./support/browser.js');
const { titleShown, startRoundByKeyboard } = require('./support/game_checks.js');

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

    // Bugs alone change the screen hundreds of times a second in a round of
    // 24; the host keeps the frame cap and hands the page at most one frame
    // a frame interval (the intervals in the time, and one at each end).
    test('in a round the host hands the page at most one frame a frame interval', async () => {
        const page = await openPage(shared.session, 'index.html');
        await waitForScreen(page, titleShown, 'the title screen');
        await startRoundByKeyboard(page, 24);
        const handed = await page.evaluate(() =>
            new Promise((resolve) => {
                const before = { ms: performance.now(), presents: window.crawly.stats.presents };
                setTimeout(() => resolve({ ms: performance.now() - before.ms, presents: window.crawly.stats.presents - before.presents }), 2000);
            }));
        const FrameMs = 1000 / 60;
        assert.ok(handed.presents <= handed.ms / FrameMs + 2, `${handed.presents} frames in ${handed.ms.toFixed(0)} ms`);
        await page.close();
    });
});
