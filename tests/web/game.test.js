'use strict';
// The game's page in each browser engine, driven by keyboard events: the
// title screen cell for cell and in a screenshot, the prompt, a round with
// every key of the game, the ways out with the end page, and the switch that
// shows the on-screen controls without a touch screen.

const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const {
    forEachEngine, openPage, afterReload, readScreen, waitFor, waitForScreen, waitForEnd, pressKeys, clickOn,
} = require('./support/browser.js');
const { VgaColours, MonoColours, differences, shootScreen, blurredPixels, canvasPixels } = require('./support/screen_checks.js');
const { WholeScaleWindow } = require('./support/screen_fit.js');
const { control } = require('./support/touch.js');
const {
    TitleScreen, AnswerColumn, PromptRow, RoundKeyboardKeys, promptWaiting, titleShown, answerShown, bugsOnField, roundShown,
    drawWallsAndToggleFood,
} = require('./support/game_checks.js');
// Where the tests leave their screenshots; the README's comes from here.
const ShotDir = path.join(path.dirname(process.env.CRAWLY_TITLE_SCREEN), 'screenshots');

// [window, the screen's width in it, whether by whole pixels]: the whole
// scale just below the width the window allows where that is within a few
// per cent, otherwise that width, the page's (null: the window's less a
// scroll bar, where the browser shows one).
const WindowFits = [
    [WholeScaleWindow, 1440, true],
    [{ width: 2200, height: 1300 }, 2160, true],
    [{ width: 1280, height: 1024 }, null, false],
    [{ width: 2300, height: 1400 }, null, false],
];

// The lit pixels of a cell's edge as a string of '#' and '.': its left or
// right column, top or bottom row, read from the canvas.
function cellEdge(pixels, [column, row], side, lit, cell) {
    const left = (column - 1) * cell.width;
    const top = (row - 1) * cell.height;
    const vertical = side === 'left' || side === 'right';
    const length = vertical ? cell.height : cell.width;
    let edge = '';
    for (let step = 0; step < length; step++) {
        const x = vertical ? left + (side === 'left' ? 0 : cell.width - 1) : left + step;
        const y = vertical ? top + step : top + (side === 'top' ? 0 : cell.height - 1);
        edge += pixels.at(x, y) === lit ? '#' : '.';
    }
    return edge;
}

forEachEngine(({ engine, shared, test }) => {
    async function openGame(options) {
        const page = await openPage(shared.session, 'index.html', options);
        await waitForScreen(page, titleShown, 'the title screen');
        return page;
    }

    async function startRound(page, bugs) {
        await pressKeys(page, [...String(bugs), 'Enter']);
        return waitForScreen(page, roundShown(bugs), 'a round with ' + bugs + ' bugs');
    }

    test('the title screen shows cell for cell, in the VGA colours, crisply scaled, its lines unbroken', async () => {
        const page = await openGame({ viewport: WholeScaleWindow });
        const screen = await readScreen(page);
        assert.equal(differences(screen, TitleScreen), '');
        assert.deepEqual([screen.cursor.column, screen.cursor.row, screen.cursor.visible], [AnswerColumn, PromptRow, true]);

        const shot = await shootScreen(page);
        fs.mkdirSync(ShotDir, { recursive: true });
        fs.writeFileSync(path.join(ShotDir, engine.id === 'chromium' ? 'title-screen.png' : `title-screen-${engine.id}.png`), shot.bytes);
        assert.equal(shot.scale, 2, 'the screen fills the window by whole pixels');
        assert.deepEqual(blurredPixels(shot, VgaColours), []);
        assert.equal(shot.cellPixel(1, 1, 4, 8), VgaColours[2], 'green around the playfield');
        assert.equal(shot.cellPixel(10, 10, 4, 8), VgaColours[1], 'the blue playfield');
        assert.equal(shot.cellPixel(30, 8, 4, 8), VgaColours[5], 'the magenta instructions');

        // The double lines of the outer frame run through every cell boundary.
        const yellow = VgaColours[14];
        const frameLines = [];
        for (let y = 0; y < 16; y++) if (shot.cellPixel(10, 2, 4, y) === yellow) frameLines.push(y);
        assert.equal(frameLines.length, 2, 'two lines in the double frame');
        for (const y of frameLines)
            for (let x = 2 * 9; x < 78 * 9; x++) assert.equal(shot.at(x, 16 + y), yellow, `top frame pixel ${x},${y}`);
        const sideLines = [];
        for (let x = 0; x < 9; x++) if (shot.cellPixel(2, 10, x, 8) === yellow) sideLines.push(x);
        assert.equal(sideLines.length, 4, 'two lines of two pixels in the double side');
        for (const x of sideLines)
            for (let y = 2 * 16; y < 23 * 16; y++) assert.equal(shot.at(9 + x, y), yellow, `left frame pixel ${x},${y}`);
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('the prompt takes typing and Backspace, refuses 25 and ends the program on 0, and the end page starts it again', async () => {
        const page = await openGame();
        await page.press('2');
        await waitForScreen(page, answerShown('2'), 'the answer 2');
        await page.press('5');
        await waitForScreen(page, answerShown('25'), 'the answer 25');
        await page.press('Backspace');
        await waitForScreen(page, answerShown('2'), 'the answer 2 after Backspace');
        // Backspace left the cursor on the 2, which the next key overwrites.
        await pressKeys(page, ['2', '5']);
        await waitForScreen(page, answerShown('25'), 'the answer 25 again');
        await page.press('Enter');
        const refused = await waitForScreen(page, (screen) => titleShown(screen) && screen.frames > 0, 'the prompt again, empty');
        assert.equal(refused.text(PromptRow, AnswerColumn, AnswerColumn + 1), '  ', 'the refused answer is wiped');

        await pressKeys(page, ['0', 'Enter']);
        const end = await waitForEnd(page);
        assert.equal(end.status.code, 0);
        assert.equal(end.words, 'The program has ended (exit status 0).');
        assert.ok(end.shown);
        const cleared = await readScreen(page);
        for (let row = 1; row <= 25; row++) assert.equal(cleared.text(row).trim(), '', `row ${row} is cleared`);

        await afterReload(page, () => clickOn(page, '#restart'));
        await waitForScreen(page, titleShown, 'the title screen after starting again');
        assert.equal(await page.evaluate(() => window.crawly.exitStatus()), null);
        await page.close();
    });

    test('a round: walls drawn and erased, Enter, F, K with the spray flash, Tab, Space, then Escape back to the title', async () => {
        const page = await openGame();
        await startRound(page, 1);
        await drawWallsAndToggleFood(page, (name) => page.press(RoundKeyboardKeys[name]));

        // Every background the spray's area shows, frame by frame, from before the
        // key to after its flash.
        await page.evaluate(() => {
            window.sprayBackgrounds = [];
            const watch = () => {
                const cells = window.crawly.screen().cells;
                const background = (cells[((12 - 1) * 80 + 44 - 1) * 2 + 1] >> 4) & 7;
                if (window.sprayBackgrounds[window.sprayBackgrounds.length - 1] !== background) window.sprayBackgrounds.push(background);
                requestAnimationFrame(watch);
            };
            requestAnimationFrame(watch);
        });
        await page.press('k');
        await waitForScreen(page, (s) => s.text(25, 70, 72) === '14 ', 'one spray used');
        await waitFor(page, 'the spray\'s flash', () => window.sprayBackgrounds.slice(-3).join() === '3,7,0');

        await pressKeys(page, ['Space', 'Space']);
        await waitForScreen(page, (s) => bugsOnField(s) >= 1, 'the round going on slowed down');
        await page.press('Escape');
        await waitForScreen(page, titleShown, 'the title screen after Escape');
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('Ctrl-C ends the program with 255, at the prompt and in a round', async () => {
        for (const inRound of [false, true]) {
            const page = await openGame();
            if (inRound) await startRound(page, 24);
            await page.keyDown('Control');
            await page.press('c');
            await page.keyUp('Control');
            const end = await waitForEnd(page);
            assert.equal(end.status.code, 255);
            assert.equal(end.words, 'The program was stopped with Ctrl-Break (exit status 255).');
            await page.close();
        }
    });

    test('the screen takes the window\'s width or height as it changes, by whole pixels where they come close, and a note says when it has lost the keys', async () => {
        const page = await openGame({ viewport: WindowFits[0][0] });
        for (const [viewport, width, whole] of WindowFits) {
            await page.setViewport(viewport);
            await waitFor(page, `the screen ${width || 'the page\'s width'} wide`, (wanted) =>
                document.getElementById('screen').getBoundingClientRect().width === (wanted || document.documentElement.clientWidth), width);
            assert.equal(await page.evaluate(() => window.crawly.fit().whole), whole, `${viewport.width} x ${viewport.height}`);
        }

        const noteShown = () => page.evaluate(() => !document.getElementById('focus-note').hidden);
        assert.equal(await noteShown(), false);
        await page.evaluate(() => document.getElementById('screen').blur());
        assert.equal(await noteShown(), true, 'without the keys');
        await clickOn(page, '#screen');
        assert.equal(await noteShown(), false, 'a click gives the keys back');
        await page.press('7');
        await waitForScreen(page, answerShown('7'), 'the answer typed after the click');
        await page.close();
    });

    test('?mono plays the game as on a monochrome display: white frames, the MDA font and its colours', async () => {
        const page = await openPage(shared.session, 'index.html?mono', { viewport: WholeScaleWindow });
        const screen = await waitForScreen(page, (s) => promptWaiting(s) && s.text(1, 35, 50) === 'CRAWLYWOBBLERS 3', 'the title screen');
        assert.equal(screen.cell(2, 2).attribute, 0x2f, 'the playfield frame is white on green');
        assert.equal(screen.cell(18, 5).attribute, 0x5f, 'the instructions frame is white on magenta');
        assert.equal(screen.cell(20, 6).attribute, 0x5b, 'everything else keeps its colour numbers');
        const shot = await shootScreen(page, { cellWidth: 9, cellHeight: 14 });
        assert.equal(shot.png.height / shot.scale, 350);
        assert.deepEqual(blurredPixels(shot, Object.values(MonoColours)), []);
        await page.close();
    });

    test('on the monochrome display the frame\'s double lines join pixel for pixel across every cell, as the canvas holds them', async () => {
        const page = await openPage(shared.session, 'index.html?mono', { viewport: WholeScaleWindow });
        await waitForScreen(page, (s) => promptWaiting(s) && s.text(1, 35, 50) === 'CRAWLYWOBBLERS 3', 'the title screen');
        const pixels = await canvasPixels(page);
        const cell = { width: 9, height: 14 };
        assert.deepEqual([pixels.width, pixels.height], [80 * cell.width, 25 * cell.height]);
        // The outer frame, white on the monochrome display: intense.
        const lit = MonoColours.intense;
        const [first, last, top, bottom] = [2, 79, 2, 24];
        const joins = [];
        for (let column = first; column < last; column++)
            for (const row of [top, bottom]) joins.push([[column, row], 'right', [column + 1, row], 'left']);
        for (let row = top; row < bottom; row++)
            for (const column of [first, last]) joins.push([[column, row], 'bottom', [column, row + 1], 'top']);
        for (const [one, side, other, otherSide] of joins) {
            const edge = cellEdge(pixels, one, side, lit, cell);
            assert.equal((edge.match(/#+/g) || []).length, 2, `the double line crosses ${one}'s ${side} edge as two lines: ${edge}`);
            assert.equal(cellEdge(pixels, other, otherSide, lit, cell), edge, `${one} and ${other} meet line for line`);
        }
        await page.close();
    });

    test('without a touch screen the controls show by the switch, and a click gives its key with the screen keeping the keys', async () => {
        const page = await openGame();
        const controlsHidden = () => page.evaluate(() => document.getElementById('controls').hidden);
        assert.equal(await controlsHidden(), true, 'no controls without a touch screen');
        await clickOn(page, '#touch-controls');
        await clickOn(page, control('7'));
        await waitForScreen(page, answerShown('7'), 'the answer 7 from a click');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the screen keeps the keys');
        await page.press('Backspace');
        await waitForScreen(page, answerShown(''), 'the keyboard\'s Backspace after it');
        await clickOn(page, '#touch-controls');
        assert.equal(await controlsHidden(), true, 'the switch hides them again');
        const screen = await readScreen(page);
        assert.equal(screen.cursor.visible, true);
        await page.close();
    });
});
