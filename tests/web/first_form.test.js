'use strict';
// The toolkit's Emscripten build as a program outside this tree meets it:
// installed into a prefix of its own with make install-web's script,
// examples/first_form copied out of the tree and built against the install
// alone by its own emcmake configure, and its page played in every engine:
// the form, "Save changes?" with its help page from the help file the
// installed make-help made, "Print the form?" with the printout on the
// page's paper, and the program's end; then the uninstall leaves the prefix
// empty.

const assert = require('node:assert/strict');
const { after } = require('node:test');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { SiteDir, forEachEngine, openPage, waitFor, waitForScreen, waitForEnd, pressKeys } = require('./support/browser.js');

const SourceDir = path.resolve(__dirname, '../..');
const WebBuild = path.join(SiteDir, 'cmake');
const FormKeys = 'Up/Down/Enter=field  F10=keep  Esc=leave  Alt-P=print  F6=clear';
const FieldColumn = 16;
const BuildEnvironment = { ...process.env, NODE_PATH: '/usr/share/nodejs', DESTDIR: '' };

const shows = (row, column, text) => (screen) => screen.text(row, column, column + text.length - 1) === text;

function run(command, args, environment = BuildEnvironment) {
    try {
        return execFileSync(command, args, { encoding: 'utf8', env: environment, stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (error) {
        throw new Error(`${command} ${args.join(' ')} failed:\n${error.stdout}${error.stderr}`);
    }
}

// The install, and the example built against it; the record of the install
// is a folder of the web build's own, as the install asks.
function buildTheForm() {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'crawly-web-form-'));
    const records = path.join(WebBuild, 'install-test-records');
    fs.mkdirSync(records, { recursive: true });
    const made = { folder, prefix: path.join(folder, 'prefix'), record: fs.mkdtempSync(path.join(records, 'first-form-')) };
    made.environment = { ...BuildEnvironment, CRAWLY_INSTALL_RECORD: made.record };
    run(path.join(SourceDir, 'tools/install.sh'), ['install', WebBuild, made.prefix, 'toolkit'], made.environment);
    const source = path.join(folder, 'first_form');
    const build = path.join(folder, 'build');
    fs.cpSync(path.join(SourceDir, 'examples/first_form'), source, { recursive: true });
    run('emcmake', ['cmake', '-S', source, '-B', build, '-DCMAKE_BUILD_TYPE=Release', '-DCMAKE_EXPORT_COMPILE_COMMANDS=ON',
        '-DCMAKE_FIND_ROOT_PATH=' + made.prefix]);
    run('cmake', ['--build', build]);
    // Nothing of this tree reaches the page: no header, library, page file
    // or tool is taken from the source or the web build.
    const commands = ['compile_commands.json', 'CMakeFiles/first-form.dir/link.txt', 'CMakeFiles/first_form_help.dir/build.make']
        .map((file) => fs.readFileSync(path.join(build, file), 'utf8')).join('\n');
    assert.ok(!commands.includes(SourceDir + '/'), 'the build names nothing of the tree:\n' + commands);
    made.site = path.join(build, 'site');
    for (const file of ['first-form.html', 'first-form.js', 'first-form.wasm', 'quarro.hlp'])
        assert.ok(fs.existsSync(path.join(made.site, file)), file + ' on the page\'s site');
    return made;
}

const form = buildTheForm();

after(() => {
    run(path.join(SourceDir, 'tools/install.sh'), ['uninstall', WebBuild], form.environment);
    assert.equal(fs.existsSync(form.prefix), false, 'the uninstall takes every file and folder the install made');
    fs.rmSync(form.folder, { recursive: true, force: true });
    fs.rmSync(form.record, { recursive: true, force: true });
});

forEachEngine(({ engine, shared, test }) => {
    async function press(page, keys, row, column, text) {
        await pressKeys(page, keys);
        return waitForScreen(page, shows(row, column, text), `"${text}" at ${column},${row}`);
    }

    test('the form, its question with the field\'s help page, and the printout on the page\'s paper', async () => {
        const page = await openPage(shared.session, 'first-form.html');
        await waitForScreen(page, shows(25, 1, FormKeys), 'the form\'s keys');
        await waitForScreen(page, shows(1, 2, 'First form'), 'the title');
        await page.type('Ada Lovelace');
        await waitForScreen(page, shows(7, FieldColumn, 'Ada Lovelace'), 'the name');
        await page.press('ArrowDown');
        await waitFor(page, 'the cursor on the Phone field', (row) => window.crawly.screen().cursor.row === row, 9);
        await page.type('555 0101');
        await waitForScreen(page, shows(9, FieldColumn, '555 0101'), 'the number');
        await press(page, ['Escape'], 11, 27, 'Save changes?');
        await press(page, ['F1'], 4, 1, 'The Phone field: a number to call, up to 20 characters.');
        await press(page, ['x'], 11, 27, 'Save changes?');
        await press(page, ['y'], 11, 27, 'Print the form?');
        await page.press('y');

        const end = await waitForEnd(page);
        assert.equal(end.words, 'The program has ended (exit status 0).', `the form ends with 0 once kept (${engine.name})`);
        assert.ok(end.shown);
        const printed = await page.evaluate(() => window.crawly.printer());
        assert.equal(printed.name, 'first_form_printout.txt');
        const bytes = Buffer.from(printed.bytes);
        assert.ok(bytes.subarray(0, 19).equals(Buffer.from('\r\n\r\n\r\n\r\nQuarro!\r\n\r\n')), 'the printout\'s heading');
        assert.ok(bytes.includes(Buffer.from('\xBA   Name:   Ada Lovelace', 'latin1')), 'the Name field in the printout');
        assert.ok(bytes.includes(Buffer.from('\xBA   Phone:  555 0101', 'latin1')), 'the Phone field in the printout');
        await page.close();
    });
}, { siteDir: form.site });
