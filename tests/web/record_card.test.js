'use strict';
// The toolkit's example host on its page: a field edited and saved, F1 in
// "Save changes?", the comment pages, Alt-P with the printout on the page's
// paper (its frame's lines joined), the saved bytes the same as the terminal
// build prints and the saved text their UTF-8, and the help file missing or
// damaged in the page's file system; and 2,000 printouts on the paper.

const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { forEachEngine, openPage, waitFor, waitForScreen, pressKeys, clickOn } = require('./support/browser.js');
const { decodePng } = require('./support/png.js');
const {
    BrowseKeys, EditKeys, FieldColumn, NameRow, CompanyRow, ActionRow, shows, pressUntilShown: press, editName,
} = require('./support/card_checks.js');

const NativeRecordCard = path.join(process.env.CRAWLY_NATIVE_BUILD || 'build', 'record-card');

// The terminal build's printout of the same screen: the record cards in tmux,
// Enter and Alt-P, and the printout file it appends to.
function terminalPrintout() {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'crawly-print-'));
    const socket = 'crawly-print-' + process.pid;
    const tmux = (...words) => execFileSync('tmux', ['-L', socket, '-f', '/dev/null', ...words], { encoding: 'utf8' });
    const printout = path.join(folder, 'printout.txt');
    const waitFor = (check, what) => {
        const until = Date.now() + 20000;
        while (!check()) {
            if (Date.now() > until) throw new Error('the terminal build never showed ' + what);
            execFileSync('sleep', ['0.05']);
        }
    };
    try {
        tmux('new-session', '-d', '-x', '80', '-y', '25', '-c', folder, path.resolve(NativeRecordCard));
        waitFor(() => tmux('capture-pane', '-p').includes('Esc=quit'), 'the browsing keys');
        tmux('send-keys', 'Enter');
        waitFor(() => tmux('capture-pane', '-p').includes('AltP=print'), 'the editing keys');
        tmux('send-keys', 'M-p');
        waitFor(() => fs.existsSync(printout) && fs.readFileSync(printout).includes(12), 'a whole printout');
        return fs.readFileSync(printout);
    } finally {
        try {
            tmux('kill-server');
        } catch (error) {}
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// The paper's lines of a \u2551 in the frame's column, the character's box on
// each, and the paper's place, in the window's coordinates: the paper, below
// the screen, is scrolled into the window whole, and the screenshots are of
// the window.
function frameColumn() {
    const paper = document.getElementById('printer-paper');
    paper.scrollIntoView({ block: 'end' });
    const { top, bottom } = paper.getBoundingClientRect();
    if (top < 0 || bottom > window.innerHeight) throw new Error('the paper is not in the window');
    const text = paper.querySelector('.printer-page').firstChild;
    const boxes = [];
    let start = 0;
    for (const line of text.data.split('\n')) {
        if (line.charAt(2) === '\u2551') {
            const range = document.createRange();
            range.setStart(text, start + 2);
            range.setEnd(text, start + 3);
            const box = range.getBoundingClientRect();
            boxes.push({ left: box.left, top: box.top, width: box.width, height: box.height });
        }
        start += line.length + 1;
    }
    const place = paper.getBoundingClientRect();
    return { boxes, place: { left: place.left, top: place.top, width: paper.clientWidth, height: paper.clientHeight } };
}

forEachEngine(({ engine, shared, test }) => {
    async function openCards(options) {
        const page = await openPage(shared.session, 'record-card.html', options);
        await waitForScreen(page, shows(25, 1, BrowseKeys), 'the browsing keys');
        return page;
    }

    async function altKey(page, key) {
        await page.keyDown('Alt');
        await page.press(key);
        await page.keyUp('Alt');
    }

    // The page's file system gets quarro.hlp from the server; here the server
    // has none, or only the first 3,000 bytes of it.
    const helpFile = (kind) => ({
        '/quarro.hlp': (bytes) => (kind === 'missing' ? { status: 404, bytes: null } : { status: 200, bytes: bytes.subarray(0, 3000) }),
    });

    test('a field edited and saved, the comment pages over the card, and the card back as it was', async () => {
        const page = await openCards();
        await editName(page, 'Ada Berg');
        const card = (await page.evaluate(() => window.crawly.screen().cells)).join();

        await press(page, ['PageDown'], 1, 1, 'Quarro! Card 1 Comments: Ada Berg');
        await waitForScreen(page, shows(4, 1, 'Met at the spring tea fair.'), 'the first comment line');
        await press(page, ['PageDown'], 1, 75, 'Pg.2');
        await waitForScreen(page, shows(4, 1, 'Deliveries go to the harbour office, gate 3.'), 'page 2');
        await press(page, ['Escape'], 1, 75, 'Pg.1');
        await page.press('Escape');
        await waitFor(page, 'the card as it was', (cells) => window.crawly.screen().cells.join() === cells, card);

        await press(page, ['F10'], ActionRow, 6, 'Saved: Ada Berg');
        await waitForScreen(page, shows(NameRow, FieldColumn, 'Bruno Castellane'), 'the next card');
        await pressKeys(page, ['F8', 'F8']);
        await waitForScreen(page, shows(NameRow, FieldColumn, 'Ada Berg'), 'the saved card');
        await page.close();
    });

    test('Escape with a change asks "Save changes?", whose F1 shows the field\'s help page', async () => {
        const page = await openCards();
        await press(page, ['Enter'], 25, 1, EditKeys);
        await page.press('ArrowDown');
        await waitFor(page, 'the cursor on the Company field', (row) => window.crawly.screen().cursor.row === row, CompanyRow);
        await page.type('Acme');
        await press(page, ['Escape'], 11, 26, ' Save changes?');
        const question = (await page.evaluate(() => window.crawly.screen().cells)).join();
        await press(page, ['F1'], 2, 30, 'Quarro! Help System:    Menu Menu');
        await waitForScreen(page, shows(4, 1, 'The Company field: the firm the person works for.'), 'the help text');
        await page.press('x');
        await waitFor(page, 'the question again', (cells) => window.crawly.screen().cells.join() === cells, question);
        await press(page, ['n'], ActionRow, 6, 'Changes dropped: Ada Lindqvist');
        await page.close();
    });

    for (const kind of ['missing', 'damaged']) {
        test(`a help file ${kind} in the page's file system gives the help viewer's error page, as on a terminal`, async () => {
            const page = await openCards({ answers: helpFile(kind) });
            await press(page, ['Enter'], 25, 1, EditKeys);
            await page.press('ArrowDown');
            await waitFor(page, 'the cursor on the Company field', (row) => window.crawly.screen().cursor.row === row, CompanyRow);
            await page.type('Acme');
            await press(page, ['Escape'], 11, 26, ' Save changes?');
            await press(page, ['F1'], 1, 1, 'Cannot access help file');
            await waitForScreen(page, shows(2, 1, 'Press any key to continue...'), 'the way back');
            await press(page, ['x'], 11, 26, ' Save changes?');
            await page.close();
        });
    }

    // What the page saves when the save button is clicked: the download
    // itself where the engine's driver sets where downloads go; WebKitGTK's
    // saves none, so there the bytes of the link the page saves through.
    async function savedBytes(page, downloads, name, button = '#printer-save') {
        if (engine.id === 'webkit') {
            await page.evaluate(() => {
                window.savedLinks = [];
                HTMLAnchorElement.prototype.click = function () {
                    window.savedLinks.push({ name: this.download, bytes: fetch(this.href).then((answer) => answer.arrayBuffer()) });
                };
            });
            await clickOn(page, button);
            await waitFor(page, 'the printout saved', () => window.savedLinks.length === 1);
            const saved = await page.evaluate(async () => ({ name: window.savedLinks[0].name, bytes: Array.from(new Uint8Array(await window.savedLinks[0].bytes)) }));
            assert.equal(saved.name, name);
            return Buffer.from(saved.bytes);
        }
        await clickOn(page, button);
        const saved = path.join(downloads, name);
        const until = Date.now() + 20000;
        // A finished download has its own name; until then it has a partial one.
        while (!fs.existsSync(saved) || fs.readdirSync(downloads).length !== 1) {
            if (Date.now() > until) throw new Error('the saved printout never arrived');
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
        return fs.readFileSync(saved);
    }

    // The record card's screen printed with Alt-P, on the paper.
    async function printCard(page) {
        await press(page, ['Enter'], 25, 1, EditKeys);
        assert.equal(await page.evaluate(() => document.getElementById('printer').hidden), true, 'no paper before the first printout');
        await altKey(page, 'p');
        await waitFor(page, 'a whole printout', () => window.crawly.printer().bytes.includes(12));
        await waitFor(page, 'the paper', () => !document.getElementById('printer').hidden);
    }

    test('Alt-P prints the screen on the page\'s paper, and the saved bytes are the terminal build\'s printout', async () => {
        const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'crawly-downloads-'));
        const page = await openCards({ downloads });
        try {
            await printCard(page);
            const printed = await page.evaluate(() => window.crawly.printer());
            assert.equal(printed.name, 'printout.txt');
            assert.equal(await page.evaluate(() => document.getElementById('printer-name').textContent), 'Printer printout.txt');

            // The paper shows the printout as text, in the code page's glyphs.
            const paper = await page.evaluate(() => [...document.querySelectorAll('#printer-paper .printer-page')].map((sheet) => sheet.textContent));
            assert.equal(paper.length, 1, 'one sheet, ended by its form feed');
            const lines = paper[0].split('\n');
            assert.deepEqual(lines.slice(0, 6), ['', '', '', '', 'Quarro!', '']);
            assert.equal(lines[6], '  ║' + ' '.repeat(74) + '║  ', 'screen row 4, the frame in its glyphs');
            assert.equal(lines[7], '  ║  Name:     Ada Lindqvist' + ' '.repeat(49) + '║  ');
            assert.equal(lines.length, 6 + 22 + 2);

            const saved = await savedBytes(page, downloads, 'printout.txt');
            assert.deepEqual([...saved], printed.bytes, 'the saved bytes are the printed bytes');
            assert.ok(saved.includes(0xcd), 'the frame prints as its own code page bytes');
            assert.deepEqual(saved, terminalPrintout(), 'the terminal build prints the same bytes');
        } finally {
            await page.close();
            fs.rmSync(downloads, { recursive: true, force: true });
        }
    });

    test('the printout saved as text is its bytes in UTF-8 through the code page\'s glyphs, with its CR LF lines and form feed', async () => {
        const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'crawly-downloads-'));
        const page = await openCards({ downloads });
        try {
            await printCard(page);
            const { bytes, texts } = await page.evaluate(() => ({
                bytes: window.crawly.printer().bytes,
                texts: Array.from({ length: 256 }, (unused, code) => window.crawly.glyphText(code)),
            }));
            const rendered = bytes.map((byte) => ([10, 12, 13].includes(byte) ? String.fromCharCode(byte) : texts[byte])).join('');
            const saved = await savedBytes(page, downloads, 'printout.utf-8.txt', '#printer-save-text');
            assert.deepEqual(saved, Buffer.from(rendered, 'utf8'));
            const lines = saved.toString('utf8').split('\r\n');
            assert.equal(lines[4], 'Quarro!');
            assert.equal(lines[6], '  \u2551' + ' '.repeat(74) + '\u2551  ', 'the frame as Unicode');
            assert.equal(lines[lines.length - 1], '\f', 'the form feed after the last line end');
        } finally {
            await page.close();
            fs.rmSync(downloads, { recursive: true, force: true });
        }
    });

    test('the paper\'s frame lines join from line to line: the \u2551 column is unbroken ink', async () => {
        const page = await openCards();
        await printCard(page);
        await waitFor(page, 'the paper\'s font', () => [...document.fonts].some((face) => face.family === 'CrawlyPaper' && face.status === 'loaded'));
        const { boxes, place } = await page.evaluate(frameColumn);
        // The window drawn where it was scrolled to.
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)))));
        const shown = boxes.filter((box) => box.top >= place.top && box.top + box.height <= place.top + place.height);
        assert.ok(shown.length >= 5, `${shown.length} lines of the frame on the paper`);
        for (const box of shown) assert.equal(box.height, shown[0].height, 'every line the same height');
        const shot = decodePng(await page.screenshot({ x: place.left, y: place.top, width: place.width, height: place.height }));
        const ink = (x, y) => {
            const pixel = shot.at(Math.round(x - place.left), Math.round(y - place.top));
            return pixel >> 16 < 128 && ((pixel >> 8) & 0xff) < 128 && (pixel & 0xff) < 128;
        };
        const first = shown[0];
        const last = shown[shown.length - 1];
        const middle = first.top + first.height / 2;
        const strokes = [];
        for (let x = Math.ceil(first.left); x < first.left + first.width; x++) if (ink(x, middle)) strokes.push(x);
        assert.ok(strokes.length >= 2, 'the double line\'s strokes: ' + strokes.join(', '));
        for (const x of strokes)
            for (let y = Math.ceil(first.top); y < last.top + last.height - 1; y++)
                assert.ok(ink(x, y), `ink at ${x},${y - first.top} below the first line`);
        await page.close();
    });

    // Each printout goes on the paper as it comes, without the page redoing
    // the ones before: after 2,000 of them the page still draws its frames
    // and takes keys, and (where the engine says) its script's heap stays
    // small: the bytes are kept in one buffer and the paper holds only the
    // sheets' text.
    test('2,000 screen printouts on the paper, the page answering throughout', async () => {
        const Printouts = 2000;
        const HeapBoundBytes = 16 * 1024 * 1024;
        // The most bytes one callback of the page puts on the paper.
        const BytesInOneGo = 65536;
        const page = await openCards();
        await press(page, ['Enter'], 25, 1, EditKeys);
        // Alt-P, and the next once the printout has come: the program prints
        // it whole before the page has its next turn.
        const lengths = await page.evaluate(async (count) => {
            const turns = new MessageChannel();
            const nextTurn = () => new Promise((resolve) => {
                turns.port1.onmessage = resolve;
                turns.port2.postMessage(0);
            });
            const printed = () => window.crawly.printerState().length;
            const lengths = [];
            for (let printout = 1; printout <= count; printout++) {
                const before = printed();
                window.crawly.controls.give('Alt-P');
                while (printed() === before) await nextTurn();
                lengths.push(printed() - before);
            }
            while (window.crawly.printerState().sheets < count) await nextTurn();
            return lengths;
        }, Printouts);
        assert.ok(lengths.every((length) => length === lengths[0]), 'every printout the same length');
        assert.deepEqual(await page.evaluate(() => window.crawly.printerState()),
            { name: 'printout.txt', length: Printouts * lengths[0], sheets: Printouts }, 'a sheet for each printout');

        const sheets = await page.evaluate(() => {
            const shown = document.querySelectorAll('#printer-paper .printer-page');
            return [shown[0].textContent, shown[shown.length - 1].textContent];
        });
        assert.equal(sheets[1], sheets[0], 'the last sheet as the first');
        assert.equal(sheets[0].split('\n')[7], '  ║  Name:     Ada Lindqvist' + ' '.repeat(49) + '║  ');

        const paper = await page.evaluate(() => window.crawly.work().paper);
        assert.equal(paper.total, Printouts * lengths[0], 'every byte on the paper');
        assert.ok(paper.largest <= BytesInOneGo, `${paper.largest} bytes put on the paper in one go`);
        if (engine.id === 'chromium') {
            const client = await page.cdp();
            await client.send('HeapProfiler.collectGarbage');
            const { usedSize } = await client.send('Runtime.getHeapUsage');
            await client.detach();
            assert.ok(usedSize < HeapBoundBytes, `the script's heap holds ${(usedSize / 1048576).toFixed(0)} MB`);
        }
        await press(page, ['F10'], ActionRow, 6, 'Saved: Ada Lindqvist');
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });
});
