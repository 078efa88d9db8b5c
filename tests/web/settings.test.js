'use strict';
// The page's switches keep the game: the monochrome display switched to in
// the middle of a round, which goes on as it was; the switches remembered
// across a reload and from page to page, the on-screen controls apart for
// touch screens; without storage they work and are forgotten; and Sound off
// silences the bell. Each test starts from a first visit, with nothing
// remembered.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, openProbe, afterReload, clickOn, readScreen, waitFor, waitForScreen } = require('./support/browser.js');
const { MonoColours, shootScreen, blurredPixels } = require('./support/screen_checks.js');
const {
    Wall, promptWaiting, titleShown, roundShown, cursorOn, stepCursorTo, wallDrawShown, bugsOnField, drawWallsAndToggleFood,
} = require('./support/game_checks.js');
const { WholeScaleWindow, forgetSettings } = require('./support/screen_fit.js');
const { phoneViewport } = require('./support/touch.js');

const Switches = ['monochrome', 'pc-shape', 'sound', 'touch-controls'];
const FirstVisit = { monochrome: false, 'pc-shape': false, sound: true, 'touch-controls': false };
const Mda = { cellWidth: 9, cellHeight: 14 };

const switchesShown = (tab) =>
    tab.evaluate((ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).checked])), Switches);

async function toggle(tab, id) {
    await clickOn(tab, '#' + id);
    await tab.evaluate(() => window.scrollTo(0, 0));
}

const reload = (tab) => afterReload(tab, () => tab.evaluate(() => setTimeout(() => location.reload(), 0)));

// The cells of the playfield's frame and of the status lines, which a round
// keeps while the bugs move.
function steadyCells(screen) {
    const cells = [];
    for (let column = 1; column <= 80; column++) for (const row of [1, 2, 24]) cells.push(screen.cell(column, row));
    for (let row = 3; row <= 23; row++) for (const column of [2, 79]) cells.push(screen.cell(column, row));
    return cells;
}

function fieldCells(screen) {
    const cells = [];
    for (let row = 3; row <= 23; row++) for (let column = 3; column <= 78; column++) cells.push(screen.cell(column, row).code);
    return cells.join();
}

forEachEngine(({ shared, test }) => {
    async function openGame(options) {
        const tab = await openPage(shared.session, 'index.html', options);
        await forgetSettings(tab);
        await waitForScreen(tab, titleShown, 'the title screen');
        return tab;
    }

    test('switching to the monochrome display mid-round keeps the round: the same program, its cells, the bugs moving on', async () => {
        const tab = await openGame({ viewport: WholeScaleWindow });
        await tab.evaluate(() => {
            window.sameVisit = true;
        });
        await tab.type('2');
        await tab.press('Enter');
        await waitForScreen(tab, roundShown(2), 'a round with 2 bugs');
        const keys = { Boring: 'Tab', Wall: 'Enter', Right: 'ArrowRight', Left: 'ArrowLeft', Food: 'f' };
        await drawWallsAndToggleFood(tab, (name) => tab.press(keys[name]));
        const before = await readScreen(tab);
        const askedBefore = await tab.evaluate(() => window.crawly.call('WebGameAskedPauseMs'));

        await toggle(tab, 'monochrome');
        await waitFor(tab, 'the monochrome display', () => window.crawly.display.monochrome && document.getElementById('screen').height === 350);
        const after = await waitForScreen(tab, (s) => s.frames > before.frames + 10 && fieldCells(s) !== fieldCells(before),
            'the bugs moving on');
        assert.deepEqual(steadyCells(after), steadyCells(before), 'the frame and the status lines as they were');
        assert.ok(wallDrawShown(false)(after) && after.text(1, 74, 80) === 'NO FOOD', 'the round\'s switches as they were');
        for (const column of [40, 41]) assert.equal(after.cell(column, 12).code, Wall, `the wall at ${column} still there`);
        assert.ok(bugsOnField(after) > 0, 'bugs on the field');
        assert.equal(await tab.evaluate(() => window.sameVisit), true, 'the page was not loaded again');
        assert.equal(await tab.evaluate(() => window.crawly.running()), true, 'the program running');
        assert.equal(await tab.evaluate(() => window.crawly.programMonochrome()), false, 'the program keeps the display it started on');
        assert.ok((await tab.evaluate(() => window.crawly.call('WebGameAskedPauseMs'))) > askedBefore, 'the round\'s pauses going on');
        const shot = await shootScreen(tab, Mda);
        assert.equal(shot.png.height / shot.scale, 350);
        assert.deepEqual(blurredPixels(shot, Object.values(MonoColours)), [], 'the round in the monochrome display\'s colours');

        // The keys play the same round, and Escape ends it as ever.
        await stepCursorTo(tab, () => tab.press('ArrowRight'), 43, 12);
        await tab.press('Escape');
        await waitForScreen(tab, titleShown, 'the title screen after the round');
        assert.deepEqual(await tab.problems(), []);
        await tab.close();
    });

    test('the switches are remembered across a reload and on the other page', async () => {
        const tab = await openGame();
        assert.deepEqual(await switchesShown(tab), FirstVisit);
        for (const id of Switches) await toggle(tab, id);
        const turned = { monochrome: true, 'pc-shape': true, sound: false, 'touch-controls': true };
        assert.deepEqual(await switchesShown(tab), turned);

        // The program starts on the monochrome display: its frames are white.
        await reload(tab);
        await waitForScreen(tab, promptWaiting, 'the prompt after the reload');
        assert.deepEqual(await switchesShown(tab), turned, 'after a reload');
        const shown = await tab.evaluate(() => ({
            monochrome: window.crawly.display.monochrome,
            told: window.crawly.programMonochrome(),
            shape: window.crawly.fit().shape,
            controls: !document.getElementById('controls').hidden,
        }));
        assert.deepEqual(shown, { monochrome: true, told: true, shape: 'pc', controls: true }, 'and in force');
        await tab.close();

        const cards = await openPage(shared.session, 'record-card.html');
        assert.deepEqual(await switchesShown(cards), turned, 'on the record cards\' page');
        await forgetSettings(cards);
        await cards.close();
    });

    test('a touch screen remembers its own choice of the on-screen controls', { needs: 'pointerPerPage' }, async () => {
        const desktop = await openGame();
        await toggle(desktop, 'touch-controls');
        await desktop.close();
        const phone = await openPage(shared.session, 'index.html', { viewport: phoneViewport() });
        assert.equal(await phone.evaluate(() => document.getElementById('touch-controls').checked), true, 'shown on a touch screen');
        await toggle(phone, 'touch-controls');
        await reload(phone);
        assert.equal(await phone.evaluate(() => document.getElementById('touch-controls').checked), false, 'the touch screen\'s own choice');
        await phone.close();
        const again = await openPage(shared.session, 'index.html');
        assert.equal(await again.evaluate(() => document.getElementById('touch-controls').checked), true, 'the other pointer\'s choice kept');
        await forgetSettings(again);
        await again.close();
    });

    test('where the browser keeps no storage the switches work for the visit and are forgotten', async () => {
        // The page's own storage refused, as a private window or a page from
        // disk may refuse it.
        const refuseStorage = (bytes) => ({
            status: 200,
            bytes: Buffer.from(bytes.toString('utf8').replace(/<head>/i, (head) => head + `<script>
Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('The storage is turned off.', 'SecurityError'); } });
</script>`)),
        });
        const tab = await openPage(shared.session, 'index.html', { answers: { '/index.html': refuseStorage } });
        await waitForScreen(tab, titleShown, 'the title screen');
        assert.deepEqual(await switchesShown(tab), FirstVisit);
        await toggle(tab, 'monochrome');
        await waitFor(tab, 'the monochrome display', () => window.crawly.display.monochrome);
        await toggle(tab, 'sound');
        assert.deepEqual(await switchesShown(tab), { ...FirstVisit, monochrome: true, sound: false });
        await reload(tab);
        await waitForScreen(tab, titleShown, 'the title screen after the reload');
        assert.deepEqual(await switchesShown(tab), FirstVisit, 'nothing remembered');
        assert.deepEqual(await tab.problems(), []);
        await tab.close();
    });

    test('with Sound off the bell is silent; with it on the bell sounds', async () => {
        const tab = await openProbe(shared.session);
        await forgetSettings(tab);
        let keys = 0;
        const ringAndMark = async () => {
            await tab.evaluate(() => document.getElementById('screen').focus());
            await tab.press('b');
            await tab.press('z');
            keys += 2;
            await waitForScreen(tab, (s) => s.text(24, 1, 39).trimEnd() === 'KEY 122' && s.text(24, 47, 53).trim() === String(keys),
                'the bell rung and the marker read');
            return tab.evaluate(() => window.crawly.bell);
        };
        // One tone in all, so that none falls within another's sound.
        await toggle(tab, 'sound');
        assert.deepEqual(await ringAndMark(), { rung: 1, tones: 0 }, 'Sound off');
        await toggle(tab, 'sound');
        assert.deepEqual(await ringAndMark(), { rung: 2, tones: 1 }, 'Sound on');
        await toggle(tab, 'sound');
        assert.deepEqual(await ringAndMark(), { rung: 3, tones: 1 }, 'Sound off again');
        await forgetSettings(tab);
        await tab.close();
    });
});
