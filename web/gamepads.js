// Gamepads in the browser's standard layout: the direction pad and the left
// stick are the arrows everywhere, the other buttons give the keys the
// program's controls give them in what it is doing. They are read every
// frame while one is connected; a button's key is the one of what the
// program was doing when it went down. While one is connected the page says
// what its buttons do.
//
// A browser shows a page a gamepad only once the page listens for gamepads
// and a button of it is pressed, and for as long as any page listens it reads
// every input device many times a second, which costs as much as the page's
// whole idle screen. So the page listens only once a gamepad can be there:
// from the player's first click or touch on it, which a player with a
// gamepad in hand gives to start, or, in a browser where the page has seen a
// gamepad before, from the first key as well. A player at the keyboard plays
// with the keyboard, and the browser reads no gamepads for that. A gamepad
// pressed earlier is seen at its first press after that.

// The names of the buttons, and of the stick's parts: its two axes' ends.
export const PadButtonNames = {
    0: 'A', 1: 'B', 2: 'X', 3: 'Y', 4: 'LB', 5: 'RB', 9: 'Start',
    12: 'Pad up', 13: 'Pad down', 14: 'Pad left', 15: 'Pad right',
    'x-': 'Stick left', 'x+': 'Stick right', 'y-': 'Stick up', 'y+': 'Stick down',
};
export const PadDirections = { 12: 'Up', 13: 'Down', 14: 'Left', 15: 'Right', 'x-': 'Left', 'x+': 'Right', 'y-': 'Up', 'y+': 'Down' };
const StickPress = 0.5;

// heldKeys: createHeldKeys's; pads() the gamepads as the browser lists them;
// buttons() the keys of the buttons now, by button number, and labelOf(name)
// what the controls call a key; line the element that says what they do;
// seenBefore whether this browser has shown the page a gamepad before, and
// noteSeen() keeps that one has been.
export function watchGamepads({ heldKeys, pads, buttons, labelOf, line, seenBefore, noteSeen }) {
    let connected = 0;
    let reading = false;
    const down = new Set();

    function keyOf(holder) {
        const part = holder.split(':')[1];
        return PadDirections[part] || (buttons() || {})[part];
    }

    function showKeys() {
        const shown = buttons();
        line.hidden = connected === 0 || shown === null;
        if (line.hidden) return;
        const byKey = new Map();
        for (const [button, name] of Object.entries(shown))
            byKey.set(name, (byKey.get(name) || []).concat(PadButtonNames[button]));
        const parts = ['direction pad or left stick: arrows'];
        for (const [name, names] of byKey) parts.push(names.join(', ') + ': ' + labelOf(name));
        line.textContent = 'Gamepad \u00b7 ' + parts.join(' \u00b7 ');
    }

    function read() {
        const connectedPads = pads().filter((pad) => pad && pad.connected);
        const now = new Set();
        for (const pad of connectedPads) {
            const prefix = 'pad' + pad.index + ':';
            pad.buttons.forEach((button, index) => {
                if (button.pressed) now.add(prefix + index);
            });
            const [x = 0, y = 0] = pad.axes;
            if (Math.abs(x) > StickPress) now.add(prefix + (x < 0 ? 'x-' : 'x+'));
            if (Math.abs(y) > StickPress) now.add(prefix + (y < 0 ? 'y-' : 'y+'));
        }
        for (const holder of [...down]) {
            if (now.has(holder)) continue;
            down.delete(holder);
            heldKeys.release(holder);
        }
        for (const holder of now) {
            if (down.has(holder)) continue;
            down.add(holder);
            const name = keyOf(holder);
            if (name !== undefined) heldKeys.hold(holder, name);
        }
        if (connectedPads.length !== connected) {
            if (connected === 0 && !seenBefore) {
                seenBefore = true;
                noteSeen();
            }
            connected = connectedPads.length;
            showKeys();
        }
        reading = connectedPads.length > 0;
        if (reading) requestAnimationFrame(read);
    }

    const watch = () => {
        if (!reading) read();
    };
    let listening = false;
    const firstInput = seenBefore ? ['keydown', 'pointerdown'] : ['pointerdown'];
    function listen() {
        if (listening) return;
        listening = true;
        for (const type of firstInput) window.removeEventListener(type, listen, true);
        window.addEventListener('gamepadconnected', watch);
        window.addEventListener('gamepaddisconnected', watch);
        // A gamepad the browser already shows the page.
        watch();
    }
    // The page's first input may have come before its script: a key or a
    // click alike, so it counts only where a key would.
    if (seenBefore && navigator.userActivation && navigator.userActivation.hasBeenActive) listen();
    else for (const type of firstInput) window.addEventListener(type, listen, true);
    return {
        // What the program does has changed, and with it what the buttons give.
        showKeys,
        // Whether the page listens for gamepads yet.
        listening: () => listening,
    };
}
