'use strict';
// Writes the web build's site from its pages, run by CMake after the
// programs are linked:
//   node tools/build_site.js --site DIR --web SOURCE_DIR --font FILE... --page PAGE.html...
// Each --page is a page as CMake configured it from web/page.html.in. Into
// DIR go the page's modules, style and fonts, and for each page:
//   NAME.html            the served page: the first script inside it, every
//                        part it needs asked for at once, the parts' sizes
//                        for its progress, its icon and its web app manifest
//   NAME.webmanifest     and icons/NAME-*.png, so that the page installs
//   one-file/NAME.html   the page as one file holding everything, which
//                        plays opened from a disk
// and favicon.ico and sw.js, the service worker that keeps every file of the
// site for playing offline, versioned by what the files hold.

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { bundleModules, moduleFiles } = require('./site/bundle.js');
const { IconKinds, iconPng, iconIco } = require('./site/icons.js');

const ManifestIconSizes = [192, 512];
const PageIconSize = 32;
const FaviconSizes = [16, 32, 48];
const PageColour = '#161616';

function readArguments(words) {
    const options = { font: [], page: [] };
    for (let index = 0; index < words.length; index += 2) {
        const name = words[index].replace(/^--/, '');
        if (!(name in options) && !['site', 'web'].includes(name)) throw new Error('unknown option ' + words[index]);
        if (Array.isArray(options[name])) options[name].push(words[index + 1]);
        else options[name] = words[index + 1];
    }
    if (!options.site || !options.web || options.page.length === 0) throw new Error('usage: build_site.js --site DIR --web SOURCE_DIR --font FILE... --page PAGE.html...');
    return options;
}

// A file written only when what it holds changes, so that its date (the
// server's validator) stays with its contents.
function writeFile(file, contents) {
    const bytes = Buffer.isBuffer(contents) ? contents : Buffer.from(contents);
    if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) return;
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, bytes);
}

const escapeAttribute = (text) => text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

// Replaces the one place pattern matches in html.
function replaceOnce(html, pattern, replacement, what) {
    let found = 0;
    const result = html.replace(pattern, (...match) => {
        found++;
        return typeof replacement === 'function' ? replacement(...match) : replacement;
    });
    if (found !== 1) throw new Error('the page has ' + found + ' ' + what + ', not one');
    return result;
}

const ModuleScript = /<script type="module" src="page\.js"([^>]*)><\/script>/g;
const BootScript = /<script src="boot\.js" data-inline><\/script>/g;
const StyleLink = /<link rel="stylesheet" href="page\.css">/g;
const HeadEnd = /<\/head>/g;
const BodyEnd = /<\/body>/g;

// The page as CMake configured it; its script's data-icon is the build's
// alone, and goes.
function readPage(file) {
    const configured = fs.readFileSync(file, 'utf8');
    const attribute = (name) => {
        const found = new RegExp(' data-' + name + '="([^"]*)"').exec(configured);
        if (!found) throw new Error(file + ': the page script has no data-' + name);
        return found[1];
    };
    const program = attribute('program');
    const iconKind = attribute('icon');
    if (!IconKinds.includes(iconKind)) throw new Error(file + ': no icon ' + iconKind + ' (' + IconKinds.join(', ') + ')');
    return {
        name: path.basename(file, '.html'),
        html: configured.replace(/ data-icon="[^"]*"/, ''),
        title: /<title>([^<]*)<\/title>/.exec(configured)[1],
        program,
        wasm: program.replace(/\.js$/, '.wasm'),
        files: attribute('files').split(' ').filter((name) => name !== ''),
        iconKind,
    };
}

// Script text that may stand inside a script element.
function inlineScript(text, what) {
    if (/<!--|<script/i.test(text)) throw new Error(what + ' holds text that would end or change the script element');
    return text.replace(/<\/script/gi, '<\\/script');
}

function servedPage(page, site, modules, fonts, boot) {
    const sizes = {};
    for (const part of [page.program, page.wasm, ...fonts, ...page.files]) sizes[part] = fs.statSync(path.join(site, part)).size;
    const head = [
        `<meta name="theme-color" content="${PageColour}">`,
        `<link rel="icon" href="icons/${page.name}-${PageIconSize}.png" sizes="${PageIconSize}x${PageIconSize}" type="image/png">`,
        `<link rel="apple-touch-icon" href="icons/${page.name}-${ManifestIconSizes[0]}.png">`,
        `<link rel="manifest" href="${page.name}.webmanifest">`,
        // What the page's script would ask for one after the other, at once.
        ...modules.concat(page.program).map((module) => `<link rel="modulepreload" href="${module}">`),
        `<link rel="preload" href="${page.wasm}" as="fetch" type="application/wasm" crossorigin>`,
        `<link rel="preload" href="${fonts[0]}" as="fetch" type="font/ttf" crossorigin>`,
    ];
    let html = replaceOnce(page.html, HeadEnd, head.join('\n') + '\n</head>', 'head ends');
    html = replaceOnce(html, ModuleScript, (tag, attributes) =>
        `<script type="module" src="page.js"${attributes} data-sizes="${escapeAttribute(JSON.stringify(sizes))}"></script>`, 'page scripts');
    return replaceOnce(html, BootScript, () => `<script>\n${boot}</script>`, 'first scripts');
}

function embedded(name, bytes) {
    return `<script type="application/octet-stream" data-embedded="${escapeAttribute(name)}">\n${bytes.toString('base64').replace(/.{1,76}/g, '$&\n')}</script>`;
}

function oneFilePage(page, site, web, fonts, boot, icon) {
    const bundle = bundleModules(path.join(web, 'page.js'), {
        './sources.js': path.join(web, 'sources_one_file.js'),
        './program.js': path.join(site, page.program),
    });
    const css = fs.readFileSync(path.join(web, 'page.css'), 'utf8');
    if (/<\/style/i.test(css)) throw new Error('page.css would end its style element');
    let html = replaceOnce(page.html, StyleLink, () => `<style>\n${css}</style>`, 'style sheets');
    html = replaceOnce(html, HeadEnd, `<link rel="icon" href="data:image/png;base64,${icon.toString('base64')}">\n</head>`, 'head ends');
    html = replaceOnce(html, ModuleScript, (tag, attributes) =>
        `<script type="module"${attributes}>\n${inlineScript(bundle, 'the bundled script')}</script>`, 'page scripts');
    html = replaceOnce(html, BootScript, () => `<script>\n${boot}</script>`, 'first scripts');
    const parts = [page.wasm, ...fonts, ...page.files].map((part) => embedded(part, fs.readFileSync(path.join(site, part))));
    return replaceOnce(html, BodyEnd, () => parts.join('\n') + '\n</body>', 'body ends');
}

function manifest(page) {
    return JSON.stringify(
        {
            id: page.name + '.html',
            name: page.title,
            short_name: page.title.split(' ')[0],
            start_url: page.name + '.html',
            scope: './',
            display: 'standalone',
            background_color: PageColour,
            theme_color: PageColour,
            icons: ManifestIconSizes.map((size) => ({ src: `icons/${page.name}-${size}.png`, sizes: `${size}x${size}`, type: 'image/png' })),
        },
        null,
        2,
    ) + '\n';
}

// The service worker, with the build's files and a version that changes
// with any of them.
function serviceWorker(web, site, files) {
    const hash = crypto.createHash('sha256');
    for (const file of [...files].sort()) hash.update(file + '\0').update(fs.readFileSync(path.join(site, file))).update('\0');
    const version = hash.digest('hex').slice(0, 16);
    const template = fs.readFileSync(path.join(web, 'service_worker.js'), 'utf8');
    return replaceOnce(replaceOnce(template, /'@SITE_VERSION@'/g, `'${version}'`, 'version places'), /\['@SITE_FILES@'\]/g, () => JSON.stringify(files), 'file lists');
}

function main() {
    const options = readArguments(process.argv.slice(2));
    const site = path.resolve(options.site);
    const web = path.resolve(options.web);
    const pages = options.page.map(readPage);
    const modules = moduleFiles(path.join(web, 'page.js')).map((file) => path.relative(web, file));
    const fonts = options.font.map((file) => path.basename(file));
    for (const module of modules.concat('page.css')) writeFile(path.join(site, module), fs.readFileSync(path.join(web, module)));
    options.font.forEach((file) => writeFile(path.join(site, path.basename(file)), fs.readFileSync(file)));
    const boot = inlineScript(fs.readFileSync(path.join(web, 'boot.js'), 'utf8'), 'boot.js');

    const kept = new Set([...modules, 'page.css', ...fonts, 'favicon.ico']);
    for (const page of pages) {
        const icons = {};
        for (const size of [PageIconSize, ...ManifestIconSizes]) {
            icons[size] = iconPng(page.iconKind, size);
            writeFile(path.join(site, 'icons', `${page.name}-${size}.png`), icons[size]);
            kept.add(`icons/${page.name}-${size}.png`);
        }
        writeFile(path.join(site, page.name + '.html'), servedPage(page, site, modules, fonts, boot));
        writeFile(path.join(site, page.name + '.webmanifest'), manifest(page));
        writeFile(path.join(site, 'one-file', page.name + '.html'), oneFilePage(page, site, web, fonts, boot, icons[PageIconSize]));
        for (const file of [page.name + '.html', page.name + '.webmanifest', page.program, page.wasm, ...page.files]) kept.add(file);
    }
    const main = pages.find((page) => page.name === 'index') || pages[0];
    writeFile(path.join(site, 'favicon.ico'), iconIco(main.iconKind, FaviconSizes));
    writeFile(path.join(site, 'sw.js'), serviceWorker(web, site, [...kept]));
}

try {
    main();
} catch (error) {
    console.error('build_site: ' + error.message);
    process.exit(1);
}
