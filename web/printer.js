// The printer's paper: the panel below the screen shows the bytes as
// printed, as text in the code page's glyphs, a new sheet at every form feed;
// redrawn at most once a frame, since a screen printout comes a character at
// a time. The printout can be saved exactly as printed, or as UTF-8 text.
// The paper is set in the PC's own font at its cell's size, so that the
// frame's lines join from line to line as on the screen.

const FormFeed = 12;
const LineFeed = 10;
const CarriageReturn = 13;
const PaperFamily = 'CrawlyPaper';

// glyphTexts() gives the glyphs' texts by code; paperFont() the bytes of the
// font the paper is set in, or a promise of them.
export function createPrinter({ panel, caption, paper, saveButton, saveTextButton, glyphTexts, paperFont }) {
    const printer = { name: '', chunks: [], length: 0, updateRequested: false, fontRequested: false };

    function printedBytes() {
        const bytes = new Uint8Array(printer.length);
        let offset = 0;
        for (const chunk of printer.chunks) {
            bytes.set(chunk, offset);
            offset += chunk.length;
        }
        return bytes;
    }

    // Every byte as its glyph, one character a byte, but the line ends and
    // form feeds, which stay what they are: the text has the printout's own
    // CR LF lines and its sheets.
    function printedText() {
        const texts = glyphTexts();
        let text = '';
        for (const byte of printedBytes()) {
            const control = byte === CarriageReturn || byte === LineFeed || byte === FormFeed;
            text += control ? String.fromCharCode(byte) : texts[byte];
        }
        return text;
    }

    function printedSheets() {
        const sheets = printedText().replaceAll('\r', '').split('\f');
        // A form feed at the end leaves a sheet with nothing on it yet.
        if (sheets.length > 1 && sheets[sheets.length - 1] === '') sheets.pop();
        return sheets;
    }

    // The paper shows in the browser's monospace font until its own has come.
    function loadPaperFont() {
        if (printer.fontRequested) return;
        printer.fontRequested = true;
        Promise.resolve(paperFont())
            .then((bytes) => new FontFace(PaperFamily, bytes).load())
            .then((face) => document.fonts.add(face))
            .catch(() => {});
    }

    function showPaper() {
        printer.updateRequested = false;
        const sheets = printedSheets();
        while (paper.children.length > sheets.length) paper.lastChild.remove();
        sheets.forEach((text, index) => {
            let sheet = paper.children[index];
            if (!sheet) {
                sheet = document.createElement('pre');
                sheet.className = 'printer-page';
                paper.appendChild(sheet);
            }
            if (sheet.textContent !== text) sheet.textContent = text;
        });
        panel.hidden = false;
        paper.scrollTop = paper.scrollHeight;
    }

    const fileName = () => printer.name.replace(/^.*[\\/]/, '') || 'LPT1.prn';

    function save(contents, type, name) {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([contents], { type }));
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }
    saveButton.addEventListener('click', () => save(printedBytes(), 'application/octet-stream', fileName()));
    // A Blob made of a string holds its UTF-8.
    saveTextButton.addEventListener('click', () =>
        save(printedText(), 'text/plain;charset=utf-8', fileName().replace(/\.[^.]*$/, '') + '.utf-8.txt'));

    return {
        open(name) {
            printer.name = name;
            caption.textContent = 'Printer ' + (name || 'LPT1');
        },
        // bytes: a view the printer reads now.
        print(bytes) {
            printer.chunks.push(bytes.slice());
            printer.length += bytes.length;
            loadPaperFont();
            if (printer.updateRequested) return;
            printer.updateRequested = true;
            requestAnimationFrame(showPaper);
        },
        // What was printed: the printer's name, the bytes, the sheets' texts
        // and the whole as text.
        printed: () => ({ name: printer.name, bytes: Array.from(printedBytes()), sheets: printedSheets(), text: printedText() }),
    };
}
