'use strict';
// A plain static web server for the web build's folder, on 127.0.0.1 only:
//   node tools/serve_web.js FOLDER [PORT]
// prints the address it serves (PORT 0 or none: 8080, or the first free port
// after it). It serves files inside FOLDER and nothing else: not what a link
// inside it points to outside, and not the build's own CMake tree in its
// cmake/ folder. Every request gets an answer. The browser tests and
// benchmarks start it the same way, through startServer, and mount the test
// pages of the build tree beside the site.

const fs = require('fs');
const http = require('http');
const path = require('path');

const ContentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json',
    '.wasm': 'application/wasm',
    '.ttf': 'font/ttf',
    '.png': 'image/png',
};

// The folders of the site that are the build's, not the site's.
const BuildFolders = ['cmake'];

function answer(response, status) {
    if (response.headersSent) {
        response.destroy();
        return;
    }
    response.writeHead(status, { 'Content-Type': 'text/plain' }).end(http.STATUS_CODES[status] + '\n');
}

// The URL's path as a list of decoded names, or null when it cannot name a
// file: bad escapes, NUL bytes, empty names, or "." and "..".
function pathNames(url) {
    let pathname;
    try {
        pathname = new URL(url, 'http://localhost').pathname;
    } catch (error) {
        return null;
    }
    const parts = pathname.split('/').slice(1);
    // A folder's address is its index.html.
    if (parts[parts.length - 1] === '') parts[parts.length - 1] = 'index.html';
    const names = [];
    for (const part of parts) {
        let name;
        try {
            name = decodeURIComponent(part);
        } catch (error) {
            return null;
        }
        if (name === '' || name === '.' || name === '..' || /[\0/\\]/.test(name)) return null;
        names.push(name);
    }
    return names;
}

// The folder and the names inside it that a request's names lead to: the
// mount whose names begin them, else the site, which keeps its build
// folders out.
function place(site, names) {
    for (const mount of site.mounts) {
        if (names.length > mount.names.length && mount.names.every((name, index) => names[index] === name))
            return { folder: mount.folder, names: names.slice(mount.names.length), kept: [] };
    }
    return { folder: site.folder, names, kept: BuildFolders };
}

const within = (file, folder) => file.startsWith(folder + path.sep);

// Resolves to the real path of the file the names lead to inside folder,
// links followed, when it is a file there outside the kept folders; null
// otherwise.
async function fileInside({ folder, names, kept }) {
    const root = await fs.promises.realpath(folder);
    const file = await fs.promises.realpath(path.join(root, ...names));
    if (!within(file, root) || kept.some((name) => within(file, path.join(root, name)))) return null;
    const stats = await fs.promises.stat(file);
    return stats.isFile() ? file : null;
}

async function serve(site, request, response) {
    if (request.method !== 'GET' && request.method !== 'HEAD') return answer(response, 405);
    const names = pathNames(request.url);
    if (names === null) return answer(response, 400);
    const file = await fileInside(place(site, names)).catch(() => null);
    const bytes = file && (await fs.promises.readFile(file));
    const given = (site.answer && site.answer('/' + names.join('/'), bytes)) || { status: file ? 200 : 404, bytes };
    if (given.status !== 200) return answer(response, given.status);
    const type = ContentTypes[path.extname(names[names.length - 1])] || 'application/octet-stream';
    response.writeHead(200, { 'Content-Type': type, 'Content-Length': given.bytes.length, 'Cache-Control': 'no-cache' });
    response.end(request.method === 'HEAD' ? undefined : given.bytes);
}

// Resolves to { port, close } once the server listens on port (0: any free).
// options.mounts: { 'a/b': folder } serves folder at /a/b/. options.answer
// (path, bytes), when given, may serve something else for a path it is asked
// for: { status, bytes } instead of the file's bytes (null for a file the
// server does not serve).
function startServer(folder, port, options = {}) {
    const site = {
        answer: options.answer || null,
        folder: path.resolve(folder),
        mounts: Object.entries(options.mounts || {}).map(([at, mounted]) => ({
            names: at.split('/').filter((name) => name !== ''),
            folder: path.resolve(mounted),
        })),
    };
    return new Promise((resolve, reject) => {
        const server = http.createServer((request, response) => {
            serve(site, request, response).catch(() => answer(response, 500));
        });
        server.on('error', reject);
        server.listen(port, '127.0.0.1', () => {
            resolve({ port: server.address().port, close: () => new Promise((done) => server.close(done)) });
        });
    });
}

async function main() {
    const folder = process.argv[2];
    if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
        console.error('serve_web: no index.html in ' + (folder || '(no folder given)') + '; run make web first');
        process.exit(1);
    }
    const asked = Number(process.argv[3] || 0);
    for (let port = asked || 8080; ; port++) {
        try {
            const server = await startServer(folder, port);
            console.log('Serving ' + folder + ' at http://127.0.0.1:' + server.port + '/ (Ctrl-C ends)');
            return;
        } catch (error) {
            if (error.code !== 'EADDRINUSE' || asked) {
                console.error('serve_web: ' + error.message);
                process.exit(1);
            }
        }
    }
}

module.exports = { startServer };
if (require.main === module) main();
