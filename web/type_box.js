// The device's own keyboard types into a text box, whose text goes to the
// program as typed keys: what an input method changes is sent as the
// Backspaces and keys that make the same change. The box keeps only a mark,
// so that Backspace always has something to delete.

const BoxMark = '\u200b';
const KeysOfTheBrowser = ['Unidentified', 'Process', 'Dead'];

// door: createKeyDoor's; typing: createTypingFeed's. Gives the box in its
// label.
export function makeTypeBox({ door, typing }) {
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
        if (event.isComposing || KeysOfTheBrowser.includes(event.key) || !door.running()) return;
        if (typing.key(door.keyOf(event))) event.preventDefault();
    });
    const takeText = (composing) => {
        if (!door.running()) {
            box.value = sentText = BoxMark;
            return;
        }
        const before = Array.from(sentText);
        const now = Array.from(box.value);
        let same = 0;
        while (same < before.length && same < now.length && before[same] === now[same]) same++;
        for (let gone = same; gone < before.length; gone++) typing.key(door.named('Backspace'));
        typing.text(now.slice(same).join(''));
        sentText = box.value;
        if (!composing) box.value = sentText = BoxMark;
    };
    box.addEventListener('input', (event) => takeText(event.isComposing));
    box.addEventListener('compositionend', () => takeText(false));
    const label = document.createElement('label');
    label.append('Type', box);
    return label;
}
