'use strict';
// While the program loads, over a slow network, the page says so: the parts
// still coming and how many of their bytes have come, the WebAssembly's as
// they stream in. The screen's box has its final size from the first paint
// that shows it: nothing on the page moves when the program's first screen
// comes.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { useBrowser, openPage } = require('./support/browser.js');

const shared = useBrowser();

// Slow enough that the parts take seconds to come.
const SlowNetwork = { offline: false, latency: 40, downloadThroughput: 40 * 1024, uploadThroughput: 40 * 1024 };

// Every frame the browser draws until the program's first screen: whether
// the page below the title shows, the screen's box, the footer's top and the
// loading panel as they are drawn.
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

for (const [width, height] of [[1280, 1024], [1600, 1000], [390, 844]]) {
    test(`at ${width} x ${height} loading shows its parts and bytes from the first paint of the screen, and nothing moves`, async () => {
        const page = await openPage(shared.session, 'index.html', {
            viewport: { width, height },
            waitForScreen: false,
            beforeLoad: async (opened) => {
                const client = await opened.createCDPSession();
                await client.send('Network.enable');
                await client.send('Network.setCacheDisabled', { cacheDisabled: true });
                await client.send('Network.emulateNetworkConditions', SlowNetwork);
                await opened.evaluateOnNewDocument(watchFrames);
            },
        });
        await page.waitForFunction(() => window.framesSeen.length > 0 && window.framesSeen[window.framesSeen.length - 1].started, {
            timeout: 60000,
        });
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
        assert.equal(await page.$eval('#loading', (panel) => panel.hidden), true, 'the first screen ends the loading');
        assert.deepEqual(page.problems, []);
        await page.close();
    });
}
