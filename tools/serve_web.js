'use strict';
// A plain static web server for the web build's folder, on 127.0.0.1 only:
//   node tools/serve_web.js FOLDER [PORT]
// prints the address it serves (PORT 0 or none: 8080, or the first free port
// after it). It serves files inside FOLDER and nothing else: not what a link
// inside it points to outside, and not the build's own CMake tree in its
// cmake/ folder. Every request gets an answer. Text, scripts, WebAssembly
// and fonts go compressed (brotli or gzip, whichever the browser takes), each
// file compressed once while it stays the same; every file carries a
// validator, so that a browser that checks back (the service worker does, on
// every new build) gets 304 for what it has. The browser tests and
// benchmarks start it the same way, through startServer, and mount the test
// pages of the build tree beside the site; the tests can have it answer
// otherwise for some files, as a server or a network in trouble would.

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const ContentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json',
    '.wasm': 'application/wasm',
    '.ttf': 'font/ttf',
    '.png': 'image/png',
    '.ico': 'image/x-icon',
    '.webmanifest': 'application/manifest+json',
};
// PNG is compressed already.
const Compressible = new Set(['.html', '.js', '.css', '.json', '.wasm', '.ttf', '.ico', '.webmanifest', '.hlp']);
const Encoders = {
    br: (bytes) => zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }),
    gzip: (bytes) => zlib.gzipSync(bytes, { level: 9 }),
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
// links followed, and its stats, when it is a file there outside the kept
// folders; null otherwise.
async function fileInside({ folder, names, kept }) {
    const root = await fs.promises.realpath(folder);
    const file = await fs.promises.realpath(path.join(root, ...names));
    if (!within(file, root) || kept.some((name) => within(file, path.join(root, name)))) return null;
    const stats = await fs.promises.stat(file);
    return stats.isFile() ? { file, stats } : null;
}

// The encoding a request's Accept-Encoding takes, by the server's liking.
function acceptedEncoding(header) {
    const taken = new Map();
    for (const part of (header || '').split(',')) {
        const [name, ...parameters] = part.trim().toLowerCase().split(';');
        const quality = parameters.map((parameter) => /^\s*q=([\d.]+)\s*$/.exec(parameter)).find(Boolean);
        taken.set(name, quality ? Number(quality[1]) : 1);
    }
    return Object.keys(Encoders).find((name) => taken.get(name) > 0) || null;
}

// Compressed bodies by file and encoding, with the file's state they are of.
const compressed = new Map();
function encodedBody(found, bytes, encoding) {
    const key = found.file + '\0' + encoding;
    const state = found.stats.size + ':' + found.stats.mtimeMs;
    const kept = compressed.get(key);
    if (kept && kept.state === state) return kept.body;
    const body = Encoders[encoding](bytes);
    compressed.set(key, { state, body });
    return body;
}

// A file as it is, compressed where the browser takes it.
function sendFile(request, response, type, found, bytes) {
    const extension = path.extname(found.file);
    const encoding = Compressible.has(extension) ? acceptedEncoding(request.headers['accept-encoding']) : null;
    const { size, mtimeMs, mtime } = found.stats;
    const tag = `"${size.toString(36)}-${Math.floor(mtimeMs).toString(36)}${encoding ? '-' + encoding : ''}"`;
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', ETag: tag, 'Last-Modified': mtime.toUTCString(), Vary: 'Accept-Encoding' };
    if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
    }
    const body = encoding ? encodedBody(found, bytes, encoding) : bytes;
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
}

// What the answer option gave in place of a file: { status, bytes } with,
// to stand for a network in trouble, dropAfter (the connection is dropped
// after that many bytes of the body; 0 drops it before any answer) or
// bytesPerSecond (the body trickles in). It goes uncompressed, without a
// validator.
const TrickleMs = 50;
function sendGiven(request, response, type, given) {
    if (given.dropAfter === 0) {
        request.socket.destroy();
        return;
    }
    if (given.status !== 200) {
        answer(response, given.status);
        return;
    }
    const bytes = given.bytes;
    response.writeHead(200, { 'Content-Type': type, 'Content-Length': bytes.length, 'Cache-Control': 'no-store' });
    if (request.method === 'HEAD') {
        response.end();
    } else if (given.dropAfter !== undefined) {
        response.write(bytes.subarray(0, given.dropAfter), () => request.socket.destroy());
    } else if (!given.bytesPerSecond) {
        response.end(bytes);
    } else {
        const piece = Math.max(1, Math.round((given.bytesPerSecond * TrickleMs) / 1000));
        let sent = 0;
        const trickle = () => {
            if (response.destroyed) return;
            response.write(bytes.subarray(sent, sent + piece));
            sent += piece;
            if (sent < bytes.length) setTimeout(trickle, TrickleMs);
            else response.end();
        };
        trickle();
    }
}

async function serve(site, request, response) {
    if (request.method !== 'GET' && request.method !== 'HEAD') return answer(response, 405);
    const names = pathNames(request.url);
    if (names === null) return answer(response, 400);
    const found = await fileInside(place(site, names)).catch(() => null);
    const bytes = found && (await fs.promises.readFile(found.file));
    const type = ContentTypes[path.extname(names[names.length - 1])] || 'application/octet-stream';
    const given = site.answer && site.answer('/' + names.join('/'), bytes);
    if (given) return sendGiven(request, response, type, given);
    if (!found) return answer(response, 404);
    return sendFile(request, response, type, found, bytes);
}

// Resolves to { port, sentBytes, close } once the server listens on port (0:
// any free); sentBytes() is every byte written to the browsers so far,
// headers included. options.mounts: { 'a/b': folder } serves folder at
// /a/b/. options.answer(path, bytes), when given, may answer otherwise for a
// path it is asked for (sendGiven; bytes are null for a file the server does
// not serve).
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
        const sockets = new Set();
        let closedBytes = 0;
        server.on('connection', (socket) => {
            sockets.add(socket);
            socket.on('close', () => {
                sockets.delete(socket);
                closedBytes += socket.bytesWritten;
            });
        });
        server.on('error', reject);
        server.listen(port, '127.0.0.1', () => {
            resolve({
                port: server.address().port,
                sentBytes: () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, closedBytes),
                close: () =>
                    new Promise((done) => {
                        server.close(done);
                        server.closeAllConnections();
                    }),
            });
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
