'use strict';
// The game's page on a phone-sized touch screen, played with fingers through
// the browser's real touch input: the digit pad at the prompt, the direction
// pad and the round's keys in a round, the repeat of a held arrow, and the
// page fitted to the phone in both orientations.

const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { forEachEngine, middleOf, waitForScreen } = require('./support/browser.js');
const { VgaColours, shootScreen, blurredPixels } = require('./support/screen_checks.js');
const { Wall, titleShown, answerShown, roundShown, cursorOn, wallDrawShown, drawWallsAndToggleFood } = require('./support/game_checks.js');
const { openOnPhone, advanceClock, keysGiven, control, tap, tapEach, touchDown } = require('./support/touch.js');

const ShotDir = path.join(path.dirname(process.env.CRAWLY_TITLE_SCREEN), 'screenshots');
const RoundKeys = ['Wall (Enter)', 'Food (F)', 'Spray (K)', 'Slow (Space)', 'Boring (Tab)', 'Exit (Escape)'];
const Digits = '1234567890'.split('');

forEachEngine(({ engine, shared, test }) => {
    async function openGameOnPhone(orientation) {
        const page = await openOnPhone(shared.session, 'index.html', orientation);
        await waitForScreen(page, titleShown, 'the title screen');
        return page;
    }

    // Which controls show, by their labels.
    const controlsShown = (page) =>
        page.evaluate(() =>
            [...document.querySelectorAll('#controls button')]
                .filter((button) => button.getBoundingClientRect().width > 0)
                .map((button) => button.getAttribute('aria-label')));

    async function startRoundByTouch(page, bugs) {
        await tapEach(page, [...String(bugs), 'Enter']);
        await waitForScreen(page, roundShown(bugs), 'a round with ' + bugs + ' bugs');
        await middleOf(page, control('Up'));
    }

    test('on a phone the digit pad answers the prompt, and the round\'s controls take its place in the round', { needs: 'phone' }, async () => {
        const page = await openGameOnPhone();
        assert.deepEqual(await controlsShown(page), [...Digits, 'Backspace', 'Enter'], 'the prompt\'s digit pad');
        await tapEach(page, ['2', '5']);
        await waitForScreen(page, answerShown('25'), 'the answer 25');
        await tap(page, 'Backspace');
        await waitForScreen(page, answerShown('2'), 'the answer 2 after Backspace');
        await tapEach(page, ['2', '5', 'Enter']);
        const refused = await waitForScreen(page, (screen) => titleShown(screen) && answerShown('')(screen), 'the prompt again, empty');
        assert.equal(refused.cursor.visible, true);
        assert.deepEqual(await controlsShown(page), [...Digits, 'Backspace', 'Enter'], 'still the digit pad after a refused answer');

        await startRoundByTouch(page, 3);
        assert.deepEqual(await controlsShown(page), [...['Up', 'Left', 'Right', 'Down'], ...RoundKeys], 'the round\'s controls');
        assert.equal(await page.evaluate(() => window.crawly.controls.mode()), 'round');
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('a round by touch: the direction pad draws and erases walls, Wall, Food, Spray and Exit change the cells', { needs: 'phone' }, async () => {
        const page = await openGameOnPhone();
        await startRoundByTouch(page, 1);
        const controls = { Boring: 'Boring (Tab)', Wall: 'Wall (Enter)', Food: 'Food (F)' };
        await drawWallsAndToggleFood(page, (name) => tap(page, controls[name] || name));
        await tapEach(page, ['Down', 'Up']);
        await waitForScreen(page, cursorOn(42, 12), 'the cursor down and up again');
        await tap(page, 'Spray (K)');
        await waitForScreen(page, (s) => s.text(25, 70, 72) === '14 ', 'one spray used');
        await tapEach(page, ['Slow (Space)', 'Slow (Space)']);
        await tap(page, 'Spray (K)');
        await waitForScreen(page, (s) => s.text(25, 70, 72) === '13 ', 'the round going on, slowed down');

        await tap(page, 'Exit (Escape)');
        await waitForScreen(page, titleShown, 'the title screen after Exit');
        await middleOf(page, control('1'));
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('a held arrow goes at once, again after half a second and then 10.9 times a second, until the finger lifts', { needs: 'phone' }, async () => {
        const page = await openGameOnPhone();
        await startRoundByTouch(page, 1);
        await tapEach(page, ['Boring (Tab)', 'Wall (Enter)']);
        await waitForScreen(page, wallDrawShown(true), 'WALL ON');
        const before = await keysGiven(page);
        const finger = await touchDown(page, 'Right');
        await waitForScreen(page, cursorOn(41, 12), 'the cursor one on while the finger is down');
        assert.equal(await keysGiven(page), before + 1, 'one key when the finger lands');
        assert.equal(await advanceClock(page, 499), before + 1, 'none more within half a second');
        assert.equal(await advanceClock(page, 1), before + 2, 'the first repeat at half a second');
        assert.equal(await advanceClock(page, 91), before + 2);
        assert.equal(await advanceClock(page, 1), before + 3, 'the next 92 ms later');
        assert.equal(await advanceClock(page, 3 * 92), before + 6, 'and every 92 ms after it');
        await finger.end();
        assert.equal(await advanceClock(page, 1000), before + 6, 'nothing once the finger is up');
        const screen = await waitForScreen(page, cursorOn(46, 12), 'the cursor six cells on');
        for (let column = 40; column <= 45; column++) assert.equal(screen.cell(column, 12).code, Wall, `a wall at ${column}`);
        assert.equal(screen.cell(47, 12).text, ' ', 'and no seventh');
        await page.close();
    });

    function overlaps(a, b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    async function layout(page) {
        return page.evaluate(() => {
            const box = (element) => element.getBoundingClientRect().toJSON();
            const buttons = [...document.querySelectorAll('#controls button')].filter((button) => button.getBoundingClientRect().width > 0);
            return {
                screen: box(document.getElementById('screen')),
                controls: buttons.map((button) => ({
                    label: button.getAttribute('aria-label'),
                    box: box(button),
                    touchAction: getComputedStyle(button).touchAction,
                    userSelect: getComputedStyle(button).userSelect,
                })),
                scrollWidth: document.documentElement.scrollWidth,
                clientWidth: document.documentElement.clientWidth,
            };
        });
    }

    function checkLayout(shown, what) {
        assert.ok(shown.scrollWidth <= shown.clientWidth, `${what}: the page is ${shown.scrollWidth} wide in ${shown.clientWidth}`);
        assert.ok(shown.screen.left >= 0 && shown.screen.right <= shown.clientWidth, `${what}: the screen is within the width`);
        assert.ok(Math.abs(shown.screen.width / shown.screen.height - 720 / 400) < 0.01, `${what}: the cells keep their aspect`);
        assert.ok(shown.controls.length > 0, what + ': controls show');
        for (const { label, box, touchAction, userSelect } of shown.controls) {
            assert.ok(!overlaps(box, shown.screen), `${what}: ${label} is clear of the screen`);
            assert.ok(box.left >= 0 && box.right <= shown.clientWidth, `${what}: ${label} is within the width`);
            assert.ok(box.width >= 38 && box.height >= 38, `${what}: ${label} is a finger's size`);
            assert.equal(touchAction, 'none', `${what}: a finger on ${label} neither scrolls nor zooms`);
            assert.equal(userSelect, 'none', `${what}: a long press on ${label} selects nothing`);
        }
    }

    test('on a phone in either orientation the screen takes the width it has, nothing covers it and nothing scrolls sideways', { needs: 'phone' }, async () => {
        fs.mkdirSync(ShotDir, { recursive: true });
        for (const orientation of ['portrait', 'landscape']) {
            const page = await openGameOnPhone(orientation);
            checkLayout(await layout(page), orientation + ' at the prompt');
            await startRoundByTouch(page, 12);
            const shown = await layout(page);
            checkLayout(shown, orientation + ' in a round');
            fs.writeFileSync(path.join(ShotDir, engine.id === 'chromium' ? `phone-${orientation}.png` : `phone-${orientation}-${engine.id}.png`), await page.screenshot());
            if (orientation === 'portrait') {
                assert.equal(shown.screen.width, 360, 'the whole width of the phone');
                const shot = await shootScreen(page);
                assert.equal(shot.scale, 1, 'one device pixel per screen pixel');
                assert.deepEqual(blurredPixels(shot, VgaColours), [], 'crisp pixels');
            }

            // A finger that slides over the controls and two quick taps scroll
            // and zoom nothing. The slide goes down from Up, or up from Down
            // where the controls are at the foot of the window.
            const up = await middleOf(page, control('Up'));
            const downward = up.y + 200 < (await page.evaluate(() => innerHeight));
            const start = downward ? up : await middleOf(page, control('Down'));
            const finger = await page.touchStart(start.x, start.y);
            await finger.move(start.x + 20, start.y + (downward ? 200 : -200));
            await finger.end();
            await tap(page, 'Slow (Space)');
            await tap(page, 'Slow (Space)');
            const view = await page.evaluate(() => ({ x: window.scrollX, y: window.scrollY, zoom: window.visualViewport.scale }));
            assert.deepEqual(view, { x: 0, y: 0, zoom: 1 }, orientation + ': the page stays where it was');
            assert.equal(await page.evaluate(() => window.getSelection().toString()), '', 'nothing selected');
            assert.deepEqual(await page.problems(), []);
            await page.close();
        }
    });
}, { phone: true });
