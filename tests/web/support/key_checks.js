'use strict';
// The console probe's page as a tester of keys: each keydown is sent through
// the engine's input (tab.sendKey), then a marker key; the probe shows the
// bytes it read and how many keys came, and the page's window notes whether
// each keydown's default action was prevented once the canvas had it.

const assert = require('node:assert/strict');
const { openPage, waitForScreen } = require('./browser.js');
const { keyShown, countShown } = require('./key_table.js');

const Marker = { key: 'z', code: 'KeyZ' };
const MarkerBytes = 'KEY 122';

// The probe at address (the probe's page, or one of the probe reading a
// program's keys), once it waits for keys.
async function openKeyProbe(session, address = 'cmake/test-pages/console-probe.html') {
    const page = await openPage(session, address);
    await waitForScreen(page, (screen) => screen.text(24, 1, 3) === 'KEY', 'the probe');
    await page.evaluate(() => {
        window.keysPrevented = [];
        window.addEventListener('keydown', (event) =>
            window.keysPrevented.push({ prevented: event.defaultPrevented, key: event.key, code: event.code }));
    });
    return page;
}

// Sends each row's keydown ([what, event, bytes the probe shows or null for
// no key]) that the engine can type, checks what the probe read, that
// nothing more came and that the key was taken from the browser exactly when
// it gave bytes; gives how many rows were typed.
async function checkKeys(page, rows) {
    let count = countShown(await waitForScreen(page, () => true, 'the probe'));
    let typed = 0;
    for (const [what, event, expected] of rows) {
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
        // under test gave one or none. A key the browser keeps may have taken
        // the focus from the screen (Tab), so the marker goes to the screen.
        if (expected === null) await page.evaluate(() => document.getElementById('screen').focus());
        await page.sendKey(Marker);
        const screen = await waitForScreen(page, (s) => countShown(s) === count + 1, 'the marker after ' + what);
        assert.equal(keyShown(screen), MarkerBytes, 'nothing more came with ' + what);
        count++;
        const taken = await page.evaluate((from) => window.keysPrevented.slice(from), prevented);
        const last = taken[taken.length - 1];
        assert.deepEqual([last.key, last.code], [Marker.key, Marker.code], 'the marker came last after ' + what);
        const [got] = taken.filter(({ key }) => key === sent.key);
        assert.ok(got, what + ' came as a keydown');
        assert.deepEqual([got.key, got.code], [sent.key, sent.code], what + ' came with its key and code');
        assert.equal(got.prevented, expected !== null, what + (expected !== null ? ' is taken from the browser' : ' stays the browser\'s'));
    }
    return typed;
}

module.exports = { Marker, MarkerBytes, openKeyProbe, checkKeys };
