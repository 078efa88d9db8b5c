'use strict';
// What a screen reader gets of the pages: the screen's text, rows as lines
// with the frames read as nothing, at the title, in a round, in the record
// cards' "Save changes?" and on a help page (Chromium's accessibility tree,
// the page's elements elsewhere); the polite announcements of what a sighted
// player notices change, a round's keys and a card's edit, and none for the
// bugs' moves; and the pages audited by axe-core.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, waitFor, waitForScreen, pressKeys } = require('./support/browser.js');
const { showControls } = require('./support/touch.js');
const { TitleScreen, titleShown, roundShown } = require('./support/game_checks.js');
const { Drawing, accessibleLines, waitForLines, announcementCount, nextAnnouncement, seriousFindings } = require('./support/reading.js');

const EditKeys = 'Up/Dn/Home/End F8=next F10=save Esc F6=delete PgDn=notes F4=paste AltP=print';
const QuestionKeys = 'Y=yes N=no F1=help';
const Instructions = 'CATCH THE BUGS TO A QUARTER OF THE SCREEN';
const Prompt = 'HOW MANY BUGS? (1 to 24)';
const HelpPage = ['Quarro! Help System: Menu Menu', 'The Company field: the firm the person works for.'];
const HelpEnd = 'Press any key to continue...';
// The looks at the screen come at most four a second.
const LeastGapMs = 200;
const QuietSeconds = 3;

// The title screen's rows as the terminal tests expect them, drawing glyphs
// as blanks, blanks collapsed, blank rows left out.
function titleLines() {
    const lines = [];
    for (let row = 0; row < 25; row++) {
        let line = '';
        for (let column = 0; column < 80; column++) {
            const text = String.fromCodePoint(TitleScreen.cells[row * 80 + column][0]);
            line += Drawing.test(text) || text === '\u00a0' ? ' ' : text;
        }
        line = line.replace(/\s+/g, ' ').trim();
        if (line !== '') lines.push(line);
    }
    return lines;
}

const noDrawing = (lines) => lines.every((line) => !Drawing.test(line) && line === line.replace(/\s+/g, ' ').trim());

forEachEngine(({ engine, shared, test }) => {
    const how = engine.id === 'chromium' ? 'its accessibility tree' : 'the page\'s elements';

    async function openGame() {
        const page = await openPage(shared.session, 'index.html');
        await waitForScreen(page, titleShown, 'the title screen');
        return page;
    }

    async function openCards() {
        const page = await openPage(shared.session, 'record-card.html');
        await waitForScreen(page, (s) => s.text(25, 1, 10) === 'Enter=edit', 'the browsing keys');
        return page;
    }

    // Gives keys and checks that the next announcement says texts.
    async function pressAndHear(page, keys, texts) {
        const from = await announcementCount(page);
        await pressKeys(page, keys);
        const said = await nextAnnouncement(page, from, JSON.stringify(texts));
        assert.deepEqual(said.texts, texts, 'said after ' + keys.join(' '));
        if (said.count === from + 1) assert.deepEqual(said.shown, texts, 'the live region holds what was said');
        return said;
    }

    test(`the screen's text reads the title, a round, "Save changes?" and a help page, as ${how} gives it`, async () => {
        const game = await openGame();
        assert.deepEqual(await waitForLines(game, (lines) => lines.length > 0, 'the title'), titleLines());

        await pressKeys(game, ['3', 'Enter']);
        await waitForScreen(game, roundShown(3), 'a round with 3 bugs');
        const round = await waitForLines(
            game,
            (lines) => lines[0] === 'CRAWLYWOBBLERS 3 WALL OFF' && lines[lines.length - 1] === 'ESCAPE to Exit Spray left: 15',
            'the round\'s status lines',
        );
        assert.ok(noDrawing(round), 'no frame, wall or block in ' + JSON.stringify(round));
        await game.press('Escape');
        await game.close();

        const cards = await openCards();
        const card = await waitForLines(cards, (lines) => lines.includes('Name: Ada Lindqvist'), 'the first card');
        assert.deepEqual(card, ['Quarro! Record Cards Card 1 of 3', 'Name: Ada Lindqvist', 'Company: Harbour Tea Importers',
            'Phone: 555-0142', 'City: Gothenburg', 'Note: Invoice 118 sent in March',
            'Enter=edit card F8=next card F2=search terms on/off Esc=quit']);
        await pressKeys(cards, ['Enter', 'ArrowDown']);
        await cards.type('Acme');
        await waitForScreen(cards, (s) => s.text(7, 16, 19) === 'Acme', 'the new company');
        await cards.press('Escape');
        const question = await waitForLines(cards, (lines) => lines.some((line) => line.endsWith('Save changes?')), 'the question');
        assert.ok(question.some((line) => line.endsWith('<Y>es <N>o F1=Help')), 'the question\'s keys in the box');
        assert.equal(question[question.length - 1], QuestionKeys, 'the key line');
        assert.ok(noDrawing(question), 'the box\'s frame reads as nothing: ' + JSON.stringify(question));
        await cards.press('F1');
        const help = await waitForLines(cards, (lines) => lines[0] === HelpPage[0], 'the help page');
        assert.deepEqual(help.slice(0, 2), HelpPage);
        assert.equal(help[help.length - 1], HelpEnd);
        await cards.close();
    });

    test('the prompt, its answer and a round\'s keys are said politely, the bugs\' moves never, and the end', async () => {
        const page = await openGame();
        const start = await nextAnnouncement(page, 0, 'the title screen');
        assert.equal(start.live, 'polite');
        for (const text of ['CRAWLYWOBBLERS 3', Instructions, Prompt]) assert.ok(start.texts.includes(text), text + ' said at the start');

        await pressAndHear(page, ['1'], ['1']);
        await pressAndHear(page, ['2'], ['12']);
        await pressAndHear(page, ['Enter'], ['WALL OFF', 'ESCAPE to Exit', 'Spray left: 15']);
        // Boring disabled: no borer comes to say BORER ACTIVE.
        await page.press('Tab');
        await pressAndHear(page, ['Enter'], ['WALL ON']);
        await pressAndHear(page, ['Enter'], ['WALL OFF']);
        await pressAndHear(page, ['k'], ['Spray left: 14']);
        await pressAndHear(page, ['f'], ['FOOD']);
        await pressAndHear(page, ['f'], ['NO FOOD']);

        const before = await page.evaluate(() => ({
            count: window.crawly.announcements().length,
            frames: window.crawly.stats.frames,
            text: document.getElementById('screen-text').textContent,
        }));
        await new Promise((resolve) => setTimeout(resolve, QuietSeconds * 1000));
        const after = await page.evaluate(() => ({
            said: window.crawly.announcements(),
            frames: window.crawly.stats.frames,
            text: document.getElementById('screen-text').textContent,
        }));
        assert.ok(after.frames > before.frames && after.text !== before.text, 'the bugs moved and the screen\'s text followed them');
        assert.deepEqual(after.said.slice(before.count).map(({ texts }) => texts), [], `nothing said in ${QuietSeconds} s of bugs' moves`);
        const gaps = after.said.slice(1).map(({ atMs }, index) => atMs - after.said[index].atMs);
        assert.ok(gaps.every((gap) => gap >= LeastGapMs), 'never more than a few a second: ' + gaps.map(Math.round).join(' '));

        // The title's instructions and its prompt again; the status lines
        // that went say nothing.
        await pressAndHear(page, ['Escape'], titleLines().slice(1));
        await pressKeys(page, ['0', 'Enter']);
        await waitFor(page, 'the end said', () =>
            window.crawly.announcements().some(({ texts }) => texts.includes('The program has ended (exit status 0).')));
        await page.close();
    });

    test('a card\'s edit says the field, its text, the question, the help page and what came of it', async () => {
        const page = await openCards();
        await nextAnnouncement(page, 0, 'the first card');
        await pressAndHear(page, ['Enter'], [EditKeys, 'Name: Ada Lindqvist']);
        await pressAndHear(page, ['ArrowDown'], ['Company: Harbour Tea Importers']);
        await pressAndHear(page, ['A'], ['A']);
        await pressAndHear(page, ['Escape'], ['Save changes?', '<Y>es <N>o F1=Help', QuestionKeys]);
        await pressAndHear(page, ['F1'], [...HelpPage, 'Up and Down go to the field above or below; Home goes to the Name field and',
            'End to the Note field.', HelpEnd]);
        // Any key puts the question back over the card: the screen is new.
        let from = await announcementCount(page);
        await page.press('x');
        const question = await nextAnnouncement(page, from, 'the question again');
        assert.deepEqual(question.texts.slice(-2), ['Save changes?', '<Y>es <N>o F1=Help']);
        from = await announcementCount(page);
        await page.press('n');
        const answer = await nextAnnouncement(page, from, 'what came of the answer');
        assert.ok(answer.texts.includes('Changes dropped: Ada Lindqvist'), JSON.stringify(answer.texts));
        assert.ok(answer.texts.includes('Name: Bruno Castellane'), 'the next card');
        await page.close();
    });

    // [page, what is audited last, the keys that lead there, what shows then].
    const Audits = [
        ['index.html', 'in a round', ['1', 'Enter'], () => window.crawly.controls.mode() === 'round'],
        ['record-card.html', 'editing a card', ['Enter'], () => window.crawly.screen().cursor.visible],
    ];
    for (const [address, last, keys, shown] of Audits) {
        test(`axe-core finds nothing serious or critical on ${address}, with and without the on-screen controls and ${last}`, async () => {
            const page = await openPage(shared.session, address);
            assert.deepEqual(await seriousFindings(page), [], 'the page as it opens');
            await showControls(page);
            await waitFor(page, 'the controls', () => !document.getElementById('controls').hidden);
            assert.deepEqual(await seriousFindings(page), [], 'with the on-screen controls');
            await page.evaluate(() => document.getElementById('screen').focus());
            await pressKeys(page, keys);
            await waitFor(page, last, shown);
            assert.deepEqual(await seriousFindings(page), [], last);
            await page.close();
        });
    }
});
