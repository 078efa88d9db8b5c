'use strict';
// Text given to the page's text box all at once (a paste, an input method)
// reaches the program whole and in order, at the program's pace, while the
// page goes on drawing its frames: 100,000 characters into the console
// probe, which counts the keys it reads, and into a record card's field, which
// keeps what it holds; and keys typed faster than the keyboard buffer takes
// them ring one tone at a time, not one for each key dropped. Chromium's
// protocol inserts the text as an input method does; in the other engines
// the page is given the same input event a paste gives.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, openProbe, waitForScreen } = require('./support/browser.js');
const { showControls } = require('./support/touch.js');
const { keyShown, countShown } = require('./support/key_table.js');

const Characters = 100000;
// The most keys of the text one callback of the page gives the program:
// the browser has its turn between every few, however long the text.
const KeysInOneGo = 32;
// How long the bell's tone sounds.
const ToneMs = 120;
const TypingWaitMs = 120000;

// Capitals and digits in a pattern that never repeats in step with the
// field, so that their order shows in what arrives; the probe acts on none
// of them (its own keys are small letters).
const Alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789';
function manyCharacters(count) {
    let text = '';
    for (let index = 0; index < count; index++)
        text += Alphabet[(index * 7 + Math.floor(index / Alphabet.length)) % Alphabet.length];
    return text;
}

// Every character was given, never more than KeysInOneGo of them before the
// browser had its turn again.
function assertGivenInShares(work) {
    assert.ok(work.total >= Characters, `${work.total} keys given`);
    assert.ok(work.largest <= KeysInOneGo, `${work.largest} keys given in one go`);
}

forEachEngine(({ engine, shared, test }) => {
    // The text put into the text box at once.
    async function putIntoTypeBox(page, text) {
        await showControls(page);
        await page.evaluate(() => document.getElementById('type-box').focus());
        if (engine.id === 'chromium') {
            const client = await page.cdp();
            await client.send('Input.insertText', { text });
            await client.detach();
            return;
        }
        await page.evaluate((given) => {
            const box = document.getElementById('type-box');
            box.value += given;
            box.dispatchEvent(new InputEvent('input', { inputType: 'insertFromPaste', data: given, bubbles: true }));
        }, text);
    }

    test('100,000 characters put into the text box all reach the program, in order, and the page keeps drawing', async () => {
        const page = await openProbe(shared.session);
        const text = manyCharacters(Characters);
        await putIntoTypeBox(page, text);
        const screen = await waitForScreen(page, (s) => countShown(s) === Characters, 'all the characters counted', TypingWaitMs);
        assert.equal(keyShown(screen), 'KEY ' + text.charCodeAt(Characters - 1), 'the last character came last');
        assertGivenInShares(await page.evaluate(() => window.crawly.work().typing));
        assert.deepEqual(await page.evaluate(() => window.crawly.bell), { rung: 0, tones: 0 }, 'no key was dropped');
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('a record card\'s field takes 100,000 characters as typing them would fill it, and the Enter behind them', async () => {
        const NameRow = 5;
        const FieldColumn = 16;
        const FieldWidth = 40;
        const page = await openPage(shared.session, 'record-card.html');
        await waitForScreen(page, (s) => s.text(25, 1, 15) === 'Enter=edit card', 'the browsing keys');
        await page.press('Enter');
        await waitForScreen(page, (s) => s.text(25, 1, 14) === 'Up/Dn/Home/End', 'the editing keys');
        const text = manyCharacters(Characters);
        await putIntoTypeBox(page, text);
        // Enter in the box goes behind the text: the cursor moves to the next
        // field only once the field has had every character.
        await page.press('Enter');
        // Typing fills the field and then replaces its last character each time.
        const kept = text.slice(0, FieldWidth - 1) + text[Characters - 1];
        const screen = await waitForScreen(page, (s) => s.cursor.row > NameRow, 'the cursor on the next field', TypingWaitMs);
        assert.equal(screen.text(NameRow, FieldColumn, FieldColumn + FieldWidth - 1), kept);
        assertGivenInShares(await page.evaluate(() => window.crawly.work().typing));
        assert.deepEqual(await page.evaluate(() => window.crawly.bell), { rung: 0, tones: 0 });
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('keys typed into a full keyboard buffer ring the bell with one tone at a time', async () => {
        const page = await openProbe(shared.session);
        // 200 keydowns in one task of the page's own, so that the program
        // gets no turn in between (a driver's script may run the promises
        // that resume it after each event): all but the buffer's 15 are
        // dropped with the bell.
        const burstMs = await page.evaluate(
            () =>
                new Promise((resolve) =>
                    setTimeout(() => {
                        const canvas = document.getElementById('screen');
                        const start = performance.now();
                        for (let key = 0; key < 200; key++)
                            canvas.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', code: 'KeyX', bubbles: true, cancelable: true }));
                        resolve(performance.now() - start);
                    }),
                ),
        );
        await waitForScreen(page, (screen) => countShown(screen) === 15, 'the fifteen keys the buffer held');
        const bell = await page.evaluate(() => window.crawly.bell);
        assert.ok(bell.rung >= 1, 'the bell for the keys dropped');
        assert.ok(bell.tones >= 1 && bell.tones <= 1 + Math.floor(burstMs / ToneMs),
            `${bell.tones} tones in a burst of ${burstMs.toFixed(0)} ms: one at a time`);
        await page.close();
    });
});
