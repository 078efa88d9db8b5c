'use strict';
// Browser key events reach the program as PC key bytes: each keydown of the
// table below is sent to the console probe's page, which shows the bytes it
// read ("KEY 0 72") and how many keys came. A key left to the browser gives
// no key and keeps its default action; every other one is taken.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { useBrowser, openProbe, waitForScreen, waitForEnd } = require('./support/browser.js');

const KeyRow = 24;
const CountColumn = 41;

const Alt = 1;
const Ctrl = 2;
const Meta = 4;
const Shift = 8;

// [what, keydown event, the bytes the probe shows or null for no key]
const KeyTable = [
    ['a', { key: 'a', code: 'KeyA' }, 'KEY 97'],
    ['Shift-A', { key: 'A', code: 'KeyA', modifiers: Shift }, 'KEY 65'],
    ['é on a French layout', { key: 'é', code: 'Digit2' }, 'KEY 130'],
    ['£', { key: '£', code: 'Digit3', modifiers: Shift }, 'KEY 156'],
    ['€, which the code page lacks', { key: '€', code: 'KeyE' }, null],
    ['AltGr-Q typing @', { key: '@', code: 'KeyQ', modifiers: Ctrl | Alt }, 'KEY 64'],
    ['Space', { key: ' ', code: 'Space' }, 'KEY 32'],
    ['Enter', { key: 'Enter', code: 'Enter' }, 'KEY 13'],
    ['keypad Enter', { key: 'Enter', code: 'NumpadEnter' }, 'KEY 13'],
    ['Ctrl-Enter', { key: 'Enter', code: 'Enter', modifiers: Ctrl }, 'KEY 10'],
    ['Alt-Enter', { key: 'Enter', code: 'Enter', modifiers: Alt }, 'KEY 0 28'],
    ['Backspace', { key: 'Backspace', code: 'Backspace' }, 'KEY 8'],
    ['Tab', { key: 'Tab', code: 'Tab' }, 'KEY 9'],
    ['Shift-Tab', { key: 'Tab', code: 'Tab', modifiers: Shift }, 'KEY 0 15'],
    ['Escape', { key: 'Escape', code: 'Escape' }, 'KEY 27'],
    ['Up', { key: 'ArrowUp', code: 'ArrowUp' }, 'KEY 0 72'],
    ['Down', { key: 'ArrowDown', code: 'ArrowDown' }, 'KEY 0 80'],
    ['Left', { key: 'ArrowLeft', code: 'ArrowLeft' }, 'KEY 0 75'],
    ['Right', { key: 'ArrowRight', code: 'ArrowRight' }, 'KEY 0 77'],
    ['Shift-Up', { key: 'ArrowUp', code: 'ArrowUp', modifiers: Shift }, 'KEY 0 72'],
    ['Home', { key: 'Home', code: 'Home' }, 'KEY 0 71'],
    ['End', { key: 'End', code: 'End' }, 'KEY 0 79'],
    ['PgUp', { key: 'PageUp', code: 'PageUp' }, 'KEY 0 73'],
    ['PgDn', { key: 'PageDown', code: 'PageDown' }, 'KEY 0 81'],
    ['Ins', { key: 'Insert', code: 'Insert' }, 'KEY 0 82'],
    ['Del', { key: 'Delete', code: 'Delete' }, 'KEY 0 83'],
    ['keypad 4 without Num Lock', { key: 'ArrowLeft', code: 'Numpad4' }, 'KEY 0 75'],
    ['keypad 4 with Num Lock', { key: '4', code: 'Numpad4' }, 'KEY 52'],
    ['Ctrl-Left', { key: 'ArrowLeft', code: 'ArrowLeft', modifiers: Ctrl }, 'KEY 0 115'],
    ['Ctrl-Right', { key: 'ArrowRight', code: 'ArrowRight', modifiers: Ctrl }, 'KEY 0 116'],
    ['Ctrl-Home', { key: 'Home', code: 'Home', modifiers: Ctrl }, 'KEY 0 119'],
    ['Alt-Up', { key: 'ArrowUp', code: 'ArrowUp', modifiers: Alt }, 'KEY 0 152'],
    ['F1', { key: 'F1', code: 'F1' }, 'KEY 0 59'],
    ['F2', { key: 'F2', code: 'F2' }, 'KEY 0 60'],
    ['F4', { key: 'F4', code: 'F4' }, 'KEY 0 62'],
    ['F5', { key: 'F5', code: 'F5' }, 'KEY 0 63'],
    ['F6', { key: 'F6', code: 'F6' }, 'KEY 0 64'],
    ['F8', { key: 'F8', code: 'F8' }, 'KEY 0 66'],
    ['F10', { key: 'F10', code: 'F10' }, 'KEY 0 68'],
    ['Shift-F1', { key: 'F1', code: 'F1', modifiers: Shift }, 'KEY 0 84'],
    ['Ctrl-F1', { key: 'F1', code: 'F1', modifiers: Ctrl }, 'KEY 0 94'],
    ['Alt-F1', { key: 'F1', code: 'F1', modifiers: Alt }, 'KEY 0 104'],
    ['Alt-Y', { key: 'y', code: 'KeyY', modifiers: Alt }, 'KEY 0 21'],
    ['Alt-P', { key: 'p', code: 'KeyP', modifiers: Alt }, 'KEY 0 25'],
    ['Alt-N', { key: 'n', code: 'KeyN', modifiers: Alt }, 'KEY 0 49'],
    ['Alt-Shift-P', { key: 'P', code: 'KeyP', modifiers: Alt | Shift }, 'KEY 0 25'],
    ['Alt with the key in Y\'s place on a German layout', { key: 'z', code: 'KeyY', modifiers: Alt }, 'KEY 0 21'],
    ['Alt-1', { key: '1', code: 'Digit1', modifiers: Alt }, 'KEY 0 120'],
    ['Alt-minus', { key: '-', code: 'Minus', modifiers: Alt }, 'KEY 0 130'],
    ['Ctrl-A, the browser\'s', { key: 'a', code: 'KeyA', modifiers: Ctrl }, null],
    ['Meta-A, the browser\'s', { key: 'a', code: 'KeyA', modifiers: Meta }, null],
    ['F11, the browser\'s', { key: 'F11', code: 'F11' }, null],
    ['Shift alone', { key: 'Shift', code: 'ShiftLeft', modifiers: Shift }, null],
    ['a dead key', { key: 'Dead', code: 'BracketLeft' }, null],
];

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

const keyShown = (screen) => screen.text(KeyRow, 1, 39).trimEnd();
const countShown = (screen) => Number(screen.text(KeyRow, CountColumn + 6, CountColumn + 12).trim());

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
