// The page's on-screen controls and gamepads, for devices without the PC's
// keyboard. Every control, the text box and every gamepad button give the
// keydown the keyboard sends for their key (the table Keys), which the
// program's host maps exactly as it maps the keyboard's: the program gets the
// keyboard's bytes. Which controls show follows what the program says it is
// doing. The hook createControls gives lets tests read the controls, and
// replace the gamepads and the clock of the key repeat with scripted ones.

// The modifier bits of a key, as the host takes them.
const Alt = 1;
const Ctrl = 2;
const Meta = 4;
const Shift = 8;

// Every key a control gives, by its name, as the keyboard's keydown.
const Keys = {
    Up: { key: 'ArrowUp', code: 'ArrowUp' },
    Down: { key: 'ArrowDown', code: 'ArrowDown' },
    Left: { key: 'ArrowLeft', code: 'ArrowLeft' },
    Right: { key: 'ArrowRight', code: 'ArrowRight' },
    Home: { key: 'Home', code: 'Home' },
    End: { key: 'End', code: 'End' },
    PgUp: { key: 'PageUp', code: 'PageUp' },
    PgDn: { key: 'PageDown', code: 'PageDown' },
    Ins: { key: 'Insert', code: 'Insert' },
    Del: { key: 'Delete', code: 'Delete' },
    Enter: { key: 'Enter', code: 'Enter' },
    Escape: { key: 'Escape', code: 'Escape' },
    Backspace: { key: 'Backspace', code: 'Backspace' },
    Tab: { key: 'Tab', code: 'Tab' },
    Space: { key: ' ', code: 'Space' },
    f: { key: 'f', code: 'KeyF' },
    k: { key: 'k', code: 'KeyK' },
    'Alt-P': { key: 'p', code: 'KeyP', modifiers: Alt },
    'Alt-Y': { key: 'y', code: 'KeyY', modifiers: Alt },
    'Alt-N': { key: 'n', code: 'KeyN', modifiers: Alt },
    'Ctrl-Left': { key: 'ArrowLeft', code: 'ArrowLeft', modifiers: Ctrl },
    'Ctrl-Right': { key: 'ArrowRight', code: 'ArrowRight', modifiers: Ctrl },
};
for (const number of [1, 2, 4, 6, 8, 10]) Keys['F' + number] = { key: 'F' + number, code: 'F' + number };
for (const digit of '0123456789') Keys[digit] = { key: digit, code: 'Digit' + digit };

// Held down, these repeat as the PC keyboard's keys do by default: after
// half a second, 10.9 times a second.
const Repeating = new Set(['Up', 'Down', 'Left', 'Right', 'Ctrl-Left', 'Ctrl-Right', 'Backspace', 'Del']);
const RepeatDelayMs = 500;
const RepeatIntervalMs = 92;

// The controls of each thing the program does, in groups that the page's
// style places beside or below the screen: [key name, accessible label,
// what the button shows]; a label "Wall (Enter)" shows as its two words.
const Sets = {
    prompt: [
        { area: 'pad', kind: 'digits', label: 'Digits', buttons: '1234567890'.split('').map((digit) => [digit, digit]) },
        { area: 'keys', kind: 'answer', label: 'The answer', buttons: [['Backspace', 'Backspace', '\u232b'], ['Enter', 'Enter']] },
    ],
    round: [
        {
            area: 'pad', kind: 'dpad', label: 'Direction pad',
            buttons: [['Up', 'Up', '\u25b2'], ['Left', 'Left', '\u25c0'], ['Right', 'Right', '\u25b6'], ['Down', 'Down', '\u25bc']],
        },
        {
            area: 'keys', kind: 'actions', label: 'The round\'s keys',
            buttons: [['Enter', 'Wall (Enter)'], ['f', 'Food (F)'], ['k', 'Spray (K)'], ['Space', 'Slow (Space)'],
                ['Tab', 'Boring (Tab)'], ['Escape', 'Exit (Escape)']],
        },
    ],
    keys: [
        { area: 'type', kind: 'typing', label: 'Typing' },
        {
            area: 'row', kind: 'row', label: 'Keys',
            buttons: [['Up', 'Up', '\u2191'], ['Down', 'Down', '\u2193'], ['Left', 'Left', '\u2190'], ['Right', 'Right', '\u2192'],
                ['Home', 'Home'], ['End', 'End'], ['PgUp', 'PgUp'], ['PgDn', 'PgDn'], ['Ins', 'Ins'], ['Del', 'Del'],
                ['Escape', 'Escape', 'Esc'], ['F1', 'F1'], ['F2', 'F2'], ['F4', 'F4'], ['F6', 'F6'], ['F8', 'F8'], ['F10', 'F10'],
                ['Alt-P', 'Alt-P'], ['Alt-Y', 'Alt-Y'], ['Alt-N', 'Alt-N'],
                ['Ctrl-Left', 'Ctrl-Left', 'Ctrl \u2190'], ['Ctrl-Right', 'Ctrl-Right', 'Ctrl \u2192']],
        },
    ],
};

// A gamepad in the browser's standard layout: its direction pad and left
// stick are the arrows everywhere, its other buttons by what the program
// does. The stick's parts are its two axes' ends.
const PadButtonNames = {
    0: 'A', 1: 'B', 2: 'X', 3: 'Y', 4: 'LB', 5: 'RB', 9: 'Start',
    12: 'Pad up', 13: 'Pad down', 14: 'Pad left', 15: 'Pad right',
    'x-': 'Stick left', 'x+': 'Stick right', 'y-': 'Stick up', 'y+': 'Stick down',
};
const PadDirections = { 12: 'Up', 13: 'Down', 14: 'Left', 15: 'Right', 'x-': 'Left', 'x+': 'Right', 'y-': 'Up', 'y+': 'Down' };
const PadButtons = {
    prompt: { 0: 'Enter', 1: 'Escape', 9: 'Enter' },
    round: { 0: 'Enter', 1: 'k', 2: 'f', 3: 'Tab', 4: 'Space', 5: 'Space', 9: 'Escape' },
    keys: { 0: 'Enter', 1: 'Escape', 2: 'F8', 3: 'F1', 4: 'PgUp', 5: 'PgDn', 9: 'F10' },
};
const StickPress = 0.5;

// kind: "game" for the game's controls, "keys" for the text box and the
// row of keys; running() whether the program takes keys, press(event) the
// page's one way for a key into the program (true when the program took it),
// inRound() whether the game is in a round; shownAtStart whether the controls
// show at first, and remember(shown) keeps the switch's choice.
export function createControls({ kind, running, press, inRound, shownAtStart, remember }) {
    const element = (id) => document.getElementById(id);
    const play = element('play');
    const controls = element('controls');
    const canvas = element('screen');

    // What tests may replace: the clock of the repeat and where gamepads are
    // read from.
    const sources = {
        clock: { after: (milliseconds, action) => setTimeout(action, milliseconds), cancel: (timer) => clearTimeout(timer) },
        gamepads: () => (navigator.getGamepads ? Array.from(navigator.getGamepads()) : []),
    };
    const stats = { given: 0 };

    function giveEvent(event) {
        if (!running()) return false;
        stats.given++;
        return press(event);
    }

    const give = (name) => giveEvent(Keys[name]);

    // Each finger, mouse button or gamepad button holding a key down; the
    // last repeating key pressed repeats while its holder holds it.
    const held = new Map();
    let repeat = null;

    function stopRepeat() {
        if (repeat !== null) sources.clock.cancel(repeat.timer);
        repeat = null;
    }

    // A program that has ended takes no more keys, and so ends the repeat.
    function repeatKey() {
        if (!give(repeat.name)) {
            stopRepeat();
            return;
        }
        repeat.timer = sources.clock.after(RepeatIntervalMs, repeatKey);
    }

    function hold(holder, name) {
        release(holder);
        held.set(holder, name);
        give(name);
        if (!Repeating.has(name)) return;
        stopRepeat();
        repeat = { holder, name, timer: sources.clock.after(RepeatDelayMs, repeatKey) };
    }

    function release(holder) {
        if (!held.delete(holder)) return;
        if (repeat !== null && repeat.holder === holder) stopRepeat();
    }

    function releaseAll(prefix) {
        for (const holder of [...held.keys()]) if (holder.startsWith(prefix)) release(holder);
    }

    // A button reacts when the finger lands; touching it never scrolls, zooms,
    // selects or takes the focus from the screen or the text box (the style's
    // touch-action and user-select, and no compatibility mouse events after
    // the pointer's), while the browser need not wait for the page before it
    // handles a touch. A button activated without a pointer (the keyboard, a
    // screen reader) gives its key once.
    function makeButton(name, label, shown) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'control';
        button.dataset.key = name;
        button.setAttribute('aria-label', label);
        const words = /^(.*) \((.*)\)$/.exec(label);
        if (shown === undefined && words) {
            button.append(words[1], document.createElement('small'));
            button.lastChild.textContent = words[2];
        } else {
            button.textContent = shown === undefined ? label : shown;
        }
        button.addEventListener('pointerdown', (event) => {
            if (event.button !== 0) return;
            event.preventDefault();
            button.setPointerCapture(event.pointerId);
            button.classList.add('down');
            hold('pointer' + event.pointerId, name);
        });
        const lift = (event) => {
            button.classList.remove('down');
            release('pointer' + event.pointerId);
        };
        for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(type, lift);
        button.addEventListener('click', (event) => {
            if (event.detail === 0) give(name);
        });
        return button;
    }

    // The device's own keyboard types into a text box, whose text goes to the
    // program as typed keys: what an input method changes is sent as the
    // Backspaces and keys that make the same change. The box keeps only a
    // mark, so that Backspace always has something to delete.
    const BoxMark = '\u200b';
    function makeTypingBox() {
        const box = document.createElement('input');
        box.id = 'type-box';
        box.type = 'text';
        box.value = BoxMark;
        box.setAttribute('aria-label', 'Type to the program');
        for (const [attribute, value] of [['autocomplete', 'off'], ['autocapitalize', 'off'], ['autocorrect', 'off'],
            ['spellcheck', 'false'], ['enterkeyhint', 'enter']])
            box.setAttribute(attribute, value);
        let sentText = BoxMark;
        box.addEventListener('keydown', (event) => {
            if (event.isComposing || ['Unidentified', 'Process', 'Dead'].includes(event.key)) return;
            const modifiers = (event.altKey ? Alt : 0) | (event.ctrlKey ? Ctrl : 0) | (event.metaKey ? Meta : 0) | (event.shiftKey ? Shift : 0);
            if (giveEvent({ key: event.key, code: event.code, modifiers })) event.preventDefault();
        });
        const takeText = (composing) => {
            const before = Array.from(sentText);
            const now = Array.from(box.value);
            let same = 0;
            while (same < before.length && same < now.length && before[same] === now[same]) same++;
            for (let gone = same; gone < before.length; gone++) give('Backspace');
            for (const character of now.slice(same)) giveEvent({ key: character, code: '' });
            sentText = box.value;
            if (!composing) box.value = sentText = BoxMark;
        };
        box.addEventListener('input', (event) => takeText(event.isComposing));
        box.addEventListener('compositionend', () => takeText(false));
        const label = document.createElement('label');
        label.append('Type', box);
        return label;
    }

    // Each set's labels of its keys, for what the gamepad's buttons do.
    const labels = {};
    const setElements = {};
    for (const [setName, groups] of Object.entries(Sets)) {
        if ((kind === 'keys') !== (setName === 'keys')) continue;
        const set = document.createElement('div');
        set.className = 'control-set';
        set.dataset.set = setName;
        set.hidden = true;
        labels[setName] = {};
        for (const group of groups) {
            const box = document.createElement('div');
            box.className = 'controls-' + group.kind + ' area-' + group.area;
            box.setAttribute('role', 'group');
            box.setAttribute('aria-label', group.label);
            if (group.kind === 'typing') box.append(makeTypingBox());
            for (const [name, label, shown] of group.buttons || []) {
                box.append(makeButton(name, label, shown));
                labels[setName][name] = labels[setName][name] || label;
            }
            set.append(box);
        }
        controls.append(set);
        setElements[setName] = set;
    }
    play.dataset.controls = kind;
    controls.addEventListener('mousedown', (event) => {
        if (event.target.id !== 'type-box') event.preventDefault();
    });
    controls.addEventListener('contextmenu', (event) => event.preventDefault());

    // What the program is doing: the game says whether a round is on; the
    // other programs have the one set. None before the start and after the end.
    let mode = null;
    function followProgram() {
        let next = null;
        if (running()) next = kind === 'keys' ? 'keys' : inRound() ? 'round' : 'prompt';
        if (next === mode) return;
        mode = next;
        releaseAll('pointer');
        for (const [setName, set] of Object.entries(setElements)) set.hidden = setName !== mode;
        showGamepadKeys();
    }
    canvas.addEventListener('screendrawn', followProgram);
    canvas.addEventListener('programend', followProgram);

    // The gamepads are read every frame while one is connected; a button's
    // key is the one of what the program was doing when it went down.
    let padsConnected = 0;
    let padsRead = false;
    const padHeld = new Set();

    function padKey(holder) {
        const part = holder.split(':')[1];
        return PadDirections[part] || (PadButtons[mode] || {})[part];
    }

    function readGamepads() {
        const pads = sources.gamepads().filter((pad) => pad && pad.connected);
        const down = new Set();
        for (const pad of pads) {
            const prefix = 'pad' + pad.index + ':';
            pad.buttons.forEach((button, index) => {
                if (button.pressed) down.add(prefix + index);
            });
            const [x = 0, y = 0] = pad.axes;
            if (Math.abs(x) > StickPress) down.add(prefix + (x < 0 ? 'x-' : 'x+'));
            if (Math.abs(y) > StickPress) down.add(prefix + (y < 0 ? 'y-' : 'y+'));
        }
        for (const holder of [...padHeld]) {
            if (down.has(holder)) continue;
            padHeld.delete(holder);
            release(holder);
        }
        for (const holder of down) {
            if (padHeld.has(holder)) continue;
            padHeld.add(holder);
            const name = padKey(holder);
            if (name !== undefined) hold(holder, name);
        }
        if (pads.length !== padsConnected) {
            padsConnected = pads.length;
            showGamepadKeys();
        }
        padsRead = pads.length > 0;
        if (padsRead) requestAnimationFrame(readGamepads);
    }

    function watchGamepads() {
        if (!padsRead) readGamepads();
    }
    window.addEventListener('gamepadconnected', watchGamepads);
    window.addEventListener('gamepaddisconnected', watchGamepads);

    // While a gamepad is connected the page says what its buttons do.
    function showGamepadKeys() {
        const line = element('gamepad-keys');
        line.hidden = padsConnected === 0 || mode === null;
        if (line.hidden) return;
        const byKey = new Map();
        for (const [button, name] of Object.entries(PadButtons[mode]))
            byKey.set(name, (byKey.get(name) || []).concat(PadButtonNames[button]));
        const parts = ['direction pad or left stick: arrows'];
        for (const [name, buttons] of byKey) parts.push(buttons.join(', ') + ': ' + (labels[mode][name] || name));
        line.textContent = 'Gamepad \u00b7 ' + parts.join(' \u00b7 ');
    }

    // Shown as the switch was left.
    const controlsSwitch = element('touch-controls');
    controlsSwitch.checked = shownAtStart;
    const showControls = () => {
        controls.hidden = !controlsSwitch.checked;
        play.classList.toggle('with-controls', controlsSwitch.checked);
        if (!controlsSwitch.checked) releaseAll('pointer');
    };
    controlsSwitch.addEventListener('change', () => {
        remember(controlsSwitch.checked);
        showControls();
        canvas.focus();
    });
    showControls();
    followProgram();

    return {
        sources,
        stats,
        keys: Keys,
        // The page's controls and gamepad buttons: [set, label, key name].
        table() {
            const rows = [];
            for (const set of controls.querySelectorAll('.control-set'))
                for (const button of set.querySelectorAll('button'))
                    rows.push([set.dataset.set, button.getAttribute('aria-label'), button.dataset.key]);
            for (const set of Object.keys(setElements)) {
                for (const [part, name] of Object.entries({ ...PadDirections, ...PadButtons[set] }))
                    rows.push([set + ' gamepad', PadButtonNames[part], name]);
            }
            return rows;
        },
        mode: () => mode,
        // The keys held down now, by finger, mouse or gamepad.
        held: () => [...held.values()],
        give,
    };
}
