'use strict';
// Keys from French, German and Dvorak layouts, as those layouts' keydowns
// carry them: digits, letters and punctuation reach the program as the
// character typed, whatever its place, and Alt with a key as the Alt key of
// its place, as on a PC set up for the layout. Each is checked byte for byte
// on the console probe, then in the game's prompt and round and in a record
// card's edit. The keydowns are given two ways: as synthetic KeyboardEvents
// on the screen, which the page's listener takes as it takes the keyboard's,
// in every engine; and in Chromium also through its input protocol
// (Input.dispatchKeyEvent), as the keyboard's own events come.

const assert = require('node:assert/strict');
const { forEachEngine, openPage, openProbe, waitFor, waitForScreen } = require('./support/browser.js');
const { keyShown, countShown } = require('./support/key_table.js');
const { Layouts, keydown, keyAt, Alt } = require('./support/layouts.js');
const { titleShown, answerShown, roundShown } = require('./support/game_checks.js');

const NameRow = 5;
const FieldColumn = 16;
const EditKeys = 'Up/Dn/Home/End F8=next F10=save Esc F6=delete PgDn=notes F4=paste AltP=print';

// What the probe shows for each layout's keys: the character's code page
// byte, or the Alt key of the place. The probe acts on c, b, q, m and w,
// so none of them.
const ProbeCases = {
    'French AZERTY': [
        ['&', 'KEY 38'], ['é', 'KEY 130'], ['"', 'KEY 34'], ['(', 'KEY 40'], ['è', 'KEY 138'], ['ç', 'KEY 135'], ['à', 'KEY 133'],
        ['1', 'KEY 49'], ['0', 'KEY 48'], ['a', 'KEY 97'], ['z', 'KEY 122'], [',', 'KEY 44'], [';', 'KEY 59'], [':', 'KEY 58'],
        ['!', 'KEY 33'], ['A', 'KEY 65'],
    ],
    'German QWERTZ': [
        ['z', 'KEY 122'], ['y', 'KEY 121'], ['Z', 'KEY 90'], ['ß', 'KEY 225'], ['ö', 'KEY 148'], ['ä', 'KEY 132'], ['ü', 'KEY 129'],
        ['Ü', 'KEY 154'], ['1', 'KEY 49'], ['"', 'KEY 34'], ['&', 'KEY 38'],
    ],
    Dvorak: [
        ['k', 'KEY 107'], ['f', 'KEY 102'], ['\'', 'KEY 39'], [',', 'KEY 44'], ['.', 'KEY 46'], ['p', 'KEY 112'], ['l', 'KEY 108'],
        [';', 'KEY 59'], ['-', 'KEY 45'], ['s', 'KEY 115'], ['z', 'KEY 122'], ['K', 'KEY 75'], ['1', 'KEY 49'],
    ],
};
// Alt with the key at each place: the place's Alt key, whatever it types.
const AltPlaces = [['KeyQ', 'KEY 0 16'], ['KeyY', 'KEY 0 21'], ['KeyP', 'KEY 0 25'], ['KeyA', 'KEY 0 30'], ['KeyZ', 'KEY 0 44'],
    ['KeyN', 'KEY 0 49'], ['KeyM', 'KEY 0 50'], ['Digit1', 'KEY 0 120']];

// A name for a card's field in each layout, of letters the layout moves;
// the field takes the printable ASCII characters.
const Words = { 'French AZERTY': 'Wanda Mazur', 'German QWERTZ': 'Yvonne Zeyer', Dvorak: 'Kyoto Spa' };

async function syntheticKeydown(page, event) {
    await page.evaluate((given) => {
        const modifiers = given.modifiers || 0;
        const init = {
            key: given.key, code: given.code, bubbles: true, cancelable: true,
            altKey: (modifiers & 1) !== 0, ctrlKey: (modifiers & 2) !== 0, metaKey: (modifiers & 4) !== 0, shiftKey: (modifiers & 8) !== 0,
        };
        document.activeElement.dispatchEvent(new KeyboardEvent('keydown', init));
        document.activeElement.dispatchEvent(new KeyboardEvent('keyup', init));
    }, event);
}

const Ways = [
    { name: 'synthetic keydowns', give: syntheticKeydown },
    {
        name: 'Chromium\'s input protocol',
        needs: 'chromium',
        give: async (page, event) => assert.ok(await page.sendKey(event), event.key + ' typed'),
    },
];

forEachEngine(({ shared, test }) => {
    for (const way of Ways) {
        const options = way.needs ? [{ needs: way.needs }] : [];
        const give = (page, event) => way.give(page, event);
        const giveText = async (page, chosen, text) => {
            for (const character of text) await give(page, keydown(chosen, character));
        };

        for (const chosen of Layouts) {
            test(`${chosen.name} by ${way.name}: the character typed and the Alt key of the place reach the program`, ...options, async () => {
                const page = await openProbe(shared.session);
                const cases = [
                    ...ProbeCases[chosen.name].map(([character, shows]) => [character, keydown(chosen, character), shows]),
                    ...AltPlaces.map(([code, shows]) => ['Alt at ' + code, keyAt(chosen, code, Alt), shows]),
                ];
                for (const [count, [what, event, shows]] of cases.entries()) {
                    await give(page, event);
                    const screen = await waitForScreen(page, (s) => countShown(s) === count + 1, `${what} (${event.key} at ${event.code})`);
                    assert.equal(keyShown(screen), shows, `${what}: ${event.key} at ${event.code}`);
                }
                await page.close();
            });

            test(`${chosen.name} by ${way.name}: the prompt, a round's keys and a card's edit`, ...options, async () => {
                const game = await openPage(shared.session, 'index.html');
                await waitForScreen(game, titleShown, 'the title screen');
                // The digit row's first key types what the layout gives there.
                const firstKey = keyAt(chosen, 'Digit1');
                await give(game, firstKey);
                await waitForScreen(game, answerShown(firstKey.key), `${firstKey.key} in the answer`);
                await give(game, { key: 'Backspace', code: 'Backspace' });
                await waitForScreen(game, answerShown(''), 'the answer wiped');
                await giveText(game, chosen, '12');
                await waitForScreen(game, answerShown('12'), 'the answer 12');
                await give(game, { key: 'Enter', code: 'Enter' });
                await waitForScreen(game, roundShown(12), 'a round with 12 bugs');
                // Where the US layout has F, this layout may type another
                // letter, which is no key of the round's.
                if (chosen.unshifted.KeyF !== 'f') await give(game, keyAt(chosen, 'KeyF'));
                await giveText(game, chosen, 'fk');
                await waitForScreen(game, (s) => s.text(25, 70, 71) === '14', 'the spray used');
                await waitForScreen(game, (s) => s.text(1, 74, 80) === 'FOOD   ', 'the food attractor on');
                await give(game, { key: 'Escape', code: 'Escape' });
                await waitForScreen(game, titleShown, 'the title screen after the round');
                await game.close();

                const cards = await openPage(shared.session, 'record-card.html');
                await give(cards, { key: 'Enter', code: 'Enter' });
                await waitForScreen(cards, (s) => s.text(25, 1, EditKeys.length) === EditKeys, 'the editing keys');
                const word = Words[chosen.name];
                await giveText(cards, chosen, word);
                await waitForScreen(cards, (s) => s.text(NameRow, FieldColumn, FieldColumn + 39) === word.padEnd(40), `"${word}" in the Name field`);
                // Alt-P by its place prints the card, whatever the place types.
                await give(cards, keyAt(chosen, 'KeyP', Alt));
                await waitFor(cards, 'a whole printout', () => window.crawly.printer().bytes.includes(12));
                await cards.close();
            });
        }
    }
});
