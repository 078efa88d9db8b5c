// The code page's 256 glyphs in the display's font: each drawn once at the
// font's own pixel size and kept as bits, one byte a pixel. The font's pixels
// are whole squares, so nothing is lost.

const FaceName = 'CrawlyScreen';

// Resolves once the display's font, from its file's bytes, can draw.
export function loadScreenFont(display, bytes) {
    const face = new FontFace(FaceName, bytes);
    return face.load().then((loaded) => document.fonts.add(loaded));
}

// textOf(code) is the Unicode text of a code's glyph. Gives the bits, glyph
// after glyph and row after row, and the texts by code.
export function buildGlyphs(display, textOf) {
    const { cellWidth, cellHeight } = display;
    const bits = new Uint8Array(256 * cellWidth * cellHeight);
    const texts = [];
    const scratch = document.createElement('canvas');
    scratch.width = cellWidth * 2;
    scratch.height = cellHeight * 2;
    const pen = scratch.getContext('2d', { willReadFrequently: true });
    pen.font = cellHeight + 'px ' + FaceName;
    pen.textBaseline = 'alphabetic';
    pen.fillStyle = '#fff';
    const ascent = Math.round(pen.measureText('\u2588').fontBoundingBoxAscent);
    for (let code = 0; code < 256; code++) {
        const text = textOf(code);
        texts.push(text);
        pen.clearRect(0, 0, scratch.width, scratch.height);
        pen.fillText(text, 0, ascent);
        const alpha = pen.getImageData(0, 0, cellWidth, cellHeight).data;
        for (let bit = 0; bit < cellWidth * cellHeight; bit++)
            bits[code * cellWidth * cellHeight + bit] = alpha[bit * 4 + 3] >= 128 ? 1 : 0;
    }
    return { bits, texts };
}
