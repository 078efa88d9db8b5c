'use strict';
// The pages opened from a disk, in Chromium and in Firefox with its default
// settings. The one-file pages play: the game's title screen, its prompt and
// a round, the record cards with a field edited, and nothing is asked of a
// network. The served pages cannot load their parts there, and say so and
// what to do.

const assert = require('node:assert/strict');
const path = require('path');
const { pathToFileURL } = require('url');
const { after, before, test } = require('node:test');
const { SiteDir, startBrowser, waitForScreen } = require('./support/browser.js');
const { startFirefox } = require('./support/firefox.js');
const { titleShown, playRoundByKeyboard } = require('./support/game_checks.js');
const { BrowseKeys, shows, editName } = require('./support/card_checks.js');

const Browsers = { Chromium: startBrowser, Firefox: startFirefox };
const sessions = {};
before(async () => {
    for (const [name, start] of Object.entries(Browsers)) sessions[name] = await start();
});
after(async () => {
    for (const session of Object.values(sessions)) await session.close();
});

const onDisk = (file) => pathToFileURL(path.join(SiteDir, file)).href;

// The page from the disk, and every address it asked for other than its own
// and the data it holds, as far as the browser tells: Chromium tells of the
// files a page reads too, Firefox of the network's addresses only.
async function openFromDisk(browserName, file) {
    const page = await sessions[browserName].browser.newPage();
    await page.setViewport({ width: 1280, height: 1024 });
    const address = onDisk(file);
    const asked = [];
    page.on('request', (request) => {
        if (request.url() !== address && !/^(data|blob):/.test(request.url())) asked.push(request.url());
    });
    await page.goto(address);
    page.asked = asked;
    return page;
}

async function screenFocused(page) {
    await page.waitForFunction(() => window.crawly && window.crawly.screen().valid, { timeout: 20000 });
    await page.focus('#screen');
}

for (const browserName of Object.keys(Browsers)) {
    test(`one-file/index.html from a disk in ${browserName}: the title screen, the prompt and a round, with nothing asked of a network`, async () => {
        const page = await openFromDisk(browserName, 'one-file/index.html');
        await screenFocused(page);
        await waitForScreen(page, titleShown, 'the title screen');
        await playRoundByKeyboard(page, 3);
        assert.deepEqual(page.asked, []);
        await page.close();
    });

    test(`one-file/record-card.html from a disk in ${browserName}: the cards and their help file, a field edited`, async () => {
        const page = await openFromDisk(browserName, 'one-file/record-card.html');
        await screenFocused(page);
        await waitForScreen(page, shows(25, 1, BrowseKeys), 'the browsing keys');
        await editName(page, 'Ada Berg');
        // The help file is in the page's file system: F1 in "Save changes?"
        // shows the field's help page, not the help viewer's error.
        await page.keyboard.press('Escape');
        await waitForScreen(page, shows(11, 26, ' Save changes?'), 'the question');
        await page.keyboard.press('F1');
        await waitForScreen(page, shows(2, 30, 'Quarro! Help System:'), 'the help page');
        assert.deepEqual(page.asked, []);
        await page.close();
    });

    test(`the served index.html from a disk in ${browserName} cannot load its script, and says what to do`, async () => {
        const page = await openFromDisk(browserName, 'index.html');
        await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: 20000 });
        assert.equal(
            await page.$eval('#failure', (failure) => failure.textContent),
            "The page's script could not be loaded: this page was opened from a file, and the browser does not let such a page load the files beside it. " +
                'Open the page of the same name in the folder one-file instead, which holds everything, or serve this folder (make serve) and open its address.',
        );
        assert.equal(await page.$eval('#loading', (panel) => panel.hidden), true);
        await page.close();
    });
}
