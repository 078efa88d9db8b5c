'use strict';
// A plain static web server for the web build's folder, on 127.0.0.1 only:
//   node tools/serve_web.js FOLDER [PORT]
// prints the address it serves (PORT 0 or none: 8080, or the first free port
// after it). The browser tests and benchmarks start it the same way, through
// startServer.

const fs = require('fs');
const http = require('http');
const path = require('path');

const ContentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.ttf': 'font/ttf',
    '.png': 'image/png',
};

// answer(path, bytes), when given, may serve something else for a path:
// { status, bytes } instead of the file's bytes (null for a missing file).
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
    fs.readFile(file, (error, found) => {
        const given = (answer && answer(relative, error ? null : found)) || { status: error ? 404 : 200, bytes: found };
        if (given.status !== 200) {
            response.writeHead(given.status, { 'Content-Type': 'text/plain' }).end('not found\n');
            return;
        }
        const bytes = given.bytes;
        const type = ContentTypes[path.extname(file)] || 'application/octet-stream';
        response.writeHead(200, { 'Content-Type': type, 'Content-Length': bytes.length, 'Cache-Control': 'no-cache' });
        response.end(request.method === 'HEAD' ? undefined : bytes);
    });
}

// Resolves to { port, close } once the server listens on port (0: any free).
function startServer(folder, port, answer = null) {
    const root = path.resolve(folder);
    return new Promise((resolve, reject) => {
        const server = http.createServer((request, response) => handle(root, answer, request, response));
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
