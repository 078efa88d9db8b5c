'use strict';
// Fullscreen on both pages: entered and left with the page's button and with
// Shift+F11, which no program reads, not even one that reads every key; the
// page saying how to leave; where the browser has the keyboard lock
// (Chromium), Escape going to the program in fullscreen: the probe reads it,
// and it ends the game's round with fullscreen kept; and on a phone, the
// button under a finger.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, openProbe, clickOn, middleOf, waitFor, waitForScreen } = require('./support/browser.js');
const { titleShown, roundShown } = require('./support/game_checks.js');
const { phoneViewport } = require('./support/touch.js');

const Notes = {
    locked: 'Fullscreen: to leave, hold Esc or press Shift+F11. Esc alone goes to the program.',
    unlocked: 'Fullscreen: Esc or Shift+F11 leaves it.',
};

const inFullscreen = (tab) => tab.evaluate(() => document.fullscreenElement === document.documentElement);
const noteShown = (tab) => tab.evaluate(() => {
    const note = document.getElementById('fullscreen-note');
    return note.hidden ? null : note.textContent;
});
const keyShown = (screen) => screen.text(24, 1, 39).trimEnd();
const keysRead = (screen) => Number(screen.text(24, 47, 53).trim());

const buttonWords = (tab) => tab.evaluate(() => document.getElementById('fullscreen').textContent);

// Until the page is in fullscreen or out of it, and its button says so.
async function waitForFullscreen(tab, on) {
    await waitFor(tab, on ? 'fullscreen' : 'the page out of fullscreen', (wanted) =>
        (document.fullscreenElement !== null) === wanted &&
        document.getElementById('fullscreen').firstChild.textContent === (wanted ? 'Leave fullscreen' : 'Fullscreen'), on);
}

async function shiftF11(tab) {
    await tab.keyDown('Shift');
    await tab.press('F11');
    await tab.keyUp('Shift');
}

forEachEngine(({ shared, test }) => {
    for (const [address, shown] of [['index.html', titleShown], ['record-card.html', (s) => s.text(25, 1, 5) === 'Enter']]) {
        test(`${address}: the button and Shift+F11 enter and leave fullscreen, and the page says how to leave`, async () => {
            const tab = await openPage(shared.session, address);
            await waitForScreen(tab, shown, 'the first screen');
            assert.equal(await buttonWords(tab), 'Fullscreen Shift+F11');
            assert.equal(await tab.evaluate(() => window.crawly.keyRoute('Shift-F11')), 'browser', 'the program does not read it');
            await clickOn(tab, '#fullscreen');
            await waitForFullscreen(tab, true);
            assert.equal(await inFullscreen(tab), true, 'the whole page');
            assert.equal(await buttonWords(tab), 'Leave fullscreen Shift+F11');
            assert.ok([Notes.locked, Notes.unlocked].includes(await noteShown(tab)), 'the note says how to leave');
            assert.equal(await tab.evaluate(() => document.activeElement.id), 'screen', 'the screen keeps the keys');
            await shiftF11(tab);
            await waitForFullscreen(tab, false);
            assert.equal(await noteShown(tab), null, 'the note goes with fullscreen');
            await shiftF11(tab);
            await waitForFullscreen(tab, true);
            await clickOn(tab, '#fullscreen');
            await waitForFullscreen(tab, false);
            assert.deepEqual(await tab.problems(), []);
            await tab.close();
        });
    }

    test('Shift+F11 never reaches the program, not even one that reads every key', async () => {
        const tab = await openProbe(shared.session);
        assert.equal(await buttonWords(tab), 'Fullscreen Shift+F11');
        for (const on of [true, false]) {
            await shiftF11(tab);
            await waitForFullscreen(tab, on);
        }
        await tab.press('z');
        const screen = await waitForScreen(tab, (s) => keyShown(s) === 'KEY 122', 'the marker');
        assert.equal(keysRead(screen), 1, 'the marker the only key the probe has read');
        await tab.close();
    });

    test('in fullscreen with the keyboard lock Escape goes to the program and the round ends, fullscreen kept', { needs: 'keyboardLock' }, async () => {
        const probe = await openProbe(shared.session);
        await clickOn(probe, '#fullscreen');
        await waitForFullscreen(probe, true);
        await waitFor(probe, 'Escape locked', () => window.crawly.fullscreen.escapeLocked());
        assert.equal(await noteShown(probe), Notes.locked);
        await probe.press('Escape');
        const screen = await waitForScreen(probe, (s) => keyShown(s) === 'KEY 27', 'Escape read by the probe');
        assert.equal(keysRead(screen), 1);
        assert.equal(await inFullscreen(probe), true, 'Escape alone leaves fullscreen on');
        await clickOn(probe, '#fullscreen');
        await waitForFullscreen(probe, false);
        assert.equal(await probe.evaluate(() => window.crawly.fullscreen.escapeLocked()), false, 'the lock goes with fullscreen');
        await probe.close();

        const game = await openPage(shared.session, 'index.html');
        await waitForScreen(game, titleShown, 'the title screen');
        await shiftF11(game);
        await waitFor(game, 'Escape locked', () => window.crawly.fullscreen.escapeLocked());
        assert.equal(await noteShown(game), Notes.locked);
        await game.type('3');
        await game.press('Enter');
        await waitForScreen(game, roundShown(3), 'a round with 3 bugs');
        await game.press('Escape');
        await waitForScreen(game, titleShown, 'the title screen after Escape');
        assert.equal(await inFullscreen(game), true);
        await game.close();
    });

    test('on a phone the button is a finger\'s size and a tap enters and leaves fullscreen', { needs: 'phone' }, async () => {
        const tab = await openPage(shared.session, 'index.html', { viewport: phoneViewport() });
        const box = await tab.evaluate(() => {
            const { width, height } = document.getElementById('fullscreen').getBoundingClientRect();
            return { width, height };
        });
        assert.ok(box.width >= 44 && box.height >= 44, `the button is ${box.width} x ${box.height}`);
        for (const on of [true, false]) {
            const { x, y } = await middleOf(tab, '#fullscreen');
            await tab.tap(x, y);
            await waitForFullscreen(tab, on);
        }
        await tab.close();
    });
}, { phone: true });
