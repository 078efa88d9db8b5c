'use strict';
// Browser key events reach the program as PC key bytes: each keydown of the
// keyboard's table (support/key_table.js) is sent to the console probe's page,
// which shows the bytes it read ("KEY 0 72") and how many keys came. A key
// left to the browser gives no key and keeps its default action; every other
// one is taken. Chromium's protocol types any key and code, as the layouts of
// the world give them; WebDriver's keys are a US keyboard's, so Firefox and
// WebKit get the rows a US keyboard types.

const assert = require('node:assert/strict');
const { forEachEngine, waitForScreen, waitForEnd } = require('./support/browser.js');
const { Ctrl, KeyTable, keyShown, countShown } = require('./support/key_table.js');
const { Marker, MarkerBytes, openKeyProbe, checkKeys } = require('./support/key_checks.js');

forEachEngine(({ engine, shared, test }) => {
    test('every key of the table the engine can type gives its key bytes, or none and stays the browser\'s', async () => {
        const page = await openKeyProbe(shared.session);
        const typed = await checkKeys(page, KeyTable);
        assert.ok(typed >= (engine.id === 'chromium' ? KeyTable.length : 50), typed + ' of the table\'s keys typed');
        await page.close();
    });

    test('Ctrl-C and Ctrl-Pause are Ctrl-Break: the probe ends with 255', async () => {
        for (const event of [{ key: 'c', code: 'KeyC', modifiers: Ctrl }, { key: 'Pause', code: 'Pause', modifiers: Ctrl }]) {
            const page = await openKeyProbe(shared.session);
            assert.ok(await page.sendKey(event), event.key + ' typed');
            assert.equal((await waitForEnd(page)).status.code, 255, event.key);
            await page.close();
        }
    });

    test('the keyboard buffer holds 15 keys, as the PC\'s does: more typed at once are dropped', async () => {
        const page = await openKeyProbe(shared.session);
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
        await page.sendKey(Marker);
        const screen = await waitForScreen(page, (s) => keyShown(s) === MarkerBytes, 'the marker');
        assert.equal(countShown(screen), 16, 'the five keys that did not fit never came');
        await page.close();
    });
});
