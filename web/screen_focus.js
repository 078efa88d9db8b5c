// Where the keyboard's keys go: the screen takes every key a program may
// read, Tab, Shift-Tab, F6 and Escape with them, so a keyboard user could
// never leave it for the page's switches and links. F9, which no program
// reads, is the way out: in the screen, or in the text box that types to it,
// it moves the focus to the first of the page's controls after the screen;
// anywhere else on the page it goes back into the screen, as a click on the
// screen or on its note does. The note shows while the screen lacks the
// focus and the program runs.

export const WayOutKey = 'F9';

const Focusable = 'button, input, select, textarea, a[href], [tabindex]';

// canvas: the screen; note: the note on it; typesToScreen(element): whether
// an element gives its keys to the program; ended(): whether the program has
// ended.
export function keepScreenFocus({ canvas, note, typesToScreen, ended }) {
    const inScreen = (element) => element === canvas || typesToScreen(element);

    // The first control after the screen that the keyboard can reach and that
    // does not type to the program.
    function controlAfterScreen() {
        for (const element of document.querySelectorAll(Focusable)) {
            if (!(canvas.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING)) continue;
            if (inScreen(element) || element.tabIndex < 0 || element.disabled) continue;
            if (element.getClientRects().length === 0) continue;
            return element;
        }
        return null;
    }

    const showNote = () => {
        note.hidden = document.activeElement === canvas || ended();
    };

    // Before the screen's own listener, which would give the key to the program.
    window.addEventListener(
        'keydown',
        (event) => {
            if (event.key !== WayOutKey || event.ctrlKey || event.altKey || event.shiftKey || event.metaKey) return;
            if (ended()) return;
            const target = inScreen(document.activeElement) ? controlAfterScreen() : canvas;
            if (target === null) return;
            event.preventDefault();
            event.stopPropagation();
            target.focus();
        },
        true,
    );
    canvas.addEventListener('focus', showNote);
    canvas.addEventListener('blur', showNote);
    canvas.addEventListener('mousedown', () => canvas.focus());
    note.addEventListener('click', () => canvas.focus());
    canvas.focus();
    showNote();
    return { showNote };
}
