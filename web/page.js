// The page around a program of the web build. It loads the program's factory
// and hands it the operations its host calls: the frames drawn on the screen,
// the waits that give the browser its turn, the bell, the printer's paper and
// the end page. It shows how loading goes and says what failed when it
// fails, and keeps the display and controls switches. window.crawly lets tests and benchmarks read
// back what the page shows; the program's end is a "programend" event on the
// canvas.

import { createBell } from './bell.js';
import { createControls } from './controls.js';
import { displayFor } from './display.js';
import { fitScreenToPage } from './fit.js';
import { buildGlyphs, loadScreenFont } from './glyphs.js';
import { createKeyDoor } from './keys.js';
import { createLoading } from './loading.js';
import { createPrinter } from './printer.js';
import { createScreen } from './screen.js';
import { fetchPart, importProgram, instantiatePart, keepForOffline } from './sources.js';
import { createWaits } from './waits.js';

const element = (id) => document.getElementById(id);
const pageScript = document.querySelector('script[data-program]');
const monochrome = new URLSearchParams(location.search).has('mono');
const display = displayFor(monochrome);
const canvas = element('screen');
const TextColumns = 80;
const TextRows = 25;
const PaperFont = 'Px_IBM_VGA9.ttf';

const stats = { frames: 0, framesWithoutChange: 0, cellsDrawn: 0, lastDrawMs: 0, presents: 0 };
// From the program's start: its module, what its host says of the screen and
// keys, and the parts of the page built on them.
let program = null;
let facts = null;
let glyphs = null;
let screen = null;
let waits = null;
let door = null;
let exitStatus = null;

const running = () => program !== null && exitStatus === null;

const loading = createLoading({
    panel: element('loading'),
    step: element('loading-step'),
    bar: element('loading-bar'),
    failure: element('failure'),
    sizes: JSON.parse(pageScript.dataset.sizes || '{}'),
});

function describeExit(code, diagnostic) {
    if (diagnostic !== null && diagnostic.startsWith('Runtime error'))
        return 'The program stopped with run-time error ' + code + '.';
    if (code === 0) return 'The program has ended (exit status 0).';
    if (code === 255) return 'The program was stopped with Ctrl-Break (exit status 255).';
    return 'The program ended with exit status ' + code + '.';
}

const bell = createBell();
const printer = createPrinter({
    panel: element('printer'),
    caption: element('printer-name'),
    paper: element('printer-paper'),
    saveButton: element('printer-save'),
    saveTextButton: element('printer-save-text'),
    glyphTexts: () => glyphs.texts,
    paperFont: () => fetchPart(PaperFont, () => {}),
});
const controls = createControls({
    kind: pageScript.dataset.controls,
    running,
    press: (event) => door.press(event),
    inRound: () => program._WebGameInRound() !== 0,
});

function endProgram(code, diagnostic) {
    loading.end();
    screen.finish();
    exitStatus = { code, diagnostic };
    element('end-status').textContent = describeExit(code, diagnostic);
    element('end').hidden = false;
    element('restart').focus();
    canvas.dispatchEvent(new Event('programend'));
    return new Promise(() => {});
}

// What the host calls (console/host/web/web_page.h), all of it after the
// program's runtime has started.
const operations = {
    monochrome,
    present: (cells, column, row, visible) => screen.present(cells, column, row, visible),
    bell: () => bell.ring(),
    openPrinter: (name) => printer.open(name),
    print: (bytes) => printer.print(bytes),
    waitForInput: (maxMs) => waits.waitForInput(maxMs),
    sleep: (milliseconds) => waits.sleep(milliseconds),
    yieldTurn: () => waits.yieldTurn(),
    wake: () => waits.wake(),
    exit: endProgram,
};

// The screen and everything that reads the host's facts, once the program's
// runtime is up and before its main starts.
function startPage(instance) {
    facts = JSON.parse(instance.UTF8ToString(instance._WebHostPageFacts()));
    glyphs = buildGlyphs(display, (code) => instance.UTF8ToString(instance._WebHostGlyphText(code)));
    screen = createScreen({ canvas, cursorLayer: element('cursor'), display, monochrome, facts, glyphs, stats });
    screen.setScale(picture.scale);
    waits = createWaits({ framePending: () => screen.changePending(), frameMs: facts.frameIntervalMs });
    door = createKeyDoor(instance, facts);
    program = instance;
}

// The screen's size from the first paint: its pixels are known before the
// program is.
const picture = {
    width: TextColumns * display.cellWidth,
    height: TextRows * display.cellHeight,
    scale: 1,
    setScale(scale) {
        picture.scale = scale;
        if (screen !== null) screen.setScale(scale);
    },
};
fitScreenToPage({ area: element('screen-area'), play: element('play'), canvas, screen: picture });
document.body.classList.remove('unfitted');

// Every part is asked for at once: the page's files and the font while the
// program's script and WebAssembly come. The files go into the program's
// file system before it starts; a file the server does not have is simply
// not there, as on a disk.
function fetchFiles(instance, files) {
    for (const [name, bytes] of files) {
        instance.addRunDependency('file ' + name);
        bytes.then((loaded) => {
            if (loaded !== null) instance.FS.writeFile('/' + name, loaded);
            instance.removeRunDependency('file ' + name);
        });
    }
}

// The glyphs are drawn from the font, so the program waits for it.
function awaitFont(instance, font) {
    instance.addRunDependency('font');
    font.then(() => instance.removeRunDependency('font'));
}

function loadProgram() {
    const script = pageScript.dataset.program;
    const wasm = script.replace(/\.js$/, '') + '.wasm';
    const names = (pageScript.dataset.files || '').split(' ').filter((name) => name !== '');
    const files = names.map((name) => [name, loading.load(name, "the page's file " + name, (onBytes) => fetchPart(name, onBytes), { absentIsNull: true })]);
    const font = loading.load(display.font, 'the screen font', (onBytes) =>
        fetchPart(display.font, onBytes).then((bytes) =>
            loadScreenFont(display, bytes).catch((error) => {
                throw { part: display.font, damaged: String(error.message || error) };
            }),
        ),
    );
    const factory = loading.load(script, "the program's script", () => importProgram(script));
    const moduleArgument = {
        page: operations,
        preRun: [(instance) => fetchFiles(instance, files), (instance) => awaitFont(instance, font)],
        // The program's WebAssembly is compiled as it streams in.
        instantiateWasm(imports, receive) {
            loading.load(wasm, 'the program', (onBytes) => instantiatePart(wasm, imports, onBytes)).then((instance) => receive(instance));
            return {};
        },
        onRuntimeInitialized: () => startPage(moduleArgument),
        onAbort: (what) => loading.failWith('The program could not be started (' + what + '). Reload the page to try again.'),
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
    };
    // A program that cannot start has said so through onAbort.
    factory.then((create) => create(moduleArgument).catch(() => {}));
}

window.crawly = {
    // What the canvas shows: the cells as bytes, and the cursor.
    screen: () => (screen !== null ? screen.shown() : { cells: [], cursor: {}, valid: false }),
    phases: () => (screen !== null ? screen.phases() : { blinkOn: true, cursorOn: false }),
    glyphText: (code) => glyphs.texts[code],
    stats,
    exitStatus: () => exitStatus,
    // The program can be called: it has started and not ended.
    running,
    printer: () => printer.printed(),
    display: { monochrome, cellWidth: display.cellWidth, cellHeight: display.cellHeight, cursorLines: display.cursorLines },
    controls,
    // Every pause the game asked for so far, in milliseconds, as its console
    // counts them.
    askedDelayMs: () => program._WebGameAskedPauseMs(),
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
const monochromeSwitch = element('monochrome');
monochromeSwitch.checked = monochrome;
monochromeSwitch.addEventListener('change', () => {
    location.search = monochromeSwitch.checked ? '?mono' : '';
});
canvas.focus();
showFocus();
// The first screen ends the loading, and the parts are kept for the next
// visit once the program no longer needs the network.
canvas.addEventListener(
    'screendrawn',
    () => {
        loading.end();
        keepForOffline();
    },
    { once: true },
);
// A page that has said already why it cannot run (the page's first script
// did) loads nothing.
if (element('failure').hidden) loadProgram();
