'use strict';
// The rectangles the page puts to its canvas for the cells a frame changed
// (web/changed_cells.js): they cover every changed cell, take in no cell of
// a row beyond the changed ones and the short gaps between them, overlap
// nowhere, and are as few as the changes' shape allows.

const assert = require('node:assert/strict');
const path = require('path');
const { test } = require('node:test');
const { pathToFileURL } = require('url');

const Columns = 80;
const Rows = 25;
const GapCells = 2;

const loadChangedCells = () =>
    import(pathToFileURL(path.resolve(__dirname, '../../web/changed_cells.js')).href).then((module) => module.createChangedCells);

// Each cell a box takes in, checking that none is taken in twice.
function cellsCovered(boxes) {
    const covered = new Set();
    for (const box of boxes) {
        assert.ok(box.columns > 0 && box.rows > 0, 'no empty box');
        assert.ok(box.column >= 0 && box.column + box.columns <= Columns && box.row >= 0 && box.row + box.rows <= Rows, 'inside the screen');
        for (let row = box.row; row < box.row + box.rows; row++)
            for (let column = box.column; column < box.column + box.columns; column++) {
                const index = row * Columns + column;
                assert.ok(!covered.has(index), `cell ${column},${row} taken in twice`);
                covered.add(index);
            }
    }
    return covered;
}

// [what, changed cells as [column, row], how many boxes at most]
const Cases = [
    ['nothing', [], 0],
    ['one cell', [[5, 3]], 1],
    ['a bug moving right: two neighbours', [[40, 12], [41, 12]], 1],
    ['two bugs far apart on a row', [[2, 7], [70, 7]], 2],
    ['a gap of two is taken in', [[10, 1], [13, 1]], 1],
    ['a gap of three is not', [[10, 1], [14, 1]], 2],
    ['a column of changes is one box', [[8, 2], [8, 3], [8, 4], [8, 5]], 1],
    ['the corners', [[0, 0], [79, 0], [0, 24], [79, 24]], 4],
    ['a whole screen is one box', Array.from({ length: Columns * Rows }, (_, index) => [index % Columns, Math.floor(index / Columns)]), 1],
    ['a status line and a bug', [...Array.from({ length: 12 }, (_, index) => [60 + index, 0]), [30, 15]], 2],
];

for (const [what, cells, mostBoxes] of Cases) {
    test(`the rectangles of ${what}`, async () => {
        const createChangedCells = await loadChangedCells();
        const changes = createChangedCells(Columns, Rows);
        for (const [column, row] of cells) changes.mark(row * Columns + column);
        const boxes = changes.take();
        const covered = cellsCovered(boxes);
        const marked = new Set(cells.map(([column, row]) => row * Columns + column));
        for (const index of marked) assert.ok(covered.has(index), `changed cell ${index % Columns},${Math.floor(index / Columns)} put`);
        assert.ok(boxes.length <= mostBoxes, `${boxes.length} boxes, at most ${mostBoxes}`);
        // Beyond the changed cells only the gaps between them on a row.
        for (const index of covered) {
            if (marked.has(index)) continue;
            const row = Math.floor(index / Columns);
            const column = index % Columns;
            const near = (step) =>
                Array.from({ length: GapCells }, (_, offset) => column + step * (offset + 1)).some(
                    (other) => other >= 0 && other < Columns && marked.has(row * Columns + other),
                );
            assert.ok(near(-1) && near(1), `unchanged cell ${column},${row} put only inside a short gap`);
        }
        assert.deepEqual(changes.take(), [], 'a take forgets what it gave');
    });
}

test('random frames of changes are each covered exactly', async () => {
    const createChangedCells = await loadChangedCells();
    const changes = createChangedCells(Columns, Rows);
    let seed = 12345;
    const random = (below) => {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        return seed % below;
    };
    for (let frame = 0; frame < 200; frame++) {
        const marked = new Set();
        for (let count = random(60); count > 0; count--) marked.add(random(Columns * Rows));
        for (const index of marked) changes.mark(index);
        const covered = cellsCovered(changes.take());
        for (const index of marked) assert.ok(covered.has(index), `frame ${frame}: cell ${index} put`);
        assert.ok(covered.size <= marked.size * (GapCells + 1), `frame ${frame}: ${covered.size} cells put for ${marked.size} changed`);
    }
});
