// The program's screen on the canvas: the cells the host hands over, drawn in
// the display's glyphs and the PC's colours at the next animation frame,
// blinking text at the adapter's rate, and the cursor as a layer of its own
// over the canvas, as the adapter laid it over the text. Each frame drawn with
// a change is a "screendrawn" event on the canvas.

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

// facts: the host's screen shape and attribute bits; glyphs: buildGlyphs's;
// stats: where the frames drawn are counted.
export function createScreen({ canvas, cursorLayer, display, monochrome, facts, glyphs, stats }) {
    const { columns, rows, screenBytes, bytesPerCell } = facts;
    const bits = facts.attribute;
    const { cellWidth, cellHeight } = display;
    const width = columns * cellWidth;
    const height = rows * cellHeight;
    const cursorHalfMs = (1000 * CursorFrames) / display.refreshHz;
    const blinkHalfMs = (1000 * BlinkFrames) / display.refreshHz;

    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', { alpha: false });
    const image = context.createImageData(width, height);
    const pixels = new Uint32Array(image.data.buffer);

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
    let scale = 1;

    const foregroundOf = (attribute) => attribute & bits.foreground;
    const backgroundOf = (attribute) => (attribute & bits.background) >> bits.backgroundShift;

    // Colour: the foreground and background in the VGA's colours. Monochrome,
    // as the MDA shows them: black on light grey is reverse, black foreground
    // is blank, foreground 1 is underlined, the intense bit is intense.
    function cellLook(attribute) {
        if (!monochrome) return [VgaPalette[foregroundOf(attribute)], VgaPalette[backgroundOf(attribute)], false];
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
                const lit = glyphs.bits[bit + column] === 1 || underline;
                pixels[pixel + column] = lit ? shownInk : paper;
            }
        }
    }

    const cursorCell = () => (pendingCursor.row - 1) * columns + (pendingCursor.column - 1);

    function showCursor(on) {
        drawnCursor.on = on;
        cursorLayer.style.opacity = on ? '1' : '0';
    }

    function blinkCursor() {
        const now = performance.now();
        showCursor(Math.floor(now / cursorHalfMs) % 2 === 0);
        const next = (Math.floor(now / cursorHalfMs) + 1) * cursorHalfMs;
        cursorTimer = setTimeout(blinkCursor, next - now + 1);
    }

    // Blinking the cursor redraws nothing below it.
    function placeCursor() {
        const { column, row, visible } = pendingCursor;
        const [ink] = cellLook(attributeAt(pending, cursorCell()));
        const lines = display.cursorLines;
        Object.assign(cursorLayer.style, {
            left: (column - 1) * cellWidth * scale + 'px',
            top: ((row - 1) * cellHeight + lines[0]) * scale + 'px',
            width: cellWidth * scale + 'px',
            height: (lines[1] - lines[0] + 1) * scale + 'px',
            background: CssColour(ink),
        });
        clearTimeout(cursorTimer);
        cursorTimer = 0;
        if (visible) blinkCursor();
        else showCursor(false);
    }

    // Wakes up only when blinking text is on the screen and its phase turns.
    function scheduleBlink(now, blinking) {
        clearTimeout(blinkTimer);
        blinkTimer = 0;
        if (!blinking) return;
        const next = (Math.floor(now / blinkHalfMs) + 1) * blinkHalfMs;
        blinkTimer = setTimeout(requestFrame, next - now + 1);
    }

    // Draws every cell whose bytes or blink phase changed since the last
    // frame, and sends only the rows around them to the canvas.
    function draw() {
        frameRequested = false;
        const now = performance.now();
        const blinkOn = Math.floor(now / blinkHalfMs) % 2 === 0;
        let first = columns * rows;
        let last = -1;
        let blinking = false;
        for (let index = 0; index < columns * rows; index++) {
            const attribute = attributeAt(pending, index);
            if (attribute & bits.blink) blinking = true;
            const changed =
                !drawnValid ||
                pending[index * bytesPerCell] !== drawn[index * bytesPerCell] ||
                attribute !== attributeAt(drawn, index) ||
                (attribute & bits.blink && blinkOn !== drawnBlinkOn);
            if (!changed) continue;
            drawCell(index, blinkOn);
            if (index < first) first = index;
            last = index;
            stats.cellsDrawn++;
        }
        const cursorMoved =
            !drawnValid ||
            ['column', 'row', 'visible'].some((key) => pendingCursor[key] !== drawnCursor[key]) ||
            attributeAt(pending, cursorCell()) !== attributeAt(drawn, cursorCell());
        drawn.set(pending);
        drawnValid = true;
        drawnBlinkOn = blinkOn;
        changePending = false;
        if (cursorMoved) {
            Object.assign(drawnCursor, pendingCursor);
            placeCursor();
        }
        if (last >= 0) {
            const top = Math.floor(first / columns) * cellHeight;
            const bottom = (Math.floor(last / columns) + 1) * cellHeight;
            context.putImageData(image, 0, 0, 0, top, width, bottom - top);
        }
        if (last >= 0 || cursorMoved) {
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
        width,
        height,
        // A frame from the host: drawn at the next animation frame.
        present(cells, column, row, visible) {
            pending.set(cells);
            Object.assign(pendingCursor, { column, row, visible });
            changePending = true;
            stats.presents++;
            requestFrame();
        },
        changePending: () => changePending,
        // The last frame at once, and nothing more: the program has ended.
        finish() {
            if (changePending) draw();
            clearTimeout(blinkTimer);
            clearTimeout(cursorTimer);
            showCursor(false);
        },
        // The CSS pixels a screen pixel takes, for the cursor layer.
        setScale(cssPixels) {
            scale = cssPixels;
            if (drawnValid) placeCursor();
        },
        // What the canvas shows, without copying: the caller reads it at once.
        view: () => ({ cells: drawn, cursor: drawnCursor }),
        // What the canvas shows: the cells as bytes, and the cursor.
        shown: () => ({ cells: Array.from(drawn), cursor: Object.assign({}, drawnCursor), valid: drawnValid }),
        phases: () => ({ blinkOn: drawnBlinkOn, cursorOn: drawnCursor.on }),
    };
}
