// The page's on-screen controls and gamepads, for devices without the PC's
// keyboard, as the program's own data describes them: sets of controls, one
// shown for what the program is doing, each a few groups of buttons that the
// page's style places beside or below the screen, and what the gamepad's
// buttons give in it. Every control, the text box and every gamepad button
// give the keydown the keyboard sends for their key, through the page's one
// door for keys: the program gets the keyboard's bytes. The hook
// createControls gives lets tests read the controls, and replace the gamepads
// and the clock of the key repeat with scripted ones.

import { PadButtonNames, PadDirections, watchGamepads } from './gamepads.js';
import { createHeldKeys } from './held_keys.js';
import { makeTypeBox } from './type_box.js';

// A button reacts when the finger lands; touching it never scrolls, zooms,
// selects or takes the focus from the screen or the text box (the style's
// touch-action and user-select, and no compatibility mouse events after the
// pointer's), while the browser need not wait for the page before it handles
// a touch. A button activated without a pointer (the keyboard, a screen
// reader) gives its key once. A label "Wall (Enter)" shows as its two words,
// the second small.
function makeButton([name, label, shown], { heldKeys, give }) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'control';
    button.dataset.key = name;
    button.setAttribute('aria-label', label);
    const words = /^(.*) \((.*)\)$/.exec(label);
    // The second word keeps its brackets, so that the button's text is its
    // label, as screen readers and speech control name it.
    if (shown === undefined && words) {
        button.append(words[1], ' ', document.createElement('small'));
        button.lastChild.textContent = '(' + words[2] + ')';
    } else {
        button.textContent = shown === undefined ? label : shown;
    }
    button.addEventListener('pointerdown', (event) => {
        if (event.button !== 0) return;
        event.preventDefault();
        button.setPointerCapture(event.pointerId);
        button.classList.add('down');
        heldKeys.hold('pointer' + event.pointerId, name);
    });
    const lift = (event) => {
        button.classList.remove('down');
        heldKeys.release('pointer' + event.pointerId);
    };
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(type, lift);
    button.addEventListener('click', (event) => {
        if (event.detail === 0) give(name);
    });
    return button;
}

// data: the program's controls, { layout, sets: { name: { groups, gamepad } },
// setShown }: a group is { area, kind, label, buttons: [[key name, label,
// what the button shows]] }, or of kind "typing" the text box; gamepad gives
// a key name by button number; setShown, when the program has more than one
// set, names the program's export that tells which ({ export, sets }: the
// export's answer indexes sets). ask(name) calls the program's export name.
// door, typing: the page's createKeyDoor and createTypingFeed; shownAtStart
// whether the controls show at first, and remember(shown) keeps the switch's
// choice; gamepadSeen whether the browser has shown the page a gamepad
// before, and noteGamepadSeen() keeps that it has.
export function createControls({ data, door, typing, ask, elements, shownAtStart, remember, gamepadSeen, noteGamepadSeen }) {
    const { play, controls, canvas, toggle, gamepadLine } = elements;

    // What tests may replace: the clock of the repeat and where gamepads are
    // read from.
    const sources = {
        clock: { after: (milliseconds, action) => setTimeout(action, milliseconds), cancel: (timer) => clearTimeout(timer) },
        gamepads: () => (navigator.getGamepads ? Array.from(navigator.getGamepads()) : []),
    };
    const stats = { given: 0 };

    function give(name) {
        if (!door.running()) return false;
        stats.given++;
        const key = door.named(name);
        return key !== null && door.press(key);
    }
    const heldKeys = createHeldKeys({ give, clock: () => sources.clock });

    // Each set's labels of its keys, for what the gamepad's buttons do.
    const labels = {};
    const setElements = {};
    for (const [setName, { groups }] of Object.entries(data.sets)) {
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
            if (group.kind === 'typing') box.append(makeTypeBox({ door, typing }));
            for (const button of group.buttons || []) {
                box.append(makeButton(button, { heldKeys, give }));
                const [name, label] = button;
                labels[setName][name] = labels[setName][name] || label;
            }
            set.append(box);
        }
        controls.append(set);
        setElements[setName] = set;
    }
    play.dataset.controls = data.layout;
    controls.addEventListener('mousedown', (event) => {
        if (event.target.id !== 'type-box') event.preventDefault();
    });
    controls.addEventListener('contextmenu', (event) => event.preventDefault());

    // What the program is doing, as it says; none before the start and
    // after the end.
    let mode = null;
    const gamepadOf = (setName) => data.sets[setName].gamepad || {};
    const gamepads = watchGamepads({
        heldKeys,
        pads: () => sources.gamepads(),
        buttons: () => (mode === null ? null : gamepadOf(mode)),
        labelOf: (name) => labels[mode][name] || name,
        line: gamepadLine,
        seenBefore: gamepadSeen,
        noteSeen: noteGamepadSeen,
    });

    function setNow() {
        if (!door.running()) return null;
        if (!data.setShown) return Object.keys(data.sets)[0];
        return data.setShown.sets[ask(data.setShown.export)] || null;
    }

    function followProgram() {
        const next = setNow();
        if (next === mode) return;
        mode = next;
        heldKeys.releaseAll('pointer');
        for (const [setName, set] of Object.entries(setElements)) set.hidden = setName !== mode;
        gamepads.showKeys();
    }
    canvas.addEventListener('screendrawn', followProgram);
    canvas.addEventListener('programend', followProgram);

    // Shown as the switch was left.
    toggle.checked = shownAtStart;
    const showControls = () => {
        controls.hidden = !toggle.checked;
        play.classList.toggle('with-controls', toggle.checked);
        if (!toggle.checked) heldKeys.releaseAll('pointer');
    };
    toggle.addEventListener('change', () => {
        remember(toggle.checked);
        showControls();
        canvas.focus();
    });
    showControls();
    followProgram();

    // Every key name a control or gamepad button of this page gives.
    function namesGiven() {
        const names = new Set(Object.values(PadDirections));
        for (const set of Object.values(data.sets)) {
            for (const group of set.groups) for (const [name] of group.buttons || []) names.add(name);
            for (const name of Object.values(set.gamepad || {})) names.add(name);
        }
        return names;
    }

    return {
        sources,
        stats,
        // The keydown of every key the page's controls give, by name.
        get keys() {
            const keys = {};
            for (const name of namesGiven()) keys[name] = door.named(name);
            return keys;
        },
        // The modifier bits of the keys, as the host numbers them.
        modifierBits: () => door.modifierBits(),
        // The page's controls and gamepad buttons: [set, label, key name].
        table() {
            const rows = [];
            for (const set of controls.querySelectorAll('.control-set'))
                for (const button of set.querySelectorAll('button'))
                    rows.push([set.dataset.set, button.getAttribute('aria-label'), button.dataset.key]);
            for (const setName of Object.keys(setElements)) {
                for (const [part, name] of Object.entries({ ...PadDirections, ...gamepadOf(setName) }))
                    rows.push([setName + ' gamepad', PadButtonNames[part], name]);
            }
            return rows;
        },
        mode: () => mode,
        // The keys held down now, by finger, mouse or gamepad.
        held: () => heldKeys.held(),
        // Whether the page listens for gamepads yet: from the first click
        // or touch, or key where a gamepad has been seen before.
        gamepadsListened: () => gamepads.listening(),
        give,
    };
}
