// The one way a key goes into the program. Every key of the page, from the
// keyboard, an on-screen control, the text box or a gamepad, is the keydown
// the keyboard sends for it: its key and code, and its modifiers in the
// host's bits. The host maps it to the PC's key bytes or leaves it to the
// browser, which gets every key the program never reads.
//
// The keys a program reads are its own page data: { typing, keys, every }.
// typing: the printable characters; keys: key names as namedKey takes them
// ("Enter", "Ctrl-Left", "Alt-P", "F10"), each standing for the key bytes it
// gives, however it is pressed (Shift-Up gives Up's); every: all keys.

// The keys the controls and gamepads name, by the keydown's key and code:
// the arrows and the keys around them, the function keys, a letter ("f") or
// a digit, each with Alt-, Ctrl- or Shift- before it when held with them.
const NamedKeys = {
    Up: ['ArrowUp', 'ArrowUp'],
    Down: ['ArrowDown', 'ArrowDown'],
    Left: ['ArrowLeft', 'ArrowLeft'],
    Right: ['ArrowRight', 'ArrowRight'],
    Home: ['Home', 'Home'],
    End: ['End', 'End'],
    PgUp: ['PageUp', 'PageUp'],
    PgDn: ['PageDown', 'PageDown'],
    Ins: ['Insert', 'Insert'],
    Del: ['Delete', 'Delete'],
    Enter: ['Enter', 'Enter'],
    Escape: ['Escape', 'Escape'],
    Backspace: ['Backspace', 'Backspace'],
    Tab: ['Tab', 'Tab'],
    Space: [' ', 'Space'],
};
const ModifierWords = { Alt: 'alt', Ctrl: 'ctrl', Shift: 'shift' };

function keyAndCode(name, shifted) {
    if (NamedKeys[name]) return NamedKeys[name];
    if (/^F([1-9]|1[0-2])$/.test(name)) return [name, name];
    if (/^[a-zA-Z]$/.test(name)) return [shifted ? name.toUpperCase() : name.toLowerCase(), 'Key' + name.toUpperCase()];
    if (/^[0-9]$/.test(name)) return [name, 'Digit' + name];
    return null;
}

// The keydown of the key named name, its modifiers in bits; null for a name
// that names no key.
export function namedKey(name, bits) {
    const words = name.split('-');
    const base = words.pop();
    let modifiers = 0;
    for (const word of words) {
        if (!ModifierWords[word]) return null;
        modifiers |= bits[ModifierWords[word]];
    }
    const found = keyAndCode(base, (modifiers & bits.shift) !== 0);
    if (found === null) return null;
    const [key, code] = found;
    return modifiers === 0 ? { key, code } : { key, code, modifiers };
}

// running() tells whether the program takes keys. The door opens once the
// program's runtime is up (connect); until then no key goes in.
export function createKeyDoor({ running }) {
    const encoder = new TextEncoder();
    let program = null;
    let facts = null;
    let room = 0;

    // The host reads the key's name and code from two halves of its own room,
    // each NUL-terminated UTF-8 cut to fit.
    function writeKey(key) {
        const heap = program.HEAPU8;
        const textBytes = facts.keyTextBytes;
        for (const [text, at] of [[key.key, room], [key.code, room + textBytes]]) {
            const { written } = encoder.encodeInto(text, heap.subarray(at, at + textBytes - 1));
            heap[at + written] = 0;
        }
    }

    const open = () => program !== null && running();

    // key: { key, code, modifiers }; true when the program took the key.
    function press(key) {
        if (!open()) return false;
        writeKey(key);
        return program._WebHostPressKey(room, room + facts.keyTextBytes, key.modifiers || 0) === 1;
    }

    // A keyboard's keydown, as the host takes keys.
    function keyOf(event) {
        const bits = facts.modifiers;
        const modifiers =
            (event.shiftKey ? bits.shift : 0) | (event.altKey ? bits.alt : 0) |
            (event.ctrlKey ? bits.ctrl : 0) | (event.metaKey ? bits.meta : 0);
        return { key: event.key, code: event.code, modifiers };
    }

    // A name that gives no key is a fault of the program's data.
    function handReads(reads) {
        if (reads.every) program._WebHostReadsEveryKey();
        if (reads.typing) program._WebHostReadsTyping();
        for (const name of reads.keys || []) {
            const key = namedKey(name, facts.modifiers);
            if (key !== null) writeKey(key);
            if (key === null || program._WebHostReadsKey(room, room + facts.keyTextBytes, key.modifiers || 0) !== 1)
                console.error('The program\'s keys name ' + name + ', which is no key.');
        }
    }

    return {
        // program: the program's module; hostFacts: its host's page facts;
        // reads: the keys the program reads.
        connect(instance, hostFacts, reads) {
            program = instance;
            facts = hostFacts;
            room = program._WebHostKeyText();
            handReads(reads);
        },
        running: open,
        modifierBits: () => facts.modifiers,
        press,
        // A keydown of the keyboard; true when the program took it.
        keydown: (event) => open() && press(keyOf(event)),
        keyOf,
        named: (name) => namedKey(name, facts.modifiers),
        // What the host would do with key: "browser" leaves it to the
        // browser, "break" is Ctrl-Break, "key" goes to the program's queue.
        route(key) {
            if (!open()) return 'browser';
            writeKey(key);
            return facts.routes[program._WebHostKeyRoute(room, room + facts.keyTextBytes, key.modifiers || 0)];
        },
        // How many more keys the program's queue takes now.
        room: () => (open() ? program._WebHostKeyRoom() : 0),
    };
}
