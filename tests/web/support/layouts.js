'use strict';
// Three keyboard layouts as the browser reports their keys: each key's code
// is its place on the keyboard (named after the US layout), its key the
// character it types there, unshifted and with Shift. keydown(layout,
// character) is the keydown that types character on the layout.

const { Alt, Shift } = require('./key_table.js');

const UsLetters = 'abcdefghijklmnopqrstuvwxyz';
const letterPlaces = (letters) => Object.fromEntries([...UsLetters].map((place, index) => ['Key' + place.toUpperCase(), letters[index]]));
const digitPlaces = (digits) => Object.fromEntries([...'1234567890'].map((place, index) => ['Digit' + place, digits[index]]));
const capitals = (places) =>
    Object.fromEntries(Object.entries(places).filter(([, character]) => /^\p{Ll}$/u.test(character)).map(([code, character]) => [code, character.toUpperCase()]));

function layout(name, unshifted, shifted) {
    return { name, unshifted: { ...unshifted, Space: ' ' }, shifted: { ...capitals(unshifted), ...shifted } };
}

const Layouts = [
    layout(
        'French AZERTY',
        {
            ...letterPlaces('qbcdefghijkl,noparstuvzxyw'),
            KeyM: ',', Semicolon: 'm', Comma: ';', Period: ':', Slash: '!',
            ...digitPlaces('&é"\'(-è_çà'),
        },
        { ...digitPlaces('1234567890'), KeyM: '?', Comma: '.', Period: '/', Slash: '§' },
    ),
    layout(
        'German QWERTZ',
        { ...letterPlaces('abcdefghijklmnopqrstuvwxzy'), Minus: 'ß', Semicolon: 'ö', Quote: 'ä', BracketLeft: 'ü', ...digitPlaces('1234567890') },
        { ...digitPlaces('!"§$%&/()='), Minus: '?', Semicolon: 'Ö', Quote: 'Ä', BracketLeft: 'Ü' },
    ),
    layout(
        'Dvorak',
        {
            ...letterPlaces('axje.uidchtnmbrl\'poygk,qf;'),
            Semicolon: 's', Quote: '-', Comma: 'w', Period: 'v', Slash: 'z', Minus: '[', Equal: ']', BracketLeft: '/', BracketRight: '=',
            ...digitPlaces('1234567890'),
        },
        { KeyQ: '"', KeyW: '<', KeyE: '>', KeyZ: ':', Semicolon: 'S', Comma: 'W', Period: 'V', Slash: 'Z' },
    ),
];

// The keydown that types character on the layout, with modifiers added
// (Alt: the Alt key held with it).
function keydown(chosen, character, modifiers = 0) {
    for (const [shift, places] of [[0, chosen.unshifted], [Shift, chosen.shifted]]) {
        const found = Object.entries(places).find(([, typed]) => typed === character);
        if (found) return { key: character, code: found[0], modifiers: shift | modifiers };
    }
    throw new Error(`${chosen.name} types no ${character}`);
}

// The keydown of the key at a place (a code), unshifted, with modifiers.
const keyAt = (chosen, code, modifiers = 0) => ({ key: chosen.unshifted[code], code, modifiers });

module.exports = { Layouts, keydown, keyAt, Alt };
