'use strict';
// What the record cards' page shows, as the browser tests read it: the key
// lines of browsing and editing, the fields' places, and a name edited.

const { waitForScreen, pressKeys } = require('./browser.js');

const BrowseKeys = 'Enter=edit card   F8=next card   F2=search terms on/off   Esc=quit';
const EditKeys = 'Up/Dn/Home/End F8=next F10=save Esc F6=delete PgDn=notes F4=paste AltP=print';
const FieldColumn = 16;
const NameRow = 5;
const CompanyRow = 7;
const ActionRow = 18;

const shows = (row, column, text) => (screen) => screen.text(row, column, column + text.length - 1) === text;

// Presses keys and waits until text shows at column, row.
async function pressUntilShown(page, keys, row, column, text) {
    await pressKeys(page, keys);
    return waitForScreen(page, shows(row, column, text), `"${text}" at ${column},${row}`);
}

// From the browsing keys: the first card's name field edited to name.
async function editName(page, name) {
    await pressUntilShown(page, ['Enter'], 25, 1, EditKeys);
    await page.type(name);
    return waitForScreen(page, shows(NameRow, FieldColumn, name.padEnd(40)), 'the new name');
}

module.exports = { BrowseKeys, EditKeys, FieldColumn, NameRow, CompanyRow, ActionRow, shows, pressUntilShown, editName };
