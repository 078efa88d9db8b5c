'use strict';
// The browser's own keys stay the browser's; the keys a program reads are
// its own. The console probe, reading only the game's keys or only the
// record cards' (their own lists), shows the bytes each keydown gives or that
// none came, and whether the browser kept it; the programs' own pages leave
// the browser's keys to it, take theirs and say which they take; and with a
// real keyboard, X's, typing to a browser's window on a display of the
// tests' own, F5 reloads the page, Alt-Left and Alt-Right go through the
// history, and a key the program reads is the program's.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, afterReload, waitFor, waitForScreen } = require('./support/browser.js');
const { Alt, Ctrl, Shift } = require('./support/key_table.js');
const { openKeyProbe, checkKeys } = require('./support/key_checks.js');
const { typeOnKeyboard } = require('./support/x_keyboard.js');

// The browser's keys, which neither program reads.
const BrowserKeys = [
    ['F5, reload', { key: 'F5', code: 'F5' }],
    ['Ctrl-F5, reload', { key: 'F5', code: 'F5', modifiers: Ctrl }],
    ['Ctrl-R, reload', { key: 'r', code: 'KeyR', modifiers: Ctrl }],
    ['Alt-Left, back', { key: 'ArrowLeft', code: 'ArrowLeft', modifiers: Alt }],
    ['Alt-Right, forward', { key: 'ArrowRight', code: 'ArrowRight', modifiers: Alt }],
    ['Ctrl-PgUp, the tab before', { key: 'PageUp', code: 'PageUp', modifiers: Ctrl }],
    ['Ctrl-PgDn, the tab after', { key: 'PageDown', code: 'PageDown', modifiers: Ctrl }],
    ['Alt-D, the address bar', { key: 'd', code: 'KeyD', modifiers: Alt }],
    ['Ctrl-L, the address bar', { key: 'l', code: 'KeyL', modifiers: Ctrl }],
    ['F3, find again', { key: 'F3', code: 'F3' }],
    ['F7, caret browsing', { key: 'F7', code: 'F7' }],
    ['Shift-F10, the context menu', { key: 'F10', code: 'F10', modifiers: Shift }],
    ['Alt-F, the browser\'s menu', { key: 'f', code: 'KeyF', modifiers: Alt }],
];
const ShiftTab = { key: 'Tab', code: 'Tab', modifiers: Shift };

// [what, keydown, the bytes a program with the game's keys gets, and one
// with the record cards'; null for none].
const ProgramKeys = [
    ['k', { key: 'k', code: 'KeyK' }, 'KEY 107', 'KEY 107'],
    ['Space', { key: ' ', code: 'Space' }, 'KEY 32', 'KEY 32'],
    ['5', { key: '5', code: 'Digit5' }, 'KEY 53', 'KEY 53'],
    ['Enter', { key: 'Enter', code: 'Enter' }, 'KEY 13', 'KEY 13'],
    ['Escape', { key: 'Escape', code: 'Escape' }, 'KEY 27', 'KEY 27'],
    ['Backspace', { key: 'Backspace', code: 'Backspace' }, 'KEY 8', 'KEY 8'],
    ['Tab', { key: 'Tab', code: 'Tab' }, 'KEY 9', null],
    ['Up', { key: 'ArrowUp', code: 'ArrowUp' }, 'KEY 0 72', 'KEY 0 72'],
    ['Shift-Up, as Up', { key: 'ArrowUp', code: 'ArrowUp', modifiers: Shift }, 'KEY 0 72', 'KEY 0 72'],
    ['Left', { key: 'ArrowLeft', code: 'ArrowLeft' }, 'KEY 0 75', 'KEY 0 75'],
    ['Ctrl-Right', { key: 'ArrowRight', code: 'ArrowRight', modifiers: Ctrl }, 'KEY 0 116', 'KEY 0 116'],
    ['Del', { key: 'Delete', code: 'Delete' }, 'KEY 0 83', 'KEY 0 83'],
    ['Ins', { key: 'Insert', code: 'Insert' }, 'KEY 0 82', 'KEY 0 82'],
    ['Home', { key: 'Home', code: 'Home' }, null, 'KEY 0 71'],
    ['PgDn', { key: 'PageDown', code: 'PageDown' }, null, 'KEY 0 81'],
    ['F1', { key: 'F1', code: 'F1' }, null, 'KEY 0 59'],
    ['F2', { key: 'F2', code: 'F2' }, null, 'KEY 0 60'],
    ['F4', { key: 'F4', code: 'F4' }, null, 'KEY 0 62'],
    ['F6', { key: 'F6', code: 'F6' }, null, 'KEY 0 64'],
    ['F8', { key: 'F8', code: 'F8' }, null, 'KEY 0 66'],
    ['F10', { key: 'F10', code: 'F10' }, null, 'KEY 0 68'],
    ['Alt-P', { key: 'p', code: 'KeyP', modifiers: Alt }, null, 'KEY 0 25'],
    ['Alt-Y', { key: 'y', code: 'KeyY', modifiers: Alt }, null, 'KEY 0 21'],
    ['Alt-N', { key: 'n', code: 'KeyN', modifiers: Alt }, null, 'KEY 0 49'],
    ['Ctrl-Enter', { key: 'Enter', code: 'Enter', modifiers: Ctrl }, null, null],
    ['Alt-Enter', { key: 'Enter', code: 'Enter', modifiers: Alt }, null, null],
    ['Ctrl-Home', { key: 'Home', code: 'Home', modifiers: Ctrl }, null, null],
    ['Alt-Up', { key: 'ArrowUp', code: 'ArrowUp', modifiers: Alt }, null, null],
];

const Readers = [
    { program: 'the game', probe: 'cmake/test-pages/console-probe-game-keys.html', page: 'index.html', column: 2 },
    { program: 'the record cards', probe: 'cmake/test-pages/console-probe-card-keys.html', page: 'record-card.html', column: 3 },
];

const shows = (row, column, text) => (screen) => screen.text(row, column, column + text.length - 1) === text;

// Whether each keydown of the page was kept from the browser, as its window
// sees it once the canvas has had it.
async function notePrevented(page) {
    await page.evaluate(() => {
        window.keysPrevented = [];
        window.addEventListener('keydown', (event) => window.keysPrevented.push({ key: event.key, prevented: event.defaultPrevented }));
    });
}

async function sendNoting(page, event) {
    const from = await page.evaluate(() => window.keysPrevented.length);
    const sent = await page.sendKey(event);
    if (sent === null) return null;
    const seen = await waitFor(page, 'the keydown', (at) => window.keysPrevented.length > at && window.keysPrevented.slice(at), from);
    return seen[seen.length - 1].prevented;
}

// The browser's keys, each as the engine types it, keep their default action.
async function leavesBrowserKeys(page) {
    await notePrevented(page);
    for (const [what, event] of BrowserKeys) {
        const prevented = await sendNoting(page, event);
        if (prevented !== null) assert.equal(prevented, false, what + ' stays the browser\'s');
    }
}

forEachEngine(({ engine, shared, test }) => {
    for (const { program, probe, column } of Readers) {
        test(`a program reading ${program}'s keys gets the bytes of those, and the browser keeps every other key`, async () => {
            const page = await openKeyProbe(shared.session, probe);
            const rows = [
                ...BrowserKeys.map(([what, event]) => [what, event, null]),
                ...ProgramKeys.map((row) => [row[0], row[1], row[column]]),
            ];
            const typed = await checkKeys(page, rows);
            assert.ok(typed >= (engine.id === 'chromium' ? rows.length : rows.length - 2), typed + ' of the keys typed');
            // Shift-Tab, which neither program reads, takes the focus back
            // from the screen.
            await notePrevented(page);
            assert.equal(await sendNoting(page, ShiftTab), false, 'Shift-Tab stays the browser\'s');
            await waitFor(page, 'the focus off the screen', () => document.activeElement.id !== 'screen');
            assert.deepEqual(await page.problems(), []);
            await page.close();
        });
    }

    test('the game leaves the browser its keys, takes its own and lists them', async () => {
        const page = await openPage(shared.session, 'index.html');
        await waitForScreen(page, shows(23, 30, 'HOW MANY BUGS?'), 'the prompt');
        await leavesBrowserKeys(page);
        assert.equal(await sendNoting(page, { key: '3', code: 'Digit3' }), true, 'a digit is the prompt\'s');
        await waitForScreen(page, shows(23, 56, '3'), 'the digit typed at the prompt');
        assert.equal(await sendNoting(page, { key: 'Enter', code: 'Enter' }), true, 'Enter is the prompt\'s');
        await waitFor(page, 'a round', () => window.crawly.controls.mode() === 'round');
        for (const [key, code] of [['Tab', 'Tab'], [' ', 'Space'], ['ArrowUp', 'ArrowUp'], ['Escape', 'Escape']])
            assert.equal(await sendNoting(page, { key, code }), true, key + ' is the round\'s');
        await waitForScreen(page, shows(23, 30, 'HOW MANY BUGS?'), 'the prompt after the round');
        const listed = await page.evaluate(() => document.getElementById('keys-read').textContent);
        assert.match(listed, /keeps these keys for the program: the characters typed, Enter, Esc, ⌫ Backspace, Tab, ↑, ↓, ←, →, Ctrl\+←, Ctrl\+→, Ins, Del\./);
        assert.match(listed, /Every other key stays the browser's/);
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('the record cards leave the browser its keys, take their own and list them', async () => {
        const page = await openPage(shared.session, 'record-card.html');
        await waitForScreen(page, shows(25, 1, 'Enter=edit card'), 'the browsing keys');
        await leavesBrowserKeys(page);
        assert.equal(await sendNoting(page, { key: 'Enter', code: 'Enter' }), true, 'Enter is the cards\'');
        await waitForScreen(page, shows(25, 1, 'Up/Dn/Home/End'), 'the editing keys');
        assert.equal(await sendNoting(page, { key: 'F6', code: 'F6' }), true, 'F6 is the cards\'');
        await waitForScreen(page, (screen) => screen.text(11, 1, 80).includes('Delete'), 'the question whether to delete the card');
        assert.equal(await sendNoting(page, { key: 'n', code: 'KeyN' }), true, 'N is the question\'s');
        assert.equal(await sendNoting(page, { key: 'F10', code: 'F10' }), true, 'F10 is the cards\'');
        await waitForScreen(page, shows(18, 6, 'Saved: Ada Lindqvist'), 'the card kept');
        const listed = await page.evaluate(() => document.getElementById('keys-read').textContent);
        assert.match(listed, /the characters typed, Enter, Esc, ⌫ Backspace, ↑, ↓, ←, →, Ctrl\+←, Ctrl\+→, Home, End, PgUp, PgDn, Ins, Del, F1, F2, F4, F6, F8, F10, Alt\+P, Alt\+Y, Alt\+N\./);
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });
});

// Runs action, which takes the tab to the page at pathname (from the
// browser's cache of pages, perhaps, with its program as it was), and waits
// until that page shows its screen.
async function afterNavigation(tab, action, pathname) {
    await action();
    const until = Date.now() + 20000;
    for (;;) {
        const there = await tab
            .evaluate((wanted) => location.pathname === wanted && Boolean(window.crawly && window.crawly.screen().valid), pathname)
            .catch(() => false);
        if (there) return;
        if (Date.now() > until) throw new Error(`the tab never showed ${pathname} (${tab.engine.name})`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

// With X's own keyboard, the browser's shortcuts act on the keys the page
// leaves to them.
forEachEngine(({ shared, test }) => {
    test('F5 and Ctrl-F5 on a real keyboard reload the game\'s page', async () => {
        const page = await openPage(shared.session, 'index.html');
        for (const combo of ['F5', 'ctrl+F5']) await afterReload(page, () => typeOnKeyboard(shared.session, page, combo));
        await waitForScreen(page, shows(23, 30, 'HOW MANY BUGS?'), 'the prompt after the reloads');
        await page.close();
    });

    test('Alt-Left and Alt-Right on a real keyboard go back and forward between the pages', { needs: 'historyKeys' }, async () => {
        const page = await openPage(shared.session, 'index.html');
        await afterNavigation(page, () => page.goto(shared.session.base + 'record-card.html'), '/record-card.html');
        await afterNavigation(page, () => typeOnKeyboard(shared.session, page, 'alt+Left'), '/index.html');
        await afterNavigation(page, () => typeOnKeyboard(shared.session, page, 'alt+Right'), '/record-card.html');
        await page.close();
    });

    test('a key the record cards read stays theirs on a real keyboard: F6 asks to delete the card', async () => {
        const page = await openPage(shared.session, 'record-card.html');
        await waitForScreen(page, shows(25, 1, 'Enter=edit card'), 'the browsing keys');
        await typeOnKeyboard(shared.session, page, 'Return');
        await waitForScreen(page, shows(25, 1, 'Up/Dn/Home/End'), 'the editing keys');
        await typeOnKeyboard(shared.session, page, 'F6');
        await waitForScreen(page, (screen) => screen.text(11, 1, 80).includes('Delete'), 'the question whether to delete the card');
        assert.equal(await page.evaluate(() => document.hasFocus() && document.activeElement.id), 'screen', 'the screen keeps the keys');
        await page.close();
    });
}, { window: true });
