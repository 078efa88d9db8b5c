'use strict';
// The record cards by touch alone: a card edited and kept with the row of
// keys on a phone, never the phone's own keyboard, and the card as kept when
// it comes round again. And every control and button of both pages a target
// a finger can hit, at least 44 x 44 CSS pixels, on phones and tablets in
// both orientations, at the prompt, in a round, with the printer's paper out
// and on the end page.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, waitFor, waitForScreen } = require('./support/browser.js');
const { openOnPhone, showControls, tap, tapEach } = require('./support/touch.js');

const FieldColumn = 16;
const NameRow = 5;
const CompanyRow = 7;
const ActionRow = 18;
const QuestionRow = 11;
const shows = (row, column, text) => (screen) => screen.text(row, column, column + text.length - 1) === text;

const Viewports = [
    ['a phone upright', { width: 390, height: 844 }],
    ['a phone held sideways', { width: 844, height: 390 }],
    ['a small phone upright', { width: 360, height: 640 }],
    ['a small phone held sideways', { width: 640, height: 360 }],
    ['a tablet upright', { width: 820, height: 1180 }],
    ['a tablet held sideways', { width: 1180, height: 820 }],
];
const TargetPx = 44;
// A browser whose driver cannot make a phone has a window of its own, which
// may not be as narrow as a phone upright (WebKit's MiniBrowser is never
// narrower than 447 CSS px): it measures the viewports at least this wide.
const NarrowestWindow = 640;

// Every control of the page a finger may hit, as shown now, with its box:
// buttons, text boxes, and each switch by its label; a link inside a line of
// text is a part of the text, as it is in print.
function targetsShown() {
    const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
    const targets = [];
    for (const element of document.querySelectorAll('button, input, select, textarea, summary, a[href]')) {
        if (!shown(element)) continue;
        if (element.tagName === 'A' && element.parentElement.textContent.trim() !== element.textContent.trim()) continue;
        const labelled = ['checkbox', 'radio'].includes(element.type) ? element.closest('label') || element : element;
        const box = labelled.getBoundingClientRect();
        const name = element.getAttribute('aria-label') || labelled.textContent.trim() || element.id;
        targets.push({ name, width: Math.round(box.width * 100) / 100, height: Math.round(box.height * 100) / 100 });
    }
    return targets;
}

forEachEngine(({ engine, shared, test }) => {
    async function openCardsOnPhone(orientation) {
        const page = await openOnPhone(shared.session, 'record-card.html', orientation);
        await waitForScreen(page, shows(25, 1, 'Enter=edit card'), 'the browsing keys');
        return page;
    }

    for (const orientation of ['portrait', 'landscape']) {
        test(`a card edited and kept with the row of keys alone, on a phone ${orientation === 'portrait' ? 'upright' : 'held sideways'}`, { needs: 'phone' }, async () => {
            const page = await openCardsOnPhone(orientation);
            const focused = () => page.evaluate(() => document.activeElement.id);
            await tap(page, 'Enter');
            await waitForScreen(page, shows(25, 1, 'Up/Dn/Home/End'), 'the editing keys');
            await tapEach(page, ['Del', 'Del', 'Del', 'Del']);
            await waitForScreen(page, shows(NameRow, FieldColumn, 'Lindqvist'.padEnd(40)), 'the name cut to Lindqvist');
            await tap(page, 'F10');
            await waitForScreen(page, shows(ActionRow, 6, 'Saved: Lindqvist'), 'the card kept');
            await waitForScreen(page, shows(NameRow, FieldColumn, 'Bruno Castellane'), 'the next card');

            // The second card by the question Escape asks, its help page
            // looked at on the way.
            await tapEach(page, ['Enter', 'Down']);
            await waitFor(page, 'the cursor on the Company field', (row) => window.crawly.screen().cursor.row === row, CompanyRow);
            await tapEach(page, ['Del', 'Right', 'Right', 'Backspace']);
            const edited = 'a tellane Printing';
            await waitForScreen(page, (screen) => screen.text(CompanyRow, FieldColumn, FieldColumn + 39).trimEnd() === edited,
                'the company with its first letter deleted and its third erased');
            await tap(page, 'Escape');
            await waitForScreen(page, shows(QuestionRow, 26, ' Save changes?'), 'the question');
            await tap(page, 'F1');
            await waitForScreen(page, (screen) => screen.text(2, 30, 49) === 'Quarro! Help System:', 'the help page');
            await tap(page, 'Enter');
            await waitForScreen(page, shows(QuestionRow, 26, ' Save changes?'), 'the question again');
            await tap(page, 'Yes (Y)');
            await waitForScreen(page, shows(ActionRow, 6, 'Saved: Bruno Castellane'), 'the second card kept');

            await tap(page, 'F8');
            await waitForScreen(page, shows(NameRow, FieldColumn, 'Lindqvist'.padEnd(40)), 'the first card as kept');
            await tap(page, 'F8');
            const second = await waitForScreen(page, shows(NameRow, FieldColumn, 'Bruno Castellane'), 'the second card again');
            assert.equal(second.text(CompanyRow, FieldColumn, FieldColumn + 39).trimEnd(), edited, 'the second card as kept');
            assert.notEqual(await focused(), 'type-box', 'the phone\'s keyboard never came up');
            assert.deepEqual(await page.problems(), []);
            await page.close();
        });
    }

    // The page at the viewport with its controls: a touch screen's where the
    // engine can make one, otherwise shown by their switch.
    async function openWithControls(address, viewport) {
        if (engine.phone) return openPage(shared.session, address, { viewport: { ...viewport, deviceScaleFactor: 2, touch: true } });
        const page = await openPage(shared.session, address, { viewport });
        await showControls(page);
        await page.evaluate(() => document.getElementById('screen').focus());
        return page;
    }

    async function checkTargets(page, where) {
        const targets = await page.evaluate(targetsShown);
        assert.ok(targets.length > 0, 'controls on ' + where);
        const small = targets.filter(({ width, height }) => width < TargetPx || height < TargetPx);
        assert.deepEqual(small, [], `every control at least ${TargetPx} x ${TargetPx} CSS px on ${where}`);
        return targets.length;
    }

    const viewports = engine.phone ? Viewports : Viewports.filter(([, { width }]) => width >= NarrowestWindow);
    const give = (page, names) => page.evaluate((keys) => keys.forEach((key) => window.crawly.controls.give(key)), names);

    test('every control and button of the record cards is at least 44 x 44 CSS px on phones and tablets either way up', async () => {
        for (const [what, viewport] of viewports) {
            const page = await openWithControls('record-card.html', viewport);
            await waitForScreen(page, shows(25, 1, 'Enter=edit card'), 'the browsing keys');
            const browsing = await checkTargets(page, what);
            await give(page, ['Enter', 'Alt-P']);
            await waitFor(page, 'the printer\'s paper', () => !document.getElementById('printer').hidden);
            assert.ok((await checkTargets(page, what + ' with the paper out')) > browsing, 'the paper\'s button counted');
            await give(page, ['Escape', 'Escape']);
            await waitFor(page, 'the end page', () => window.crawly.exitStatus() !== null);
            await checkTargets(page, what + ' at the end');
            await page.close();
        }
    });

    test('every control and button of the game is at least 44 x 44 CSS px on phones and tablets either way up', async () => {
        for (const [what, viewport] of viewports) {
            const page = await openWithControls('index.html', viewport);
            await waitFor(page, 'the prompt\'s controls', () => window.crawly.controls.mode() === 'prompt');
            await checkTargets(page, what + ' at the prompt');
            await give(page, ['2', 'Enter']);
            await waitFor(page, 'the round\'s controls', () => window.crawly.controls.mode() === 'round');
            await checkTargets(page, what + ' in a round');
            await give(page, ['Escape']);
            await waitFor(page, 'the prompt\'s controls', () => window.crawly.controls.mode() === 'prompt');
            await give(page, ['0', 'Enter']);
            await waitFor(page, 'the end page', () => window.crawly.exitStatus() !== null);
            await checkTargets(page, what + ' at the end');
            await page.close();
        }
    });
}, { phone: true });
