'use strict';
// What the browser tests compare the page with: the title screen the
// terminal tests expect (printed by title-screen-table), the PC's colours,
// and screenshots of the canvas read back pixel by pixel.

const fs = require('fs');
const { decodePng } = require('./png.js');

const VgaColours = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const MonoColours = { black: 0x000000, normal: 0x00aa00, intense: 0x55ff55 };

const CheckCell = 0;
const CheckBackground = 1;
const CheckNothing = 2;

function loadTitleScreen() {
    const file = process.env.CRAWLY_TITLE_SCREEN;
    if (!file) throw new Error('CRAWLY_TITLE_SCREEN names no file: run the tests through make test-web');
    return JSON.parse(fs.readFileSync(file, 'utf8'));
}

const isBlank = (text) => text === ' ' || text === '\u00a0';

// The cells that differ from expected (the table's layout), as text; '' when
// none. A blank shows no foreground, so none is asked of it.
function differences(screen, expected) {
    const found = [];
    expected.cells.forEach(([glyph, foreground, background, check], index) => {
        if (check === CheckNothing) return;
        const column = (index % 80) + 1;
        const row = Math.floor(index / 80) + 1;
        const cell = screen.cell(column, row);
        const want = String.fromCodePoint(glyph);
        let same = ((cell.attribute >> 4) & 7) === background;
        if (same && check === CheckCell) {
            same = isBlank(want) ? isBlank(cell.text) : cell.text === want && (cell.attribute & 0x8f) === foreground;
        }
        if (!same && found.length < 8)
            found.push(`${column},${row}: '${cell.text}' attribute ${cell.attribute.toString(16)}, want '${want}' ${foreground} on ${background}`);
    });
    return found.join('; ');
}

// A screenshot of the canvas alone, read in screen pixels: scale is how many
// device pixels each screen pixel covers.
async function shootScreen(page, display = { cellWidth: 9, cellHeight: 16 }) {
    const box = await page.evaluate(() => {
        const { x, y, width, height } = document.getElementById('screen').getBoundingClientRect();
        return { x, y, width, height };
    });
    const bytes = await page.screenshot(box);
    const png = decodePng(bytes);
    const scale = png.width / (80 * display.cellWidth);
    return {
        bytes,
        png,
        scale,
        width: 80 * display.cellWidth,
        height: 25 * display.cellHeight,
        // The colour of screen pixel (x, y), 0-based.
        at: (x, y) => png.at(Math.floor(x * scale), Math.floor(y * scale)),
        // Screen pixel (x, y) of cell (column, row), both 1-based cells.
        cellPixel: (column, row, x, y) =>
            png.at(Math.floor(((column - 1) * display.cellWidth + x) * scale), Math.floor(((row - 1) * display.cellHeight + y) * scale)),
    };
}

// Screen pixels whose device pixels are not all of one colour, or of a colour
// outside colours: none when the screen is scaled by whole pixels.
function blurredPixels(shot, colours) {
    const allowed = new Set(colours);
    const problems = [];
    for (let y = 0; y < shot.height && problems.length < 5; y++) {
        for (let x = 0; x < shot.width && problems.length < 5; x++) {
            const colour = shot.at(x, y);
            if (!allowed.has(colour)) problems.push(`${x},${y} is ${colour.toString(16)}`);
            for (let dy = 0; dy < shot.scale; dy++)
                for (let dx = 0; dx < shot.scale; dx++)
                    if (shot.png.at(x * shot.scale + dx, y * shot.scale + dy) !== colour) {
                        problems.push(`${x},${y} is not one colour`);
                        dy = dx = shot.scale;
                    }
        }
    }
    return problems;
}

module.exports = {
    VgaColours, MonoColours, CheckCell, CheckBackground, CheckNothing,
    loadTitleScreen, differences, shootScreen, blurredPixels,
};
