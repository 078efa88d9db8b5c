'use strict';
// The keyboard's table: browser key events and the key bytes the console
// probe shows for them. The pages' on-screen controls and gamepad buttons
// give keys of this table, by name, and must give the same bytes.

const KeyRow = 24;
const CountColumn = 41;

const Alt = 1;
const Ctrl = 2;
const Meta = 4;
const Shift = 8;

// [what, keydown event, the bytes the probe shows or null for no key]; the
// pages' controls name their keys by the first column.
const KeyTable = [
    ['a', { key: 'a', code: 'KeyA' }, 'KEY 97'],
    ['Shift-A', { key: 'A', code: 'KeyA', modifiers: Shift }, 'KEY 65'],
    ['é on a French layout', { key: 'é', code: 'Digit2' }, 'KEY 130'],
    ['£', { key: '£', code: 'Digit3', modifiers: Shift }, 'KEY 156'],
    ['€, which the code page lacks', { key: '€', code: 'KeyE' }, null],
    ['AltGr-Q typing @', { key: '@', code: 'KeyQ', modifiers: Ctrl | Alt }, 'KEY 64'],
    ['f', { key: 'f', code: 'KeyF' }, 'KEY 102'],
    ['k', { key: 'k', code: 'KeyK' }, 'KEY 107'],
    ['n', { key: 'n', code: 'KeyN' }, 'KEY 110'],
    ['y', { key: 'y', code: 'KeyY' }, 'KEY 121'],
    ...'0123456789'.split('').map((digit) => [digit, { key: digit, code: 'Digit' + digit }, 'KEY ' + digit.charCodeAt(0)]),
    ['Space', { key: ' ', code: 'Space' }, 'KEY 32'],
    ['Enter', { key: 'Enter', code: 'Enter' }, 'KEY 13'],
    ['keypad Enter', { key: 'Enter', code: 'NumpadEnter' }, 'KEY 13'],
    ['Ctrl-Enter', { key: 'Enter', code: 'Enter', modifiers: Ctrl }, 'KEY 10'],
    ['Alt-Enter', { key: 'Enter', code: 'Enter', modifiers: Alt }, 'KEY 0 28'],
    ['Backspace', { key: 'Backspace', code: 'Backspace' }, 'KEY 8'],
    ['Tab', { key: 'Tab', code: 'Tab' }, 'KEY 9'],
    ['Shift-Tab', { key: 'Tab', code: 'Tab', modifiers: Shift }, 'KEY 0 15'],
    ['Escape', { key: 'Escape', code: 'Escape' }, 'KEY 27'],
    ['Up', { key: 'ArrowUp', code: 'ArrowUp' }, 'KEY 0 72'],
    ['Down', { key: 'ArrowDown', code: 'ArrowDown' }, 'KEY 0 80'],
    ['Left', { key: 'ArrowLeft', code: 'ArrowLeft' }, 'KEY 0 75'],
    ['Right', { key: 'ArrowRight', code: 'ArrowRight' }, 'KEY 0 77'],
    ['Shift-Up', { key: 'ArrowUp', code: 'ArrowUp', modifiers: Shift }, 'KEY 0 72'],
    ['Home', { key: 'Home', code: 'Home' }, 'KEY 0 71'],
    ['End', { key: 'End', code: 'End' }, 'KEY 0 79'],
    ['PgUp', { key: 'PageUp', code: 'PageUp' }, 'KEY 0 73'],
    ['PgDn', { key: 'PageDown', code: 'PageDown' }, 'KEY 0 81'],
    ['Ins', { key: 'Insert', code: 'Insert' }, 'KEY 0 82'],
    ['Del', { key: 'Delete', code: 'Delete' }, 'KEY 0 83'],
    ['keypad 4 without Num Lock', { key: 'ArrowLeft', code: 'Numpad4' }, 'KEY 0 75'],
    ['keypad 4 with Num Lock', { key: '4', code: 'Numpad4' }, 'KEY 52'],
    ['Ctrl-Left', { key: 'ArrowLeft', code: 'ArrowLeft', modifiers: Ctrl }, 'KEY 0 115'],
    ['Ctrl-Right', { key: 'ArrowRight', code: 'ArrowRight', modifiers: Ctrl }, 'KEY 0 116'],
    ['Ctrl-Home', { key: 'Home', code: 'Home', modifiers: Ctrl }, 'KEY 0 119'],
    ['Alt-Up', { key: 'ArrowUp', code: 'ArrowUp', modifiers: Alt }, 'KEY 0 152'],
    ['F1', { key: 'F1', code: 'F1' }, 'KEY 0 59'],
    ['F2', { key: 'F2', code: 'F2' }, 'KEY 0 60'],
    ['F4', { key: 'F4', code: 'F4' }, 'KEY 0 62'],
    ['F5', { key: 'F5', code: 'F5' }, 'KEY 0 63'],
    ['F6', { key: 'F6', code: 'F6' }, 'KEY 0 64'],
    ['F8', { key: 'F8', code: 'F8' }, 'KEY 0 66'],
    ['F10', { key: 'F10', code: 'F10' }, 'KEY 0 68'],
    ['Shift-F1', { key: 'F1', code: 'F1', modifiers: Shift }, 'KEY 0 84'],
    ['Ctrl-F1', { key: 'F1', code: 'F1', modifiers: Ctrl }, 'KEY 0 94'],
    ['Alt-F1', { key: 'F1', code: 'F1', modifiers: Alt }, 'KEY 0 104'],
    ['Alt-Y', { key: 'y', code: 'KeyY', modifiers: Alt }, 'KEY 0 21'],
    ['Alt-P', { key: 'p', code: 'KeyP', modifiers: Alt }, 'KEY 0 25'],
    ['Alt-N', { key: 'n', code: 'KeyN', modifiers: Alt }, 'KEY 0 49'],
    ['Alt-Shift-P', { key: 'P', code: 'KeyP', modifiers: Alt | Shift }, 'KEY 0 25'],
    ['Alt with the key in Y\'s place on a German layout', { key: 'z', code: 'KeyY', modifiers: Alt }, 'KEY 0 21'],
    ['Alt-1', { key: '1', code: 'Digit1', modifiers: Alt }, 'KEY 0 120'],
    ['Alt-minus', { key: '-', code: 'Minus', modifiers: Alt }, 'KEY 0 130'],
    ['Ctrl-A, the browser\'s', { key: 'a', code: 'KeyA', modifiers: Ctrl }, null],
    ['Meta-A, the browser\'s', { key: 'a', code: 'KeyA', modifiers: Meta }, null],
    ['F11, the browser\'s', { key: 'F11', code: 'F11' }, null],
    ['Shift alone', { key: 'Shift', code: 'ShiftLeft', modifiers: Shift }, null],
    ['a dead key', { key: 'Dead', code: 'BracketLeft' }, null],
];

const keyRow = (name) => KeyTable.find(([what]) => what === name);

// What the probe shows of the last key it read ("KEY 0 72"), and how many
// keys it has read.
const keyShown = (screen) => screen.text(KeyRow, 1, 39).trimEnd();
const countShown = (screen) => Number(screen.text(KeyRow, CountColumn + 6, CountColumn + 12).trim());

module.exports = { Alt, Ctrl, Meta, Shift, KeyTable, keyRow, keyShown, countShown };
