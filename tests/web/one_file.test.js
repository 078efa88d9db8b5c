'use strict';
// The pages opened from a disk, in each engine (Firefox with its own
// settings for such pages). The one-file pages play: the game's title
// screen, its prompt and a round, the record cards with a field edited and
// their help file found, and nothing is fetched. The served pages cannot
// load their parts there, and say so and what to do.

const assert = require('node:assert/strict');
const path = require('path');
const { pathToFileURL } = require('url');
const { SiteDir, forEachEngine, waitFor, waitForScreen } = require('./support/browser.js');
const { titleShown, playRoundByKeyboard } = require('./support/game_checks.js');
const { BrowseKeys, shows, editName } = require('./support/card_checks.js');

const onDisk = (file) => pathToFileURL(path.join(SiteDir, file)).href;

// What the page fetched, as the browser's resource timing tells it, but the
// data it holds.
const fetched = (tab) =>
    tab.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name).filter((name) => !/^(data|blob):/.test(name)));

forEachEngine(({ shared, test }) => {
    async function openFromDisk(file) {
        const tab = await shared.session.newTab();
        await tab.setViewport({ width: 1280, height: 1024 });
        await tab.goto(onDisk(file));
        return tab;
    }

    async function openOneFile(file) {
        const tab = await openFromDisk(file);
        await waitFor(tab, 'the program\'s first screen', () => window.crawly && window.crawly.screen().valid);
        await tab.evaluate(() => document.getElementById('screen').focus());
        return tab;
    }

    test('one-file/index.html from a disk: the title screen, the prompt and a round, with nothing fetched', async () => {
        const tab = await openOneFile('one-file/index.html');
        try {
            await waitForScreen(tab, titleShown, 'the title screen');
            await playRoundByKeyboard(tab, 1);
            assert.deepEqual(await fetched(tab), []);
            assert.deepEqual(await tab.problems(), []);
        } finally {
            await tab.close();
        }
    });

    test('one-file/record-card.html from a disk: the cards and their help file, a field edited', async () => {
        const tab = await openOneFile('one-file/record-card.html');
        try {
            await waitForScreen(tab, shows(25, 1, BrowseKeys), 'the browsing keys');
            await editName(tab, 'Ada Berg');
            // The help file is in the page's file system: F1 in "Save changes?"
            // shows the field's help page, not the help viewer's error.
            await tab.press('Escape');
            await waitForScreen(tab, shows(11, 26, ' Save changes?'), 'the question');
            await tab.press('F1');
            await waitForScreen(tab, shows(2, 30, 'Quarro! Help System:'), 'the help page');
            assert.deepEqual(await fetched(tab), []);
            assert.deepEqual(await tab.problems(), []);
        } finally {
            await tab.close();
        }
    });

    test('the served index.html from a disk cannot load its script, and says what to do', async () => {
        const tab = await openFromDisk('index.html');
        try {
            await waitFor(tab, 'the failure', () => !document.getElementById('failure').hidden);
            assert.deepEqual(
                await tab.evaluate(() => [document.getElementById('failure').textContent, document.getElementById('loading').hidden]),
                [
                    "The page's script could not be loaded: this page was opened from a file, and the browser does not let such a page load the files beside it. " +
                        'Open the page of the same name in the folder one-file instead, which holds everything, or serve this folder (make serve) and open its address.',
                    true,
                ],
            );
        } finally {
            await tab.close();
        }
    });
});
