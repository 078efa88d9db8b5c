'use strict';
// The page's switches keep the game: the monochrome display switched to in
// the middle of a round, which goes on as it was; the switches remembered
// across a reload and from page to page, the on-screen controls apart for
// touch screens; without storage they work and are forgotten; and Sound off
// silences the bell. Each test has a browser profile of its own, so that
// what one remembers no other sees.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { useBrowser, openPage, openProbe, readScreen, waitForScreen } = require('./support/browser.js');
const { MonoColours, shootScreen, blurredPixels } = require('./support/screen_checks.js');
const { Wall, promptWaiting, titleShown, roundShown, cursorOn, wallDrawShown, bugsOnField, drawWallsAndToggleFood } = require('./support/game_checks.js');
const { WholeScaleWindow } = require('./support/screen_fit.js');
const { phoneViewport } = require('./support/touch.js');

const Switches = ['monochrome', 'pc-shape', 'sound', 'touch-controls'];
const Mda = { cellWidth: 9, cellHeight: 14 };

const shared = useBrowser();

// A session whose pages share a profile of their own.
async function freshProfile() {
    const context = await shared.session.browser.createBrowserContext();
    return { session: { ...shared.session, browser: context }, close: () => context.close() };
}

const switchesShown = (page) =>
    page.evaluate((ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).checked])), Switches);

// A reload, until the program has drawn its first screen again.
async function reload(page) {
    await page.reload();
    await page.waitForFunction(() => window.crawly && window.crawly.screen().valid, { timeout: 20000 });
}

async function toggle(page, id) {
    await page.click('#' + id);
    await page.evaluate(() => window.scrollTo(0, 0));
}

// The cells of the playfield's frame and of the status lines, which a round
// keeps while the bugs move.
function steadyCells(screen) {
    const cells = [];
    for (let column = 1; column <= 80; column++) for (const row of [1, 2, 24]) cells.push(screen.cell(column, row));
    for (let row = 3; row <= 23; row++) for (const column of [2, 79]) cells.push(screen.cell(column, row));
    return cells;
}

const fieldCells = (screen) => {
    const cells = [];
    for (let row = 3; row <= 23; row++) for (let column = 3; column <= 78; column++) cells.push(screen.cell(column, row).code);
    return cells.join();
};

test('switching to the monochrome display mid-round keeps the round: the same program, its cells, the bugs moving on', async () => {
    const profile = await freshProfile();
    const page = await openPage(profile.session, 'index.html', { viewport: WholeScaleWindow });
    await waitForScreen(page, titleShown, 'the title screen');
    await page.evaluate(() => {
        window.sameVisit = true;
    });
    await page.keyboard.type('12');
    await page.keyboard.press('Enter');
    await waitForScreen(page, roundShown(12), 'a round with 12 bugs');
    const keys = { Boring: 'Tab', Wall: 'Enter', Right: 'ArrowRight', Left: 'ArrowLeft', Food: 'f' };
    await drawWallsAndToggleFood(page, (name) => page.keyboard.press(keys[name]));
    const before = await readScreen(page);
    const askedBefore = await page.evaluate(() => window.crawly.askedDelayMs());

    await toggle(page, 'monochrome');
    await page.waitForFunction(() => window.crawly.display.monochrome && document.getElementById('screen').height === 350,
        { timeout: 20000 });
    const after = await waitForScreen(page, (s) => s.frames > before.frames + 10 && fieldCells(s) !== fieldCells(before),
        'the bugs moving on');
    assert.deepEqual(steadyCells(after), steadyCells(before), 'the frame and the status lines as they were');
    assert.ok(wallDrawShown(false)(after) && after.text(1, 74, 80) === 'NO FOOD', 'the round\'s switches as they were');
    for (const column of [40, 41]) assert.equal(after.cell(column, 12).code, Wall, `the wall at ${column} still there`);
    assert.ok(bugsOnField(after) > 0, 'bugs on the field');
    assert.equal(await page.evaluate(() => window.sameVisit), true, 'the page was not loaded again');
    assert.equal(await page.evaluate(() => window.crawly.running()), true, 'the program running');
    assert.equal(await page.evaluate(() => window.crawly.programMonochrome()), false, 'the program keeps the display it started on');
    assert.ok((await page.evaluate(() => window.crawly.askedDelayMs())) > askedBefore, 'the round\'s pauses going on');
    const shot = await shootScreen(page, Mda);
    assert.equal(shot.png.height / shot.scale, 350);
    assert.deepEqual(blurredPixels(shot, Object.values(MonoColours)), [], 'the round in the monochrome display\'s colours');

    // The keys play the same round, and Escape ends it as ever.
    await page.keyboard.press('ArrowRight');
    await waitForScreen(page, cursorOn(43, 12), 'the cursor moved on');
    await page.keyboard.press('Escape');
    await waitForScreen(page, titleShown, 'the title screen after the round');
    assert.deepEqual(page.problems, []);
    await profile.close();
});

test('the switches are remembered across a reload and on the other page, the on-screen controls apart for touch screens', async () => {
    const profile = await freshProfile();
    const page = await openPage(profile.session, 'index.html');
    await waitForScreen(page, titleShown, 'the title screen');
    assert.deepEqual(await switchesShown(page), { monochrome: false, 'pc-shape': false, sound: true, 'touch-controls': false });
    for (const id of Switches) await toggle(page, id);
    const turned = { monochrome: true, 'pc-shape': true, sound: false, 'touch-controls': true };
    assert.deepEqual(await switchesShown(page), turned);

    // The program starts on the monochrome display: its frames are white.
    await reload(page);
    await waitForScreen(page, promptWaiting, 'the prompt after the reload');
    assert.deepEqual(await switchesShown(page), turned, 'after a reload');
    const shown = await page.evaluate(() => ({
        monochrome: window.crawly.display.monochrome,
        told: window.crawly.programMonochrome(),
        shape: window.crawly.fit().shape,
        controls: !document.getElementById('controls').hidden,
    }));
    assert.deepEqual(shown, { monochrome: true, told: true, shape: 'pc', controls: true }, 'and in force');
    await page.close();

    const cards = await openPage(profile.session, 'record-card.html');
    assert.deepEqual(await switchesShown(cards), turned, 'on the record cards\' page');
    await cards.close();

    // A touch screen shows the controls until its own switch says otherwise.
    const phone = await openPage(profile.session, 'index.html', { viewport: phoneViewport() });
    assert.deepEqual(await switchesShown(phone), turned, 'on a touch screen');
    await toggle(phone, 'touch-controls');
    await reload(phone);
    assert.equal(await phone.$eval('#touch-controls', (box) => box.checked), false, 'the touch screen\'s own choice');
    await phone.close();
    const desktop = await openPage(profile.session, 'index.html');
    assert.equal(await desktop.$eval('#touch-controls', (box) => box.checked), true, 'the other pointer\'s choice kept');
    await desktop.close();
    await profile.close();
});

test('where the browser keeps no storage the switches work for the visit and are forgotten', async () => {
    const profile = await freshProfile();
    const refuseStorage = (page) =>
        page.evaluateOnNewDocument(() => {
            Object.defineProperty(window, 'localStorage', {
                get() {
                    throw new DOMException('The storage is turned off.', 'SecurityError');
                },
            });
        });
    const page = await openPage(profile.session, 'index.html', { beforeLoad: refuseStorage });
    await waitForScreen(page, titleShown, 'the title screen');
    await toggle(page, 'monochrome');
    await page.waitForFunction(() => window.crawly.display.monochrome, { timeout: 20000 });
    await toggle(page, 'sound');
    assert.deepEqual(await switchesShown(page), { monochrome: true, 'pc-shape': false, sound: false, 'touch-controls': false });
    await reload(page);
    await waitForScreen(page, titleShown, 'the title screen after the reload');
    assert.deepEqual(await switchesShown(page), { monochrome: false, 'pc-shape': false, sound: true, 'touch-controls': false });
    assert.deepEqual(page.problems, []);
    await profile.close();
});

test('with Sound off the bell is silent; with it on the bell sounds', async () => {
    const profile = await freshProfile();
    const page = await openProbe(profile.session);
    let keys = 0;
    const ringAndMark = async () => {
        await page.keyboard.press('b');
        await page.keyboard.press('z');
        keys += 2;
        await waitForScreen(page, (s) => s.text(24, 1, 39).trimEnd() === 'KEY 122' && s.text(24, 47, 53).trim() === String(keys),
            'the bell rung and the marker read');
        return page.evaluate(() => window.crawly.bell());
    };
    assert.deepEqual(await ringAndMark(), { rings: 1, tones: 1 }, 'Sound on');
    await toggle(page, 'sound');
    await page.focus('#screen');
    assert.deepEqual(await ringAndMark(), { rings: 2, tones: 1 }, 'Sound off');
    await toggle(page, 'sound');
    await page.focus('#screen');
    assert.deepEqual(await ringAndMark(), { rings: 3, tones: 2 }, 'Sound on again');
    await profile.close();
});
