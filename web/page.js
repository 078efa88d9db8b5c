// The page around a program of the web build. It loads the program's factory
// and hands it the operations its host calls: the frames drawn on the screen,
// the waits that give the browser its turn, the bell, the printer's paper and
// the end page. It shows how loading goes and says what failed when it
// fails, keeps the display and controls switches, and keeps the screen's
// text for screen readers. window.crawly lets tests and benchmarks read back
// what the page shows; the program's end is a "programend" event on the
// canvas.

import { createBell } from './bell.js';
import { createControls } from './controls.js';
import { displayFor } from './display.js';
import { fitScreenToPage } from './fit.js';
import { buildGlyphs, loadScreenFont } from './glyphs.js';
import { listKeysRead } from './key_list.js';
import { createKeyDoor } from './keys.js';
import { createLoading } from './loading.js';
import { createPrinter } from './printer.js';
import { createScreen } from './screen.js';
import { keepScreenFocus } from './screen_focus.js';
import { createScreenText } from './screen_text.js';
import { fetchPart, importProgram, instantiatePart, keepForOffline } from './sources.js';
import { createTypingFeed } from './typing.js';
import { createWaits } from './waits.js';

const element = (id) => document.getElementById(id);
const pageScript = document.querySelector('script[data-program]');
const monochrome = new URLSearchParams(location.search).has('mono');
const display = displayFor(monochrome);
const canvas = element('screen');
const TextColumns = 80;
const TextRows = 25;
const PaperFont = 'Px_IBM_VGA9.ttf';

const stats = { frames: 0, framesWithoutChange: 0, cellsDrawn: 0, rectanglesPut: 0, cellsPut: 0, lastDrawMs: 0, presents: 0, readingMs: 0 };
// From the program's start: its module, what its host says of the screen and
// keys, and the parts of the page built on them.
let program = null;
let facts = null;
let glyphs = null;
let screen = null;
let screenText = null;
let exitStatus = null;
let aborted = false;

const running = () => program !== null && exitStatus === null && !aborted;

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
const waits = createWaits({
    framePending: () => screen !== null && screen.changePending(),
    frameMs: () => facts.frameIntervalMs,
});
const keysRead = JSON.parse(element('page-keys').textContent);
listKeysRead(element('keys-read'), keysRead);
const door = createKeyDoor({ running });
const typing = createTypingFeed({ door, waits });
const controls = createControls({
    data: JSON.parse(element('page-controls').textContent),
    door,
    typing,
    ask: (name) => program['_' + name](),
    elements: {
        play: element('play'),
        controls: element('controls'),
        canvas,
        toggle: element('touch-controls'),
        gamepadLine: element('gamepad-keys'),
    },
});

function endProgram(code, diagnostic) {
    loading.end();
    screen.finish();
    exitStatus = { code, diagnostic };
    element('end-status').textContent = describeExit(code, diagnostic);
    screenText.say(describeExit(code, diagnostic));
    element('end').hidden = false;
    element('restart').focus();
    canvas.dispatchEvent(new Event('programend'));
    return new Promise(() => {});
}

// What the host calls (console/host/web/web_page.h), all of it after the
// program's runtime has started.
const operations = {
    monochrome,
    present: (cells, column, row, visible, atFrame) => screen.present(cells, column, row, visible, atFrame),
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
    screenText = createScreenText({
        lines: element('screen-text'),
        news: element('screen-news'),
        canvas,
        screen,
        facts,
        texts: glyphs.texts,
        data: JSON.parse(element('page-announcements').textContent),
        stats,
    });
    door.connect(instance, facts, keysRead);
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
        onAbort: (what) => {
            aborted = true;
            if (program === null) loading.failWith('The program could not be started (' + what + '). Reload the page to try again.');
            else loading.failWith('The program stopped unexpectedly (' + what + '). Reload the page to start it again.');
        },
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
    };
    // A program that cannot start, or stops, has said so through onAbort.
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
    // The printer's name, how many bytes it has printed and how many sheets
    // the paper shows, without the bytes.
    printerState: () => printer.state(),
    display: { monochrome, cellWidth: display.cellWidth, cellHeight: display.cellHeight, cursorLines: display.cursorLines },
    controls,
    // What the host does with the named key now: "key" (the program's),
    // "break" or "browser".
    keyRoute: (name) => door.route(door.named(name)),
    // How often the bell rang, and how many tones sounded for it.
    bell: bell.stats,
    // The most of a long job one callback of the page did: keys of the text
    // box's text, and bytes put on the printer's paper.
    work: () => ({ typing: { ...typing.work }, paper: { ...printer.work } }),
    // What the program's export name answers (the benchmarks read the
    // pauses the game asked for so).
    call: (name, ...values) => program['_' + name](...values),
    // What the page has said to screen readers: [{ atMs, texts }].
    announcements: () => (screenText !== null ? screenText.said() : []),
};

// The keyboard's keys go through the same door as the controls'; a key the
// program takes is kept from the browser.
canvas.addEventListener('keydown', (event) => {
    if (door.keydown(event)) event.preventDefault();
});
keepScreenFocus({
    canvas,
    note: element('focus-note'),
    typesToScreen: (focused) => focused !== null && focused.id === 'type-box',
    ended: () => exitStatus !== null,
});
element('restart').addEventListener('click', () => location.reload());
const monochromeSwitch = element('monochrome');
monochromeSwitch.checked = monochrome;
monochromeSwitch.addEventListener('change', () => {
    location.search = monochromeSwitch.checked ? '?mono' : '';
});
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
