// The screen's text for assistive technology: the screen's rows as lines of
// text in the page, where screen readers read them, and a polite live region
// that says what a sighted player notices change (announcing.js). Both
// follow the frames the canvas draws, looked at no more than a few times a
// second, and only the lines whose words changed are written again. Every
// announcement is kept for the tests, with when it was made.

import { createAnnouncing } from './announcing.js';

const LookIntervalMs = 250;

// lines: the element that holds the rows' lines; news: the live region;
// screen: createScreen's; texts: the glyphs' texts by code; data: the
// program's status and quiet areas; stats: where the time taken is added up.
export function createScreenText({ lines, news, canvas, screen, facts, texts, data, stats }) {
    const announcing = createAnnouncing({ facts, texts, data });
    const lineElements = [];
    const shown = [];
    for (let row = 1; row <= facts.rows; row++) {
        const line = document.createElement('div');
        line.hidden = true;
        lines.append(line);
        lineElements.push(line);
        shown.push('');
    }
    const said = [];
    let timer = 0;
    let lastLookMs = -Infinity;

    function say(texts) {
        news.replaceChildren(
            ...texts.map((text) => {
                const part = document.createElement('p');
                part.textContent = text;
                return part;
            }),
        );
        said.push({ atMs: performance.now(), texts });
    }

    function look() {
        clearTimeout(timer);
        timer = 0;
        const startMs = performance.now();
        lastLookMs = startMs;
        const { cells, cursor } = screen.view();
        const texts = announcing.look(cells, cursor);
        announcing.lines().forEach((text, index) => {
            if (text === shown[index]) return;
            shown[index] = text;
            lineElements[index].textContent = text;
            lineElements[index].hidden = text === '';
        });
        if (texts.length > 0) say(texts);
        stats.readingMs += performance.now() - startMs;
    }

    function lookSoon() {
        if (timer !== 0) return;
        timer = setTimeout(look, Math.max(0, lastLookMs + LookIntervalMs - performance.now()));
    }
    canvas.addEventListener('screendrawn', lookSoon);

    return {
        // The page's own news, after what the screen last showed.
        say(text) {
            look();
            say([text]);
        },
        // Every announcement so far: { atMs, texts }.
        said: () => said.map(({ atMs, texts }) => ({ atMs, texts: [...texts] })),
    };
}
