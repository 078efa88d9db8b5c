// What the text box is given goes to the program at the program's own pace:
// typed keys, and text given all at once (a paste, an input method's word),
// wait here in order and go in only while the program's queue has room, a
// few at a time whenever the program waits, so that all of it arrives, in
// order, however much it is, and the page keeps answering meanwhile.
// Ctrl-Break never waits.

import { createWorkMeter } from './work_meter.js';

// At most this many keys go in between two turns of the browser.
const KeysPerTurn = 32;

// door: createKeyDoor's; waits: createWaits's.
export function createTypingFeed({ door, waits }) {
    // Keys ({ key }) and pieces of text ({ text, at }, at where the next
    // character starts), first in first out.
    const waiting = [];
    let turnAsked = false;
    const work = createWorkMeter();

    function nextKey() {
        const first = waiting[0];
        if (first.key !== undefined) {
            waiting.shift();
            return first.key;
        }
        const character = String.fromCodePoint(first.text.codePointAt(first.at));
        first.at += character.length;
        if (first.at >= first.text.length) waiting.shift();
        return { key: character, code: '' };
    }

    function feed() {
        if (!door.running()) {
            waiting.length = 0;
            return;
        }
        let given = 0;
        for (; given < KeysPerTurn && waiting.length > 0 && door.room() > 0; given++) door.press(nextKey());
        work.note(given);
    }

    // A wait begins with the program still on the stack: the keys go in on
    // the browser's next turn.
    waits.onWait(() => {
        if (turnAsked || waiting.length === 0) return;
        turnAsked = true;
        waits.nextTurn().then(() => {
            turnAsked = false;
            feed();
        });
    });

    return {
        // A key behind what waits; true when it is the program's.
        key(key) {
            const route = door.route(key);
            if (route === 'browser') return false;
            if (route === 'break') return door.press(key);
            waiting.push({ key });
            feed();
            return true;
        },
        // Text typed as its characters, behind what waits.
        text(text) {
            if (text !== '') waiting.push({ text, at: 0 });
            feed();
        },
        // Whether anything still waits to go in.
        waiting: () => waiting.length > 0,
        // The keys given in all, and the most in one go.
        work: work.stats,
    };
}
