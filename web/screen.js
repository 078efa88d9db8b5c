// The program's screen on the canvas: the cells the host hands over, drawn in
// the display's glyphs and the PC's colours at the next animation frame,
// blinking text at the adapter's rate, and the cursor as a layer of its own
// over the canvas, as the adapter laid it over the text. Each frame drawn with
// a change is a "screendrawn" event on the canvas.

import { createChangedCells } from './changed_cells.js';

const Rgb = (value) => (0xff000000 | ((value & 0xff) << 16) | (value & 0xff00) | ((value >> 16) & 0xff)) >>> 0;

// The VGA's own values of the sixteen PC colours.
const VgaPalette = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
].map(Rgb);
const MonoBlack = Rgb(0x000000);
const MonoNormal = Rgb(0x00aa00);
const MonoIntense = Rgb(0x55ff55);
const MonoUnderlineLine = 12;
const MonoUnderlined = 1;
const Black = 0;
const LightGrey = 7;

// Both adapters blink the cursor every 8 frames and blinking characters
// every 16, at their own refresh rates.
const CursorFrames = 8;
const BlinkFrames = 16;

const CssColour = (pixel) => '#' + ((pixel & 0xff) * 65536 + (pixel & 0xff00) + ((pixel >> 16) & 0xff)).toString(16).padStart(6, '0');

// display: one of display.js's; facts: the host's screen shape and attribute
// bits; glyphs: buildGlyphs's for the display; stats: where the frames drawn
// are counted.
export function createScreen({ canvas, cursorLayer, display, facts, glyphs, stats }) {
    const { columns, rows, screenBytes, bytesPerCell } = facts;
    const bits = facts.attribute;
    // What changes with the display: its cell, its glyphs, its rates and the
    // canvas's pixels.
    const shown = {};
    let cellWidth = 0;
    let cellHeight = 0;
    let width = 0;
    let context = null;
    let image = null;
    let pixels = null;
    const changes = createChangedCells(columns, rows);

    const pending = new Uint8Array(screenBytes);
    const pendingCursor = { column: 1, row: 1, visible: false };
    const drawn = new Uint8Array(screenBytes);
    const drawnCursor = { column: 0, row: 0, visible: false, on: false };
    let drawnValid = false;
    let drawnBlinkOn = true;
    let changePending = false;
    let frameRequested = false;
    let blinkTimer = 0;
    let cursorTimer = 0;
    let redrawAll = false;
    // After the program's end the last frame stays, without blinking.
    let finished = false;
    // Device pixels per screen pixel across and down, and per CSS pixel.
    const scale = { x: 1, y: 1, ratio: 1 };

    function useDisplay(nextDisplay, nextGlyphs) {
        Object.assign(shown, {
            display: nextDisplay,
            glyphs: nextGlyphs,
            cursorHalfMs: (1000 * CursorFrames) / nextDisplay.refreshHz,
            blinkHalfMs: (1000 * BlinkFrames) / nextDisplay.refreshHz,
        });
        ({ cellWidth, cellHeight } = nextDisplay);
        width = columns * cellWidth;
        canvas.width = width;
        canvas.height = rows * cellHeight;
        context = canvas.getContext('2d', { alpha: false });
        image = context.createImageData(width, rows * cellHeight);
        pixels = new Uint32Array(image.data.buffer);
    }
    useDisplay(display, glyphs);

    const foregroundOf = (attribute) => attribute & bits.foreground;
    const backgroundOf = (attribute) => (attribute & bits.background) >> bits.backgroundShift;

    // Colour: the foreground and background in the VGA's colours. Monochrome,
    // as the MDA shows them: black on light grey is reverse, black foreground
    // is blank, foreground 1 is underlined, the intense bit is intense.
    function cellLook(attribute) {
        if (!shown.display.monochrome) return [VgaPalette[foregroundOf(attribute)], VgaPalette[backgroundOf(attribute)], false];
        const foreground = foregroundOf(attribute) & ~bits.intense;
        const background = backgroundOf(attribute);
        if (foreground === Black && background === LightGrey) return [MonoBlack, MonoNormal, false];
        if (foreground === Black) return [MonoBlack, MonoBlack, false];
        return [attribute & bits.intense ? MonoIntense : MonoNormal, MonoBlack, foreground === MonoUnderlined];
    }

    const attributeAt = (cells, index) => cells[index * bytesPerCell + 1];

    function drawCell(index, blinkOn) {
        const character = pending[index * bytesPerCell];
        const attribute = attributeAt(pending, index);
        const [ink, paper, underlined] = cellLook(attribute);
        const shownInk = attribute & bits.blink && !blinkOn ? paper : ink;
        const left = (index % columns) * cellWidth;
        const top = Math.floor(index / columns) * cellHeight;
        const glyph = character * cellWidth * cellHeight;
        for (let line = 0; line < cellHeight; line++) {
            const underline = underlined && line === MonoUnderlineLine;
            const pixel = (top + line) * width + left;
            const bit = glyph + line * cellWidth;
            for (let column = 0; column < cellWidth; column++) {
                const lit = shown.glyphs.bits[bit + column] === 1 || underline;
                pixels[pixel + column] = lit ? shownInk : paper;
            }
        }
    }

    const cursorCell = () => (pendingCursor.row - 1) * columns + (pendingCursor.column - 1);

    function showCursor(on) {
        drawnCursor.on = on;
        cursorLayer.style.opacity = on ? '1' : '0';
    }

    // A timer set for a turn of the phase can fire a little before the clock
    // the page reads has reached it (an engine may run timers early, or
    // coarsen its clock): the phase is then the one the timer was set for,
    // so that each turn costs one timer, never a second one to catch up.
    function blinkCursor(turn = 0) {
        const now = performance.now();
        const { cursorHalfMs } = shown;
        const phase = Math.max(turn, Math.floor(now / cursorHalfMs));
        showCursor(phase % 2 === 0);
        const next = (phase + 1) * cursorHalfMs;
        cursorTimer = setTimeout(() => blinkCursor(phase + 1), Math.max(0, next - now) + 1);
    }

    // The layer's edges on the device pixels where the canvas's pixels at
    // those edges begin.
    const cssX = (pixel) => Math.round(pixel * scale.x) / scale.ratio + 'px';
    const cssY = (pixel) => Math.round(pixel * scale.y) / scale.ratio + 'px';

    // Blinking the cursor redraws nothing below it.
    function placeCursor() {
        const { column, row, visible } = pendingCursor;
        const [ink] = cellLook(attributeAt(pending, cursorCell()));
        const [first, last] = shown.display.cursorLines;
        const left = (column - 1) * cellWidth;
        const top = (row - 1) * cellHeight;
        Object.assign(cursorLayer.style, {
            left: cssX(left),
            top: cssY(top + first),
            width: `calc(${cssX(left + cellWidth)} - ${cssX(left)})`,
            height: `calc(${cssY(top + last + 1)} - ${cssY(top + first)})`,
            background: CssColour(ink),
        });
        clearTimeout(cursorTimer);
        cursorTimer = 0;
        if (visible && !finished) blinkCursor();
        else showCursor(false);
    }

    // Wakes up only when blinking text is on the screen and its phase turns.
    function scheduleBlink(now, blinking) {
        clearTimeout(blinkTimer);
        blinkTimer = 0;
        if (!blinking || finished) return;
        const { blinkHalfMs } = shown;
        const next = (Math.floor(now / blinkHalfMs) + 1) * blinkHalfMs;
        blinkTimer = setTimeout(requestFrame, next - now + 1);
    }

    // Draws every cell whose bytes or blink phase changed since the last
    // frame, and puts only those cells to the canvas.
    function draw() {
        frameRequested = false;
        const now = performance.now();
        const blinkOn = Math.floor(now / shown.blinkHalfMs) % 2 === 0;
        const everyCell = !drawnValid || redrawAll;
        let cellsChanged = 0;
        let blinking = false;
        for (let index = 0; index < columns * rows; index++) {
            const attribute = attributeAt(pending, index);
            if (attribute & bits.blink) blinking = true;
            const changed =
                everyCell ||
                pending[index * bytesPerCell] !== drawn[index * bytesPerCell] ||
                attribute !== attributeAt(drawn, index) ||
                (attribute & bits.blink && blinkOn !== drawnBlinkOn);
            if (!changed) continue;
            drawCell(index, blinkOn);
            changes.mark(index);
            cellsChanged++;
            stats.cellsDrawn++;
        }
        const cursorMoved =
            everyCell ||
            ['column', 'row', 'visible'].some((key) => pendingCursor[key] !== drawnCursor[key]) ||
            attributeAt(pending, cursorCell()) !== attributeAt(drawn, cursorCell());
        drawn.set(pending);
        drawnValid = true;
        redrawAll = false;
        drawnBlinkOn = blinkOn;
        changePending = false;
        if (cursorMoved) {
            Object.assign(drawnCursor, pendingCursor);
            placeCursor();
        }
        for (const box of changes.take()) {
            context.putImageData(image, 0, 0, box.column * cellWidth, box.row * cellHeight, box.columns * cellWidth, box.rows * cellHeight);
            stats.rectanglesPut++;
            stats.cellsPut += box.columns * box.rows;
        }
        if (cellsChanged > 0 || cursorMoved) {
            stats.frames++;
            stats.lastDrawMs = performance.now();
            canvas.dispatchEvent(new Event('screendrawn'));
        } else {
            stats.framesWithoutChange++;
        }
        scheduleBlink(now, blinking);
    }

    function requestFrame() {
        if (frameRequested) return;
        frameRequested = true;
        requestAnimationFrame(draw);
    }

    return {
        // The canvas's pixels across and down.
        get width() {
            return width;
        },
        get height() {
            return rows * cellHeight;
        },
        // A frame from the host: drawn at the next animation frame, or at
        // once when atFrame says the page is in one, before its drawing.
        present(cells, column, row, visible, atFrame = false) {
            pending.set(cells);
            Object.assign(pendingCursor, { column, row, visible });
            changePending = true;
            stats.presents++;
            if (atFrame && !frameRequested) draw();
            else requestFrame();
        },
        changePending: () => changePending,
        // The last frame at once, and nothing more: the program has ended.
        finish() {
            if (changePending) draw();
            finished = true;
            clearTimeout(blinkTimer);
            clearTimeout(cursorTimer);
            showCursor(false);
        },
        // The device pixels a screen pixel takes across and down, and the
        // device pixels per CSS pixel, for the cursor layer.
        setScale({ x, y, ratio }) {
            Object.assign(scale, { x, y, ratio });
            if (drawnValid) placeCursor();
        },
        // Another display for the same cells: every cell is drawn again in
        // its glyphs and colours at the next frame.
        setDisplay(nextDisplay, nextGlyphs) {
            useDisplay(nextDisplay, nextGlyphs);
            if (!drawnValid && !changePending) return;
            redrawAll = true;
            requestFrame();
        },
        // What the canvas shows, without copying: the caller reads it at once.
        view: () => ({ cells: drawn, cursor: drawnCursor }),
        // What the canvas shows: the cells as bytes, and the cursor.
        shown: () => ({ cells: Array.from(drawn), cursor: Object.assign({}, drawnCursor), valid: drawnValid }),
        phases: () => ({ blinkOn: drawnBlinkOn, cursorOn: drawnCursor.on }),
    };
}
