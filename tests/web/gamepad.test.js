'use strict';
// Gamepads on the game's page, a scripted one in place of the browser's: its
// direction pad and stick move the cursor, its buttons are the round's keys
// and Enter at the prompt, the page says what they do while one is there, and
// one connected or disconnected mid-round is picked up or dropped. The page
// listens for gamepads only from the player's first click or touch, and
// from the first key only in a browser where it has seen a gamepad before.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, waitFor, waitForScreen, clickOn } = require('./support/browser.js');
const { titleShown, roundShown, cursorOn, stepCursorTo, wallDrawShown } = require('./support/game_checks.js');
const { useScriptedClock, advanceClock, keysGiven, connectGamepad } = require('./support/touch.js');

const ButtonA = 0;
const ButtonB = 1;
const ButtonStart = 9;
const PadRight = 15;

const gamepadLine = (page) =>
    page.evaluate(() => {
        const line = document.getElementById('gamepad-keys');
        return line.hidden ? null : line.textContent;
    });
const listened = (page) => page.evaluate(() => window.crawly.controls.gamepadsListened());
const spraysLeft = (count) => (screen) => screen.text(25, 70, 72) === String(count).padEnd(3);

forEachEngine(({ shared, test }) => {
    test('a gamepad at the prompt gives Enter, and in a round moves the cursor and fires the spray', async () => {
        const page = await openPage(shared.session, 'index.html');
        await useScriptedClock(page);
        await waitForScreen(page, titleShown, 'the title screen');
        assert.equal(await gamepadLine(page), null, 'nothing said of gamepads without one');
        // Until the player's first click or touch the page does not listen
        // for gamepads, keys or no keys, and one there is picked up at it.
        const pad = await connectGamepad(page);
        assert.equal(await listened(page), false, 'no listening for gamepads before any input');
        await page.press('1');
        assert.equal(await listened(page), false, 'no listening for gamepads from a key');
        assert.equal(await gamepadLine(page), null, 'a gamepad is not seen before a click');
        await clickOn(page, '#screen');
        assert.equal(await listened(page), true, 'listening for gamepads from the first click');
        assert.equal(await gamepadLine(page),
            'Gamepad \u00b7 direction pad or left stick: arrows \u00b7 A, Start: Enter \u00b7 B: Escape');

        await pad.press(ButtonA);
        await waitForScreen(page, roundShown(1), 'a round with 1 bug');
        await waitFor(page, 'the round\'s gamepad keys', () => document.getElementById('gamepad-keys').textContent.includes('Spray'));
        assert.equal(await gamepadLine(page),
            'Gamepad \u00b7 direction pad or left stick: arrows \u00b7 A: Wall (Enter) \u00b7 B: Spray (K) \u00b7 X: Food (F) \u00b7 ' +
            'Y: Boring (Tab) \u00b7 LB, RB: Slow (Space) \u00b7 Start: Exit (Escape)');

        await page.press('Tab');
        await pad.press(ButtonA);
        await waitForScreen(page, wallDrawShown(true), 'WALL ON from A');
        await stepCursorTo(page, () => pad.press(PadRight), 41, 12);
        const tiltOnce = async (x, y) => {
            await pad.tilt(x, y);
            await pad.tilt(0, 0);
        };
        await stepCursorTo(page, () => tiltOnce(1, 0), 42, 12);
        await stepCursorTo(page, () => tiltOnce(0, 0.9), 42, 13);
        await pad.press(ButtonB);
        await waitForScreen(page, spraysLeft(14), 'the spray from B');
        await pad.press(ButtonStart);
        await waitForScreen(page, titleShown, 'the title screen after Start');
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('a browser that has shown the page a gamepad listens from the first key on its next visit', async () => {
        const first = await openPage(shared.session, 'index.html');
        await waitForScreen(first, titleShown, 'the title screen');
        await clickOn(first, '#screen');
        await connectGamepad(first);
        assert.notEqual(await gamepadLine(first), null, 'the gamepad seen');
        await first.close();
        const page = await openPage(shared.session, 'index.html');
        await waitForScreen(page, titleShown, 'the title screen again');
        assert.equal(await listened(page), false, 'no listening before any input');
        await page.press('1');
        assert.equal(await listened(page), true, 'listening from the first key');
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('a gamepad disconnected mid-round is dropped with the key it held, and one connected again is picked up', async () => {
        const page = await openPage(shared.session, 'index.html');
        await useScriptedClock(page);
        await waitForScreen(page, titleShown, 'the title screen');
        await clickOn(page, '#screen');
        await page.type('1');
        await page.press('Enter');
        await waitForScreen(page, roundShown(1), 'a round with 1 bug');
        await page.press('Tab');
        await page.press('Enter');
        await waitForScreen(page, wallDrawShown(true), 'WALL ON');

        let pad = await connectGamepad(page);
        const before = await keysGiven(page);
        await pad.hold(PadRight);
        assert.equal(await advanceClock(page, 500), before + 2, 'the held direction repeats as a key does');
        await waitForScreen(page, cursorOn(42, 12), 'the cursor two on');
        await pad.disconnect();
        assert.deepEqual(await page.evaluate(() => window.crawly.controls.held()), [], 'its key is let go');
        assert.equal(await advanceClock(page, 1000), before + 2, 'and repeats no more');
        assert.equal(await gamepadLine(page), null, 'the page no longer speaks of it');

        pad = await connectGamepad(page);
        assert.match(await gamepadLine(page), /B: Spray \(K\)/);
        await pad.press(ButtonB);
        const screen = await waitForScreen(page, spraysLeft(14), 'the spray from the gamepad connected again');
        assert.ok(cursorOn(42, 12)(screen), 'the cursor where the first gamepad left it');
        await page.close();
    });
});
