'use strict';
// The web figures that are measured against a floor in the same run, in
// headless Chromium with the browser tests' flags: the floor is a bare page
// (bare_pages.js) that shows the same picture in the plainest way, opened in
// the same browser at the same viewport, measured in turn with the game's
// page, window after window, so that the machine's load falls on both.
//   web-prompt-cpu-over-bare   the CPU time of all of Chromium's processes
//       (browser, renderer, GPU, utility: every thread of its process tree,
//       browser_cpu.js) while the game's prompt waits for a key, over the
//       same while a bare page blinks one block at the cursor's rate
//   web-round-cpu-over-bare   the same in a 24-bug round, over a bare page
//       repainting as many cells each frame, on a canvas of the screen's
//       size, as the round's frames changed on average in the windows
//       measured before it; its canvas is shown where, as large and as
//       scaled as the game's page shows its screen in the same window, since
//       the browser scales a picture shown larger than its pixels at every
//       frame it changes
//   web-key-latency-round-ms   arrow keys at random moments in a 24-bug
//       round: from the keydown's own time stamp at the page to the end of
//       the frame that drew the cursor moved; the median, and the worst
//   web-touch-latency-ms   touches of the direction pad at random moments
//       in a round on a phone-sized touch screen: from the touch-start's own
//       time stamp to the end of the frame that drew the cursor moved, the
//       median; beside it the floor, the same from a bare page that animates
//       every frame and moves a block on the same touch, measured in blocks
//       of touches in turn with the game's
// Each window begins a second after its page has shown what it is measured
// at, so that loading and compiling are behind it.

const { openPage, waitFor, waitForScreen, middleOf } = require('../../tests/web/support/browser.js');
const { Wall, Blink, promptWaiting } = require('../../tests/web/support/game_checks.js');
const { phoneViewport, openOnPhone } = require('../../tests/web/support/touch.js');
const { watchBrowserCpu } = require('./browser_cpu.js');
const { blinkingBlockPage, repaintingCellsPage, touchedBlockPage } = require('./bare_pages.js');

const Windows = Number(process.env.WEB_BENCH_CPU_WINDOWS || 6);
const WindowSeconds = Number(process.env.WEB_BENCH_CPU_SECONDS || 5);
const SettleMs = 1000;
const LatencyInputs = 60;
// The touches' blocks of the game's page and of the bare one, in turn.
const TouchBlocks = 6;
// The random moments: each input comes this long at most after the last
// one's effect was drawn, at a uniformly random time within it.
const LatencySpreadMs = 50;
const Viewport = { width: 1280, height: 1024 };
// The thread of Chromium's browser process that reads the gamepads while a
// page listens for them.
const GamepadThread = 'Gamepad polling';

// The row a round puts its cursor on.
const CursorRow = 12;

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sum = (values) => values.reduce((total, value) => total + value, 0);

function report(name, value, goal) {
    console.log(`${name}: ${value} (goal: ${goal})`);
}

const roundGoing = (screen) => !screen.cursor.visible && screen.text(1, 60, 67) === 'WALL OFF';

async function openPrompt(session, viewport = Viewport) {
    const tab = await openPage(session, 'index.html', { viewport });
    await waitForScreen(tab, promptWaiting, 'the prompt');
    return tab;
}

async function openRound(session, bugs) {
    const tab = await openPrompt(session);
    await tab.type(String(bugs));
    await tab.press('Enter');
    await waitForScreen(tab, roundGoing, 'the round');
    return tab;
}

// A bare page is served as the game's is, from the same server.
async function openBare(session, html, viewport = Viewport) {
    const tab = await session.newTab();
    await tab.setViewport(viewport);
    session.answer({ '/bare.html': () => ({ status: 200, bytes: Buffer.from(html) }) });
    await tab.goto(session.base + 'bare.html');
    return tab;
}

// The whole browser's CPU time while tab stands as it is, over one window;
// before() and after() read the page at the window's ends.
async function cpuWindow(session, tab, read = async () => null) {
    await pause(SettleMs);
    const before = await read(tab);
    const watch = watchBrowserCpu(session.browser.process().pid);
    await pause(WindowSeconds * 1000);
    const { cpuSeconds, wallSeconds, threads, processes } = watch.stop();
    const after = await read(tab);
    await tab.close();
    const kinds = Object.fromEntries(Object.entries(processes).map(([kind, seconds]) => [kind, seconds / wallSeconds]));
    return { cores: cpuSeconds / wallSeconds, gamepadCores: (threads[GamepadThread] || 0) / wallSeconds, kinds, before, after };
}

// Windows of the game's page and of its floor in turn: real() and bare(n)
// open each, n counting the windows measured so far.
async function alternate(session, real, bare, read) {
    const reals = [];
    const bares = [];
    for (let index = 0; index < Windows; index++) {
        reals.push(await cpuWindow(session, await real(), read));
        bares.push(await cpuWindow(session, await bare(reals)));
    }
    const mean = (windows, key) => sum(windows.map((w) => w[key])) / Windows;
    return { reals, bares, real: mean(reals, 'cores'), bare: mean(bares, 'cores'), gamepads: mean(reals, 'gamepadCores') };
}

// Where the time went, by Chromium's kind of process: the game's page's
// cores and the floor's, the kinds that took the most first.
function byProcess({ reals, bares }) {
    const kinds = new Map();
    for (const [side, windows] of [[0, reals], [1, bares]])
        for (const { kinds: taken } of windows)
            for (const [kind, cores] of Object.entries(taken)) {
                if (!kinds.has(kind)) kinds.set(kind, [0, 0]);
                kinds.get(kind)[side] += cores / Windows;
            }
    return [...kinds]
        .filter(([, [real, bare]]) => real + bare >= 0.0005)
        .sort((a, b) => b[1][0] - a[1][0])
        .map(([kind, [real, bare]]) => `${kind} ${real.toFixed(4)} and ${bare.toFixed(4)}`)
        .join(', ');
}

const windowsSaid = () => `${Windows} windows of ${WindowSeconds} s each in turn`;

async function measurePromptCpu(session) {
    const halfMs = (1000 * 8) / 70.086;
    const measured = await alternate(
        session,
        () => openPrompt(session),
        () => openBare(session, blinkingBlockPage({ halfMs, cellWidth: 9, lineHeight: 2 })),
    );
    const { real, bare, gamepads } = measured;
    report(
        'web-prompt-cpu-over-bare',
        (real / bare).toFixed(3),
        `at most 1.1; all of Chromium's processes at the game's prompt ${real.toFixed(4)} of a core, ` +
            `at a bare page blinking one block at the cursor's rate ${bare.toFixed(4)}; Chromium's reading of gamepads ` +
            `${gamepads.toFixed(4)}; by process, the game's and the bare page's: ${byProcess(measured)}; ${windowsSaid()}`,
    );
}

const readRound = (tab) => tab.evaluate(() => ({ nowMs: performance.now(), ...window.crawly.stats }));

// Per second and per frame drawn over the round's windows so far.
function roundRates(windows) {
    const total = (key) => sum(windows.map((w) => w.after[key] - w.before[key]));
    const seconds = total('nowMs') / 1000;
    const frames = total('frames');
    return {
        cellsPerFrame: total('cellsDrawn') / frames,
        rectanglesPerFrame: total('rectanglesPut') / frames,
        framesPerSecond: frames / seconds,
        presentsPerSecond: total('presents') / seconds,
    };
}

async function measureRoundCpu(session) {
    const geometry = await openPrompt(session).then(async (tab) => {
        const shape = await tab.evaluate(() => {
            const canvas = document.getElementById('screen');
            const { left, top, width, height } = canvas.getBoundingClientRect();
            const shown = { left, top, width, height, imageRendering: getComputedStyle(canvas).imageRendering };
            return { width: canvas.width, height: canvas.height, shown, ...window.crawly.display };
        });
        await tab.close();
        return shape;
    });
    const measured = await alternate(
        session,
        () => openRound(session, 24),
        (measured) =>
            openBare(session, repaintingCellsPage({
                width: geometry.width,
                height: geometry.height,
                cellWidth: geometry.cellWidth,
                cellHeight: geometry.cellHeight,
                cellsPerFrame: roundRates(measured).cellsPerFrame,
                shown: geometry.shown,
            })),
        readRound,
    );
    const { real, bare, reals, gamepads } = measured;
    const rates = roundRates(reals);
    report(
        'web-round-cpu-over-bare',
        (real / bare).toFixed(3),
        `at most 1.1; all of Chromium's processes in a 24-bug round ${real.toFixed(4)} of a core, at a bare page ` +
            `repainting ${rates.cellsPerFrame.toFixed(1)} cells a frame on a ${geometry.width} x ${geometry.height} canvas ` +
            `shown at ${geometry.shown.width.toFixed(1)} x ${geometry.shown.height.toFixed(1)} as the game's is ` +
            `${bare.toFixed(4)}; the round drew ${rates.framesPerSecond.toFixed(1)} frames a second in ` +
            `${rates.rectanglesPerFrame.toFixed(1)} rectangles each, the host handed over ${rates.presentsPerSecond.toFixed(1)}; ` +
            `of the round's, Chromium's reading of gamepads ${gamepads.toFixed(4)} (the page listens for them from the first ` +
            `click or touch, and this round was started with keys); by process, the game's and the bare page's: ` +
            `${byProcess(measured)}; ${windowsSaid()}`,
    );
}

// In the page: each frame drawn notes when the round's cursor, the one
// blinking block on its row, has moved, and each input its own time stamp
// and when the page got it. cursorMovedFrom(column, waitMs) resolves true
// once a frame has drawn the cursor elsewhere, false when none has in waitMs.
function watchCursor(row, wall, blink, inputType) {
    window.inputTimes = [];
    window.addEventListener(inputType, (event) => window.inputTimes.push({ atMs: event.timeStamp, gotMs: performance.now() }), true);
    window.cursorMove = { column: 0, drawnMs: 0 };
    const look = () => {
        const cells = window.crawly.screen().cells;
        for (let column = 1; column <= 80; column++) {
            const offset = ((row - 1) * 80 + column - 1) * 2;
            if (cells[offset] !== wall || !(cells[offset + 1] & blink)) continue;
            if (column !== window.cursorMove.column) window.cursorMove = { column, drawnMs: window.crawly.stats.lastDrawMs };
            return;
        }
    };
    const canvas = document.getElementById('screen');
    canvas.addEventListener('screendrawn', look);
    look();
    window.cursorMovedFrom = (column, waitMs) =>
        new Promise((resolve) => {
            const done = (moved) => {
                canvas.removeEventListener('screendrawn', check);
                clearTimeout(timer);
                resolve(moved);
            };
            const check = () => {
                if (window.cursorMove.column !== column) done(true);
            };
            const timer = setTimeout(() => done(false), waitMs);
            canvas.addEventListener('screendrawn', check);
            check();
        });
}

// A move a bug's cell blocks never shows: after this long the input counts
// for nothing and the next one is given.
const BlockedMoveMs = 500;

// give(right) moves the cursor one cell right or left, each time the other
// way from the last, or than the last move a bug blocked; gives each input's
// latency, from its time stamp to the frame that drew its effect, and from
// when the page got it.
async function cursorLatencies(tab, inputs, give) {
    const latencies = [];
    latencies.fromGot = [];
    let right = true;
    for (let blocked = 0; latencies.length < inputs; right = !right) {
        const column = await tab.evaluate(() => window.cursorMove.column);
        await pause(Math.random() * LatencySpreadMs);
        await give(right);
        if (!(await tab.evaluate((from, waitMs) => window.cursorMovedFrom(from, waitMs), column, BlockedMoveMs))) {
            if (++blocked > inputs) {
                const seen = await tab.evaluate(() => ({ cursor: window.cursorMove, inputs: window.inputTimes.length, mode: window.crawly.controls.mode() }));
                throw new Error('the cursor would not move: ' + JSON.stringify(seen));
            }
            continue;
        }
        const { atMs, gotMs, drawnMs } = await tab.evaluate(() => ({ ...window.inputTimes[window.inputTimes.length - 1], drawnMs: window.cursorMove.drawnMs }));
        latencies.push(drawnMs - atMs);
        latencies.fromGot.push(drawnMs - gotMs);
    }
    return latencies;
}

async function measureKeyLatencyInRound(session) {
    const tab = await openRound(session, 24);
    await pause(SettleMs);
    await tab.evaluate(watchCursor, CursorRow, Wall, Blink, 'keydown');
    const latencies = await cursorLatencies(tab, LatencyInputs, (right) => tab.press(right ? 'ArrowRight' : 'ArrowLeft'));
    await tab.close();
    report(
        'web-key-latency-round-ms',
        median(latencies).toFixed(1),
        `median at most 16.7, worst at most 33.4; worst ${Math.max(...latencies).toFixed(1)}; ` +
            `${LatencyInputs} arrow keys at random moments in a 24-bug round`,
    );
}

// The touches on the phone-sized page, the repeat's clock scripted so that a
// slow touch never repeats; in blocks, the game's page and the bare one in
// turn.
async function measureTouchLatency(session) {
    const game = { latencies: [], fromGot: [] };
    const bare = { latencies: [], fromGot: [] };
    for (let block = 0; block < TouchBlocks; block++) {
        for (const [into, measured] of [[game, await gameTouchLatencies(session)], [bare, await bareTouchLatencies(session)]]) {
            into.latencies.push(...measured);
            into.fromGot.push(...measured.fromGot);
        }
    }
    const floor = median(bare.latencies);
    report(
        'web-touch-latency-ms',
        median(game.latencies).toFixed(1),
        `at most the floor plus 1 ms, ${(floor + 1).toFixed(1)}, median; the floor, a bare page that animates and takes ` +
            `the same touches, ${floor.toFixed(1)}; from when each page got the touch ${median(game.fromGot).toFixed(1)} and ` +
            `${median(bare.fromGot).toFixed(1)}; ${game.latencies.length} touches of each at random moments, in ${TouchBlocks} blocks in turn`,
    );
}

async function gameTouchLatencies(session) {
    const tab = await openOnPhone(session, 'index.html');
    await waitForScreen(tab, promptWaiting, 'the prompt');
    await tab.type('1');
    await tab.press('Enter');
    await waitForScreen(tab, roundGoing, 'the round');
    const pad = {
        right: await middleOf(tab, '#controls button[aria-label="Right"]'),
        left: await middleOf(tab, '#controls button[aria-label="Left"]'),
    };
    await pause(SettleMs);
    await tab.evaluate(watchCursor, CursorRow, Wall, Blink, 'touchstart');
    const latencies = await cursorLatencies(tab, LatencyInputs / TouchBlocks, (right) => tab.tap(pad[right ? 'right' : 'left'].x, pad[right ? 'right' : 'left'].y));
    await tab.close();
    return latencies;
}

async function bareTouchLatencies(session) {
    const tab = await openBare(session, touchedBlockPage(), phoneViewport());
    await tab.evaluate(() => {
        window.touchTimes = [];
        window.addEventListener('touchstart', (event) => window.touchTimes.push({ atMs: event.timeStamp, gotMs: performance.now() }), true);
    });
    const button = await middleOf(tab, '#move');
    await pause(SettleMs);
    const latencies = [];
    latencies.fromGot = [];
    for (let touch = 0; touch < LatencyInputs / TouchBlocks; touch++) {
        await pause(Math.random() * LatencySpreadMs);
        await tab.tap(button.x, button.y);
        await waitFor(tab, 'the block moved', (count) => window.bare.moves.length === count, touch + 2);
        const { atMs, gotMs, drawnMs } = await tab.evaluate(() => ({ ...window.touchTimes[window.touchTimes.length - 1], drawnMs: window.bare.moves[window.bare.moves.length - 1] }));
        latencies.push(drawnMs - atMs);
        latencies.fromGot.push(drawnMs - gotMs);
    }
    await tab.close();
    return latencies;
}

module.exports = { measurePromptCpu, measureRoundCpu, measureKeyLatencyInRound, measureTouchLatency };
