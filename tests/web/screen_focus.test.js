'use strict';
// The keyboard's way out of the screen and back: the screen keeps Tab for
// the program, F9 moves the focus to the page's first control after the
// screen and gives the program nothing, Tab and Shift-Tab go on from there,
// and F9 or Shift-Tab goes back into the screen, whose note says so while it
// lacks the focus. From the text box that types to the program, F9 leaves
// for the row of keys. The page says how.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, openProbe, waitFor, waitForScreen } = require('./support/browser.js');
const { showControls } = require('./support/touch.js');
const { keyShown, countShown } = require('./support/key_table.js');

forEachEngine(({ shared, test }) => {
    const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.dataset.key || document.activeElement.tagName);
    const noteShown = (page) => page.evaluate(() => !document.getElementById('focus-note').hidden);

    async function shiftTab(page) {
        await page.keyDown('Shift');
        await page.press('Tab');
        await page.keyUp('Shift');
    }

    test('F9 leaves the screen for the switches and goes back, Tab and Shift-Tab go on from there, and the program gets none of it', async () => {
        const page = await openProbe(shared.session);
        await page.press('Tab');
        let screen = await waitForScreen(page, (s) => countShown(s) === 1, 'Tab in the probe');
        assert.equal(keyShown(screen), 'KEY 9', 'the screen keeps Tab for the program');
        assert.equal(await focused(page), 'screen');

        await page.press('F9');
        await waitFor(page, 'the focus on the first switch', () => document.activeElement.id === 'monochrome');
        assert.equal(await noteShown(page), true, 'the note says how to go back');
        assert.match(await page.evaluate(() => document.getElementById('focus-note').textContent), /F9/);
        await page.press('Tab');
        await waitFor(page, 'the focus on the next switch', () => document.activeElement.id === 'touch-controls');
        await shiftTab(page);
        await waitFor(page, 'the focus back on the first switch', () => document.activeElement.id === 'monochrome');
        await shiftTab(page);
        await waitFor(page, 'the focus back in the screen', () => document.activeElement.id === 'screen');
        assert.equal(await noteShown(page), false);

        await page.press('F9');
        await waitFor(page, 'the focus out again', () => document.activeElement.id === 'monochrome');
        await page.press('F9');
        await waitFor(page, 'the focus in the screen again', () => document.activeElement.id === 'screen');
        await page.press('z');
        screen = await waitForScreen(page, (s) => keyShown(s) === 'KEY 122', 'z after the way out and back');
        assert.equal(countShown(screen), 2, 'F9 gave the program no key');
        await page.close();
    });

    test('from the text box that types to the cards F9 leaves for the row of keys, and the page says how keys and layouts go', async () => {
        const page = await openPage(shared.session, 'record-card.html');
        await showControls(page);
        await waitFor(page, 'the text box', () => !document.getElementById('controls').hidden);
        await page.evaluate(() => document.getElementById('type-box').focus());
        await page.press('F9');
        await waitFor(page, 'the focus on the row\'s first key', () => document.activeElement === document.querySelector('#controls .controls-row button'));
        await page.press('F9');
        await waitFor(page, 'the focus in the screen', () => document.activeElement.id === 'screen');
        const words = await page.evaluate(() => ({
            wayOut: document.getElementById('way-out').textContent.replace(/\s+/g, ' '),
            keyboard: document.querySelector('footer .keyboard').textContent,
            described: document.getElementById('screen').getAttribute('aria-describedby'),
        }));
        assert.match(words.wayOut, /^F9 leaves the screen/);
        assert.match(words.keyboard, /character your keyboard layout types/);
        assert.match(words.keyboard, /by the key's place/);
        assert.equal(words.described, 'way-out', 'the screen tells a screen reader its way out');
        await page.close();
    });
});
