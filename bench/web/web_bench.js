'use strict';
// The web build's figures, measured on the real pages, each printed on a
// line of its own as "name: value (goal: ...)". In each browser engine
// (-chromium, -firefox, -webkit after the name):
//   web-pace            a 24-bug round's wall time over the pauses it asked for
//   web-frames          frames drawn a second during that round, and how many
//                       of them changed nothing; beside it, how many animation
//                       frames the engine gave the page a second, since it
//                       draws at most one a frame, and how many frames the
//                       host handed over a second: at most one a frame too
// In headless Chromium, whose own protocol measures them:
//   web-key-latency-ms  from a key event at the prompt to the canvas drawn
//                       with its effect, the median
//   web-round-script    the page's script time over wall time in a 24-bug
//                       round, and beside it the share of the screen's text
//                       copy and its announcements
//   web-first-screen-ms from navigation to the game's prompt on the screen,
//                       under the Fast 3G profile (1.6 Mbps down, 750 kbps
//                       up, 150 ms latency), with an empty cache, the median
//                       of three visits
//   web-size-kb         what a first visit to the game's page transfers,
//                       with what the service worker then keeps for offline
//                       (all the server sent, headers included); beside it
//                       the sizes of the one-file pages
//   web-screen-share    the least, over a table of desktop, laptop, tablet
//                       and phone windows, of the screen's width over the
//                       width of the largest box of the screen's shape that
//                       fits the window; each window's beside it
// and the figures measured against a bare page's floor (floor_figures.js):
// web-prompt-cpu-over-bare, web-round-cpu-over-bare,
// web-key-latency-round-ms and web-touch-latency-ms.
// Run by make bench-web; WEB_BENCH_FIGURES names the figures to measure (all
// by default), by the names they print without the engine.

const fs = require('fs');
const path = require('path');
const { startServer } = require('../../tools/serve_web.js');
const { SiteDir, startBrowser, openPage, readScreen, waitForScreen } = require('../../tests/web/support/browser.js');
const { Engines, chosenEngines } = require('../../tests/web/support/engines.js');
const { ViewportTable, ScreenShareGoal, fitSettled, screenShare } = require('../../tests/web/support/screen_fit.js');
const { measurePromptCpu, measureRoundCpu, measureKeyLatencyInRound, measureTouchLatency } = require('./floor_figures.js');

const RoundSeconds = Number(process.env.WEB_BENCH_ROUND_SECONDS || 20);
const LatencyKeys = 60;
const FrameMs = 1000 / 60;

const AnswerColumn = 56;
const PromptRow = 23;

function report(name, value, goal) {
    console.log(`${name}: ${value} (goal: ${goal})`);
}

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const promptWaiting = (screen) =>
    screen.cursor.visible && screen.cursor.column === AnswerColumn && screen.cursor.row === PromptRow;

async function openGame(session) {
    const page = await openPage(session, 'index.html');
    await waitForScreen(page, promptWaiting, 'the prompt');
    return page;
}

async function measureRound(session) {
    const page = await openGame(session);
    await page.type('24');
    await page.press('Enter');
    await waitForScreen(page, (screen) => !screen.cursor.visible && screen.text(1, 60, 67) === 'WALL OFF', 'the round');
    // The round's first frames and its first pause deadline behind it; the
    // engine's own animation frames counted beside the page's, since the
    // page draws at most one a frame the engine gives.
    await pause(1000);
    await page.evaluate(() => {
        window.engineFrames = 0;
        const count = () => {
            window.engineFrames++;
            requestAnimationFrame(count);
        };
        requestAnimationFrame(count);
    });
    const sample = () =>
        page.evaluate(() => ({
            nowMs: performance.now(),
            askedMs: window.crawly.call('WebGameAskedPauseMs'),
            frames: window.crawly.stats.frames,
            idleFrames: window.crawly.stats.framesWithoutChange,
            presents: window.crawly.stats.presents,
            engineFrames: window.engineFrames,
        }));
    const first = await sample();
    await pause(RoundSeconds * 1000);
    const last = await sample();
    await page.press('Escape');
    await waitForScreen(page, promptWaiting, 'the title screen after the round');
    await page.close();
    const wallMs = last.nowMs - first.nowMs;
    const engine = '-' + session.engine.id;
    report('web-pace' + engine, ((last.nowMs - first.nowMs) / (last.askedMs - first.askedMs)).toFixed(3), 'at most 1.01');
    report(
        'web-frames' + engine,
        ((last.frames - first.frames) / (wallMs / 1000)).toFixed(1),
        `at least 55 a second, none without a change; ${last.idleFrames - first.idleFrames} drawn without one; ` +
            `the engine gave ${((last.engineFrames - first.engineFrames) / (wallMs / 1000)).toFixed(1)} animation frames a second, ` +
            `the host handed over ${((last.presents - first.presents) / (wallMs / 1000)).toFixed(1)} frames a second`,
    );
}

async function measureKeyLatency(session) {
    const page = await openGame(session);
    await page.evaluate(() => {
        window.keyTimes = [];
        window.addEventListener('keydown', (event) => window.keyTimes.push(event.timeStamp), true);
    });
    const latencies = [];
    for (let key = 0; key < LatencyKeys; key++) {
        const typing = key % 2 === 0;
        const framesBefore = (await readScreen(page)).frames;
        await page.press(typing ? '1' : 'Backspace');
        await waitForScreen(
            page,
            (screen) => screen.frames > framesBefore && screen.text(PromptRow, AnswerColumn, AnswerColumn) === (typing ? '1' : ' '),
            'the answer cell changed',
        );
        latencies.push(
            await page.evaluate(() => window.crawly.stats.lastDrawMs - window.keyTimes[window.keyTimes.length - 1]),
        );
    }
    await page.close();
    report('web-key-latency-ms', median(latencies).toFixed(1), `at most one animation frame, ${FrameMs.toFixed(1)} ms, median`);
}

// A round's script is the program's WebAssembly and the page's JavaScript:
// the drawing, the waits and the screen's text for assistive technology.
async function measureRoundScript(session) {
    const tab = await openGame(session);
    const page = tab.page;
    await tab.type('24');
    await tab.press('Enter');
    await waitForScreen(tab, (screen) => !screen.cursor.visible && screen.text(1, 60, 67) === 'WALL OFF', 'the round');
    await pause(1000);
    const sample = async () => ({
        script: (await page.metrics()).ScriptDuration,
        wall: Date.now() / 1000,
        reading: await page.evaluate(() => window.crawly.stats.readingMs / 1000),
    });
    const first = await sample();
    await pause(RoundSeconds * 1000);
    const last = await sample();
    await tab.close();
    const wall = last.wall - first.wall;
    report(
        'web-round-script',
        ((last.script - first.script) / wall).toFixed(4),
        `as little as the round allows; the screen's text and its announcements ${((last.reading - first.reading) / wall).toFixed(4)} of it`,
    );
}

// The profile as DevTools gives it, throughputs in bytes a second.
const Fast3g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const FirstScreenVisits = 3;

// A first visit's page, on a server of the site of its own (with the service
// worker, which the tests' server leaves out), in a browser context of its
// own: no cache, no service worker yet; client is its DevTools session, the
// network watched.
async function firstVisitPage(session) {
    const server = await startServer(SiteDir, 0);
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 1024 });
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.setCacheDisabled', { cacheDisabled: true });
    return {
        page,
        client,
        server,
        base: 'http://127.0.0.1:' + server.port + '/',
        async close() {
            await context.close();
            await server.close();
        },
    };
}

function promptShown(page, timeout) {
    return page.waitForFunction(
        (column, row) => {
            const screen = window.crawly && window.crawly.screen();
            return screen && screen.valid && screen.cursor.visible && screen.cursor.column === column && screen.cursor.row === row;
        },
        { timeout },
        AnswerColumn,
        PromptRow,
    );
}

// The game's page as a first visit shows it in each window, the phones' and
// the tablet's as touch screens with the page's controls.
async function measureScreenShare(session) {
    const shares = [];
    for (const { name, viewport } of ViewportTable) {
        const tab = await openPage(session, 'index.html', { viewport });
        await waitForScreen(tab, promptWaiting, 'the prompt');
        await fitSettled(tab);
        shares.push({ name, share: (await screenShare(tab)).share });
        await tab.close();
    }
    const least = Math.min(...shares.map(({ share }) => share));
    report('web-screen-share', least.toFixed(3),
        `at least ${ScreenShareGoal}; ` + shares.map(({ name, share }) => `${name} ${share.toFixed(3)}`).join(', '));
}

// The page's clock starts at the navigation; the prompt's frame is the last
// drawn before the first key.
async function measureFirstScreen(session) {
    const times = [];
    for (let visit = 0; visit < FirstScreenVisits; visit++) {
        const visitor = await firstVisitPage(session);
        await visitor.client.send('Network.emulateNetworkConditions', Fast3g);
        await visitor.page.goto(visitor.base + 'index.html');
        await promptShown(visitor.page, 60000);
        times.push(await visitor.page.evaluate(() => window.crawly.stats.lastDrawMs));
        await visitor.close();
    }
    report('web-first-screen-ms', median(times).toFixed(0), `at most 2500; the visits ${times.map((time) => time.toFixed(0)).join(', ')}`);
}

// The visit ends once the service worker has kept the site: the cache holds
// every file it lists.
async function measureFirstVisit(session) {
    const visitor = await firstVisitPage(session);
    let bytes = 0;
    const files = [];
    const urls = new Map();
    visitor.client.on('Network.responseReceived', (event) => urls.set(event.requestId, event.response.url));
    visitor.client.on('Network.loadingFinished', (event) => {
        bytes += event.encodedDataLength;
        files.push(path.basename(urls.get(event.requestId) || '?'));
    });
    await visitor.page.goto(visitor.base + 'index.html');
    await promptShown(visitor.page, 20000);
    const kept = await visitor.page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        const names = await caches.keys();
        return (await (await caches.open(names[0])).keys()).length;
    });
    const sent = visitor.server.sentBytes();
    await visitor.close();
    const oneFile = ['index', 'record-card'].map((name) => {
        const size = fs.statSync(path.join(SiteDir, 'one-file', name + '.html')).size;
        return `one-file/${name}.html ${(size / 1024).toFixed(0)} KB`;
    });
    report(
        'web-size-kb',
        (sent / 1024).toFixed(0),
        `at most 1000; the page ${(bytes / 1024).toFixed(0)} KB (${files.sort().join(', ')}), the rest the ` +
            `${kept} files the service worker keeps; ${oneFile.join(', ')}`,
    );
}

const asked = (process.env.WEB_BENCH_FIGURES || '').split(',').filter((name) => name !== '');
const measured = (...names) => asked.length === 0 || names.some((name) => asked.includes(name));

// One engine at a time, so that none measures while another runs.
async function main() {
    if (measured('web-pace', 'web-frames')) {
        for (const engine of chosenEngines()) {
            const session = await startBrowser(engine);
            try {
                await measureRound(session);
            } finally {
                await session.close();
            }
        }
    }
    const session = await startBrowser(Engines.chromium);
    try {
        for (const [name, measure] of [
            ['web-key-latency-ms', measureKeyLatency],
            ['web-key-latency-round-ms', measureKeyLatencyInRound],
            ['web-touch-latency-ms', measureTouchLatency],
            ['web-prompt-cpu-over-bare', measurePromptCpu],
            ['web-round-cpu-over-bare', measureRoundCpu],
            ['web-round-script', measureRoundScript],
            ['web-first-screen-ms', measureFirstScreen],
            ['web-size-kb', measureFirstVisit],
            ['web-screen-share', measureScreenShare],
        ])
            if (measured(name)) await measure(session);
    } finally {
        await session.close();
    }
}

main().catch((error) => {
    console.error('web-bench: ' + error.message);
    process.exit(1);
});
