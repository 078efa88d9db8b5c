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
    const rowChanged = new Uint8Array(rows);
    let firstRow = rows;
    let lastRow = -1;

    // Each run of the row's changed cells, a gap of up to GapCells taken in,
    // as [first, last] columns, one after the other in runs.
    function rowRuns(row, runs) {
        runs.length = 0;
        let start = -1;
        let end = -1;
        for (let column = 0, index = row * columns; column < columns; column++, index++) {
            if (!changed[index]) continue;
            changed[index] = 0;
            if (start >= 0 && column - end - 1 <= GapCells) {
                end = column;
                continue;
            }
            if (start >= 0) runs.push(start, end);
            start = column;
            end = column;
        }
        if (start >= 0) runs.push(start, end);
    }

    let above = [];
    let here = [];
    return {
        mark(index) {
            changed[index] = 1;
            const row = (index / columns) | 0;
            rowChanged[row] = 1;
            if (row < firstRow) firstRow = row;
            if (row > lastRow) lastRow = row;
        },
        // A run continues the rectangle above it when it spans the same
        // columns: a full screen is one rectangle, a column of changes one.
        take() {
            const boxes = [];
            const runs = [];
            above.length = 0;
            for (let row = firstRow; row <= lastRow; row++) {
                here.length = 0;
                if (rowChanged[row]) {
                    rowChanged[row] = 0;
                    rowRuns(row, runs);
                    for (let run = 0; run < runs.length; run += 2) {
                        const [start, end] = [runs[run], runs[run + 1]];
                        let box = above.find((open) => open.column === start && open.columns === end - start + 1);
                        if (box === undefined) {
                            box = { column: start, row, columns: end - start + 1, rows: 0 };
                            boxes.push(box);
                        }
                        box.rows++;
                        here.push(box);
                    }
                }
                [above, here] = [here, above];
            }
            firstRow = rows;
            lastRow = -1;
            return boxes;
        },
    };
}
