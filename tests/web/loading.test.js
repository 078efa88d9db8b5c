'use strict';
// While the program loads, its parts trickling in from the server, the page
// says so: the parts still coming and how many of their bytes have come,
// the WebAssembly's as they stream in. The screen's box has its final size
// from the first paint that shows it: nothing on the page moves when the
// program's first screen comes.

const assert = require('node:assert/strict');
const { forEachEngine, startSite, openPage, waitFor } = require('./support/browser.js');

// Slow enough that the parts take seconds to come.
const BytesPerSecond = 30 * 1024;
const SlowParts = ['/crawlywobblers.js', '/crawlywobblers.wasm', '/Px_IBM_VGA9.ttf'];

// Every frame the browser draws until the program's first screen: whether
// the page below the title shows, the screen's box, the footer's top and the
// loading panel as they are drawn. Put first in the page.
function watchFrames() {
    window.framesSeen = [];
    const look = () => {
        const canvas = document.getElementById('screen');
        const footer = document.querySelector('footer');
        const step = document.getElementById('loading-step');
        const started = window.crawly !== undefined && window.crawly.screen().valid;
        if (canvas && footer && step) {
            const box = canvas.getBoundingClientRect();
            const bar = document.getElementById('loading-bar');
            window.framesSeen.push({
                visible: getComputedStyle(document.querySelector('main')).visibility === 'visible',
                box: [box.left, box.top, box.width, box.height].join(' '),
                footer: footer.getBoundingClientRect().top,
                shown: !document.getElementById('loading').hidden,
                step: step.textContent,
                value: bar.value,
                max: bar.max,
                started,
            });
        }
        if (!started) requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
}

forEachEngine(({ shared, test }) => {
    function slowSite() {
        return startSite(shared.session, {
            answer(relative, bytes) {
                if (relative === '/index.html') {
                    const watched = bytes.toString('utf8').replace('<head>', `<head><script>(${watchFrames})();</script>`);
                    return { status: 200, bytes: Buffer.from(shared.session.prepare(watched)) };
                }
                return SlowParts.includes(relative) ? { status: 200, bytes, bytesPerSecond: BytesPerSecond } : null;
            },
        });
    }

    for (const [width, height] of [[1280, 1024], [1600, 1000], [480, 844]]) {
        test(`at ${width} x ${height} loading shows its parts and bytes from the first paint of the screen, and nothing moves`, async () => {
            const site = await slowSite();
            const page = await openPage(site, 'index.html', { viewport: { width, height }, waitForScreen: false });
            try {
                await waitFor(page, 'the first screen', () => window.framesSeen.length > 0 && window.framesSeen[window.framesSeen.length - 1].started);
                const frames = (await page.evaluate(() => window.framesSeen)).filter((frame) => frame.visible);
                const loadingFrames = frames.filter((frame) => !frame.started);
                assert.ok(loadingFrames.length >= 10, `${loadingFrames.length} frames drawn while loading`);
                const last = frames[frames.length - 1];
                for (const frame of frames) {
                    assert.equal(frame.box, last.box, 'the screen\'s box as drawn at the first screen');
                    assert.equal(frame.footer, last.footer, 'the footer where it is at the first screen');
                }
                assert.ok(loadingFrames.every((frame) => frame.shown), 'the loading panel shows until the first screen');
                assert.match(loadingFrames[0].step, /^Loading /);

                // The bar fills as the bytes come, in steps.
                const values = loadingFrames.filter((frame) => frame.max > 1).map((frame) => frame.value);
                for (let index = 1; index < values.length; index++) assert.ok(values[index] >= values[index - 1], 'the bar never goes back');
                const between = new Set(values.filter((value) => value > 0 && value < last.max));
                assert.ok(between.size >= 3, `the bar stood at ${between.size} values between empty and full`);
                assert.ok(
                    loadingFrames.some((frame) => /^Loading .*the program\b.*: \d+ of \d+ KB$/.test(frame.step)),
                    'the words name the program and count its kilobytes',
                );
                assert.equal(await page.evaluate(() => document.getElementById('loading').hidden), true, 'the first screen ends the loading');
                assert.deepEqual(await page.problems(), []);
            } finally {
                await page.close();
                await site.close();
            }
        });
    }
});
