// The one way a key goes into the program: the keydown's key and code and
// its modifiers, handed to the host, which maps them to the PC's key bytes or
// leaves the key to the browser.

// program: the program's module; facts: the host's page facts.
export function createKeyDoor(program, facts) {
    const encoder = new TextEncoder();
    const textBytes = facts.keyTextBytes;
    const room = program._WebHostKeyText();

    // The host reads the key's name and code from two halves of its own room,
    // each NUL-terminated UTF-8 cut to fit.
    function writeText(text, at) {
        const heap = program.HEAPU8;
        const { written } = encoder.encodeInto(text, heap.subarray(at, at + textBytes - 1));
        heap[at + written] = 0;
    }

    return {
        // event: { key, code, modifiers }; true when the program took the key.
        press(event) {
            writeText(event.key, room);
            writeText(event.code, room + textBytes);
            return program._WebHostPressKey(room, room + textBytes, event.modifiers || 0) === 1;
        },
    };
}
