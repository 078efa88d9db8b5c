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
// device pixels each screen pixel covers, and each screen pixel is read at
// its middle.
async function shootScreen(page, display = { cellWidth: 9, cellHeight: 16 }) {
    const canvas = await page.$('#screen');
    const box = await canvas.boundingBox();
    const bytes = Buffer.from(await page.screenshot({ clip: box, encoding: 'binary' }));
    const png = decodePng(bytes);
    const scale = png.width / (80 * display.cellWidth);
    return {
        bytes,
        png,
        scale,
        width: 80 * display.cellWidth,
        height: 25 * display.cellHeight,
        // The colour of screen pixel (x, y), 0-based.
        at: (x, y) => png.at(Math.floor((x + 0.5) * scale), Math.floor((y + 0.5) * scale)),
        // Screen pixel (x, y) of cell (column, row), both 1-based cells.
        cellPixel: (column, row, x, y) =>
            png.at(Math.floor(((column - 1) * display.cellWidth + x + 0.5) * scale),
                Math.floor(((row - 1) * display.cellHeight + y + 0.5) * scale)),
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

// The canvas's own pixels, as the page drew them: at(x, y) is 0xRRGGBB.
async function canvasPixels(page) {
    const { width, height, colours } = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const read = [];
        for (let index = 0; index < pixels.length; index += 4) read.push((pixels[index] << 16) | (pixels[index + 1] << 8) | pixels[index + 2]);
        return { width: canvas.width, height: canvas.height, colours: read };
    });
    return { width, height, at: (x, y) => colours[y * width + x] };
}

// The window as the display shows it, in device pixels, and the canvas in
// it: where it lies, and its own pixels, with the cursor layer's place, whose
// pixels the canvas does not hold. The canvas's edges are told as the device
// pixels they fall on; off says how far from a whole device pixel they lie.
async function shootCanvas(page) {
    // A clip of the whole window is taken in device pixels.
    const [width, height] = await page.evaluate(() => [innerWidth, innerHeight]);
    const bytes = await page.screenshot({ clip: { x: 0, y: 0, width, height }, captureBeyondViewport: false });
    const png = decodePng(Buffer.from(bytes));
    const picture = await canvasPixels(page);
    const shown = await page.evaluate(() => {
        const box = (element) => element.getBoundingClientRect().toJSON();
        return {
            rect: box(document.getElementById('screen')),
            // The cursor blinks: where it shows now or a moment later.
            cursor: box(document.getElementById('cursor')),
            ratio: devicePixelRatio,
        };
    });
    const { ratio } = shown;
    const edge = (css) => ({ at: Math.round(css * ratio), off: Math.abs(css * ratio - Math.round(css * ratio)) });
    const [left, right, top, bottom] = [shown.rect.left, shown.rect.right, shown.rect.top, shown.rect.bottom].map(edge);
    const cursor = {
        left: Math.round(shown.cursor.left * ratio), right: Math.round(shown.cursor.right * ratio),
        top: Math.round(shown.cursor.top * ratio), bottom: Math.round(shown.cursor.bottom * ratio),
    };
    return { png, ratio, left, right, top, bottom, cursor, picture };
}

// Device pixels of the canvas that are not of one of colours, or not the
// colour of the canvas's pixel they stand for or of one beside it (the
// nearest pixel, whichever way the browser rounds); none when the canvas is
// scaled pixel by pixel. Where the cursor layer covers the canvas only its
// colours are asked of it.
function crispProblems(shot, colours) {
    const allowed = new Set(colours);
    const problems = [];
    const { picture, left, right, top, bottom, cursor } = shot;
    const scaleX = (right.at - left.at) / picture.width;
    const scaleY = (bottom.at - top.at) / picture.height;
    for (let y = top.at; y < bottom.at && problems.length < 5; y++) {
        for (let x = left.at; x < right.at && problems.length < 5; x++) {
            const colour = shot.png.at(x, y);
            if (!allowed.has(colour)) {
                problems.push(`device pixel ${x},${y} is ${colour.toString(16)}, not a colour of the palette`);
                continue;
            }
            if (x >= cursor.left && x < cursor.right && y >= cursor.top && y < cursor.bottom) continue;
            const sourceX = Math.floor((x - left.at + 0.5) / scaleX);
            const sourceY = Math.floor((y - top.at + 0.5) / scaleY);
            let near = false;
            for (let dy = -1; dy <= 1 && !near; dy++)
                for (let dx = -1; dx <= 1 && !near; dx++) {
                    const px = Math.min(picture.width - 1, Math.max(0, sourceX + dx));
                    const py = Math.min(picture.height - 1, Math.max(0, sourceY + dy));
                    near = picture.at(px, py) === colour;
                }
            if (!near) problems.push(`device pixel ${x},${y} is ${colour.toString(16)}, a colour not near screen pixel ${sourceX},${sourceY}`);
        }
    }
    return problems;
}

module.exports = {
    VgaColours, MonoColours, CheckCell, CheckBackground, CheckNothing,
    loadTitleScreen, differences, shootScreen, blurredPixels, canvasPixels, shootCanvas, crispProblems,
};
