'use strict';
// The screen fitted to the window: in desktops', laptops', tablets' and
// phones' windows it takes nearly all of the largest box of its shape, and in
// every one of them, at every zoom step and device pixel ratio, each device
// pixel of the canvas shows the colour of the screen pixel it stands for,
// never a blend; the PC's 4:3 shape is a switch. The ratios are the
// browser's own, as a display or a zoom gives them: Chromium and Firefox are
// started as on such a display.

const assert = require('node:assert/strict');
const { forEachEngine, startBrowser, openPage, clickOn, waitForScreen } = require('./support/browser.js');
const { VgaColours, shootCanvas, crispProblems } = require('./support/screen_checks.js');
const { titleShown } = require('./support/game_checks.js');
const { ViewportTable, ScreenShareGoal, fitSettled, screenShare, forgetSettings } = require('./support/screen_fit.js');

// Chromium's zoom steps from 50 % to 300 %; a zoom is a device pixel ratio
// to the page (90 % is 0.8999999761581421). Beside them, ratios of phones
// and of displays scaled by their systems.
const ZoomSteps = [0.5, 2 / 3, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3];
const OtherRatios = [1.3312, 2.625, 3.5];
// A laptop's window, in device pixels, which a zoom shows more or less of.
const Window = { width: 1366, height: 768 };
// How far from a device pixel the canvas's edges may lie, as layout rounds.
const EdgeSlack = 0.02;

// How long the browser's own overlay scroll bar, which WebKitGTK shows over
// the page's edge for a while after the window changes, may take to fade.
const OverlayFadeMs = 5000;

// The canvas on whole device pixels, and in a screenshot each of its device
// pixels of the colour of its screen pixel: looked at again while something
// over the page (an overlay scroll bar) is still fading.
async function checkCrisp(tab, what) {
    const until = Date.now() + OverlayFadeMs;
    for (;;) {
        const shot = await shootCanvas(tab);
        for (const edge of ['left', 'right', 'top', 'bottom'])
            assert.ok(shot[edge].off < EdgeSlack, `${what}: the canvas's ${edge} edge is ${shot[edge].off} from a device pixel`);
        const problems = crispProblems(shot, VgaColours);
        if (problems.length === 0 || Date.now() > until) {
            assert.deepEqual(problems, [], what);
            return;
        }
        await new Promise((resolve) => setTimeout(resolve, 200));
    }
}

forEachEngine(({ engine, test }) => {
    // fn(session) with the engine's browser on a display of ratio device
    // pixels per CSS pixel, a phone's where phone says; its pages' viewports
    // keep the ratio.
    async function onDisplay(ratio, fn, phone = false) {
        const session = await startBrowser(engine, engine.ratios ? { deviceScaleFactor: ratio, phone } : {});
        try {
            await fn(session);
        } finally {
            await session.close();
        }
    }
    const onRatio = (viewport) => ({ ...viewport, deviceScaleFactor: 0 });

    async function openGame(session, viewport) {
        const page = await openPage(session, 'index.html', { viewport: onRatio(viewport) });
        await waitForScreen(page, titleShown, 'the title screen');
        await fitSettled(page);
        return page;
    }

    // In WebKit, the windows of its display's ratio, 1.
    test('in each window of the table the screen takes nearly all of the largest box of its shape, pixel for pixel', async () => {
        const rows = ViewportTable.filter(({ viewport }) =>
            (engine.phone || !viewport.touch) && (engine.ratios || (viewport.deviceScaleFactor || 1) === 1));
        const ratioOf = ({ viewport }) => viewport.deviceScaleFactor || 1;
        for (const ratio of [...new Set(rows.map(ratioOf))]) {
            const alike = rows.filter((row) => ratioOf(row) === ratio);
            assert.ok(alike.every((row) => row.viewport.touch) || alike.every((row) => !row.viewport.touch), 'one kind of display');
            await onDisplay(ratio, async (session) => {
                for (const { name, viewport } of alike) {
                    const page = await openGame(session, viewport);
                    assert.equal(await page.evaluate(() => window.devicePixelRatio), ratio, name);
                    const share = await screenShare(page);
                    assert.ok(share.share >= ScreenShareGoal, `${name}: the screen is ${share.width} of ${share.largest} CSS pixels wide`);
                    assert.ok(share.width <= share.window[0] && share.height <= share.window[1], `${name}: the screen is within the window`);
                    await checkCrisp(page, name);
                    assert.deepEqual(await page.problems(), []);
                    await page.close();
                }
            }, alike[0].viewport.touch);
        }
    });

    test('at every zoom step from 50 % to 300 % and at other displays\' ratios the screen is pixel for pixel', { needs: 'ratios' }, async () => {
        for (const ratio of [...ZoomSteps, ...OtherRatios]) {
            await onDisplay(ratio, async (session) => {
                const viewport = { width: Math.round(Window.width / ratio), height: Math.round(Window.height / ratio) };
                const page = await openGame(session, viewport);
                const what = `at ${Math.round(ratio * 1000) / 10} %`;
                const fitted = await page.evaluate(() => window.crawly.fit());
                // Firefox's device pixel is a whole number of its layout's units,
                // sixty to the CSS pixel.
                const expected = engine.id === 'firefox' ? 60 / Math.round(60 / ratio) : ratio;
                assert.ok(Math.abs(fitted.ratio - expected) < 1e-6, `${what}: the page's ratio is ${fitted.ratio}`);
                const share = await screenShare(page);
                assert.ok(share.share >= ScreenShareGoal, `${what}: the screen is ${share.width} of ${share.largest} CSS pixels wide`);
                await checkCrisp(page, what);
                assert.deepEqual(await page.problems(), []);
                await page.close();
            });
        }
    });

    test('the PC\'s 4:3 shape is a switch: the screen stretched to it, pixel for pixel, and back', async () => {
        const displays = [[1, { width: 1366, height: 768 }], [1, { width: 1920, height: 1080 }]];
        if (engine.phone) displays.push([3, { width: 390, height: 844, touch: true }]);
        for (const [ratio, viewport] of displays) {
            const check = async (session) => {
                const page = await openGame(session, viewport);
                await forgetSettings(page);
                const what = `${viewport.width} x ${viewport.height}`;
                const shape = async () => {
                    // The switch is below the screen; the screenshots are of the window.
                    await page.evaluate(() => window.scrollTo(0, 0));
                    await fitSettled(page);
                    const share = await screenShare(page);
                    return { aspect: share.width / share.height, share };
                };
                await clickOn(page, '#pc-shape');
                const pc = await shape();
                assert.ok(Math.abs(pc.aspect / (4 / 3) - 1) < 0.05, `${what}: 4:3, not ${pc.aspect}`);
                assert.ok(pc.share.share >= ScreenShareGoal, `${what}: the 4:3 screen is ${pc.share.width} of ${pc.share.largest} wide`);
                await checkCrisp(page, what + ' at 4:3');
                await clickOn(page, '#pc-shape');
                const square = await shape();
                assert.ok(Math.abs(square.aspect - 720 / 400) < 0.01, `${what}: the pixels' own shape again, not ${square.aspect}`);
                await page.close();
            };
            await onDisplay(ratio, check, viewport.touch);
        }
    });
});
