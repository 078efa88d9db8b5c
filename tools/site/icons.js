'use strict';
// The pages' icons, drawn at build time: a picture of sixteen by sixteen
// cells in the PC's colours for each kind of page, enlarged by whole
// pixels, written as PNG files and as the site's favicon.ico (which holds
// PNG images, as an ICO file may).

const zlib = require('zlib');

const Colours = {
    '.': 0x000000, b: 0x0000aa, w: 0xaaaaaa, W: 0xffffff, c: 0x55ffff, y: 0xffff55, r: 0xff5555, g: 0x55ff55,
};

// The game: its double frame, a wall, the blinking block and bugs. The
// record cards: a framed card of labels and fields.
const Pictures = {
    game: [
        'cccccccccccccccc',
        'c..............c',
        'c.cccccccccccc.c',
        'c.c..........c.c',
        'c.c..r.......c.c',
        'c.c......wwwwc.c',
        'c.c..y...w...c.c',
        'c.c..y...w.r.c.c',
        'c.c......w...c.c',
        'c.c.wwwwww...c.c',
        'c.c.......g..c.c',
        'c.c..g.......c.c',
        'c.c..........c.c',
        'c.cccccccccccc.c',
        'c..............c',
        'cccccccccccccccc',
    ],
    cards: [
        'bbbbbbbbbbbbbbbb',
        'bWWWWWWWWWWWWWWb',
        'bWbbbbbbbbbbbbWb',
        'bWbwwwbccccccbWb',
        'bWbbbbbbbbbbbbWb',
        'bWbwwwbccccbbbWb',
        'bWbbbbbbbbbbbbWb',
        'bWbwwwbcccccbbWb',
        'bWbbbbbbbbbbbbWb',
        'bWbwwbbbbbbbbbWb',
        'bWbwwwwwwwwwbbWb',
        'bWbwwwwwwwbbbbWb',
        'bWbbbbbbbbbbbbWb',
        'bWbbbbbbbbbbbbWb',
        'bWWWWWWWWWWWWWWb',
        'bbbbbbbbbbbbbbbb',
    ],
};

const CrcTable = Array.from({ length: 256 }, (unused, index) => {
    let value = index;
    for (let bit = 0; bit < 8; bit++) value = value & 1 ? 0xedb88320 ^ (value >>> 1) : value >>> 1;
    return value >>> 0;
});

function crc32(bytes) {
    let crc = 0xffffffff;
    for (const byte of bytes) crc = CrcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, tail]);
}

// The picture of kind at size pixels a side (a multiple of its cells), as
// an opaque RGB PNG.
function iconPng(kind, size) {
    const picture = Pictures[kind];
    const cell = size / picture.length;
    if (!Number.isInteger(cell)) throw new Error('an icon of ' + size + ' pixels is no whole multiple of its cells');
    const rows = [];
    for (let y = 0; y < size; y++) {
        const row = Buffer.alloc(1 + size * 3);
        for (let x = 0; x < size; x++) {
            const colour = Colours[picture[Math.floor(y / cell)][Math.floor(x / cell)]];
            row.writeUIntBE(colour, 1 + x * 3, 3);
        }
        rows.push(row);
    }
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header.set([8, 2, 0, 0, 0], 8);
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header),
        chunk('IDAT', zlib.deflateSync(Buffer.concat(rows), { level: 9 })),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}

// An ICO file of the picture at each of sizes (at most 256).
function iconIco(kind, sizes) {
    const images = sizes.map((size) => iconPng(kind, size));
    const header = Buffer.alloc(6 + 16 * images.length);
    header.writeUInt16LE(0, 0);
    header.writeUInt16LE(1, 2);
    header.writeUInt16LE(images.length, 4);
    let offset = header.length;
    images.forEach((image, index) => {
        const entry = 6 + 16 * index;
        header[entry] = sizes[index] % 256;
        header[entry + 1] = sizes[index] % 256;
        header.writeUInt16LE(1, entry + 4);
        header.writeUInt16LE(24, entry + 6);
        header.writeUInt32LE(image.length, entry + 8);
        header.writeUInt32LE(offset, entry + 12);
        offset += image.length;
    });
    return Buffer.concat([header, ...images]);
}

module.exports = { iconPng, iconIco, IconKinds: Object.keys(Pictures) };
