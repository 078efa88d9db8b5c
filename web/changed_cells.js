// Which parts of the canvas a frame changed, as few rectangles of cells as
// cover the changed cells without taking in many that did not change: the
// browser copies and paints every pixel of each rectangle put to the canvas,
// so a frame in which a few bugs moved puts a few cells, not the rows
// between them.

// Cells on a row between two changed ones that a rectangle takes in rather
// than begin another: a rectangle costs about as much as a few cells.
const GapCells = 2;

// columns, rows: the screen's cells. mark(index) notes a changed cell
// (0-based, row after row); take() gives the rectangles covering the cells
// marked since the last take, as { column, row, columns, rows } in 0-based
// cells, and forgets them.
export function createChangedCells(columns, rows) {
    const changed = new Uint8Array(columns * rows);
    let first = columns * rows;
    let last = -1;

    // Each row's runs of changed cells, a gap of up to GapCells taken in.
    function rowRuns(row) {
        const runs = [];
        let start = -1;
        let end = -1;
        for (let column = 0; column < columns; column++) {
            if (!changed[row * columns + column]) continue;
            if (start >= 0 && column - end - 1 <= GapCells) {
                end = column;
                continue;
            }
            if (start >= 0) runs.push([start, end]);
            start = column;
            end = column;
        }
        if (start >= 0) runs.push([start, end]);
        return runs;
    }

    return {
        mark(index) {
            changed[index] = 1;
            if (index < first) first = index;
            if (index > last) last = index;
        },
        // A run continues the rectangle above it when it spans the same
        // columns: a full screen is one rectangle, a column of changes one.
        take() {
            const boxes = [];
            if (last < 0) return boxes;
            let open = new Map();
            for (let row = Math.floor(first / columns); row <= Math.floor(last / columns); row++) {
                const next = new Map();
                for (const [start, end] of rowRuns(row)) {
                    const key = start * columns + end;
                    const box = open.get(key) || { column: start, row, columns: end - start + 1, rows: 0 };
                    if (box.rows === 0) boxes.push(box);
                    box.rows++;
                    next.set(key, box);
                }
                open = next;
            }
            changed.fill(0, first, last + 1);
            first = columns * rows;
            last = -1;
            return boxes;
        },
    };
}
