'use strict';
// What the game's page shows, as the browser tests read it: the title screen
// with the prompt waiting, the prompt's answer, the bugs on the playfield and
// the cursor's blinking block.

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

module.exports = {
    TitleScreen, AnswerColumn, PromptRow, Wall, Blink,
    promptWaiting, titleShown, answerShown, bugsOnField, roundShown, cursorOn,
};
