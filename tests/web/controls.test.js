'use strict';
// The key bytes of every on-screen control and gamepad button, from the
// keyboard's own table: the console probe shows the bytes each one gives,
// the row of keys tapped with a finger (clicked where the engine's driver
// cannot touch); and the record cards' page played on a phone, typing
// through the device's keyboard into the page's text box.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, openProbe, middleOf, clickOn, waitFor, waitForScreen } = require('./support/browser.js');
const { Alt, Ctrl, Meta, Shift, keyRow, keyShown, countShown } = require('./support/key_table.js');
const { openOnPhone, useScriptedClock, control, showControls, tap, tapEach } = require('./support/touch.js');

// The row of keys: [label, the name of the key in the keyboard's table].
const Row = [['Yes (Y)', 'y'], ['No (N)', 'n'], ...['Enter', 'Backspace', 'Up', 'Down', 'Left', 'Right', 'Home', 'End',
    'PgUp', 'PgDn', 'Ins', 'Del', 'Escape', 'F1', 'F2', 'F4', 'F6', 'F8', 'F10', 'Alt-P', 'Alt-Y', 'Alt-N', 'Ctrl-Left',
    'Ctrl-Right'].map((key) => [key, key])];
const Directions = [['Pad up', 'Up'], ['Pad down', 'Down'], ['Pad left', 'Left'], ['Pad right', 'Right'],
    ['Stick left', 'Left'], ['Stick right', 'Right'], ['Stick up', 'Up'], ['Stick down', 'Down']];
const gamepad = (set, buttons) => [...buttons, ...Directions].map(([button, key]) => [set + ' gamepad', button, key]);

// [controls, label, the name of the key in the keyboard's table]: the
// game's page and then the pages with the row of keys.
const GameControls = [
    ...'1234567890'.split('').map((digit) => ['prompt', digit, digit]),
    ['prompt', 'Backspace', 'Backspace'],
    ['prompt', 'Enter', 'Enter'],
    ['round', 'Up', 'Up'],
    ['round', 'Left', 'Left'],
    ['round', 'Right', 'Right'],
    ['round', 'Down', 'Down'],
    ['round', 'Wall (Enter)', 'Enter'],
    ['round', 'Food (F)', 'f'],
    ['round', 'Spray (K)', 'k'],
    ['round', 'Slow (Space)', 'Space'],
    ['round', 'Boring (Tab)', 'Tab'],
    ['round', 'Exit (Escape)', 'Escape'],
    ...gamepad('prompt', [['A', 'Enter'], ['B', 'Escape'], ['Start', 'Enter']]),
    ...gamepad('round', [['A', 'Enter'], ['B', 'k'], ['X', 'f'], ['Y', 'Tab'], ['LB', 'Space'], ['RB', 'Space'], ['Start', 'Escape']]),
];
const RowControls = [
    ...Row.map(([label, key]) => ['keys', label, key]),
    ...gamepad('keys', [['A', 'Enter'], ['B', 'Escape'], ['X', 'F8'], ['Y', 'F1'], ['LB', 'PgUp'], ['RB', 'PgDn'], ['Start', 'F10']]),
];

const sortRows = (rows) => [...rows].sort((a, b) => a.join('\t').localeCompare(b.join('\t')));
const controlTable = (page) => page.evaluate(() => window.crawly.controls.table());

// The page's keydowns, their modifiers in the page's bits, as the keyboard's
// table writes them.
async function keydownsInTableBits(page) {
    const { keys, bits } = await page.evaluate(() => ({
        keys: window.crawly.controls.keys,
        bits: window.crawly.controls.modifierBits(),
    }));
    const tableBits = { alt: Alt, ctrl: Ctrl, meta: Meta, shift: Shift };
    for (const key of Object.values(keys)) {
        if (key === null || key.modifiers === undefined) continue;
        let modifiers = 0;
        for (const [name, bit] of Object.entries(bits)) if (key.modifiers & bit) modifiers |= tableBits[name];
        key.modifiers = modifiers;
    }
    return keys;
}

// Each key a page's controls name is a key of the keyboard's table, and the
// page gives its keydown; the page has no key that none of them gives.
function checkKeydowns(keys, controls, what) {
    const named = new Set(controls.map(([, , name]) => name));
    assert.deepEqual(Object.keys(keys).sort(), [...named].sort(), what + ' has no key that no control gives');
    for (const name of named) {
        const row = keyRow(name);
        assert.ok(row, name + ' is in the keyboard\'s table');
        const [, event] = row;
        assert.deepEqual(keys[name], event, name + ' is the keyboard\'s keydown on ' + what);
    }
}

// Every key a page's controls give is one its program reads, so the host
// never leaves a control's key to the browser.
async function checkKeysRead(page, controls, what) {
    for (const name of new Set(controls.map(([, , key]) => key)))
        assert.equal(await page.evaluate((key) => window.crawly.keyRoute(key), name), 'key', name + ' is a key ' + what + ' read');
}

const shows = (row, column, text) => (screen) => screen.text(row, column, column + text.length - 1) === text;
const NameRow = 5;
const CompanyRow = 7;
const FieldColumn = 16;

forEachEngine(({ engine, shared, test }) => {
    // The probe with its controls: on a phone where the engine can make one,
    // otherwise shown by their switch.
    async function openProbeWithControls() {
        if (engine.phone) {
            const page = await openOnPhone(shared.session, 'cmake/test-pages/console-probe.html');
            await waitForScreen(page, (screen) => screen.text(24, 1, 3) === 'KEY', 'the probe');
            return page;
        }
        const page = await openProbe(shared.session);
        await useScriptedClock(page);
        await showControls(page);
        await page.evaluate(() => document.getElementById('screen').focus());
        return page;
    }

    // Gives each named key by give(label, name) and checks the probe read the
    // bytes the keyboard's table names for it, and nothing more.
    async function checkBytes(page, keys, give) {
        let count = countShown(await waitForScreen(page, () => true, 'the probe'));
        for (const [label, name] of keys) {
            const [, , bytes] = keyRow(name);
            await give(label, name);
            const screen = await waitForScreen(page, (s) => countShown(s) === count + 1, name + ' arriving');
            assert.equal(keyShown(screen), bytes, name + ' gives the keyboard\'s bytes');
            count++;
        }
    }

    test('every control and gamepad button names a key of the keyboard\'s table, whose keydown it gives', async () => {
        const game = engine.phone ? await openOnPhone(shared.session, 'index.html') : await openPage(shared.session, 'index.html');
        assert.deepEqual(sortRows(await controlTable(game)), sortRows(GameControls));
        checkKeydowns(await keydownsInTableBits(game), GameControls, 'the game\'s page');
        await checkKeysRead(game, GameControls, 'the game');
        await game.close();

        const cards = engine.phone ? await openOnPhone(shared.session, 'record-card.html') : await openPage(shared.session, 'record-card.html');
        assert.deepEqual(sortRows(await controlTable(cards)), sortRows(RowControls));
        await checkKeysRead(cards, RowControls, 'the record cards');
        await cards.close();

        const probe = await openProbeWithControls();
        assert.deepEqual(sortRows(await controlTable(probe)), sortRows(RowControls));
        checkKeydowns(await keydownsInTableBits(probe), RowControls, 'the page with the row of keys');
        const named = new Set([...GameControls, ...RowControls].map(([, , name]) => name));
        await checkBytes(probe, [...named].map((name) => [name, name]), (label, name) =>
            probe.evaluate((key) => window.crawly.controls.give(key), name));
        await probe.close();
    });

    test(`each key of the row, ${engine.touch ? 'tapped with a finger' : 'clicked'}, reaches the program as the keyboard's bytes`, async () => {
        const page = await openProbeWithControls();
        await checkBytes(page, Row, (label) => (engine.touch ? tap(page, label) : clickOn(page, control(label))));
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('on a phone the record cards take typing from the device\'s keyboard and its input method, and the row\'s keys', { needs: 'chromium' }, async () => {
        const page = await openOnPhone(shared.session, 'record-card.html');
        await waitForScreen(page, shows(25, 1, 'Enter=edit card'), 'the browsing keys');
        const box = await middleOf(page, '#type-box');
        await page.tap(box.x, box.y);
        const focused = () => page.evaluate(() => document.activeElement.id);
        assert.equal(await focused(), 'type-box', 'a tap on the box brings up the device\'s keyboard');

        // The device's keyboard: Enter as a key, the name as text the input
        // method inserts.
        await page.press('Enter');
        await waitForScreen(page, shows(25, 1, 'Up/Dn/Home/End'), 'the editing keys');
        const client = await page.cdp();
        await client.send('Input.insertText', { text: 'Ada Berg' });
        await waitForScreen(page, shows(NameRow, FieldColumn, 'Ada Berg'.padEnd(40)), 'the name typed in');

        // An input method that composes a word and then corrects it gives the
        // keys that make the same change.
        await tap(page, 'Down');
        await waitFor(page, 'the cursor on the Company field', (row) => window.crawly.screen().cursor.row === row, CompanyRow);
        assert.equal(await focused(), 'type-box', 'the keys of the row leave the device\'s keyboard up');
        await page.type('Acme');
        await client.send('Input.imeSetComposition', { text: ' teh', selectionStart: 4, selectionEnd: 4 });
        await waitForScreen(page, shows(CompanyRow, FieldColumn, 'Acme teh '), 'the word being composed');
        await client.send('Input.insertText', { text: ' the' });
        await waitForScreen(page, shows(CompanyRow, FieldColumn, 'Acme the '), 'the corrected word');
        assert.equal(await page.evaluate(() => document.getElementById('type-box').value.length), 1, 'the box keeps only its mark');

        await tap(page, 'Escape');
        await waitForScreen(page, shows(11, 26, ' Save changes?'), 'the question');
        await tap(page, 'F1');
        await waitForScreen(page, shows(4, 1, 'The Company field: the firm the person works for.'), 'the help page');
        await page.press('x');
        await waitForScreen(page, shows(11, 26, ' Save changes?'), 'the question again');
        await page.press('y');
        await waitForScreen(page, shows(NameRow, FieldColumn, 'Bruno Castellane'), 'the next card after saving');
        await tapEach(page, ['F8', 'F8']);
        const saved = await waitForScreen(page, shows(NameRow, FieldColumn, 'Ada Berg'), 'the saved card');
        assert.equal(saved.text(CompanyRow, FieldColumn, FieldColumn + 8), 'Acme the ');
        await client.detach();
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('the row\'s controls are clear of the screen and the page does not scroll sideways, in either orientation', { needs: 'phone' }, async () => {
        for (const orientation of ['portrait', 'landscape']) {
            const page = await openOnPhone(shared.session, 'record-card.html', orientation);
            await middleOf(page, control('Ctrl-Right'));
            const shown = await page.evaluate(() => {
                const screen = document.getElementById('screen').getBoundingClientRect();
                const parts = [...document.querySelectorAll('#controls button, #type-box')].map((part) => part.getBoundingClientRect());
                return {
                    covered: parts.filter((part) => part.left < screen.right && screen.left < part.right && part.top < screen.bottom && screen.top < part.bottom).length,
                    outside: parts.filter((part) => part.left < 0 || part.right > document.documentElement.clientWidth).length,
                    sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
                };
            });
            assert.deepEqual(shown, { covered: 0, outside: 0, sideways: 0 }, orientation);
            await page.close();
        }
    });
}, { phone: true });
