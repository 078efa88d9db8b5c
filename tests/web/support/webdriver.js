'use strict';
// WebKit for the browser tests: Debian's WebKitWebDriver driving its
// MiniBrowser on an X display of our own (Xvfb), spoken to in the W3C
// WebDriver protocol over HTTP. Only what the tests use: a session, its one
// window, scripts, input actions and screenshots.

const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');

const MiniBrowserFolders = ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib'].map((lib) =>
    path.join(lib, 'webkit2gtk-4.1'));
// Larger than any window the tests ask for: X windows may not outgrow it.
const ScreenSize = '2600x1700x24';

function findMiniBrowser() {
    if (process.env.WEBKIT_MINIBROWSER) return process.env.WEBKIT_MINIBROWSER;
    for (const folder of MiniBrowserFolders) {
        const candidate = path.join(folder, 'MiniBrowser');
        if (fs.existsSync(candidate)) return candidate;
    }
    throw new Error('no WebKitGTK MiniBrowser: install Debian\'s webkit2gtk-driver');
}

const freePort = () =>
    new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.on('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Xvfb picks a free display itself and writes its number to the pipe, so
// that servers started side by side never race for one.
function startDisplay() {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', ScreenSize, '-nolisten', 'tcp'], {
        stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    let errors = '';
    server.stderr.on('data', (text) => (errors += text));
    return new Promise((resolve, reject) => {
        server.on('error', (error) => reject(new Error('Xvfb could not start (' + error.message + '): install Debian\'s xvfb')));
        server.on('exit', (code) => reject(new Error('Xvfb ended with ' + code + ': ' + errors.trim())));
        let number = '';
        server.stdio[3].on('data', (text) => {
            number += text;
            if (number.includes('\n')) resolve({ display: ':' + number.trim(), stop: () => server.kill() });
        });
    });
}

// The driver on a free port; messages holds what the browser wrote to the
// console, which the MiniBrowser prints on its standard output.
async function startDriver(display, environment) {
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', ['--port=' + port], {
        env: { ...process.env, ...environment, DISPLAY: display },
        stdio: ['ignore', 'pipe', 'pipe'],
    });
    const messages = [];
    let partial = '';
    driver.stdout.on('data', (text) => {
        const lines = (partial + text).split('\n');
        partial = lines.pop();
        messages.push(...lines);
    });
    driver.stderr.on('data', () => {});
    const failed = new Promise((resolve, reject) =>
        driver.on('error', (error) => reject(new Error('WebKitWebDriver could not start (' + error.message + '): install Debian\'s webkit2gtk-driver'))));
    failed.catch(() => {});
    return { url: 'http://127.0.0.1:' + port, messages, failed, stop: () => driver.kill() };
}

// One command; a WebDriver error becomes an Error with its message.
async function command(driver, method, address, body) {
    const response = await fetch(driver.url + address, {
        method,
        headers: { 'Content-Type': 'application/json; charset=utf-8' },
        body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (answer.value && answer.value.error) throw new Error('WebDriver ' + answer.value.error + ': ' + answer.value.message);
    return answer.value;
}

// The driver listens a moment after it starts.
async function newSession(driver, capabilities) {
    for (let attempt = 0; ; attempt++) {
        try {
            return await Promise.race([command(driver, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } }), driver.failed]);
        } catch (error) {
            if (!(error.cause && error.cause.code === 'ECONNREFUSED') || attempt >= 200) throw error;
            await pause(50);
        }
    }
}

// { call(method, address, body), display, messages, close() }: addresses are
// the session's own ("/url", "/execute/sync"); display is the X display the
// browser's window is on. environment goes to the browser.
async function startWebKit(environment = {}) {
    const screen = await startDisplay();
    const driver = await startDriver(screen.display, environment);
    try {
        const session = await newSession(driver, {
            'webkitgtk:browserOptions': {
                binary: findMiniBrowser(),
                args: ['--automation', '--enable-write-console-messages-to-stdout=true'],
            },
        });
        const prefix = '/session/' + session.sessionId;
        return {
            display: screen.display,
            messages: driver.messages,
            call: (method, address, body) => command(driver, method, prefix + address, body),
            async close() {
                await command(driver, 'DELETE', prefix).catch(() => {});
                driver.stop();
                screen.stop();
            },
        };
    } catch (error) {
        driver.stop();
        screen.stop();
        throw error;
    }
}

// The W3C values of the keys the tests name as puppeteer does.
const KeyValues = {
    Backspace: '\uE003', Tab: '\uE004', Enter: '\uE006', NumpadEnter: '\uE007', Shift: '\uE008', Control: '\uE009',
    Alt: '\uE00A', Pause: '\uE00B', Escape: '\uE00C', Space: ' ', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010',
    Home: '\uE011', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Insert: '\uE016',
    Delete: '\uE017', Meta: '\uE03D',
    ...Object.fromEntries(Array.from({ length: 12 }, (_, index) => ['F' + (index + 1), String.fromCharCode(0xe031 + index)])),
    ...Object.fromEntries(Array.from({ length: 10 }, (_, digit) => ['Numpad' + digit, String.fromCharCode(0xe01a + digit)])),
    // The keypad's keys as they are without Num Lock.
    'Numpad4 ArrowLeft': '\uE058',
};

function keyValue(name) {
    if ([...name].length === 1) return name;
    if (!(name in KeyValues)) throw new Error('no WebDriver key for ' + name);
    return KeyValues[name];
}

module.exports = { startDisplay, startWebKit, keyValue };
