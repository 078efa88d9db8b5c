// The line below the screen that says which keys the screen keeps for the
// program, from the program's own list of the keys it reads (keys.js), and
// that every other key is the browser's.

import { WayOutKey } from './screen_focus.js';

const Shown = { Up: '↑', Down: '↓', Left: '←', Right: '→', Escape: 'Esc', Backspace: '⌫ Backspace' };

// "Ctrl-Left" as <kbd>Ctrl</kbd>+<kbd>←</kbd>.
function keyElements(name) {
    const parts = [];
    for (const word of name.split('-')) {
        if (parts.length > 0) parts.push('+');
        const kbd = document.createElement('kbd');
        kbd.textContent = Shown[word] || (word.length === 1 ? word.toUpperCase() : word);
        parts.push(kbd);
    }
    return parts;
}

// line: the paragraph; reads: the keys the program reads.
export function listKeysRead(line, reads) {
    line.replaceChildren();
    if (reads.every) {
        line.append('The screen keeps every key for the program but ' + WayOutKey + ', which leaves it, and Ctrl with a letter ' +
            'other than C, F11, F12 and the system keys, which stay the browser\'s.');
        return;
    }
    line.append('The screen keeps these keys for the program: ');
    const names = [...(reads.typing ? ['the characters typed'] : []), ...(reads.keys || [])];
    names.forEach((name, index) => {
        if (index > 0) line.append(', ');
        if (index === 0 && reads.typing) line.append(name);
        else line.append(...keyElements(name));
    });
    line.append('. Every other key stays the browser\'s: reload, history, tabs, the address bar and the rest work as usual.');
}
