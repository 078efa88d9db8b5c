'use strict';
// How long a page went without an animation frame: the browser tests' way
// to see that the page keeps answering while it has much to do.

// Notes the gaps between the page's animation frames from now on.
async function watchFrameGaps(page) {
    await page.evaluate(() => {
        window.frameGaps = { last: performance.now(), longest: 0 };
        const watch = (now) => {
            window.frameGaps.longest = Math.max(window.frameGaps.longest, now - window.frameGaps.last);
            window.frameGaps.last = now;
            requestAnimationFrame(watch);
        };
        requestAnimationFrame(watch);
    });
}

// The longest gap since watchFrameGaps, in milliseconds.
const longestFrameGap = (page) => page.evaluate(() => window.frameGaps.longest);

module.exports = { watchFrameGaps, longestFrameGap };
