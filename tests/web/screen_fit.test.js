'use strict';
// The screen fitted to the window: in desktops', laptops', tablets' and
// phones' windows it takes nearly all of the largest box of its shape, and in
// every one of them, at every zoom step and device pixel ratio, each device
// pixel of the canvas shows the colour of the screen pixel it stands for,
// never a blend; the PC's 4:3 shape is a switch.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { startBrowser, openPage, waitForScreen } = require('./support/browser.js');
const { VgaColours, shootCanvas, crispProblems } = require('./support/screen_checks.js');
const { titleShown } = require('./support/game_checks.js');
const { ViewportTable, ScreenShareGoal, fitSettled, screenShare } = require('./support/screen_fit.js');

// Chromium's zoom steps from 50 % to 300 %; a zoom is a device pixel ratio
// to the page (90 % is 0.8999999761581421). Beside them, ratios of phones
// and of displays scaled by their systems.
const ZoomSteps = [0.5, 2 / 3, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3];
const OtherRatios = [1.3312, 2.625, 3.5];
// A laptop's window, in device pixels, which a zoom shows more or less of.
const Window = { width: 1366, height: 768 };
// How far from a device pixel the canvas's edges may lie, as layout rounds.
const EdgeSlack = 0.02;

// fn(session) with a browser on a display of ratio device pixels per CSS
// pixel; its pages' viewports keep the ratio (deviceScaleFactor 0).
async function onDisplay(ratio, fn) {
    const session = await startBrowser({ deviceScaleFactor: ratio });
    try {
        await fn(session);
    } finally {
        await session.close();
    }
}

const onRatio = (viewport) => ({ ...viewport, deviceScaleFactor: 0 });
function checkCrisp(shot, what) {
    for (const edge of ['left', 'right', 'top', 'bottom'])
        assert.ok(shot[edge].off < EdgeSlack, `${what}: the canvas's ${edge} edge is ${shot[edge].off} from a device pixel`);
    assert.deepEqual(crispProblems(shot, VgaColours), [], what);
}

test('in each window of the table the screen takes nearly all of the largest box of its shape, pixel for pixel', async () => {
    const ratios = [...new Set(ViewportTable.map(({ viewport }) => viewport.deviceScaleFactor || 1))];
    for (const ratio of ratios) {
        await onDisplay(ratio, async (session) => {
            for (const { name, viewport } of ViewportTable.filter((row) => (row.viewport.deviceScaleFactor || 1) === ratio)) {
                const page = await openPage(session, 'index.html', { viewport: onRatio(viewport) });
                await waitForScreen(page, titleShown, 'the title screen');
                await fitSettled(page);
                assert.equal(await page.evaluate(() => window.devicePixelRatio), ratio, name);
                const share = await screenShare(page);
                assert.ok(share.share >= ScreenShareGoal, `${name}: the screen is ${share.width} of ${share.largest} CSS pixels wide`);
                assert.ok(share.width <= share.window[0] && share.height <= share.window[1], `${name}: the screen is within the window`);
                checkCrisp(await shootCanvas(page), name);
                assert.deepEqual(page.problems, []);
                await page.close();
            }
        });
    }
});

test('at every zoom step from 50 % to 300 % and at other displays\' ratios the screen is pixel for pixel', async () => {
    for (const ratio of [...ZoomSteps, ...OtherRatios]) {
        await onDisplay(ratio, async (session) => {
            const viewport = { width: Math.round(Window.width / ratio), height: Math.round(Window.height / ratio) };
            const page = await openPage(session, 'index.html', { viewport: onRatio(viewport) });
            await waitForScreen(page, titleShown, 'the title screen');
            await fitSettled(page);
            const what = `at ${Math.round(ratio * 1000) / 10} %`;
            const fitted = await page.evaluate(() => window.crawly.fit());
            assert.ok(Math.abs(fitted.ratio - ratio) < 1e-6, `${what}: the page's ratio is ${fitted.ratio}`);
            const share = await screenShare(page);
            assert.ok(share.share >= ScreenShareGoal, `${what}: the screen is ${share.width} of ${share.largest} CSS pixels wide`);
            checkCrisp(await shootCanvas(page), what);
            assert.deepEqual(page.problems, []);
            await page.close();
        });
    }
});

test('the PC\'s 4:3 shape is a switch: the screen stretched to it, pixel for pixel, and back', async () => {
    for (const [ratio, viewport] of [[1, { width: 1366, height: 768 }], [1, { width: 1920, height: 1080 }],
        [3, { width: 390, height: 844, isMobile: true, hasTouch: true }]]) {
        await onDisplay(ratio, async (session) => {
            const page = await openPage(session, 'index.html', { viewport: onRatio(viewport) });
            await waitForScreen(page, titleShown, 'the title screen');
            const what = `${viewport.width} x ${viewport.height}`;
            const shape = async () => {
                // The switch is below the screen; the screenshots are of the window.
                await page.evaluate(() => window.scrollTo(0, 0));
                await fitSettled(page);
                const share = await screenShare(page);
                return { aspect: share.width / share.height, share };
            };
            await page.click('#pc-shape');
            const pc = await shape();
            assert.ok(Math.abs(pc.aspect / (4 / 3) - 1) < 0.05, `${what}: 4:3, not ${pc.aspect}`);
            assert.ok(pc.share.share >= ScreenShareGoal, `${what}: the 4:3 screen is ${pc.share.width} of ${pc.share.largest} wide`);
            checkCrisp(await shootCanvas(page), what + ' at 4:3');
            await page.click('#pc-shape');
            const square = await shape();
            assert.ok(Math.abs(square.aspect - 720 / 400) < 0.01, `${what}: the pixels' own shape again, not ${square.aspect}`);
            await page.close();
        });
    }
});
