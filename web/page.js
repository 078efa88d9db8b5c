// The page around a program of the web build. It loads the program's factory
// and hands it the operations its host calls: the frames drawn on the screen,
// the waits that give the browser its turn, the bell, the printer's paper and
// the end page. It shows how loading goes and says what failed when it
// fails, fits the screen to the window, offers fullscreen, keeps the
// switches (the display, the screen's shape, sound, the controls), which the
// browser remembers, and keeps the screen's text for screen readers. The
// display changes while the program runs. window.crawly lets tests and
// benchmarks read back what the page shows; the program's end is a
// "programend" event on the canvas.

import { createBell } from './bell.js';
import { createControls } from './controls.js';
import { TextColumns, TextRows, displayFor } from './display.js';
import { Shapes, createFit } from './fit.js';
import { FullscreenKey, createFullscreen } from './fullscreen.js';
import { buildGlyphs, loadScreenFont } from './glyphs.js';
import { listKeysRead } from './key_list.js';
import { createKeyDoor } from './keys.js';
import { createLoading } from './loading.js';
import { createPrinter } from './printer.js';
import { createScreen } from './screen.js';
import { keepScreenFocus } from './screen_focus.js';
import { createScreenText } from './screen_text.js';
import { createSettings } from './settings.js';
import { fetchPart, importProgram, instantiatePart, keepForOffline } from './sources.js';
import { createTypingFeed } from './typing.js';
import { createWaits } from './waits.js';

const element = (id) => document.getElementById(id);
const pageScript = document.querySelector('script[data-program]');
const canvas = element('screen');
const PaperFont = 'Px_IBM_VGA9.ttf';

// The on-screen controls are remembered for touch screens and for the rest
// apart: one browser may be used both ways.
const touchScreen = matchMedia('(pointer: coarse)').matches;
const controlsSetting = touchScreen ? 'touchControls' : 'pointerControls';
const settings = createSettings({ monochrome: false, pcShape: false, sound: true, [controlsSetting]: touchScreen, gamepadSeen: false });
// ?mono in the address shows this visit on the monochrome display.
const askedMonochrome = new URLSearchParams(location.search).has('mono');
let display = displayFor(askedMonochrome || settings.get('monochrome'));

const stats = { frames: 0, framesWithoutChange: 0, cellsDrawn: 0, rectanglesPut: 0, cellsPut: 0, lastDrawMs: 0, presents: 0, readingMs: 0 };
// From the program's start: its module, what its host says of the screen and
// keys, and the parts of the page built on them.
let program = null;
let facts = null;
let glyphText = null;
let glyphs = null;
// What the host was told of the display when the program started.
let toldMonochrome = null;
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

const bell = createBell(() => settings.get('sound'));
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
element('keys-read').append(' ' + FullscreenKey.shown + ' is the page\'s own: fullscreen and back.');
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
    shownAtStart: settings.get(controlsSetting),
    remember: (shown) => settings.set(controlsSetting, shown),
    gamepadSeen: settings.get('gamepadSeen'),
    noteGamepadSeen: () => settings.set('gamepadSeen', true),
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
    get monochrome() {
        toldMonochrome = display.monochrome;
        return toldMonochrome;
    },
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
    glyphText = (code) => instance.UTF8ToString(instance._WebHostGlyphText(code));
    glyphs = glyphsFor(display);
    screen = createScreen({ canvas, cursorLayer: element('cursor'), display, facts, glyphs, stats });
    if (screenScale !== null) screen.setScale(screenScale);
    fit.setPicture(screen.width, screen.height);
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
let screenScale = null;
const fit = createFit({
    area: element('screen-area'),
    box: element('screen-box'),
    canvas,
    onScale: (scale) => {
        screenScale = scale;
        if (screen !== null) screen.setScale(scale);
    },
});
fit.setShape(settings.get('pcShape') ? Shapes.pc : Shapes.square);
fit.setPicture(TextColumns * display.cellWidth, TextRows * display.cellHeight);
document.body.classList.remove('unfitted');

// Each display's font is loaded once, when it is first shown (onBytes is
// told how much of it has come), and its glyphs are drawn once the program
// can say the code page's texts.
const fonts = new Map();
const glyphsOf = new Map();
function fontOf(shown, onBytes = () => {}) {
    if (!fonts.has(shown)) {
        const loaded = fetchPart(shown.font, onBytes).then((bytes) =>
            loadScreenFont(shown, bytes).catch((error) => {
                throw { part: shown.font, damaged: String(error.message || error) };
            }),
        );
        fonts.set(shown, loaded);
    }
    return fonts.get(shown);
}
function glyphsFor(shown) {
    if (!glyphsOf.has(shown)) glyphsOf.set(shown, buildGlyphs(shown, glyphText));
    return glyphsOf.get(shown);
}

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
    const font = loading.load(display.font, 'the screen font', (onBytes) => fontOf(display, onBytes));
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

// The other display, at once: the program runs on with the same cells, and
// goes on seeing the display it started on, as a program of the PC's asked
// its adapter once. A font that cannot be loaded leaves the display as it is.
const monochromeSwitch = element('monochrome');
let displayChanges = 0;
function showOn(monochrome) {
    const change = ++displayChanges;
    const next = displayFor(monochrome);
    fontOf(next).then(
        () => {
            if (change !== displayChanges) return;
            display = next;
            if (screen !== null) {
                glyphs = glyphsFor(display);
                screen.setDisplay(display, glyphs);
            }
            fit.setPicture(TextColumns * display.cellWidth, TextRows * display.cellHeight);
        },
        () => {
            fonts.delete(next);
            if (change !== displayChanges) return;
            monochromeSwitch.checked = display.monochrome;
            settings.set('monochrome', display.monochrome);
        },
    );
}

// The address no longer asks for a display once the switch has chosen one.
function forgetAskedDisplay() {
    if (!askedMonochrome) return;
    try {
        const address = new URL(location.href);
        address.searchParams.delete('mono');
        history.replaceState(history.state, '', address.href);
    } catch (error) {
        // A page whose address cannot be changed keeps it.
    }
}

const switches = {
    monochrome: (on) => {
        forgetAskedDisplay();
        showOn(on);
    },
    pcShape: (on) => fit.setShape(on ? Shapes.pc : Shapes.square),
    sound: () => {},
};
const switchIds = { monochrome: 'monochrome', pcShape: 'pc-shape', sound: 'sound' };
for (const [name, id] of Object.entries(switchIds)) {
    const box = element(id);
    box.checked = name === 'monochrome' ? display.monochrome : settings.get(name);
    box.addEventListener('change', () => {
        settings.set(name, box.checked);
        switches[name](box.checked);
        // The keys go back to the screen, and the page stays where it is.
        canvas.focus({ preventScroll: true });
    });
}

const fullscreen = createFullscreen({
    button: element('fullscreen'),
    note: element('fullscreen-note'),
    canvas,
    programTakes: (event) => door.running() && door.route(door.keyOf(event)) !== 'browser',
});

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
    // The display shown now, and the one the program was told of at its
    // start (null before).
    get display() {
        const { monochrome, cellWidth, cellHeight, cursorLines } = display;
        return { monochrome, cellWidth, cellHeight, cursorLines };
    },
    programMonochrome: () => toldMonochrome,
    // The screen's fit: its size in device pixels, the ratio, the shape and
    // whether the scale is whole.
    fit: () => fit.fitted(),
    fullscreen,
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
