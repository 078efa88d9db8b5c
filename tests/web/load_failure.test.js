'use strict';
// A page that cannot load one of its parts says what failed and what to do,
// instead of staying blank: the server's answers and the network failing for
// the program's WebAssembly and script, the font, the page's own script and
// its file, damaged parts, and a browser without WebAssembly. Nothing is
// left uncaught, and no program runs.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { useBrowser, openPage } = require('./support/browser.js');

const shared = useBrowser();

const answer = (status) => (request) => request.respond({ status, contentType: 'text/plain', body: 'no\n' });
const dropped = (request) => request.abort('failed');
const damaged = (request) => request.respond({ status: 200, contentType: 'application/octet-stream', body: 'not what was asked for\n' });

// answerWith(request) answers the requests for the part; the others go on.
function intercept(ending, answerWith) {
    return async (page) => {
        await page.setRequestInterception(true);
        page.on('request', (request) => (new URL(request.url()).pathname.endsWith(ending) ? answerWith(request) : request.continue()));
    };
}

const Lacking = "so the site lacks it\\. Tell whoever keeps the site; its pages need building again\\.";
const Network = 'the network failed \\(offline, or the connection dropped\\)\\. Check the connection, then reload the page\\.';
const Damaged = 'what came is damaged \\(.+\\)\\. Reload the page; if that does not help, the site needs building again\\.';
const Cases = [
    ['the WebAssembly answered 404', 'index.html', '/crawlywobblers.wasm', answer(404),
        `^The program \\(crawlywobblers\\.wasm\\) could not be loaded: the server answered 404 Not Found, ${Lacking}$`],
    ['the WebAssembly answered 500', 'index.html', '/crawlywobblers.wasm', answer(500),
        '^The program \\(crawlywobblers\\.wasm\\) could not be loaded: the server answered 500 Internal Server Error\\. The server is in trouble: reload the page in a while\\.$'],
    ['the network failing for the WebAssembly', 'index.html', '/crawlywobblers.wasm', dropped,
        `^The program \\(crawlywobblers\\.wasm\\) could not be loaded: ${Network}$`],
    ['a damaged WebAssembly', 'index.html', '/crawlywobblers.wasm', damaged,
        `^The program \\(crawlywobblers\\.wasm\\) could not be loaded: ${Damaged}$`],
    ["the program's script answered 404", 'index.html', '/crawlywobblers.js', answer(404),
        `^The program's script \\(crawlywobblers\\.js\\) could not be loaded: the server answered 404 Not Found, ${Lacking}$`],
    ["the network failing for the program's script", 'index.html', '/crawlywobblers.js', dropped,
        `^The program's script \\(crawlywobblers\\.js\\) could not be loaded: ${Network}$`],
    ['the font missing', 'index.html', '/Px_IBM_VGA9.ttf', answer(404),
        `^The screen font \\(Px_IBM_VGA9\\.ttf\\) could not be loaded: the server answered 404 Not Found, ${Lacking}$`],
    ['the network failing for the font', 'index.html', '/Px_IBM_VGA9.ttf', dropped,
        `^The screen font \\(Px_IBM_VGA9\\.ttf\\) could not be loaded: ${Network}$`],
    ['a damaged font', 'index.html', '/Px_IBM_VGA9.ttf', damaged,
        `^The screen font \\(Px_IBM_VGA9\\.ttf\\) could not be loaded: ${Damaged}$`],
    ["the page's file answered 503", 'record-card.html', '/quarro.hlp', answer(503),
        "^The page's file quarro\\.hlp could not be loaded: the server answered 503 Service Unavailable\\. The server is in trouble: reload the page in a while\\.$"],
    ["the network failing for the page's own script", 'index.html', '/bell.js', dropped,
        "^The page's script could not be loaded: the network failed, or the server lacks one of its files\\. Check the connection, then reload the page\\.$"],
    ["the page's own script answered 404", 'record-card.html', '/page.js', answer(404),
        "^The page's script could not be loaded: the network failed, or the server lacks one of its files\\. Check the connection, then reload the page\\.$"],
];

async function failureShown(page) {
    await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: 20000 });
    return page.evaluate(() => ({
        words: document.getElementById('failure').textContent,
        loadingShown: !document.getElementById('loading').hidden,
        ran: window.crawly !== undefined && window.crawly.screen().valid,
    }));
}

for (const [what, address, ending, answerWith, words] of Cases) {
    test(`${what}: ${address} says what failed and what to do, and nothing is left uncaught`, async () => {
        const page = await openPage(shared.session, address, { beforeLoad: intercept(ending, answerWith), waitForScreen: false });
        const shown = await failureShown(page);
        assert.match(shown.words, new RegExp(words));
        assert.equal(shown.loadingShown, false, 'the failure takes the progress\'s place');
        assert.equal(shown.ran, false, 'no program ran');
        assert.deepEqual(page.problems, []);
        await page.close();
    });
}

test('a browser without WebAssembly is told so, and no program starts', async () => {
    const page = await openPage(shared.session, 'index.html', {
        waitForScreen: false,
        beforeLoad: async (opened) => {
            await opened.evaluateOnNewDocument(() => {
                delete window.WebAssembly;
            });
        },
    });
    const shown = await failureShown(page);
    assert.match(shown.words, /^This browser cannot run WebAssembly, which the program is made of\. Open the page in a current Chromium, Firefox or Safari, or allow WebAssembly again where it was turned off\.$/);
    assert.equal(shown.loadingShown, false);
    await page.waitForFunction(() => document.readyState === 'complete');
    assert.deepEqual(await page.evaluate(() => [window.crawly.screen().valid, window.crawly.running()]), [false, false]);
    assert.deepEqual(page.problems, []);
    await page.close();
});
