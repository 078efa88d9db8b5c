'use strict';
// What the game's page does to show its screen, beyond what it shows: while
// the prompt waits and only the cursor blinks it draws nothing, asks for no
// animation frame and sets one timer a phase of the blink; in a round the
// host hands it at most one frame a frame interval, the page asks for about
// one animation frame a frame and sets few timers, and it puts to the
// canvas only the cells that changed. In Chromium, whose protocol counts
// them, the blink lays nothing out.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, waitForScreen } = require('./support/browser.js');
const { titleShown, startRoundByKeyboard } = require('./support/game_checks.js');

// The host's frame cap: about 60 frames a second.
const FrameMs = 1000 / 60;
// Turns of the cursor's phase watched at the prompt: two seconds and more.
const BlinkTurns = 16;
// Frames watched in a round.
const RoundFrames = 120;
// Cells of a row between changed ones that the page may put with them.
const GapCells = 2;

// In the page: counts, until stop(), the canvas calls of every context of
// the page's canvases and the timers and animation frames the page's own
// scripts ask for (those whose caller comes from the page's site, not the
// test's), and the cursor layer's changes of opacity.
function watchPage() {
    const counts = { canvasCalls: 0, timers: 0, animationFrames: 0, cursorTurns: 0, cursorPhases: [] };
    const undo = [];
    const fromPage = () => (new Error().stack || '').includes(location.origin + '/');
    const wrap = (owner, name, count) => {
        const original = owner[name];
        owner[name] = function (...args) {
            count();
            return original.apply(this, args);
        };
        undo.push(() => {
            owner[name] = original;
        });
    };
    const context = document.getElementById('screen').getContext('2d');
    for (const name of ['putImageData', 'drawImage', 'fillRect', 'clearRect', 'fillText', 'strokeText', 'strokeRect'])
        wrap(context, name, () => counts.canvasCalls++);
    for (const name of ['setTimeout', 'setInterval'])
        wrap(window, name, () => {
            if (fromPage()) counts.timers++;
        });
    wrap(window, 'requestAnimationFrame', () => {
        if (fromPage()) counts.animationFrames++;
    });
    const cursor = document.getElementById('cursor');
    let opacity = cursor.style.opacity;
    const observer = new MutationObserver(() => {
        if (cursor.style.opacity === opacity) return;
        opacity = cursor.style.opacity;
        counts.cursorTurns++;
        counts.cursorPhases.push(window.crawly.phases().cursorOn === (opacity === '1'));
    });
    observer.observe(cursor, { attributes: true, attributeFilter: ['style'] });
    const stats = () => ({ ...window.crawly.stats });
    const before = stats();
    // Ends the counting: what was counted and how the page's frame counts
    // moved.
    const stop = () => {
        observer.disconnect();
        for (const restore of undo) restore();
        const after = stats();
        const moved = {};
        for (const key of ['frames', 'framesWithoutChange', 'presents', 'cellsDrawn']) moved[key] = after[key] - before[key];
        return { ...counts, moved };
    };
    window.pageWatch = {
        stop,
        // Resolves once the cursor's phase has turned turns times, with
        // what stop gives.
        untilTurns: (turns) =>
            new Promise((resolve) => {
                const look = new MutationObserver(() => {
                    if (counts.cursorTurns < turns) return;
                    look.disconnect();
                    resolve(stop());
                });
                look.observe(cursor, { attributes: true, attributeFilter: ['style'] });
            }),
        // Resolves once the page has drawn frames more frames, with what
        // stop gives.
        untilFrames: (frames) =>
            new Promise((resolve) => {
                const canvas = document.getElementById('screen');
                const count = () => {
                    if (window.crawly.stats.frames - before.frames < frames) return;
                    canvas.removeEventListener('screendrawn', count);
                    resolve(stop());
                };
                canvas.addEventListener('screendrawn', count);
            }),
    };
}

forEachEngine(({ shared, test }) => {
    test('at the prompt only the cursor blinks: nothing drawn, no animation frame, one timer a phase', async () => {
        const page = await openPage(shared.session, 'index.html');
        await waitForScreen(page, titleShown, 'the title screen');
        await page.evaluate(watchPage);
        const seen = await page.evaluate((turns) => window.pageWatch.untilTurns(turns), BlinkTurns);
        assert.ok(seen.cursorTurns >= BlinkTurns, 'the cursor blinked');
        assert.ok(seen.cursorPhases.every(Boolean), 'the page says the phase the cursor shows');
        assert.equal(seen.canvasCalls, 0, 'nothing put to the canvas');
        assert.deepEqual(seen.moved, { frames: 0, framesWithoutChange: 0, presents: 0, cellsDrawn: 0 }, 'no frame handed over or drawn');
        assert.equal(seen.animationFrames, 0, 'no animation frame asked for');
        assert.ok(seen.timers <= seen.cursorTurns + 1, `${seen.timers} timers for ${seen.cursorTurns} turns of the blink`);
        assert.equal(await page.evaluate(() => window.crawly.controls.gamepadsListened()), false, 'no listening for gamepads');
        assert.deepEqual(await page.problems(), []);
        await page.close();
    });

    test('the cursor\'s blink lays nothing out and restyles only the cursor a phase', { needs: 'chromium' }, async () => {
        const page = await openPage(shared.session, 'index.html');
        await waitForScreen(page, titleShown, 'the title screen');
        const client = await page.cdp();
        await client.send('Performance.enable');
        const metrics = async () => Object.fromEntries((await client.send('Performance.getMetrics')).metrics.map((metric) => [metric.name, metric.value]));
        await page.evaluate(watchPage);
        const before = await metrics();
        const seen = await page.evaluate((turns) => window.pageWatch.untilTurns(turns), BlinkTurns);
        const after = await metrics();
        assert.equal(after.LayoutCount - before.LayoutCount, 0, 'no layout');
        assert.ok(after.RecalcStyleCount - before.RecalcStyleCount <= seen.cursorTurns + 1,
            `${after.RecalcStyleCount - before.RecalcStyleCount} restylings for ${seen.cursorTurns} turns`);
        await client.detach();
        await page.close();
    });

    test('in a round at most one frame a frame interval is handed over, about one animation frame a frame asked for, and only changed cells put', async () => {
        const page = await openPage(shared.session, 'index.html');
        await waitForScreen(page, titleShown, 'the title screen');
        await startRoundByKeyboard(page, 24);
        const sample = () => page.evaluate(() => ({ ...window.crawly.stats, nowMs: performance.now() }));
        const first = await sample();
        await page.evaluate(watchPage);
        const seen = await page.evaluate((frames) => window.pageWatch.untilFrames(frames), RoundFrames);
        const last = await sample();
        // The program sleeps from frame to frame and its pauses end at the
        // page's animation frames, which draw what it hands over: about one
        // animation frame asked for a frame, and timers only for what is
        // not the round's pace.
        assert.ok(seen.animationFrames <= seen.moved.frames * 1.1 + 2, `${seen.animationFrames} animation frames for ${seen.moved.frames} drawn`);
        assert.ok(seen.timers <= seen.moved.frames / 4, `${seen.timers} timers for ${seen.moved.frames} frames`);
        const presents = last.presents - first.presents;
        const allowed = Math.floor((last.nowMs - first.nowMs) / FrameMs) + 1;
        assert.ok(presents <= allowed, `${presents} frames handed over in ${(last.nowMs - first.nowMs).toFixed(0)} ms`);
        const drawn = last.cellsDrawn - first.cellsDrawn;
        const put = last.cellsPut - first.cellsPut;
        assert.ok(drawn > 0, 'the bugs moved');
        assert.ok(put >= drawn && put <= drawn * (GapCells + 1), `${put} cells put for ${drawn} changed`);
        assert.ok(last.rectanglesPut - first.rectanglesPut <= drawn, 'no more rectangles than changed cells');
        await page.press('Escape');
        await waitForScreen(page, titleShown, 'the title screen after the round');
        await page.close();
    });
});
