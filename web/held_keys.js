// Keys held down by a finger, a mouse button or a gamepad button: each
// holder holds one key, given when it goes down; the last repeating key
// pressed repeats while its holder holds it, as the PC keyboard's keys do by
// default: after half a second, 10.9 times a second.

const Repeating = new Set(['Up', 'Down', 'Left', 'Right', 'Ctrl-Left', 'Ctrl-Right', 'Backspace', 'Del']);
const RepeatDelayMs = 500;
const RepeatIntervalMs = 92;

// give(name) gives the named key, false when the program took none;
// clock() the clock of the repeat ({ after, cancel }), which tests replace.
export function createHeldKeys({ give, clock }) {
    const held = new Map();
    let repeat = null;

    function stopRepeat() {
        if (repeat !== null) clock().cancel(repeat.timer);
        repeat = null;
    }

    // A program that has ended takes no more keys, and so ends the repeat.
    function repeatKey() {
        if (!give(repeat.name)) {
            stopRepeat();
            return;
        }
        repeat.timer = clock().after(RepeatIntervalMs, repeatKey);
    }

    function release(holder) {
        if (!held.delete(holder)) return;
        if (repeat !== null && repeat.holder === holder) stopRepeat();
    }

    return {
        hold(holder, name) {
            release(holder);
            held.set(holder, name);
            give(name);
            if (!Repeating.has(name)) return;
            stopRepeat();
            repeat = { holder, name, timer: clock().after(RepeatDelayMs, repeatKey) };
        },
        release,
        // Lets go of every key whose holder's name starts with prefix.
        releaseAll(prefix) {
            for (const holder of [...held.keys()]) if (holder.startsWith(prefix)) release(holder);
        },
        held: () => [...held.values()],
    };
}
