// What a sighted player notices change on the screen, in the program's own
// words, for a screen reader to say. Each look compares the screen with the
// one of the last look:
// - a framed box that appeared, or whose text changed while the cursor is
//   not in it, is a dialog or a card: its text is read, the innermost box
//   only where boxes nest;
// - a screen whose text changed for more than half outside such boxes and
//   the program's status areas is a new screen (a help page, the comment
//   pages): all of its text is read, and the boxes' after it;
// - otherwise each of the program's status areas says its text when that
//   changes;
// - where the cursor shows is the field being edited: its row is read when
//   the cursor comes to it, and the text at the cursor when it changes.
// The program's quiet areas (a playfield where bugs run) are never read,
// except the field being edited and a box drawn over them.

// Shades, the box-drawing glyphs and the blocks draw; they say nothing.
const FirstDrawing = 0xb0;
const LastDrawing = 0xdf;
const FirstBox = 0xb3;
const LastBox = 0xda;
const TopLefts = new Set([0xc9, 0xda, 0xd5, 0xd6]);
const TopRights = new Set([0xbb, 0xbf, 0xb8, 0xb7]);
const BottomLefts = new Set([0xc8, 0xc0, 0xd4, 0xd3]);
const BottomRights = new Set([0xbc, 0xd9, 0xbe, 0xbd]);
const Blank = ' ';

const isBox = (code) => code >= FirstBox && code <= LastBox;

// Words of a stretch of a row: runs of blanks become one, none at the ends.
const spoken = (text) => text.replace(/\s+/g, ' ').trim();

// The texts of a row that stand apart, as the eye sees them: two blanks or
// more between them. [{ column, text }].
function segmentsOf(line) {
    const segments = [];
    const parts = /\S+(?: \S+)*/g;
    for (let match = parts.exec(line); match !== null; match = parts.exec(line))
        segments.push({ column: match.index + 1, text: match[0] });
    return segments;
}

// facts: the host's screen shape; texts: the glyphs' texts by code; data:
// the program's { status: [area], quiet: [area] }, an area { top, bottom,
// left, right } of 1-based rows and columns, or { row, left, right } on one
// row; whole rows where no columns are given.
export function createAnnouncing({ facts, texts, data }) {
    const { columns, rows, bytesPerCell } = facts;
    const area = ({ row, ...given }) => ({ left: 1, right: columns, top: row || 1, bottom: row || rows, ...given });
    const statusAreas = (data.status || []).map(area);
    const cellsOf = (areas) => {
        const inside = new Uint8Array(columns * rows);
        for (const { left, right, top, bottom } of areas)
            for (let row = top; row <= bottom; row++) inside.fill(1, (row - 1) * columns + left - 1, (row - 1) * columns + right);
        return inside;
    };
    const quiet = cellsOf((data.quiet || []).map(area));
    const statusCells = cellsOf(statusAreas);

    const sayable = texts.map((text, code) => (code === 0 || code === 0xff || (code >= FirstDrawing && code <= LastDrawing) ? Blank : text));

    // The last look: the glyphs, each row's words as a line and as the quiet
    // areas leave it, the cursor, and the framed boxes with their text.
    const last = {
        codes: new Uint8Array(columns * rows).fill(0x20),
        lines: new Array(rows).fill(Blank.repeat(columns)),
        heard: new Array(rows).fill(Blank.repeat(columns)),
        cursor: { visible: false, row: 0, column: 0 },
        boxes: new Map(),
    };

    const codeAt = (codes, column, row) => codes[(row - 1) * columns + column - 1];

    // An area's words, row by row, the blank rows left out.
    function rowsIn(lines, { left, top, right, bottom }) {
        const parts = [];
        for (let row = top; row <= bottom; row++) parts.push(spoken(lines[row - 1].slice(left - 1, right)));
        return parts.filter((part) => part !== '');
    }
    const textIn = (lines, area) => rowsIn(lines, area).join(' ');

    // The rows' glyphs and their lines; a row whose glyphs are the last
    // look's keeps its lines.
    function readLines(cells) {
        const codes = new Uint8Array(columns * rows);
        const lines = [];
        const heard = [];
        for (let row = 1; row <= rows; row++) {
            let same = true;
            for (let index = (row - 1) * columns; index < row * columns; index++) {
                codes[index] = cells[index * bytesPerCell];
                same = same && codes[index] === last.codes[index];
            }
            if (same) {
                lines.push(last.lines[row - 1]);
                heard.push(last.heard[row - 1]);
                continue;
            }
            let line = '';
            let loud = '';
            for (let index = (row - 1) * columns; index < row * columns; index++) {
                line += sayable[codes[index]];
                loud += quiet[index] ? Blank : sayable[codes[index]];
            }
            lines.push(line);
            heard.push(loud);
        }
        return { codes, lines, heard };
    }

    // A box's corners joined by box-drawing glyphs, the nearest that closes
    // from each top-left corner.
    function closes(codes, left, top, right, bottom) {
        if (!BottomRights.has(codeAt(codes, right, bottom))) return false;
        for (let column = left + 1; column < right; column++) if (!isBox(codeAt(codes, column, bottom))) return false;
        for (let row = top + 1; row < bottom; row++) if (!isBox(codeAt(codes, right, row))) return false;
        return true;
    }

    function boxFrom(codes, left, top) {
        for (let right = left + 1; right <= columns && isBox(codeAt(codes, right, top)); right++) {
            if (!TopRights.has(codeAt(codes, right, top))) continue;
            for (let bottom = top + 1; bottom <= rows && isBox(codeAt(codes, left, bottom)); bottom++) {
                if (BottomLefts.has(codeAt(codes, left, bottom)) && closes(codes, left, top, right, bottom))
                    return { left, top, right, bottom };
            }
        }
        return null;
    }

    // Every framed box, by its corners, with its text inside, all of it and
    // what the quiet areas leave of it.
    function findBoxes(codes, lines, heard) {
        const boxes = new Map();
        for (let top = 1; top < rows; top++) {
            for (let left = 1; left < columns; left++) {
                if (!TopLefts.has(codeAt(codes, left, top))) continue;
                const box = boxFrom(codes, left, top);
                if (box === null) continue;
                const inside = { left: box.left + 1, top: box.top + 1, right: box.right - 1, bottom: box.bottom - 1 };
                box.rows = rowsIn(lines, inside);
                box.heard = textIn(heard, inside);
                boxes.set([box.left, box.top, box.right, box.bottom].join(), box);
            }
        }
        return boxes;
    }

    const holds = (outer, inner) =>
        outer !== inner && outer.left <= inner.left && outer.right >= inner.right && outer.top <= inner.top && outer.bottom >= inner.bottom;
    const holdsCursor = (box, cursor) =>
        cursor.visible && cursor.column >= box.left && cursor.column <= box.right && cursor.row >= box.top && cursor.row <= box.bottom;

    // A status area says its text whenever it changes; the row the cursor
    // shows on is the field's, not a status line's.
    function statusTexts(lines, cursor) {
        const said = [];
        for (const status of statusAreas) {
            if (cursor.visible && cursor.row >= status.top && cursor.row <= status.bottom) continue;
            const text = textIn(lines, status);
            if (text !== textIn(last.lines, status)) said.push(text);
        }
        return said;
    }

    // The boxes that appeared or changed, the innermost where they nest.
    function noticedBoxes(boxes, cursor) {
        const noticed = [...boxes.entries()]
            .filter(([key, box]) => !holdsCursor(box, cursor) && (!last.boxes.has(key) || last.boxes.get(key).heard !== box.heard))
            .map(([, box]) => box);
        return noticed.filter((box) => !noticed.some((other) => holds(box, other)));
    }

    // The lines with the boxes' cells blank.
    function outsideBoxes(heard, boxes) {
        return heard.map((line, index) => {
            const row = index + 1;
            let outside = line;
            for (const { left, top, right, bottom } of boxes)
                if (row >= top && row <= bottom) outside = outside.slice(0, left - 1) + Blank.repeat(right - left + 1) + outside.slice(right);
            return outside;
        });
    }

    // More than half of the text the eye can read, here and at the last
    // look, changed outside the status areas and the boxes that were noticed.
    function isNewScreen(heard, noticed) {
        let changed = 0;
        let text = 0;
        for (let row = 1; row <= rows; row++) {
            const before = last.heard[row - 1];
            const now = heard[row - 1];
            for (let column = 1; column <= columns; column++) {
                if (before[column - 1] === Blank && now[column - 1] === Blank) continue;
                if (statusCells[(row - 1) * columns + column - 1]) continue;
                if (noticed.some((box) => column >= box.left && column <= box.right && row >= box.top && row <= box.bottom)) continue;
                text++;
                if (before[column - 1] !== now[column - 1]) changed++;
            }
        }
        return changed * 2 > text;
    }

    // The row's words when the cursor comes to it, the text it stands in or
    // just after when that changes.
    function fieldTexts(lines, cursor) {
        if (!cursor.visible) return [];
        const line = lines[cursor.row - 1];
        if (!last.cursor.visible || last.cursor.row !== cursor.row) return [spoken(line)];
        if (line === last.lines[cursor.row - 1]) return [];
        const at = segmentsOf(line).find(({ column, text }) => column <= cursor.column && column + text.length >= cursor.column);
        return at ? [at.text] : [];
    }

    return {
        // cells: the screen's bytes; cursor: { column, row, visible }. Gives
        // what to say of what changed since the last look, in the order of
        // reading, each text once.
        look(cells, cursor) {
            const { codes, lines, heard } = readLines(cells);
            const boxes = findBoxes(codes, lines, heard);
            const noticed = noticedBoxes(boxes, cursor);
            const boxRows = noticed.flatMap((box) => box.rows);
            const said = isNewScreen(heard, noticed)
                ? [...outsideBoxes(heard, noticed).map(spoken), ...boxRows]
                : [...boxRows, ...statusTexts(lines, cursor)];
            said.push(...fieldTexts(lines, cursor));
            Object.assign(last, { codes, lines, heard, cursor: { ...cursor }, boxes });
            return [...new Set(said.filter((text) => text !== ''))];
        },
        // The screen as a screen reader reads it: each row's words.
        lines: () => last.lines.map(spoken),
    };
}
