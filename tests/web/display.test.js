'use strict';
// What the console probe's page looks like in screenshots: the glyphs of the
// VGA font with the ninth column of the line characters, every colour pair,
// blinking text and the underline cursor in both phases, and the same probe
// as a monochrome display shows it, from the start or switched to while it
// runs.

const assert = require('node:assert/strict');
const { forEachEngine, openProbe, clickOn, waitFor, waitForScreen } = require('./support/browser.js');
const { VgaColours, MonoColours, shootScreen, blurredPixels } = require('./support/screen_checks.js');
const { WholeScaleWindow, forgetSettings } = require('./support/screen_fit.js');

const GlyphLeft = 2;
const GlyphTop = 2;
const ColourLeft = 2;
const ColourTop = 12;
const BlinkCell = [40, 5];       // "BLINK", blinking light red on black
const CursorCell = [40, 22];
// Both adapters blink the cursor every 8 of their frames, text every 16.
const Vga = { cellWidth: 9, cellHeight: 16, refreshHz: 70.086 };
const Mda = { cellWidth: 9, cellHeight: 14, refreshHz: 50 };

const glyphCell = (code) => [GlyphLeft + (code % 32), GlyphTop + Math.floor(code / 32)];

// The lit pixels of a cell, row by row, as '#' and '.'.
function cellPicture(shot, [column, row], display, lit) {
    const lines = [];
    for (let y = 0; y < display.cellHeight; y++) {
        let line = '';
        for (let x = 0; x < display.cellWidth; x++) line += shot.cellPixel(column, row, x, y) === lit ? '#' : '.';
        lines.push(line);
    }
    return lines;
}

forEachEngine(({ shared, test }) => {
    test('the glyphs and colours show as the VGA drew them', async () => {
        const page = await openProbe(shared.session, '', { viewport: WholeScaleWindow });
        const shot = await shootScreen(page, Vga);
        assert.ok(Number.isInteger(shot.scale), 'whole pixels');
        assert.deepEqual(blurredPixels(shot, VgaColours), []);
        const grey = VgaColours[7];

        const full = cellPicture(shot, glyphCell(0xdb), Vga, grey);
        assert.ok(full.every((line) => line === '#########'), 'the full block fills the cell:\n' + full.join('\n'));
        // The half blocks tile the cell between them, each in whole rows.
        const lower = cellPicture(shot, glyphCell(0xdc), Vga, grey);
        const upper = cellPicture(shot, glyphCell(0xdf), Vga, grey);
        for (let y = 0; y < 16; y++) {
            assert.ok(['#########', '.........'].includes(lower[y]), 'the lower half block row ' + y);
            assert.notEqual(lower[y], upper[y], 'exactly one half block lights row ' + y);
        }
        assert.equal(lower[0], '.........');
        assert.equal(lower[15], '#########');
        // The line characters carry into the ninth column, letters never do.
        const line = cellPicture(shot, glyphCell(0xc4), Vga, grey);
        assert.ok(line.some((row) => row === '#########'), 'the single line spans the cell:\n' + line.join('\n'));
        for (const letter of 'AMW') {
            const picture = cellPicture(shot, glyphCell(letter.charCodeAt(0)), Vga, grey);
            assert.ok(picture.every((row) => row[8] === '.'), letter + ' leaves the ninth column empty');
            assert.ok(picture.some((row) => row.includes('#')), letter + ' has ink');
        }
        for (const blank of [0x00, 0x20, 0xff])
            assert.ok(cellPicture(shot, glyphCell(blank), Vga, grey).every((row) => row === '.........'), 'blank ' + blank);

        // Each digit of the grid in its foreground on its background.
        for (let background = 0; background < 8; background++) {
            for (let foreground = 0; foreground < 16; foreground++) {
                const cell = [ColourLeft + foreground, ColourTop + background];
                const seen = new Set();
                for (let y = 0; y < 16; y++) for (let x = 0; x < 9; x++) seen.add(shot.cellPixel(cell[0], cell[1], x, y));
                const expected = foreground === background ? [VgaColours[background]] : [VgaColours[background], VgaColours[foreground]];
                assert.deepEqual([...seen].sort(), expected.sort(), `foreground ${foreground} on ${background}`);
            }
        }
        await page.close();
    });

    // Screenshots of both blink phases of the text and of the cursor. The
    // page's clock is held at a time in each phase, both on and then both
    // off, so that no phase turns while a screenshot is taken, however long
    // the engine takes over it; then it runs again.
    async function blinkPhases(page, display, ink, cursorInk) {
        const cursorHalfMs = 8000 / display.refreshHz;
        await page.evaluate(() => {
            const running = performance.now.bind(performance);
            window.heldClock = { at: null, running };
            performance.now = () => (window.heldClock.at === null ? running() : window.heldClock.at);
        });
        const seen = {};
        for (const [on, halves] of [[true, 0.5], [false, 3.5]]) {
            // A time whose cursor phase is halves into a whole text cycle of
            // two cursor cycles, from now on.
            await page.evaluate((cycleMs, intoMs) => {
                window.heldClock.at = Math.ceil(window.heldClock.running() / cycleMs + 1) * cycleMs + intoMs;
            }, 4 * cursorHalfMs, halves * cursorHalfMs);
            await waitFor(page, `both blink phases ${on ? 'on' : 'off'}`, (wanted) => {
                const phases = window.crawly.phases();
                return phases.blinkOn === wanted && phases.cursorOn === wanted;
            }, on);
            const shot = await shootScreen(page, display);
            seen[on ? 'textOn' : 'textOff'] = cellPicture(shot, BlinkCell, display, ink);
            seen[on ? 'cursorOn' : 'cursorOff'] = cellPicture(shot, CursorCell, display, cursorInk);
        }
        await page.evaluate(() => {
            performance.now = window.heldClock.running;
        });
        return seen;
    }

    test('blinking text and the underline cursor turn on and off in screenshots of each blink phase', async () => {
        const page = await openProbe(shared.session);
        const seen = await blinkPhases(page, Vga, VgaColours[12], VgaColours[7]);
        assert.ok(seen.textOn.some((row) => row.includes('#')), 'the B of BLINK shows in its on phase');
        assert.ok(seen.textOff.every((row) => !row.includes('#')), 'and is gone in its off phase');
        const underline = [...Array(13).fill('.........'), '#########', '#########', '.........'];
        assert.deepEqual(seen.cursorOn, underline, 'the cursor is the underline of scan lines 13 and 14');
        assert.ok(seen.cursorOff.every((row) => row === '.........'), 'and is off between');

        await page.press('c');
        await waitForScreen(page, (screen) => !screen.cursor.visible, 'the cursor hidden');
        for (let shots = 0; shots < 3; shots++) {
            const shot = await shootScreen(page, Vga);
            assert.ok(cellPicture(shot, CursorCell, Vga, VgaColours[7]).every((row) => row === '.........'), 'hidden');
            await waitFor(page, 'the blink\'s next phase', (phase) => window.crawly.phases().blinkOn !== phase,
                (await page.evaluate(() => window.crawly.phases())).blinkOn);
        }
        await page.close();
    });

    test('?mono shows the probe as a monochrome display: the MDA font and its attribute rules', async () => {
        const page = await openProbe(shared.session, '?mono', { viewport: WholeScaleWindow });
        const screen = await waitForScreen(page, (s) => s.text(3, 40, 43) === 'MONO', 'MONO, as IsMonochrome answers');
        assert.equal(screen.text(3, 40, 45), 'MONO  ');
        assert.equal(await page.evaluate(() => document.getElementById('monochrome').checked), true, 'the switch shows the display');
        const shot = await shootScreen(page, Mda);
        assert.equal(shot.png.height / shot.scale, 350, 'the MDA\'s 350 lines');
        assert.deepEqual(blurredPixels(shot, Object.values(MonoColours)), []);

        const pictureOf = (foreground, background, colour) =>
            cellPicture(shot, [ColourLeft + foreground, ColourTop + background], Mda, colour);
        const lit = (picture) => picture.filter((row) => row.includes('#')).length;
        const blank = (picture) => picture.every((row) => row === '.........');
        // Light grey on black: normal; white: intense; foreground 1 underlined.
        assert.ok(lit(pictureOf(7, 0, MonoColours.normal)) > 0, 'normal');
        assert.ok(lit(pictureOf(15, 0, MonoColours.intense)) > 0, 'intense');
        assert.equal(pictureOf(1, 0, MonoColours.normal)[12], '#########', 'foreground 1 is underlined');
        assert.notEqual(pictureOf(7, 0, MonoColours.normal)[12], '#########', 'others are not');
        // Black on light grey is reverse; black on anything else is blank.
        const litPixels = (picture) => picture.join('').split('#').length - 1;
        assert.ok(litPixels(pictureOf(0, 7, MonoColours.normal)) > (9 * 14) / 2, 'reverse video: mostly lit paper');
        assert.ok(blank(pictureOf(0, 1, MonoColours.normal)) && blank(pictureOf(0, 1, MonoColours.intense)), 'black on blue is blank');

        const seen = await blinkPhases(page, Mda, MonoColours.intense, MonoColours.normal);
        assert.deepEqual(seen.cursorOn.slice(11), ['.........', '#########', '#########'], 'the MDA cursor, lines 12 and 13');
        assert.ok(seen.textOff.every((row) => !row.includes('#')), 'blinking text blinks');
        await page.close();
    });

    test('the monochrome switch shows the other display at once, and the probe runs on as it started', async () => {
        const page = await openProbe(shared.session, '', { viewport: WholeScaleWindow });
        await forgetSettings(page);
        await page.evaluate(() => {
            window.sameVisit = true;
        });
        let keys = 0;
        for (const [monochrome, lines, display, colours] of [[true, 350, Mda, Object.values(MonoColours)], [false, 400, Vga, VgaColours]]) {
            await clickOn(page, '#monochrome');
            await waitFor(page, 'the other display', (wanted) => window.crawly.display.monochrome === wanted, monochrome);
            await page.evaluate(() => window.scrollTo(0, 0));
            assert.equal(await page.evaluate(() => document.getElementById('screen').height), lines);
            await page.press('z');
            keys++;
            const screen = await waitForScreen(page, (s) => s.text(24, 1, 39).trimEnd() === 'KEY 122' && s.text(24, 47, 53).trim() === String(keys),
                'the probe taking keys');
            assert.equal(screen.text(3, 40, 45), 'COLOUR', 'the probe asked at its start');
            const shot = await shootScreen(page, display);
            assert.equal(shot.png.height / shot.scale, lines);
            assert.deepEqual(blurredPixels(shot, colours), [], monochrome ? 'monochrome' : 'colour');
        }
        assert.equal(await page.evaluate(() => window.sameVisit), true, 'the page was not loaded again');
        assert.equal(await page.evaluate(() => window.crawly.programMonochrome()), false);
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });
});
