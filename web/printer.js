// The printer's paper: the panel below the screen shows the bytes as
// printed, as text in the code page's glyphs, a new sheet at every form feed;
// redrawn at most once a frame, since a screen printout comes a character at
// a time. The bytes can be saved exactly as printed.

const FormFeed = 12;
const LineFeed = 10;
const CarriageReturn = 13;

// glyphTexts() gives the glyphs' texts by code.
export function createPrinter({ panel, caption, paper, saveButton, glyphTexts }) {
    const printer = { name: '', chunks: [], length: 0, updateRequested: false };

    function printedBytes() {
        const bytes = new Uint8Array(printer.length);
        let offset = 0;
        for (const chunk of printer.chunks) {
            bytes.set(chunk, offset);
            offset += chunk.length;
        }
        return bytes;
    }

    function printedSheets() {
        const texts = glyphTexts();
        const sheets = [''];
        for (const byte of printedBytes()) {
            if (byte === FormFeed) sheets.push('');
            else if (byte === LineFeed) sheets[sheets.length - 1] += '\n';
            else if (byte !== CarriageReturn) sheets[sheets.length - 1] += byte === 0 ? ' ' : texts[byte];
        }
        // A form feed at the end leaves a sheet with nothing on it yet.
        if (sheets.length > 1 && sheets[sheets.length - 1] === '') sheets.pop();
        return sheets;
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

    function save() {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([printedBytes()], { type: 'application/octet-stream' }));
        link.download = printer.name.replace(/^.*[\\/]/, '') || 'LPT1.prn';
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }
    saveButton.addEventListener('click', save);

    return {
        open(name) {
            printer.name = name;
            caption.textContent = 'Printer ' + (name || 'LPT1');
        },
        // bytes: a view the printer reads now.
        print(bytes) {
            printer.chunks.push(bytes.slice());
            printer.length += bytes.length;
            if (printer.updateRequested) return;
            printer.updateRequested = true;
            requestAnimationFrame(showPaper);
        },
        // What was printed: the printer's name, the bytes and the sheets' texts.
        printed: () => ({ name: printer.name, bytes: Array.from(printedBytes()), sheets: printedSheets() }),
    };
}
