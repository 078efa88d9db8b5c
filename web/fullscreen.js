// Fullscreen for the whole page, so that the controls, the text box and the
// printer's paper stay with the screen: from the page's button, or with
// Shift+F11, beside the browser's own F11, which no program reads (the host
// leaves F11 to the browser; should a program take it, it keeps it). Where the browser lets a
// fullscreen page keep Escape (the keyboard lock), Escape goes to the program
// and holding it leaves fullscreen; elsewhere Escape leaves fullscreen as the
// browser's own key. Entering says how to leave.

// The key as the page's key names call it, and as the page shows it.
export const FullscreenKey = { name: 'Shift-F11', shown: 'Shift+F11' };
const NoteMs = 5000;

const root = document.documentElement;
const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement || null;

function requestFullscreen() {
    if (root.requestFullscreen) return root.requestFullscreen({ navigationUI: 'hide' });
    root.webkitRequestFullscreen();
    return Promise.resolve();
}

function exitFullscreen() {
    if (document.exitFullscreen) return document.exitFullscreen();
    document.webkitExitFullscreen();
    return Promise.resolve();
}

// button: the page's button, whose first child is its words; note: where the
// page says how to leave; canvas: the screen, which gets the keys back;
// programTakes(event): whether the running program takes a keydown.
export function createFullscreen({ button, note, canvas, programTakes }) {
    const supported = Boolean(document.fullscreenEnabled || document.webkitFullscreenEnabled);
    const keyboard = navigator.keyboard && typeof navigator.keyboard.lock === 'function' ? navigator.keyboard : null;
    const state = { escapeLocked: false, noteTimer: 0 };
    button.hidden = !supported;

    function showNote(text) {
        note.textContent = text;
        note.hidden = false;
        clearTimeout(state.noteTimer);
        state.noteTimer = setTimeout(() => {
            note.hidden = true;
        }, NoteMs);
    }

    function sayHowToLeave() {
        showNote(state.escapeLocked
            ? 'Fullscreen: to leave, hold Esc or press ' + FullscreenKey.shown + '. Esc alone goes to the program.'
            : 'Fullscreen: Esc or ' + FullscreenKey.shown + ' leaves it.');
    }

    // The lock holds only in fullscreen; the browser drops it on leaving.
    function lockEscape() {
        if (keyboard === null) return Promise.resolve(false);
        return keyboard.lock(['Escape']).then(() => true, () => false);
    }

    function enter() {
        return requestFullscreen()
            .then(() => lockEscape())
            .then((locked) => {
                state.escapeLocked = locked && fullscreenElement() !== null;
                if (fullscreenElement() !== null) sayHowToLeave();
            })
            .catch(() => showNote('The browser did not let the page go fullscreen.'));
    }

    function toggle() {
        const done = fullscreenElement() === null ? enter() : exitFullscreen().catch(() => {});
        canvas.focus();
        return done;
    }

    function followBrowser() {
        const on = fullscreenElement() !== null;
        button.firstChild.textContent = on ? 'Leave fullscreen' : 'Fullscreen';
        if (on) return;
        if (state.escapeLocked) keyboard.unlock();
        state.escapeLocked = false;
        note.hidden = true;
    }
    document.addEventListener('fullscreenchange', followBrowser);
    document.addEventListener('webkitfullscreenchange', followBrowser);

    button.addEventListener('click', toggle);
    // Before the screen's own handler, wherever the keys are.
    window.addEventListener(
        'keydown',
        (event) => {
            if (event.key !== 'F11' || !event.shiftKey || event.altKey || event.ctrlKey || event.metaKey) return;
            if (programTakes(event)) return;
            event.preventDefault();
            event.stopImmediatePropagation();
            if (supported && !event.repeat) toggle();
        },
        true,
    );

    return {
        supported,
        active: () => fullscreenElement() !== null,
        escapeLocked: () => state.escapeLocked,
        toggle,
    };
}
