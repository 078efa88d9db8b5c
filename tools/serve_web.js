'use strict';
// A plain static web server for the web build's folder, on 127.0.0.1 only:
//   node tools/serve_web.js FOLDER [PORT]
// prints the address it serves (PORT 0 or none: 8080, or the first free port
// after it). The browser tests and benchmarks start it the same way, through
// startServer. Text, scripts, WebAssembly and fonts go compressed (brotli or
// gzip, whichever the browser takes), each file compressed once while it
// stays the same; every answer carries a validator, so that a browser that
// checks back (the service worker does, on every new build) gets 304 for
// what it has. The tests can have it answer otherwise for some files, as a
// server or a network in trouble would.

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const ContentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.ttf': 'font/ttf',
    '.png': 'image/png',
    '.ico': 'image/x-icon',
    '.webmanifest': 'application/manifest+json',
};
// PNG is compressed already.
const Compressible = new Set(['.html', '.js', '.css', '.wasm', '.ttf', '.ico', '.webmanifest', '.hlp']);
const Encoders = {
    br: (bytes) => zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }),
    gzip: (bytes) => zlib.gzipSync(bytes, { level: 9 }),
};

// The encodings a request's Accept-Encoding takes, by the server's liking.
function acceptedEncoding(header) {
    const taken = new Map();
    for (const part of (header || '').split(',')) {
        const [name, ...parameters] = part.trim().toLowerCase().split(';');
        const quality = parameters.map((p) => /^\s*q=([\d.]+)\s*$/.exec(p)).find(Boolean);
        taken.set(name, quality ? Number(quality[1]) : 1);
    }
    return Object.keys(Encoders).find((name) => taken.get(name) > 0) || null;
}

// Compressed bodies by file, encoding and the file's state.
const compressed = new Map();
function encodedBody(file, stat, bytes, encoding) {
    const key = file + '\0' + encoding;
    const kept = compressed.get(key);
    const state = stat.size + ':' + stat.mtimeMs;
    if (kept && kept.state === state) return kept.body;
    const body = Encoders[encoding](bytes);
    compressed.set(key, { state, body });
    return body;
}

// What answer(path, bytes) gives in place of the file (bytes null for a
// missing one): { status, bytes } with, to stand for a network in trouble,
// dropAfter (the connection is dropped after that many bytes of the body; 0
// drops it before any answer) or bytesPerSecond (the body trickles in).
// Such an answer goes uncompressed, without a validator.
const TrickleMs = 50;
function sendGiven(request, response, type, given) {
    const bytes = given.bytes || Buffer.from(given.status === 404 ? 'not found\n' : 'no\n');
    if (given.dropAfter === 0) {
        request.socket.destroy();
        return;
    }
    response.writeHead(given.status, {
        'Content-Type': given.status === 200 ? type : 'text/plain',
        'Content-Length': bytes.length,
        'Cache-Control': 'no-store',
    });
    if (given.dropAfter !== undefined) {
        response.write(bytes.subarray(0, given.dropAfter), () => request.socket.destroy());
        return;
    }
    if (!given.bytesPerSecond) {
        response.end(request.method === 'HEAD' ? undefined : bytes);
        return;
    }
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

function handle(root, answer, request, response) {
    let relative;
    try {
        relative = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (error) {
        response.writeHead(400).end();
        return;
    }
    if (relative.endsWith('/')) relative += 'index.html';
    const file = path.resolve(root, '.' + relative);
    if (file !== root && !file.startsWith(root + path.sep)) {
        response.writeHead(403).end();
        return;
    }
    const extension = path.extname(file);
    const type = ContentTypes[extension] || 'application/octet-stream';
    fs.stat(file, (statError, stat) => {
        const read = (done) => (!statError && stat.isFile() ? fs.readFile(file, done) : done(null, null));
        read((error, bytes) => {
            const given = answer && answer(relative, error ? null : bytes);
            if (given) {
                sendGiven(request, response, type, given);
                return;
            }
            if (error || bytes === null) {
                response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
                return;
            }
            const encoding = Compressible.has(extension) ? acceptedEncoding(request.headers['accept-encoding']) : null;
            const tag = '"' + stat.size.toString(36) + '-' + Math.floor(stat.mtimeMs).toString(36) + (encoding ? '-' + encoding : '') + '"';
            const headers = {
                'Content-Type': type,
                'Cache-Control': 'no-cache',
                ETag: tag,
                'Last-Modified': stat.mtime.toUTCString(),
                Vary: 'Accept-Encoding',
            };
            if (request.headers['if-none-match'] === tag) {
                response.writeHead(304, headers).end();
                return;
            }
            const body = encoding ? encodedBody(file, stat, bytes, encoding) : bytes;
            if (encoding) headers['Content-Encoding'] = encoding;
            headers['Content-Length'] = body.length;
            response.writeHead(200, headers);
            response.end(request.method === 'HEAD' ? undefined : body);
        });
    });
}

// Resolves to { port, sentBytes, close } once the server listens on port (0:
// any free); sentBytes() is every byte written to the browsers so far,
// headers included. answer, when given, may answer otherwise for a path
// (sendGiven).
function startServer(folder, port, answer = null) {
    const root = path.resolve(folder);
    return new Promise((resolve, reject) => {
        const server = http.createServer((request, response) => handle(root, answer, request, response));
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
