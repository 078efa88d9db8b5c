// The code page's 256 glyphs in the display's font: each drawn once at the
// size where the font's pixels are whole pixels, and kept as bits, one byte a
// pixel. The fonts draw the adapters' cells: the advance is the cell's width
// and the ascent and descent together its height.

// A size large enough that the font's advance measures to a small fraction
// of one of its pixels.
const ProbeSize = 160;

const familyOf = (display) => 'CrawlyScreen-' + display.font.replace(/\W/g, '-');

// Resolves once the display's font, from its file's bytes, can draw.
export function loadScreenFont(display, bytes) {
    const face = new FontFace(familyOf(display), bytes);
    return face.load().then((loaded) => document.fonts.add(loaded));
}

// The font's size in CSS pixels at which its advance is the cell's width,
// and the baseline's row in the cell at that size.
function measureFont(pen, display) {
    pen.font = ProbeSize + 'px ' + familyOf(display);
    const advance = pen.measureText('\u2588').width;
    const size = (ProbeSize * display.cellWidth) / advance;
    pen.font = size + 'px ' + familyOf(display);
    return { size, baseline: Math.round(pen.measureText('\u2588').fontBoundingBoxAscent) };
}

// textOf(code) is the Unicode text of a code's glyph. Gives the bits, glyph
// after glyph and row after row, the texts by code, and the font's size and
// baseline.
export function buildGlyphs(display, textOf) {
    const { cellWidth, cellHeight } = display;
    const bits = new Uint8Array(256 * cellWidth * cellHeight);
    const texts = [];
    const scratch = document.createElement('canvas');
    scratch.width = cellWidth * 2;
    scratch.height = cellHeight * 2;
    const pen = scratch.getContext('2d', { willReadFrequently: true });
    const { size, baseline } = measureFont(pen, display);
    pen.textBaseline = 'alphabetic';
    pen.fillStyle = '#fff';
    for (let code = 0; code < 256; code++) {
        const text = textOf(code);
        texts.push(text);
        pen.clearRect(0, 0, scratch.width, scratch.height);
        pen.fillText(text, 0, baseline);
        const alpha = pen.getImageData(0, 0, cellWidth, cellHeight).data;
        for (let bit = 0; bit < cellWidth * cellHeight; bit++)
            bits[code * cellWidth * cellHeight + bit] = alpha[bit * 4 + 3] >= 128 ? 1 : 0;
    }
    return { bits, texts, size, baseline };
}
