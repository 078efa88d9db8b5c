'use strict';
// What the browser tests compare the page with: the title screen the
// terminal tests expect (printed by title-screen-table), the PC's colours,
// and screenshots of the canvas read back pixel by pixel.

const fs = require('fs');
const { decodePng, encodePng } = require('./png.js');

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

// The window as the display shows it, in device pixels, and where the
// canvas lies in it: each edge as the device pixel it falls on, and off, how
// far from a whole device pixel it lies. The window's size is the visual
// viewport's, which may end a fraction of a CSS pixel below innerHeight,
// where Firefox's screenshots end.
async function shootWindow(tab) {
    const view = await tab.evaluate(() => {
        const { left, right, top, bottom } = document.getElementById('screen').getBoundingClientRect();
        const visual = window.visualViewport;
        return {
            width: visual ? visual.width : innerWidth,
            height: visual ? visual.height : innerHeight,
            ratio: devicePixelRatio,
            rect: { left, right, top, bottom },
        };
    });
    const png = decodePng(await tab.screenshot({ x: 0, y: 0, width: view.width, height: view.height }));
    const edge = (css) => ({ at: Math.round(css * view.ratio), off: Math.abs(css * view.ratio - Math.round(css * view.ratio)) });
    const { left, right, top, bottom } = view.rect;
    const window = { width: Math.round(view.width * view.ratio), height: Math.round(view.height * view.ratio) };
    return { png, ratio: view.ratio, window, left: edge(left), right: edge(right), top: edge(top), bottom: edge(bottom) };
}

// A screenshot of the canvas alone, read in screen pixels: scale is how many
// device pixels each screen pixel covers, and each screen pixel is read at
// its middle.
async function shootScreen(tab, display = { cellWidth: 9, cellHeight: 16 }) {
    const shown = await shootWindow(tab);
    const width = shown.right.at - shown.left.at;
    const height = shown.bottom.at - shown.top.at;
    const at = (x, y) => shown.png.at(shown.left.at + x, shown.top.at + y);
    const png = { width, height, at };
    const scale = width / (80 * display.cellWidth);
    return {
        bytes: encodePng(width, height, at),
        png,
        scale,
        width: 80 * display.cellWidth,
        height: 25 * display.cellHeight,
        // The colour of screen pixel (x, y), 0-based.
        at: (x, y) => at(Math.floor((x + 0.5) * scale), Math.floor((y + 0.5) * scale)),
        // Screen pixel (x, y) of cell (column, row), both 1-based cells.
        cellPixel: (column, row, x, y) =>
            at(Math.floor(((column - 1) * display.cellWidth + x + 0.5) * scale),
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

// The window's screenshot as shootWindow gives it, with the canvas's own
// pixels and the cursor layer's place, whose pixels the canvas does not
// hold.
async function shootCanvas(tab) {
    const shown = await shootWindow(tab);
    const picture = await canvasPixels(tab);
    const cursor = await tab.evaluate((ratio) => {
        // The cursor blinks: where it shows now or a moment later.
        const { left, right, top, bottom } = document.getElementById('cursor').getBoundingClientRect();
        return { left: Math.round(left * ratio), right: Math.round(right * ratio), top: Math.round(top * ratio), bottom: Math.round(bottom * ratio) };
    }, shown.ratio);
    return { ...shown, cursor, picture };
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
    if (left.at < 0 || top.at < 0 || right.at > shot.window.width || bottom.at > shot.window.height)
        problems.push(`the canvas, device pixels ${left.at}..${right.at} x ${top.at}..${bottom.at}, goes beyond the window's ${shot.window.width} x ${shot.window.height}`);
    const scaleX = (right.at - left.at) / picture.width;
    const scaleY = (bottom.at - top.at) / picture.height;
    // What the screenshot holds of it.
    for (let y = top.at; y < Math.min(bottom.at, shot.png.height) && problems.length < 5; y++) {
        for (let x = left.at; x < Math.min(right.at, shot.png.width) && problems.length < 5; x++) {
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
