'use strict';
// Browser key events reach the program as PC key bytes: each keydown of the
// keyboard's table (support/key_table.js) is sent to the console probe's page,
// which shows the bytes it read ("KEY 0 72") and how many keys came. A key
// left to the browser gives no key and keeps its default action; every other
// one is taken.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { useBrowser, openProbe, waitForScreen, waitForEnd } = require('./support/browser.js');
const { Ctrl, Meta, KeyTable, keyShown, countShown } = require('./support/key_table.js');

const shared = useBrowser();

async function openKeyProbe() {
    const page = await openProbe(shared.session);
    // Whether each keydown's default action was prevented, as the page's
    // window sees it after the canvas has had it.
    await page.evaluate(() => {
        window.keysPrevented = [];
        window.addEventListener('keydown', (event) => window.keysPrevented.push(event.defaultPrevented));
    });
    return page;
}

// Sends one keydown and keyup as a real keyboard would, through the browser's
// input pipeline.
async function sendKey(page, event) {
    const client = await page.createCDPSession();
    const text = event.key.length === 1 && !(event.modifiers & (Ctrl | Meta)) ? event.key : undefined;
    const common = { key: event.key, code: event.code, modifiers: event.modifiers || 0 };
    await client.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, ...common });
    await client.send('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
    await client.detach();
}

test('every key of the table gives its key bytes, or none and stays the browser\'s', async () => {
    const page = await openKeyProbe();
    let count = 0;
    for (const [what, event, expected] of KeyTable) {
        const prevented = await page.evaluate(() => window.keysPrevented.length);
        await sendKey(page, event);
        if (expected !== null) {
            const screen = await waitForScreen(page, (s) => countShown(s) === count + 1, what + ' arriving');
            assert.equal(keyShown(screen), expected, what);
            count++;
        }
        // A marker after the key: it is the only key more, whether the key
        // under test gave one or none.
        await sendKey(page, { key: 'z', code: 'KeyZ' });
        const screen = await waitForScreen(page, (s) => countShown(s) === count + 1, 'the marker after ' + what);
        assert.equal(keyShown(screen), 'KEY 122', 'nothing more came with ' + what);
        count++;
        const taken = await page.evaluate((from) => window.keysPrevented.slice(from), prevented);
        assert.equal(taken[0], expected !== null, what + (expected !== null ? ' is taken from the browser' : ' stays the browser\'s'));
    }
    await page.close();
});

test('Ctrl-C and Ctrl-Pause are Ctrl-Break: the probe ends with 255', async () => {
    for (const event of [{ key: 'c', code: 'KeyC', modifiers: Ctrl }, { key: 'Pause', code: 'Pause', modifiers: Ctrl }]) {
        const page = await openKeyProbe();
        await sendKey(page, event);
        assert.equal((await waitForEnd(page)).status.code, 255, event.key);
        await page.close();
    }
});

test('the keyboard buffer holds 15 keys, as the PC\'s does: more typed at once are dropped', async () => {
    const page = await openKeyProbe();
    // Twenty keydowns in one go: the program gets no turn in between.
    await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        for (let key = 0; key < 20; key++)
            canvas.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', code: 'KeyX', bubbles: true, cancelable: true }));
    });
    await waitForScreen(page, (screen) => countShown(screen) === 15, 'the fifteen keys the buffer held');
    await sendKey(page, { key: 'z', code: 'KeyZ' });
    const screen = await waitForScreen(page, (s) => keyShown(s) === 'KEY 122', 'the marker');
    assert.equal(countShown(screen), 16, 'the five keys that did not fit never came');
    await page.close();
});
