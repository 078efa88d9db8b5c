'use strict';
// The web build's figures, measured on the real pages in headless Chromium,
// each printed on a line of its own as "name: value (goal: ...)":
//   web-pace            a 24-bug round's wall time over the pauses it asked for
//   web-frames          frames drawn a second during that round, and how many
//                       of them changed nothing
//   web-key-latency-ms  from a key event at the prompt to the canvas drawn
//                       with its effect, the median
//   web-idle-cpu        the page's script time over wall time while the prompt
//                       waits for a key
//   web-size-kb         what a first visit to the game's page transfers
// Run by make bench-web.

const path = require('path');
const { startBrowser, openPage, readScreen, waitForScreen } = require('../../tests/web/support/browser.js');

const RoundSeconds = Number(process.env.WEB_BENCH_ROUND_SECONDS || 20);
const IdleSeconds = Number(process.env.WEB_BENCH_IDLE_SECONDS || 10);
const LatencyKeys = 60;
const FrameMs = 1000 / 60;

const AnswerColumn = 56;
const PromptRow = 23;

function report(name, value, goal) {
    console.log(`${name}: ${value} (goal: ${goal})`);
}

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

const promptWaiting = (screen) =>
    screen.cursor.visible && screen.cursor.column === AnswerColumn && screen.cursor.row === PromptRow;

async function openGame(session) {
    const page = await openPage(session, 'index.html');
    await waitForScreen(page, promptWaiting, 'the prompt');
    return page;
}

async function measureRound(session) {
    const page = await openGame(session);
    await page.keyboard.type('24');
    await page.keyboard.press('Enter');
    await waitForScreen(page, (screen) => !screen.cursor.visible && screen.text(1, 60, 67) === 'WALL OFF', 'the round');
    // The round's first frames and its first pause deadline behind it.
    await pause(1000);
    const sample = () =>
        page.evaluate(() => ({
            nowMs: performance.now(),
            askedMs: Module._WebHostAskedDelayMs(),
            frames: window.crawly.stats.frames,
            idleFrames: window.crawly.stats.framesWithoutChange,
        }));
    const first = await sample();
    await pause(RoundSeconds * 1000);
    const last = await sample();
    await page.keyboard.press('Escape');
    await waitForScreen(page, promptWaiting, 'the title screen after the round');
    await page.close();
    const wallMs = last.nowMs - first.nowMs;
    report('web-pace', ((last.nowMs - first.nowMs) / (last.askedMs - first.askedMs)).toFixed(3), 'at most 1.01');
    report(
        'web-frames',
        ((last.frames - first.frames) / (wallMs / 1000)).toFixed(1),
        `at least 55 a second, none without a change; ${last.idleFrames - first.idleFrames} drawn without one`,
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
        await page.keyboard.press(typing ? '1' : 'Backspace');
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
    latencies.sort((a, b) => a - b);
    const median = latencies[Math.floor(latencies.length / 2)];
    report('web-key-latency-ms', median.toFixed(1), `at most one animation frame, ${FrameMs.toFixed(1)} ms, median`);
}

async function rendererCpuSeconds(session) {
    const client = await session.browser.target().createCDPSession();
    const { processInfo } = await client.send('SystemInfo.getProcessInfo');
    await client.detach();
    return processInfo.filter((process) => process.type === 'renderer').reduce((sum, process) => sum + process.cpuTime, 0);
}

// The page's own work is its script: the program's WebAssembly and the page's
// JavaScript. Showing the blinking cursor is the browser's, as a terminal's
// cursor is the terminal's; its cost is given beside the figure.
async function measureIdleCpu(session) {
    const page = await openGame(session);
    await pause(1000);
    const scriptBefore = (await page.metrics()).ScriptDuration;
    const rendererBefore = await rendererCpuSeconds(session);
    const wallBefore = Date.now();
    await pause(IdleSeconds * 1000);
    const script = (await page.metrics()).ScriptDuration - scriptBefore;
    const renderer = (await rendererCpuSeconds(session)) - rendererBefore;
    const wall = (Date.now() - wallBefore) / 1000;
    await page.close();
    report(
        'web-idle-cpu',
        (script / wall).toFixed(4),
        `at most 0.002; the page's script; the renderer process in all, drawing the blinking cursor, ${(renderer / wall).toFixed(4)}`,
    );
}

async function measureFirstVisit(session) {
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 1024 });
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.setCacheDisabled', { cacheDisabled: true });
    let bytes = 0;
    const files = [];
    const urls = new Map();
    client.on('Network.responseReceived', (event) => urls.set(event.requestId, event.response.url));
    client.on('Network.loadingFinished', (event) => {
        bytes += event.encodedDataLength;
        files.push(path.basename(urls.get(event.requestId) || '?'));
    });
    await page.goto(session.base + 'index.html');
    await page.waitForFunction(() => window.crawly && window.crawly.screen().valid, { timeout: 20000 });
    await waitForScreen(page, promptWaiting, 'the prompt');
    await context.close();
    report('web-size-kb', (bytes / 1024).toFixed(0), `at most 1500; ${files.sort().join(', ')}`);
}

async function main() {
    const session = await startBrowser();
    try {
        await measureRound(session);
        await measureKeyLatency(session);
        await measureIdleCpu(session);
        await measureFirstVisit(session);
    } finally {
        await session.close();
    }
}

main().catch((error) => {
    console.error('web-bench: ' + error.message);
    process.exit(1);
});
