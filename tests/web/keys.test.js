'use strict';
// Browser key events reach the program as PC key bytes: each keydown of the
// keyboard's table (support/key_table.js) is sent to the console probe's page,
// which shows the bytes it read ("KEY 0 72") and how many keys came. A key
// left to the browser gives no key and keeps its default action; every other
// one is taken. Chromium's protocol types any key and code, as the layouts of
// the world give them; WebDriver's keys are a US keyboard's, so Firefox and
// WebKit get the rows a US keyboard types.

const assert = require('node:assert/strict');
const { forEachEngine, openProbe, waitForScreen, waitForEnd } = require('./support/browser.js');
const { Ctrl, KeyTable, keyShown, countShown } = require('./support/key_table.js');

forEachEngine(({ engine, shared, test }) => {
    async function openKeyProbe() {
        const page = await openProbe(shared.session);
        // Whether each keydown's default action was prevented, as the page's
        // window sees it after the canvas has had it, and what it was.
        await page.evaluate(() => {
            window.keysPrevented = [];
            window.addEventListener('keydown', (event) =>
                window.keysPrevented.push({ prevented: event.defaultPrevented, key: event.key, code: event.code }));
        });
        return page;
    }

    const marker = { key: 'z', code: 'KeyZ' };

    test('every key of the table the engine can type gives its key bytes, or none and stays the browser\'s', async () => {
        const page = await openKeyProbe();
        let count = 0;
        let typed = 0;
        for (const [what, event, expected] of KeyTable) {
            const prevented = await page.evaluate(() => window.keysPrevented.length);
            const sent = await page.sendKey(event);
            if (sent === null) continue;
            typed++;
            if (expected !== null) {
                const screen = await waitForScreen(page, (s) => countShown(s) === count + 1, what + ' arriving');
                assert.equal(keyShown(screen), expected, what);
                count++;
            }
            // A marker after the key: it is the only key more, whether the key
            // under test gave one or none.
            await page.sendKey(marker);
            const screen = await waitForScreen(page, (s) => countShown(s) === count + 1, 'the marker after ' + what);
            assert.equal(keyShown(screen), 'KEY 122', 'nothing more came with ' + what);
            count++;
            const taken = await page.evaluate((from) => window.keysPrevented.slice(from), prevented);
            const last = taken[taken.length - 1];
            assert.deepEqual([last.key, last.code], [marker.key, marker.code], 'the marker came last after ' + what);
            const [got] = taken.filter(({ key }) => key === sent.key);
            assert.ok(got, what + ' came as a keydown');
            assert.deepEqual([got.key, got.code], [sent.key, sent.code], what + ' came with its key and code');
            assert.equal(got.prevented, expected !== null, what + (expected !== null ? ' is taken from the browser' : ' stays the browser\'s'));
        }
        assert.ok(typed >= (engine.id === 'chromium' ? KeyTable.length : 50), typed + ' of the table\'s keys typed');
        await page.close();
    });

    test('Ctrl-C and Ctrl-Pause are Ctrl-Break: the probe ends with 255', async () => {
        for (const event of [{ key: 'c', code: 'KeyC', modifiers: Ctrl }, { key: 'Pause', code: 'Pause', modifiers: Ctrl }]) {
            const page = await openKeyProbe();
            assert.ok(await page.sendKey(event), event.key + ' typed');
            assert.equal((await waitForEnd(page)).status.code, 255, event.key);
            await page.close();
        }
    });

    test('the keyboard buffer holds 15 keys, as the PC\'s does: more typed at once are dropped', async () => {
        const page = await openKeyProbe();
        // Twenty keydowns in one task of the page's own, so that the program
        // gets no turn in between (a driver's script may run the promises
        // that resume it after each event).
        await page.evaluate(
            () =>
                new Promise((resolve) =>
                    setTimeout(() => {
                        const canvas = document.getElementById('screen');
                        for (let key = 0; key < 20; key++)
                            canvas.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', code: 'KeyX', bubbles: true, cancelable: true }));
                        resolve();
                    }),
                ),
        );
        await waitForScreen(page, (screen) => countShown(screen) === 15, 'the fifteen keys the buffer held');
        await page.sendKey(marker);
        const screen = await waitForScreen(page, (s) => keyShown(s) === 'KEY 122', 'the marker');
        assert.equal(countShown(screen), 16, 'the five keys that did not fit never came');
        await page.close();
    });
});
