'use strict';
// What the pages give screen readers, as the browser tests read it: the
// screen's text as lines, from Chromium's accessibility tree or elsewhere
// from the page's elements, the announcements of the live region, and the
// accessibility audit of axe-core.

const assert = require('node:assert/strict');
const { pollPage } = require('./browser.js');

const WaitMs = 20000;
const TextRegion = 'The screen\'s text';
// Box-drawing glyphs, blocks and shades: the screen's text has none.
const Drawing = /[\u2500-\u259f]/;

// The screen's text: in Chromium the static texts under its region in the
// accessibility tree (Accessibility.getFullAXTree), in the other engines
// the lines the region shows.
async function accessibleLines(page) {
    if (page.engine.id !== 'chromium')
        return page.evaluate(() => [...document.querySelectorAll('#screen-text > div')].filter((line) => !line.hidden).map((line) => line.textContent));
    const client = await page.cdp();
    try {
        await client.send('Accessibility.enable');
        const { nodes } = await client.send('Accessibility.getFullAXTree');
        const byId = new Map(nodes.map((node) => [node.nodeId, node]));
        const region = nodes.find((node) => node.role && node.role.value === 'region' && node.name && node.name.value === TextRegion);
        assert.ok(region, 'the accessibility tree has the region of the screen\'s text');
        const texts = [];
        const walk = (node) => {
            if (!node) return;
            if (!node.ignored && node.role && node.role.value === 'StaticText') texts.push(node.name.value);
            for (const id of node.childIds || []) walk(byId.get(id));
        };
        walk(region);
        return texts;
    } finally {
        await client.detach();
    }
}

// Waits until check(lines) holds for the screen's text; what names it.
async function waitForLines(page, check, what) {
    const until = Date.now() + WaitMs;
    for (;;) {
        const lines = await accessibleLines(page);
        if (check(lines)) return lines;
        if (Date.now() > until) throw new Error(`the screen's text never read ${what} (${page.engine.name}): ${JSON.stringify(lines)}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

const announcementCount = (page) => page.evaluate(() => window.crawly.announcements().length);

// The first announcement after the first `from`, once one is made, and
// what the live region says with it.
async function nextAnnouncement(page, from, what) {
    const made = await pollPage(
        page,
        (after) => {
            const all = window.crawly.announcements();
            if (all.length <= after) return null;
            const news = document.getElementById('screen-news');
            return { ...all[after], live: news.getAttribute('aria-live'), shown: [...news.children].map((part) => part.textContent), count: all.length };
        },
        [from],
        WaitMs,
    );
    if (made === null) throw new Error(`the page never said ${what} (${page.engine.name})`);
    return made;
}

// The page audited by axe-core, its findings of serious or critical impact.
async function seriousFindings(page) {
    const source = require('axe-core').source;
    const findings = await page.evaluate(
        (axeSource) => {
            if (!window.axe) (0, eval)(axeSource);
            return window.axe.run(document, { resultTypes: ['violations'] }).then((results) =>
                results.violations.map(({ id, impact, help, nodes }) => ({ id, impact, help, targets: nodes.map((node) => node.target.join(' ')) })),
            );
        },
        source,
    );
    return findings.filter(({ impact }) => impact === 'serious' || impact === 'critical');
}

module.exports = { Drawing, accessibleLines, waitForLines, announcementCount, nextAnnouncement, seriousFindings };
