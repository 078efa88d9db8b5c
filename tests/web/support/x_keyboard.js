'use strict';
// A real keyboard for a browser in a window on an X display of the tests'
// own (startEngine's options.window): xdotool types through the X server's
// test extension, as a keyboard would, so the browser's own shortcuts (F5
// reloads, Alt-Left goes back) act on what the page leaves to them. The
// drivers' keys reach only the page, never the browser around it.

const { execFile } = require('child_process');

function xdotool(display, words) {
    return new Promise((resolve, reject) => {
        execFile('xdotool', words, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' }, (error, output) => {
            if (error) reject(new Error('xdotool ' + words.join(' ') + ': ' + error.message + ' (install Debian\'s xdotool)'));
            else resolve(output.trim());
        });
    });
}

const pattern = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// Types combo ("F5", "alt+Left", in xdotool's names) to the window of the
// session's browser that shows tab, once it has the X input focus.
async function typeOnKeyboard(session, tab, combo) {
    if (!session.display) throw new Error('the browser has no window on a display of its own');
    const title = await tab.evaluate(() => document.title);
    const windows = await xdotool(session.display, ['search', '--onlyvisible', '--name', pattern(title)]);
    const window = windows.split('\n').filter(Boolean).pop();
    if (!window) throw new Error(`no window shows "${title}" (${tab.engine.name})`);
    await xdotool(session.display, ['windowfocus', '--sync', window]);
    await xdotool(session.display, ['key', '--clearmodifiers', combo]);
}

module.exports = { typeOnKeyboard };
