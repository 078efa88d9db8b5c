'use strict';
// The page around a program of the web build. It loads the program's script
// with the operations its host calls (Module.page): the 80 x 25 cells drawn
// on the canvas in the PC's own font and colours, blinking at the adapter's
// rate; the waits that give the browser its turn; the end page; and the
// printer's paper below the screen. window.crawly lets tests and benchmarks
// read back what the canvas shows. Each frame drawn with a change is a
// "screendrawn" event on the canvas, and the program's end a "programend".

(function () {
    const Columns = 80;
    const Rows = 25;
    const ScreenBytes = Columns * Rows * 2;

    const Rgb = (value) => (0xff000000 | ((value & 0xff) << 16) | (value & 0xff00) | ((value >> 16) & 0xff)) >>> 0;

    // The VGA's own values of the sixteen PC colours.
    const VgaPalette = [
        0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
        0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
    ].map(Rgb);
    const MonoBlack = Rgb(0x000000);
    const MonoNormal = Rgb(0x00aa00);
    const MonoIntense = Rgb(0x55ff55);

    // Both adapters blink the cursor every 8 frames and blinking characters
    // every 16, at their own refresh rates.
    const Displays = {
        colour: { font: 'Px_IBM_VGA9.ttf', cellWidth: 9, cellHeight: 16, cursorLines: [13, 14], refreshHz: 70.086 },
        mono: { font: 'Px_IBM_MDA.ttf', cellWidth: 9, cellHeight: 14, cursorLines: [12, 13], refreshHz: 50.0 },
    };
    const MonoUnderlineLine = 12;
    const FrameMs = 1000 / 60;
    const CursorFrames = 8;
    const BlinkFrames = 16;

    const script = document.currentScript;
    const monochrome = new URLSearchParams(location.search).has('mono');
    const display = monochrome ? Displays.mono : Displays.colour;
    const cursorHalfMs = (1000 * CursorFrames) / display.refreshHz;
    const blinkHalfMs = (1000 * BlinkFrames) / display.refreshHz;
    const width = Columns * display.cellWidth;
    const height = Rows * display.cellHeight;

    const element = (id) => document.getElementById(id);
    const canvas = element('screen');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', { alpha: false });
    const image = context.createImageData(width, height);
    const pixels = new Uint32Array(image.data.buffer);
    const glyphs = new Uint8Array(256 * display.cellWidth * display.cellHeight);
    const glyphTexts = [];

    const pending = new Uint8Array(ScreenBytes);
    const pendingCursor = { column: 1, row: 1, visible: false };
    const drawn = new Uint8Array(ScreenBytes);
    const drawnCursor = { column: 0, row: 0, visible: false, on: false };
    let drawnValid = false;
    let drawnBlinkOn = true;
    let changePending = false;
    let frameRequested = false;
    let blinkTimer = 0;

    const stats = { frames: 0, framesWithoutChange: 0, cellsDrawn: 0, lastDrawMs: 0, presents: 0 };
    let exitStatus = null;

    function showFailure(text) {
        const failure = element('failure');
        failure.textContent = text;
        failure.hidden = false;
    }

    // Colour: bits 0-3 the foreground, 4-6 the background, 7 blinks the
    // foreground. Monochrome, as the MDA shows them: black on light grey is
    // reverse, black foreground is blank, foreground 1 is underlined, bit 3
    // is intense.
    function cellLook(attribute) {
        if (!monochrome) return [VgaPalette[attribute & 15], VgaPalette[(attribute >> 4) & 7], false];
        const foreground = attribute & 7;
        const background = (attribute >> 4) & 7;
        if (foreground === 0 && background === 7) return [MonoBlack, MonoNormal, false];
        if (foreground === 0) return [MonoBlack, MonoBlack, false];
        return [attribute & 8 ? MonoIntense : MonoNormal, MonoBlack, foreground === 1];
    }

    function drawCell(index, blinkOn) {
        const character = pending[index * 2];
        const attribute = pending[index * 2 + 1];
        const look = cellLook(attribute);
        const ink = look[0];
        const paper = look[1];
        const shownInk = attribute & 0x80 && !blinkOn ? paper : ink;
        const cellWidth = display.cellWidth;
        const cellHeight = display.cellHeight;
        const left = (index % Columns) * cellWidth;
        const top = Math.floor(index / Columns) * cellHeight;
        const glyph = character * cellWidth * cellHeight;
        for (let line = 0; line < cellHeight; line++) {
            const underline = look[2] && line === MonoUnderlineLine;
            const pixel = (top + line) * width + left;
            const bit = glyph + line * cellWidth;
            for (let column = 0; column < cellWidth; column++) {
                const lit = glyphs[bit + column] === 1 || underline;
                pixels[pixel + column] = lit ? shownInk : paper;
            }
        }
    }

    // The cursor is a layer of its own over the canvas, as the adapter laid
    // it over the text: blinking it redraws nothing below.
    const cursorLayer = element('cursor');
    let cursorTimer = 0;
    let screenScale = 1;

    function placeCursor() {
        const { column, row, visible } = pendingCursor;
        const attribute = pending[((row - 1) * Columns + (column - 1)) * 2 + 1];
        const ink = cellLook(attribute)[0];
        const lines = display.cursorLines;
        Object.assign(cursorLayer.style, {
            left: (column - 1) * display.cellWidth * screenScale + 'px',
            top: ((row - 1) * display.cellHeight + lines[0]) * screenScale + 'px',
            width: display.cellWidth * screenScale + 'px',
            height: (lines[1] - lines[0] + 1) * screenScale + 'px',
            background: '#' + ((ink & 0xff) * 65536 + (ink & 0xff00) + ((ink >> 16) & 0xff)).toString(16).padStart(6, '0'),
        });
        clearTimeout(cursorTimer);
        cursorTimer = 0;
        if (visible) blinkCursor();
        else showCursor(false);
    }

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

    // Draws every cell whose bytes or blink phase changed since the last
    // frame, and sends only the rows around them to the canvas.
    function draw() {
        frameRequested = false;
        const now = performance.now();
        const blinkOn = Math.floor(now / blinkHalfMs) % 2 === 0;
        let first = ScreenBytes;
        let last = -1;
        let blinking = false;
        for (let index = 0; index < Columns * Rows; index++) {
            const attribute = pending[index * 2 + 1];
            if (attribute & 0x80) blinking = true;
            const changed =
                !drawnValid ||
                pending[index * 2] !== drawn[index * 2] ||
                attribute !== drawn[index * 2 + 1] ||
                (attribute & 0x80 && blinkOn !== drawnBlinkOn);
            if (!changed) continue;
            drawCell(index, blinkOn);
            if (index < first) first = index;
            last = index;
            stats.cellsDrawn++;
        }
        const cursorMoved =
            !drawnValid ||
            ['column', 'row', 'visible'].some((key) => pendingCursor[key] !== drawnCursor[key]) ||
            pending[cursorCell() * 2 + 1] !== drawn[cursorCell() * 2 + 1];
        drawn.set(pending);
        drawnValid = true;
        drawnBlinkOn = blinkOn;
        changePending = false;
        if (cursorMoved) {
            Object.assign(drawnCursor, pendingCursor);
            placeCursor();
        }
        if (last >= 0) {
            const top = Math.floor(first / Columns) * display.cellHeight;
            const bottom = (Math.floor(last / Columns) + 1) * display.cellHeight;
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

    function cursorCell() {
        return (pendingCursor.row - 1) * Columns + (pendingCursor.column - 1);
    }

    function requestFrame() {
        if (frameRequested) return;
        frameRequested = true;
        requestAnimationFrame(draw);
    }

    // Wakes up only when blinking text is on the screen and its phase turns.
    function scheduleBlink(now, blinking) {
        clearTimeout(blinkTimer);
        blinkTimer = 0;
        if (!blinking) return;
        const next = (Math.floor(now / blinkHalfMs) + 1) * blinkHalfMs;
        blinkTimer = setTimeout(requestFrame, next - now + 1);
    }

    // The screen takes the width of its place on the page, and the height
    // the title and the lines below leave; with controls beside it, the
    // window's height below the title.
    const screenArea = element('screen-area');
    function fitScreen() {
        const ratio = window.devicePixelRatio || 1;
        const availableWidth = screenArea.clientWidth;
        const besideOthers = availableWidth < element('play').clientWidth - 1;
        const top = screenArea.getBoundingClientRect().top + window.scrollY;
        const availableHeight = window.innerHeight - (besideOthers ? top + 12 : 150);
        const fit = Math.min(availableWidth / width, availableHeight / height);
        // Whole device pixels per screen pixel keep every glyph sharp where the
        // screen fits at one CSS pixel per pixel. A narrower display gets the
        // width it has: nearest pixels as long as each screen pixel has a
        // device pixel, smoothed below that, where dropping pixels would drop
        // the glyphs' lines.
        const narrow = availableWidth < width;
        screenScale = narrow ? fit : Math.max(1, Math.floor(fit * ratio)) / ratio;
        canvas.style.imageRendering = screenScale * ratio >= 1 ? '' : 'auto';
        canvas.style.width = width * screenScale + 'px';
        canvas.style.height = height * screenScale + 'px';
        if (drawnValid) placeCursor();
    }

    function loadFont() {
        const face = new FontFace('CrawlyScreen', 'url(' + display.font + ')');
        return face.load().then((loaded) => document.fonts.add(loaded));
    }

    // Each glyph drawn once from the font at its own pixel size and kept as
    // bits: the font's pixels are whole squares, so nothing is lost.
    function buildGlyphs() {
        const cellWidth = display.cellWidth;
        const cellHeight = display.cellHeight;
        const scratch = document.createElement('canvas');
        scratch.width = cellWidth * 2;
        scratch.height = cellHeight * 2;
        const pen = scratch.getContext('2d', { willReadFrequently: true });
        pen.font = cellHeight + 'px CrawlyScreen';
        pen.textBaseline = 'alphabetic';
        pen.fillStyle = '#fff';
        const ascent = Math.round(pen.measureText('\u2588').fontBoundingBoxAscent);
        for (let code = 0; code < 256; code++) {
            const text = Module.UTF8ToString(Module._WebHostGlyphText(code));
            glyphTexts.push(text);
            pen.clearRect(0, 0, scratch.width, scratch.height);
            pen.fillText(text, 0, ascent);
            const alpha = pen.getImageData(0, 0, cellWidth, cellHeight).data;
            for (let bit = 0; bit < cellWidth * cellHeight; bit++)
                glyphs[code * cellWidth * cellHeight + bit] = alpha[bit * 4 + 3] >= 128 ? 1 : 0;
        }
    }

    // The page's files go into the program's file system before it starts;
    // a file the server does not have is simply not there, as on a disk.
    function fetchFiles() {
        const names = (script.dataset.files || '').split(' ').filter((name) => name !== '');
        for (const name of names) {
            Module.addRunDependency('file ' + name);
            fetch(name)
                .then((response) => (response.ok ? response.arrayBuffer() : null))
                .catch(() => null)
                .then((bytes) => {
                    if (bytes !== null) Module.FS.writeFile('/' + name, new Uint8Array(bytes));
                    Module.removeRunDependency('file ' + name);
                });
        }
    }

    let audio = null;
    function beep() {
        try {
            audio = audio || new AudioContext();
            const tone = audio.createOscillator();
            const volume = audio.createGain();
            tone.type = 'square';
            tone.frequency.value = 800;
            volume.gain.value = 0.05;
            tone.connect(volume).connect(audio.destination);
            tone.start();
            tone.stop(audio.currentTime + 0.12);
        } catch (error) {
            audio = null;
        }
    }

    // The program waits in one place at a time: for input, through a pause,
    // or for the next frame. Input ends a wait for it or for a frame at once,
    // and a pause with less than a frame to go: after input the browser puts
    // its timers behind its next frame, so such a pause would end a frame
    // late and the input's effect would miss the frame after the input. The
    // pauses' running deadline pays back what was cut short. A longer pause
    // goes on to its end, as on the terminal.
    let waiting = null;

    function beginWait(resume, dueMs) {
        const wait = { resume, dueMs, timer: 0 };
        waiting = wait;
        return wait;
    }

    function endWait(wait) {
        if (waiting !== wait) return;
        waiting = null;
        clearTimeout(wait.timer);
        wait.resume();
    }

    function wake() {
        if (waiting !== null && waiting.dueMs - performance.now() < FrameMs) endWait(waiting);
    }

    // A message to ourselves is the next turn of the event loop without the
    // clamping that repeated short timers get.
    const turns = new MessageChannel();
    const turnWaiters = [];
    turns.port1.onmessage = () => turnWaiters.shift()();
    function nextTurn() {
        return new Promise((resolve) => {
            turnWaiters.push(resolve);
            turns.port2.postMessage(0);
        });
    }

    // The printer's paper: the bytes as printed, shown as text in the
    // code page's glyphs, a new sheet at every form feed; redrawn at most once
    // a frame, since a screen printout comes a character at a time.
    const printer = { name: '', chunks: [], length: 0, shownLength: 0, updateRequested: false };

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
        const sheets = [''];
        for (const byte of printedBytes()) {
            if (byte === 12) sheets.push('');
            else if (byte === 10) sheets[sheets.length - 1] += '\n';
            else if (byte !== 13) sheets[sheets.length - 1] += byte === 0 ? ' ' : glyphTexts[byte];
        }
        // A form feed at the end leaves a sheet with nothing on it yet.
        if (sheets.length > 1 && sheets[sheets.length - 1] === '') sheets.pop();
        return sheets;
    }

    function showPaper() {
        printer.updateRequested = false;
        const paper = element('printer-paper');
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
        element('printer').hidden = false;
        paper.scrollTop = paper.scrollHeight;
    }

    function savePrintout() {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([printedBytes()], { type: 'application/octet-stream' }));
        link.download = printer.name.replace(/^.*[\\/]/, '') || 'LPT1.prn';
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }

    function describeExit(code, diagnostic) {
        if (diagnostic !== null && diagnostic.startsWith('Runtime error'))
            return 'The program stopped with run-time error ' + code + '.';
        if (code === 0) return 'The program has ended (exit status 0).';
        if (code === 255) return 'The program was stopped with Ctrl-Break (exit status 255).';
        return 'The program ended with exit status ' + code + '.';
    }

    const page = {
        monochrome,
        present(cells, column, row, visible) {
            pending.set(cells);
            Object.assign(pendingCursor, { column, row, visible });
            changePending = true;
            stats.presents++;
            requestFrame();
        },
        bell: beep,
        openPrinter(name) {
            printer.name = name;
            element('printer-name').textContent = 'Printer ' + (name || 'LPT1');
        },
        print(bytes) {
            printer.chunks.push(bytes);
            printer.length += bytes.length;
            if (printer.updateRequested) return;
            printer.updateRequested = true;
            requestAnimationFrame(showPaper);
        },
        waitForInput(maxMs) {
            return new Promise((resolve) => {
                const wait = beginWait(resolve, -Infinity);
                if (maxMs >= 0) wait.timer = setTimeout(() => endWait(wait), maxMs);
            });
        },
        sleep(milliseconds) {
            return new Promise((resolve) => {
                const wait = beginWait(resolve, performance.now() + milliseconds);
                wait.timer = setTimeout(() => endWait(wait), milliseconds);
            });
        },
        yieldTurn() {
            return new Promise((resolve) => {
                const wait = beginWait(resolve, -Infinity);
                if (changePending) requestAnimationFrame(() => endWait(wait));
                else nextTurn().then(() => endWait(wait));
            });
        },
        wake,
        exit(code, diagnostic) {
            if (changePending) draw();
            exitStatus = { code, diagnostic };
            clearTimeout(blinkTimer);
            clearTimeout(cursorTimer);
            showCursor(false);
            element('end-status').textContent = describeExit(code, diagnostic);
            element('end').hidden = false;
            element('restart').focus();
            canvas.dispatchEvent(new Event('programend'));
            return new Promise(() => {});
        },
    };

    let started = false;
    window.Module = {
        page,
        preRun: [fetchFiles],
        onRuntimeInitialized: () => {
            buildGlyphs();
            started = true;
        },
        onAbort: (what) => showFailure('The program could not be started (' + what + '). Reload the page to try again.'),
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
    };

    window.crawly = {
        // What the canvas shows: the cells as bytes, and the cursor.
        screen: () => ({ cells: Array.from(drawn), cursor: Object.assign({}, drawnCursor), valid: drawnValid }),
        phases: () => ({ blinkOn: drawnBlinkOn, cursorOn: drawnCursor.on }),
        glyphText: (code) => glyphTexts[code],
        stats,
        exitStatus: () => exitStatus,
        // The program can be called: it has started and not ended.
        running: () => started && exitStatus === null,
        printer: () => ({ name: printer.name, bytes: Array.from(printedBytes()), sheets: printedSheets() }),
        display: { monochrome, cellWidth: display.cellWidth, cellHeight: display.cellHeight, cursorLines: display.cursorLines },
    };

    const focusNote = element('focus-note');
    const showFocus = () => {
        focusNote.hidden = document.activeElement === canvas || exitStatus !== null;
    };
    canvas.addEventListener('focus', showFocus);
    canvas.addEventListener('blur', showFocus);
    canvas.addEventListener('mousedown', () => canvas.focus());
    focusNote.addEventListener('click', () => canvas.focus());
    element('restart').addEventListener('click', () => location.reload());
    element('printer-save').addEventListener('click', savePrintout);
    const monochromeSwitch = element('monochrome');
    monochromeSwitch.checked = monochrome;
    monochromeSwitch.addEventListener('change', () => {
        location.search = monochromeSwitch.checked ? '?mono' : '';
    });
    window.addEventListener('resize', fitScreen);
    new ResizeObserver(fitScreen).observe(screenArea);
    fitScreen();
    canvas.focus();
    showFocus();

    const fontLoaded = loadFont();
    const program = document.createElement('script');
    program.src = script.dataset.program;
    program.onerror = () => showFailure('The program could not be loaded. Reload the page to try again.');
    window.Module.preRun.push(() => {
        Module.addRunDependency('font');
        fontLoaded.then(
            () => Module.removeRunDependency('font'),
            () => showFailure('The screen font could not be loaded. Reload the page to try again.'),
        );
    });
    document.body.appendChild(program);
})();
