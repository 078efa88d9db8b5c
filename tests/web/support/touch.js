'use strict';
// The pages on a phone: a touch screen of a phone's size, taps and holds on
// the on-screen controls through the browser's own touch input (in the
// engines whose drivers can make a phone: engine.phone), and the page's key
// repeat clock and gamepads replaced by scripted ones, so that a test says
// when time passes and what a gamepad does.

const { openPage, middleOf, clickOn, waitFor } = require('./browser.js');

const PhoneSizes = { portrait: { width: 360, height: 640 }, landscape: { width: 640, height: 360 } };

function phoneViewport(orientation = 'portrait') {
    return { ...PhoneSizes[orientation], deviceScaleFactor: 2, touch: true };
}

// The page on a phone, with the scripted clock in place of the repeat's.
async function openOnPhone(session, address, orientation = 'portrait') {
    const page = await openPage(session, address, { viewport: phoneViewport(orientation) });
    await useScriptedClock(page);
    return page;
}

// Time passes for the key repeat only when advanceClock says so.
async function useScriptedClock(page) {
    await page.evaluate(() => {
        const clock = { now: 0, timers: [] };
        clock.after = (milliseconds, action) => {
            const timer = { due: clock.now + milliseconds, action };
            clock.timers.push(timer);
            return timer;
        };
        clock.cancel = (timer) => {
            clock.timers = clock.timers.filter((waiting) => waiting !== timer);
        };
        clock.advance = (milliseconds) => {
            const until = clock.now + milliseconds;
            for (;;) {
                const due = clock.timers.filter((timer) => timer.due <= until).sort((a, b) => a.due - b.due)[0];
                if (due === undefined) break;
                clock.cancel(due);
                clock.now = due.due;
                due.action();
            }
            clock.now = until;
        };
        window.crawly.controls.sources.clock = clock;
    });
}

// Lets milliseconds pass on the scripted clock; gives how many keys the
// controls have given so far.
function advanceClock(page, milliseconds) {
    return page.evaluate((passing) => {
        window.crawly.controls.sources.clock.advance(passing);
        return window.crawly.controls.stats.given;
    }, milliseconds);
}

const keysGiven = (page) => page.evaluate(() => window.crawly.controls.stats.given);

const control = (label) => `#controls button[aria-label="${label}"]`;

// The on-screen controls shown by their switch, which the page remembers
// from one visit to the next: clicked only when it is off.
async function showControls(page) {
    if (!(await page.evaluate(() => document.getElementById('touch-controls').checked))) await clickOn(page, '#touch-controls');
}

// A finger on the control labelled label and off again.
async function tap(page, label) {
    const { x, y } = await middleOf(page, control(label));
    await page.tap(x, y);
}

async function tapEach(page, labels) {
    for (const label of labels) await tap(page, label);
}

// A finger put down on the control labelled label: end() lifts it.
async function touchDown(page, label) {
    const { x, y } = await middleOf(page, control(label));
    return page.touchStart(x, y);
}

// A gamepad of the standard layout in place of the browser's, connected;
// the result holds down and lets go of its buttons, tilts its left stick
// and disconnects it, each change awaited until the page has read it.
async function connectGamepad(page) {
    await page.evaluate(() => {
        window.scriptedPads = [{
            index: 0,
            id: 'Scripted gamepad (STANDARD GAMEPAD)',
            mapping: 'standard',
            connected: true,
            buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
            axes: [0, 0, 0, 0],
        }];
        window.crawly.controls.sources.gamepads = () => window.scriptedPads;
        window.dispatchEvent(new Event('gamepadconnected'));
    });
    const keysHeld = (count) =>
        waitFor(page, count + ' keys held', (held) => window.crawly.controls.held().length === held, count);
    const setButton = (button, pressed) =>
        page.evaluate((index, down) => {
            window.scriptedPads[0].buttons[index] = { pressed: down, value: down ? 1 : 0 };
        }, button, pressed);
    return {
        async hold(button) {
            await setButton(button, true);
            await keysHeld(1);
        },
        async release(button) {
            await setButton(button, false);
            await keysHeld(0);
        },
        async press(button) {
            await this.hold(button);
            await this.release(button);
        },
        async tilt(x, y) {
            await page.evaluate((axes) => {
                window.scriptedPads[0].axes = axes;
            }, [x, y, 0, 0]);
            await keysHeld(Math.abs(x) > 0.5 || Math.abs(y) > 0.5 ? 1 : 0);
        },
        async disconnect() {
            await page.evaluate(() => {
                window.scriptedPads[0].connected = false;
                window.scriptedPads = [];
                window.dispatchEvent(new Event('gamepaddisconnected'));
            });
            await waitFor(page, 'no gamepad', () => document.getElementById('gamepad-keys').hidden);
        },
    };
}

module.exports = {
    phoneViewport, openOnPhone, useScriptedClock, advanceClock, keysGiven, control, showControls, middleOf, tap, tapEach, touchDown,
    connectGamepad,
};
