'use strict';
// The bare pages the web figures are measured against: each does the visible
// work of the game's page in the plainest way a page can, and nothing else.
// The browser's cost of such a page is the floor of what the game's page can
// cost for the same picture.

// A black page with one block the size of the cursor, blinking at the
// cursor's rate: a timer at each turn of the phase shows or hides it, as the
// game's page blinks its cursor.
function blinkingBlockPage({ halfMs, cellWidth, lineHeight }) {
    return `<!doctype html>
<html><head><meta charset="utf-8"><title>Blinking block</title></head>
<body style="margin:0;background:#000">
<div id="block" style="position:absolute;left:500px;top:380px;width:${cellWidth}px;height:${lineHeight}px;background:#aaa"></div>
<script>
const block = document.getElementById('block');
const halfMs = ${halfMs};
function turn() {
    const now = performance.now();
    const phase = Math.floor(now / halfMs);
    block.style.opacity = phase % 2 === 0 ? '1' : '0';
    setTimeout(turn, (phase + 1) * halfMs - now + 1);
}
turn();
</script></body></html>`;
}

// A black page with a canvas of the screen's size whose cells change at
// every animation frame: cellsPerFrame of them on average, each given a new
// glyph of random pixels in its place and put to the canvas as a rectangle
// of its own from one image of the whole canvas. The canvas is shown where
// and as the game's page shows its screen (shown: its box in CSS pixels and
// its image-rendering), since a picture shown larger than its pixels costs
// the compositor a scaling at every frame, whatever page draws it.
function repaintingCellsPage({ width, height, cellWidth, cellHeight, cellsPerFrame, shown }) {
    const { left, top, width: shownWidth, height: shownHeight, imageRendering } = shown;
    return `<!doctype html>
<html><head><meta charset="utf-8"><title>Repainting cells</title></head>
<body style="margin:0;background:#000">
<canvas id="screen" width="${width}" height="${height}"
 style="position:absolute;display:block;left:${left}px;top:${top}px;width:${shownWidth}px;height:${shownHeight}px;image-rendering:${imageRendering}"></canvas>
<script>
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const image = context.createImageData(${width}, ${height});
const pixels = new Uint32Array(image.data.buffer);
pixels.fill(0xff000000);
context.putImageData(image, 0, 0);
const columns = ${Math.floor(width / cellWidth)};
const rows = ${Math.floor(height / cellHeight)};
const glyphs = [];
for (let glyph = 0; glyph < 16; glyph++) {
    const bits = new Uint8Array(${cellWidth * cellHeight});
    for (let bit = 0; bit < bits.length; bit++) bits[bit] = Math.random() < 0.4 ? 1 : 0;
    glyphs.push(bits);
}
window.bare = { frames: 0, cells: 0 };
let owed = 0;
function frame() {
    owed += ${cellsPerFrame};
    for (; owed >= 1; owed--) {
        const left = Math.floor(Math.random() * columns) * ${cellWidth};
        const top = Math.floor(Math.random() * rows) * ${cellHeight};
        const bits = glyphs[Math.floor(Math.random() * glyphs.length)];
        const ink = 0xff000000 | Math.floor(Math.random() * 0xffffff);
        for (let line = 0; line < ${cellHeight}; line++)
            for (let column = 0; column < ${cellWidth}; column++)
                pixels[(top + line) * ${width} + left + column] = bits[line * ${cellWidth} + column] ? ink : 0xff000000;
        context.putImageData(image, 0, 0, left, top, ${cellWidth}, ${cellHeight});
        window.bare.cells++;
    }
    window.bare.frames++;
    requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>`;
}

// A page of one button and a canvas redrawn at every animation frame, with a
// block on it that a touch on the button moves one cell on, laid out for a
// phone as the game's page is (its viewport, no double-tap zoom): the block's
// frames are noted as window.bare.moves, each with the time at the end of
// the frame that drew the block in its new place.
function touchedBlockPage() {
    return `<!doctype html>
<html style="touch-action:manipulation"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Touched block</title></head>
<body style="margin:0;background:#000">
<button id="move" style="width:200px;height:200px;touch-action:none">Right</button>
<canvas id="screen" width="180" height="32"></canvas>
<script>
const pen = document.getElementById('screen').getContext('2d', { alpha: false });
window.bare = { moves: [] };
let wanted = 0;
let drawn = -1;
document.getElementById('move').addEventListener('pointerdown', (event) => {
    event.preventDefault();
    wanted = (wanted + 1) % 20;
});
function frame() {
    pen.fillStyle = '#000';
    pen.fillRect(0, 0, 180, 32);
    pen.fillStyle = '#aaa';
    pen.fillRect(wanted * 9, 0, 9, 16);
    if (wanted !== drawn) {
        drawn = wanted;
        window.bare.moves.push(performance.now());
    }
    requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>`;
}

module.exports = { blinkingBlockPage, repaintingCellsPage, touchedBlockPage };
