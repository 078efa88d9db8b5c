'use strict';
// A page that cannot load one of its parts says what failed and what to do,
// instead of staying blank: the server's answers, the connection dropped
// before the answer and midway through it, and damaged parts, for the
// program's WebAssembly and script, the font, the page's own script and its
// file; and a browser without WebAssembly. Nothing is left uncaught, and no
// program runs. Each page on a server of its own, as a first visit.

const assert = require('node:assert/strict');
const { forEachEngine, startSite, openPage, waitFor } = require('./support/browser.js');

const answer = (status) => () => ({ status, bytes: null });
const droppedAtOnce = () => ({ status: 200, dropAfter: 0 });
const droppedMidway = (bytes) => ({ status: 200, bytes, dropAfter: Math.floor(bytes.length / 2) });
const damaged = () => ({ status: 200, bytes: Buffer.from('not what was asked for\n') });
// The page without WebAssembly, as in a browser that has none or has it off.
const withoutWebAssembly = (bytes) => ({
    status: 200,
    bytes: Buffer.from(bytes.toString('utf8').replace('<head>', '<head><script>delete window.WebAssembly;</script>')),
});

const Lacking = 'so the site lacks it\\. Tell whoever keeps the site; its pages need building again\\.';
const Network = 'the network failed \\(offline, or the connection dropped\\)\\. Check the connection, then reload the page\\.';
const Damaged = 'what came is damaged \\(.+\\)\\. Reload the page; if that does not help, the site needs building again\\.';
const PageScript = "^The page's script could not be loaded: the network failed, or the server lacks one of its files\\. Check the connection, then reload the page\\.$";
const Program = '^The program \\(crawlywobblers\\.wasm\\) could not be loaded: ';
const Script = "^The program's script \\(crawlywobblers\\.js\\) could not be loaded: ";
const Font = '^The screen font \\(Px_IBM_VGA9\\.ttf\\) could not be loaded: ';
const Cases = [
    ['the WebAssembly answered 404', 'index.html', '/crawlywobblers.wasm', answer(404), `${Program}the server answered 404 Not Found, ${Lacking}$`],
    ['the WebAssembly answered 500', 'index.html', '/crawlywobblers.wasm', answer(500),
        `${Program}the server answered 500 Internal Server Error\\. The server is in trouble: reload the page in a while\\.$`],
    ['the connection dropped before the WebAssembly', 'index.html', '/crawlywobblers.wasm', droppedAtOnce, `${Program}${Network}$`],
    ['the connection dropped midway through the WebAssembly', 'index.html', '/crawlywobblers.wasm', droppedMidway, `${Program}${Network}$`],
    ['a damaged WebAssembly', 'index.html', '/crawlywobblers.wasm', damaged, `${Program}${Damaged}$`],
    ["the program's script answered 404", 'index.html', '/crawlywobblers.js', answer(404), `${Script}the server answered 404 Not Found, ${Lacking}$`],
    ["the connection dropped before the program's script", 'index.html', '/crawlywobblers.js', droppedAtOnce, `${Script}${Network}$`],
    ['the font missing', 'index.html', '/Px_IBM_VGA9.ttf', answer(404), `${Font}the server answered 404 Not Found, ${Lacking}$`],
    ['the connection dropped before the font', 'index.html', '/Px_IBM_VGA9.ttf', droppedAtOnce, `${Font}${Network}$`],
    ['the connection dropped midway through the font', 'index.html', '/Px_IBM_VGA9.ttf', droppedMidway, `${Font}${Network}$`],
    ['a damaged font', 'index.html', '/Px_IBM_VGA9.ttf', damaged, `${Font}${Damaged}$`],
    ["the page's file answered 503", 'record-card.html', '/quarro.hlp', answer(503),
        "^The page's file quarro\\.hlp could not be loaded: the server answered 503 Service Unavailable\\. The server is in trouble: reload the page in a while\\.$"],
    ["the connection dropped before one of the page's own modules", 'index.html', '/bell.js', droppedAtOnce, PageScript],
    ["the page's own script answered 404", 'record-card.html', '/page.js', answer(404), PageScript],
    ['a browser without WebAssembly', 'index.html', '/index.html', withoutWebAssembly,
        '^This browser cannot run WebAssembly, which the program is made of\\. Open the page in a current Chromium, Firefox or Safari, or allow WebAssembly again where it was turned off\\.$'],
];

forEachEngine(({ shared, test }) => {
    for (const [what, address, file, answerWith, words] of Cases) {
        test(`${what}: ${address} says what failed and what to do, and nothing is left uncaught`, async () => {
            const site = await startSite(shared.session, { answer: (relative, bytes) => (relative === file ? answerWith(bytes) : null) });
            const page = await openPage(site, address, { waitForScreen: false });
            try {
                await waitFor(page, 'the failure', () => !document.getElementById('failure').hidden);
                const shown = await page.evaluate(() => ({
                    words: document.getElementById('failure').textContent,
                    loadingShown: !document.getElementById('loading').hidden,
                }));
                assert.match(shown.words, new RegExp(words));
                assert.equal(shown.loadingShown, false, 'the failure takes the progress\'s place');
                // The page's script, where it loaded, has settled all it started.
                await waitFor(page, 'the page loaded', () => document.readyState === 'complete');
                assert.equal(await page.evaluate(() => window.crawly === undefined || !window.crawly.screen().valid), true, 'no program ran');
                assert.deepEqual(await page.problems(), []);
            } finally {
                await page.close();
                await site.close();
            }
        });
    }
});
