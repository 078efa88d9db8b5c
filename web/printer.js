// The printer's paper: the panel below the screen shows the bytes as
// printed, as text in the code page's glyphs, a new sheet at every form feed,
// set in the PC's own font at its cell's size, so that the frames' lines
// join from line to line as on the screen.
// The bytes are kept as printed, to be saved exactly so, in one buffer that
// grows by doubling; the paper shows what came since the last frame, added
// to its last sheet at the next animation frame, so a printout that comes a
// character at a time costs one small change a frame, however many
// printouts came before it. The printout can also be saved as UTF-8 text.

import { createWorkMeter } from './work_meter.js';

const FormFeed = 12;
const LineFeed = 10;
const CarriageReturn = 13;
const PaperFamily = 'CrawlyPaper';
const FirstCapacity = 4096;
// The most bytes the paper takes in one frame; the rest follow a frame later.
const BytesPerFrame = 65536;

// The sheets of bytes[from, to): sheet.begin() starts a sheet, sheet.add(text)
// adds to the one begun last. A form feed ends a sheet; the next byte, even
// another form feed, begins one, so a form feed at the end leaves no sheet
// with nothing on it. open says whether a sheet is begun at from; the answer
// is whether one is at to.
function readSheets(bytes, from, to, texts, open, sheet) {
    let text = '';
    for (let at = from; at < to; at++) {
        const byte = bytes[at];
        if (!open) {
            sheet.begin();
            open = true;
        }
        if (byte === FormFeed) {
            sheet.add(text);
            text = '';
            open = false;
        } else if (byte === LineFeed) {
            text += '\n';
        } else if (byte !== CarriageReturn) {
            text += byte === 0 ? ' ' : texts[byte];
        }
    }
    if (open) sheet.add(text);
    return open;
}

// Every byte as its glyph, one character a byte, but the line ends and form
// feeds, which stay what they are: the text has the printout's own CR LF
// lines and its sheets.
function printoutText(bytes, texts) {
    let text = '';
    for (const byte of bytes) {
        const control = byte === CarriageReturn || byte === LineFeed || byte === FormFeed;
        text += control ? String.fromCharCode(byte) : texts[byte];
    }
    return text;
}

// glyphTexts() gives the glyphs' texts by code; paperFont() the bytes of the
// font the paper is set in, or a promise of them.
export function createPrinter({ panel, caption, paper, saveButton, saveTextButton, glyphTexts, paperFont }) {
    let name = '';
    let bytes = new Uint8Array(FirstCapacity);
    let length = 0;
    let shownLength = 0;
    let sheetOpen = false;
    let lastSheet = null;
    let frameRequested = false;
    let fontRequested = false;
    const work = createWorkMeter();

    const printedBytes = () => bytes.subarray(0, length);

    const paperSheet = {
        begin() {
            const sheet = document.createElement('pre');
            sheet.className = 'printer-page';
            sheet.append(document.createTextNode(''));
            paper.append(sheet);
            lastSheet = sheet.firstChild;
        },
        add(text) {
            if (text !== '') lastSheet.appendData(text);
        },
    };

    // The paper shows in the browser's monospace font until its own has come.
    function loadPaperFont() {
        if (fontRequested) return;
        fontRequested = true;
        Promise.resolve(paperFont())
            .then((fontBytes) => new FontFace(PaperFamily, fontBytes).load())
            .then((face) => document.fonts.add(face))
            .catch(() => {});
    }

    function showPaper() {
        frameRequested = false;
        const to = Math.min(length, shownLength + BytesPerFrame);
        sheetOpen = readSheets(bytes, shownLength, to, glyphTexts(), sheetOpen, paperSheet);
        work.note(to - shownLength);
        shownLength = to;
        panel.hidden = false;
        paper.scrollTop = paper.scrollHeight;
        if (shownLength < length) requestFrame();
    }

    function requestFrame() {
        if (frameRequested) return;
        frameRequested = true;
        requestAnimationFrame(showPaper);
    }

    const fileName = () => name.replace(/^.*[\\/]/, '') || 'LPT1.prn';

    function save(contents, type, savedName) {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([contents], { type }));
        link.download = savedName;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }
    saveButton.addEventListener('click', () => save(printedBytes(), 'application/octet-stream', fileName()));
    // A Blob made of a string holds its UTF-8.
    saveTextButton.addEventListener('click', () =>
        save(printoutText(printedBytes(), glyphTexts()), 'text/plain;charset=utf-8', fileName().replace(/\.[^.]*$/, '') + '.utf-8.txt'));

    return {
        open(printerName) {
            name = printerName;
            caption.textContent = 'Printer ' + (name || 'LPT1');
        },
        // piece: a view of the printed bytes, read now.
        print(piece) {
            if (length + piece.length > bytes.length) {
                let capacity = bytes.length;
                while (capacity < length + piece.length) capacity *= 2;
                const grown = new Uint8Array(capacity);
                grown.set(printedBytes());
                bytes = grown;
            }
            bytes.set(piece, length);
            length += piece.length;
            loadPaperFont();
            requestFrame();
        },
        // What was printed: the printer's name, how many bytes, and the
        // sheets on the paper so far.
        state: () => ({ name, length, sheets: paper.children.length }),
        // The bytes put on the paper in all, and the most in one go.
        work: work.stats,
        // What was printed: the printer's name, the bytes and the sheets' texts.
        printed() {
            const sheets = [];
            const texts = { begin: () => sheets.push(''), add: (text) => (sheets[sheets.length - 1] += text) };
            readSheets(bytes, 0, length, glyphTexts(), false, texts);
            return { name, bytes: Array.from(printedBytes()), sheets };
        },
    };
}
