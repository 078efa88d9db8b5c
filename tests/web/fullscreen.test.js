'use strict';
// Fullscreen on both pages: entered and left with the page's button and with
// F9, which never reaches the program; the screen refitted to the display;
// the page saying how to leave; and where the browser has the keyboard lock
// (Chromium), Escape going to the program in fullscreen: the probe reads it,
// and it ends the game's round, fullscreen kept.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { useBrowser, openPage, openProbe, waitForScreen } = require('./support/browser.js');
const { titleShown, roundShown } = require('./support/game_checks.js');
const { phoneViewport } = require('./support/touch.js');

const shared = useBrowser();

const inFullscreen = (page) => page.evaluate(() => document.fullscreenElement === document.documentElement);
const buttonWords = (page) => page.$eval('#fullscreen', (button) => button.textContent);
const noteShown = (page) => page.$eval('#fullscreen-note', (note) => (note.hidden ? null : note.textContent));

async function waitForFullscreen(page, on) {
    await page.waitForFunction((wanted) => (document.fullscreenElement !== null) === wanted, { timeout: 20000 }, on);
    // The fit follows the window's new size at its next turn.
    await page.waitForFunction(() => {
        const fitted = window.crawly.fit();
        return fitted !== null && Math.abs(document.getElementById('screen').getBoundingClientRect().width * fitted.ratio - fitted.width) < 0.5;
    }, { timeout: 20000 });
}

for (const [address, shown] of [['index.html', titleShown], ['record-card.html', (s) => s.text(25, 1, 5) === 'Enter']]) {
    test(`${address}: the button and F9 enter and leave fullscreen, and the page says how to leave`, async () => {
        const page = await openPage(shared.session, address);
        await waitForScreen(page, shown, 'the first screen');
        assert.equal(await buttonWords(page), 'Fullscreen F9');
        await page.click('#fullscreen');
        await waitForFullscreen(page, true);
        assert.equal(await inFullscreen(page), true, 'the whole page');
        assert.equal(await buttonWords(page), 'Leave fullscreen F9');
        assert.match(await noteShown(page), /^Fullscreen: (hold Esc, or press F9, to leave\. Esc alone goes to the program\.|Esc or F9 leaves it\.)$/);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the screen keeps the keys');
        await page.keyboard.press('F9');
        await waitForFullscreen(page, false);
        assert.equal(await buttonWords(page), 'Fullscreen F9');
        assert.equal(await noteShown(page), null, 'the note goes with fullscreen');
        await page.keyboard.press('F9');
        await waitForFullscreen(page, true);
        await page.click('#fullscreen');
        await waitForFullscreen(page, false);
        assert.deepEqual(page.problems, []);
        await page.close();
    });
}

test('F9 never reaches the program, and in fullscreen with the keyboard lock Escape does (Chromium)', async () => {
    const page = await openProbe(shared.session);
    const keyCount = async () => Number((await waitForScreen(page, () => true, 'the probe')).text(24, 47, 53).trim());
    await page.keyboard.press('F9');
    await waitForFullscreen(page, true);
    await page.waitForFunction(() => window.crawly.fullscreen.escapeLocked(), { timeout: 20000 });
    assert.equal(await noteShown(page), 'Fullscreen: hold Esc, or press F9, to leave. Esc alone goes to the program.');
    await page.keyboard.press('Escape');
    const screen = await waitForScreen(page, (s) => s.text(24, 1, 39).trimEnd() === 'KEY 27', 'Escape read by the probe');
    assert.equal(Number(screen.text(24, 47, 53).trim()), 1, 'Escape the only key the probe has read');
    assert.equal(await inFullscreen(page), true, 'Escape alone leaves fullscreen on');
    await page.keyboard.press('F9');
    await waitForFullscreen(page, false);
    assert.equal(await page.evaluate(() => window.crawly.fullscreen.escapeLocked()), false, 'the lock goes with fullscreen');
    await page.keyboard.press('z');
    await waitForScreen(page, (s) => s.text(24, 1, 39).trimEnd() === 'KEY 122', 'the marker');
    assert.equal(await keyCount(), 2, 'F9 read by nobody but the page');
    await page.close();
});

test('in fullscreen the game\'s Escape ends the round and fullscreen stays; on a phone the button is finger-sized', async () => {
    const page = await openPage(shared.session, 'index.html');
    await waitForScreen(page, titleShown, 'the title screen');
    await page.keyboard.press('F9');
    await waitForFullscreen(page, true);
    await page.waitForFunction(() => window.crawly.fullscreen.escapeLocked(), { timeout: 20000 });
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    await waitForScreen(page, roundShown(3), 'a round with 3 bugs');
    await page.keyboard.press('Escape');
    await waitForScreen(page, titleShown, 'the title screen after Escape');
    assert.equal(await inFullscreen(page), true);
    await page.close();

    const phone = await openPage(shared.session, 'index.html', { viewport: phoneViewport() });
    const box = await phone.$eval('#fullscreen', (button) => button.getBoundingClientRect().toJSON());
    assert.ok(box.width >= 44 && box.height >= 44, `the button is ${box.width} x ${box.height}`);
    await phone.tap('#fullscreen');
    await waitForFullscreen(phone, true);
    await phone.tap('#fullscreen');
    await waitForFullscreen(phone, false);
    await phone.close();
});
