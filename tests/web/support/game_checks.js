'use strict';
// What the game's page shows, as the browser tests read it: the title screen
// with the prompt waiting, the prompt's answer, the bugs on the playfield and
// the cursor's blinking block.

const assert = require('node:assert/strict');
const { waitFor, waitForScreen } = require('./browser.js');
const { loadTitleScreen, differences } = require('./screen_checks.js');

const TitleScreen = loadTitleScreen();
const AnswerColumn = TitleScreen.answerColumn;
const PromptRow = TitleScreen.promptRow;
const Wall = 0xdb;
const Blink = 0x80;

const promptWaiting = (screen) =>
    screen.cursor.visible && screen.cursor.column === AnswerColumn && screen.cursor.row === PromptRow;
const titleShown = (screen) => promptWaiting(screen) && differences(screen, TitleScreen) === '';

function answerShown(text) {
    return (screen) => screen.text(PromptRow, AnswerColumn, AnswerColumn + 1) === text.padEnd(2);
}

function bugsOnField(screen) {
    let bugs = 0;
    for (let row = 3; row <= 23; row++)
        for (let column = 3; column <= 78; column++) if ('x\u25c4\u03a9+o'.includes(screen.cell(column, row).text)) bugs++;
    return bugs;
}

// A round with this many bugs has started: the cursor hidden, Wall Draw off.
function roundShown(bugs) {
    return (screen) => !screen.cursor.visible && screen.text(1, 60, 67) === 'WALL OFF' && bugsOnField(screen) === bugs;
}

// The round's cursor is the one blinking block on the playfield.
const cursorOn = (column, row) => (screen) =>
    screen.cell(column, row).code === Wall && (screen.cell(column, row).attribute & Blink) !== 0;

// The room the program's queue of typed keys has while it holds none.
const KeyQueueRoom = 15;
// Steps a bug may hold back before one goes through.
const StepTries = 20;

// The round's bugs go where chance takes them, and a bug on the cell the
// cursor steps to holds the cursor where it stands. So a step, given by
// press(), is given again until the cursor stands on (column, row): once the
// program has read every key and drawn a frame since, the screen shows what
// the step did. Gives that screen.
async function stepCursorTo(page, press, column, row) {
    const what = `the cursor on ${column}, ${row}`;
    for (let tries = 0; tries < StepTries; tries++) {
        await press();
        const framesThen = await waitFor(page, 'every key read',
            (room) => window.crawly.call('WebHostKeyRoom') === room && { frames: window.crawly.stats.frames }, KeyQueueRoom);
        const screen = await waitForScreen(page, (s) => s.frames > framesThen.frames, what + ' or not');
        if (cursorOn(column, row)(screen)) return screen;
    }
    throw new Error(`the page never showed ${what} (${page.engine.name})`);
}

const wallDrawShown = (on) => (screen) => screen.text(1, 60, 67) === (on ? 'WALL ON ' : 'WALL OFF');

// The round's keys from its start, however the test gives them: press(name)
// gives 'Boring', 'Wall', 'Right', 'Left' or 'Food'. Boring first: with it
// disabled no borer can eat the walls under test. Then Wall Draw on, three
// walls drawn, Wall Draw off, one step back erasing, and the food attractor
// on and off.
async function drawWallsAndToggleFood(page, press) {
    await press('Boring');
    await press('Wall');
    await waitForScreen(page, wallDrawShown(true), 'WALL ON');
    let screen = null;
    for (const column of [41, 42, 43]) screen = await stepCursorTo(page, () => press('Right'), column, 12);
    for (const column of [40, 41, 42]) {
        assert.equal(screen.cell(column, 12).code, Wall, `a wall at ${column}`);
        assert.equal(screen.cell(column, 12).attribute & Blink, 0, `the wall at ${column} does not blink`);
    }
    await press('Wall');
    await waitForScreen(page, wallDrawShown(false), 'WALL OFF');
    screen = await stepCursorTo(page, () => press('Left'), 42, 12);
    assert.equal(screen.cell(43, 12).text, ' ', 'moving with Wall Draw off erases');
    assert.equal(screen.cell(41, 12).code, Wall);

    await press('Food');
    await waitForScreen(page, (s) => s.text(1, 74, 80) === 'FOOD   ', 'FOOD');
    await press('Food');
    await waitForScreen(page, (s) => s.text(1, 74, 80) === 'NO FOOD', 'NO FOOD');
}

// The keyboard's keys for the round's keys of drawWallsAndToggleFood.
const RoundKeyboardKeys = { Boring: 'Tab', Wall: 'Enter', Right: 'ArrowRight', Left: 'ArrowLeft', Food: 'f' };

// From the title screen with the prompt waiting, on the keyboard: a round
// with this many bugs begun, its cursor hidden and Wall Draw off. Gives that
// screen.
async function startRoundByKeyboard(page, bugs) {
    await page.type(String(bugs));
    await page.press('Enter');
    return waitForScreen(page, (screen) => !screen.cursor.visible && wallDrawShown(false)(screen), 'the round');
}

// From the title screen with the prompt waiting, on the keyboard: a round
// with this many bugs, its walls and food, and Escape back to the title.
async function playRoundByKeyboard(page, bugs) {
    for (const digit of String(bugs)) await page.press(digit);
    await page.press('Enter');
    await waitForScreen(page, roundShown(bugs), 'a round with ' + bugs + ' bugs');
    await drawWallsAndToggleFood(page, (name) => page.press(RoundKeyboardKeys[name]));
    await page.press('Escape');
    await waitForScreen(page, titleShown, 'the title screen after the round');
}

module.exports = {
    TitleScreen, AnswerColumn, PromptRow, Wall, Blink, RoundKeyboardKeys,
    promptWaiting, titleShown, answerShown, bugsOnField, roundShown, cursorOn, stepCursorTo, wallDrawShown, drawWallsAndToggleFood,
    startRoundByKeyboard, playRoundByKeyboard,
};
