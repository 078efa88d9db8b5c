'use strict';
// make serve's server, as make serve starts it: it answers every request,
// serves files of its folder and nothing outside it, and keeps the build's
// own tree in the folder's cmake/ to itself.

const assert = require('node:assert/strict');
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { test } = require('node:test');
const { SiteDir } = require('./support/browser.js');

const ServeScript = path.resolve(__dirname, '../../tools/serve_web.js');

// node tools/serve_web.js folder, until stop(); the address it prints.
function startServing(folder) {
    const child = spawn(process.execPath, [ServeScript, folder], { stdio: ['ignore', 'pipe', 'inherit'] });
    return new Promise((resolve, reject) => {
        let said = '';
        child.stdout.on('data', (bytes) => {
            said += bytes;
            const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
            if (found) resolve({ port: Number(found[1]), child, stop: () => child.kill() });
        });
        child.on('exit', (code) => reject(new Error('serve_web ended with ' + code + ': ' + said)));
    });
}

// The status of a request for the raw path, as a client sends it.
function statusOf(port, rawPath) {
    return new Promise((resolve, reject) => {
        const request = http.request({ host: '127.0.0.1', port, path: rawPath, method: 'GET' }, (response) => {
            response.resume();
            response.on('end', () => resolve(response.statusCode));
        });
        request.on('error', reject);
        request.end();
    });
}

test('every request is answered, the build\'s tree and what lies outside the folder are not served', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'crawly-serve-'));
    const outside = fs.mkdtempSync(path.join(os.tmpdir(), 'crawly-outside-'));
    try {
        fs.copyFileSync(path.join(SiteDir, 'index.html'), path.join(folder, 'index.html'));
        fs.mkdirSync(path.join(folder, 'cmake', 'test-pages'), { recursive: true });
        fs.writeFileSync(path.join(folder, 'cmake', 'CMakeCache.txt'), 'the build\'s\n');
        fs.writeFileSync(path.join(folder, 'cmake', 'test-pages', 'probe.html'), 'a test page\n');
        fs.writeFileSync(path.join(outside, 'secret.txt'), 'not the site\'s\n');
        fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(folder, 'secret.txt'));
        fs.symlinkSync(path.join(folder, 'cmake'), path.join(folder, 'tree'));
        const server = await startServing(folder);
        try {
            const cases = [
                ['/', 200],
                ['/index.html', 200],
                ['/%00', 400],
                ['/index.html%00', 400],
                ['/%E0%A4%A', 400],
                ['/%2e%2e/' + path.basename(outside) + '/secret.txt', 404],
                ['/..%2f' + path.basename(outside) + '%2fsecret.txt', 400],
                ['/../' + path.basename(outside) + '/secret.txt', 404],
                ['/secret.txt', 404],
                ['/cmake/CMakeCache.txt', 404],
                ['/cmake/test-pages/probe.html', 404],
                ['//cmake/CMakeCache.txt', 404],
                ['/tree/CMakeCache.txt', 404],
                ['/cmake', 404],
                ['/no-such-file', 404],
                ['*', 404],
                ['/cmake//CMakeCache.txt', 400],
                ['/index.html', 200],
            ];
            for (const [rawPath, expected] of cases)
                assert.equal(await statusOf(server.port, rawPath), expected, rawPath);
        } finally {
            server.stop();
        }
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
        fs.rmSync(outside, { recursive: true, force: true });
    }
});
