'use strict';
// The windows the screen is fitted to, for the browser tests and the web
// benchmarks: desktops, a laptop at 125 %, a tablet and phones held both
// ways (touch screens, where the page shows its controls), and how much of
// the largest box of the screen's own shape the screen takes in each.

const { afterReload, waitFor } = require('./browser.js');

const ViewportTable = [
    { name: '1920 x 940', viewport: { width: 1920, height: 940 } },
    { name: '1536 x 730 at 1.25', viewport: { width: 1536, height: 730, deviceScaleFactor: 1.25 } },
    { name: '1366 x 768', viewport: { width: 1366, height: 768 } },
    { name: '1280 x 800', viewport: { width: 1280, height: 800 } },
    { name: '820 x 1180 tablet', viewport: { width: 820, height: 1180, deviceScaleFactor: 2, touch: true } },
    { name: '390 x 844 phone', viewport: { width: 390, height: 844, deviceScaleFactor: 3, touch: true } },
    { name: '844 x 390 phone', viewport: { width: 844, height: 390, deviceScaleFactor: 3, touch: true } },
    { name: '568 x 270 phone', viewport: { width: 568, height: 270, deviceScaleFactor: 2, touch: true } },
];

// A window in which the screen is scaled by 2 whole pixels on either
// display, so that a screenshot's pixels can be read as the screen's.
const WholeScaleWindow = { width: 1460, height: 880 };

// The least share of the largest box the screen is to take.
const ScreenShareGoal = 0.85;

// Waits until the fit has followed the window and the device pixel ratio,
// and what it set has been painted.
async function fitSettled(tab) {
    await waitFor(tab, 'the screen fitted', () => {
        const fitted = window.crawly.fit();
        const rect = document.getElementById('screen').getBoundingClientRect();
        return fitted !== null && fitted.ratio === window.devicePixelRatio &&
            Math.abs(rect.width * fitted.ratio - fitted.width) < 0.5 && Math.abs(rect.height * fitted.ratio - fitted.height) < 0.5;
    });
    await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)))));
}

// The screen's width over the width of the largest box of its shape (its
// pixels' own, or the PC's 4:3) that fits the window, with what it is made
// of.
function screenShare(tab) {
    return tab.evaluate(() => {
        const canvas = document.getElementById('screen');
        const rect = canvas.getBoundingClientRect();
        const aspect = window.crawly.fit().shape === 'pc' ? 4 / 3 : canvas.width / canvas.height;
        const largest = Math.min(innerWidth, innerHeight * aspect);
        return { share: rect.width / largest, width: rect.width, height: rect.height, largest, window: [innerWidth, innerHeight] };
    });
}

// The page as on a first visit: what its switches remembered is forgotten
// and the page loaded again.
async function forgetSettings(tab) {
    await afterReload(tab, () =>
        tab.evaluate(() => {
            localStorage.clear();
            setTimeout(() => location.reload(), 0);
        }));
}

module.exports = { ViewportTable, WholeScaleWindow, ScreenShareGoal, fitSettled, screenShare, forgetSettings };
