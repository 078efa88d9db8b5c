'use strict';
// The page's ES modules as one module, for a page that must hold all its
// script: each module's body in a function of its own, so that its names
// stay its own, run in the order of its imports, and its exports handed on
// as a record. Only the forms the page's modules use are understood; any
// other import or export stops the build rather than pass unchanged.

const fs = require('fs');
const path = require('path');

const ImportLine = /^import\s+(?:(\w+)|\{([^}]*)\}|\*\s+as\s+(\w+))\s+from\s+'(\.\/[^']+)';[ \t]*$/gm;
const ExportDeclaration = /^export\s+(?:async\s+)?(?:function\*?|const|let|class)\s+(\w+)/gm;
const ExportDefault = /^export\s+default\s+(\w+);[ \t]*$/gm;

// The module of a specifier: through the replacements where one is given,
// else the file beside the importing module.
function resolve(specifier, from, replacements) {
    if (replacements[specifier] !== undefined) return path.resolve(replacements[specifier]);
    return path.resolve(path.dirname(from), specifier);
}

function readModule(file, replacements) {
    const source = fs.readFileSync(file, 'utf8');
    const imports = [];
    let body = source.replace(ImportLine, (line, defaultName, names, namespace, specifier) => {
        imports.push({ defaultName, names, namespace, file: resolve(specifier, file, replacements) });
        return '';
    });
    const exports = [];
    body = body.replace(ExportDeclaration, (declaration, name) => {
        exports.push([name, name]);
        return declaration.replace(/^export\s+/, '');
    });
    body = body.replace(ExportDefault, (line, name) => {
        exports.push(['default', name]);
        return '';
    });
    return { file, body, imports, exports };
}

// The names an import binds, from the record of the module it names.
function binding(item, record) {
    if (item.namespace) return `const ${item.namespace} = ${record};`;
    if (item.defaultName) return `const ${item.defaultName} = ${record}.default;`;
    const names = item.names
        .split(',')
        .map((name) => name.trim())
        .filter((name) => name !== '')
        .map((name) => name.replace(/^(\w+)\s+as\s+(\w+)$/, '$1: $2'));
    return `const { ${names.join(', ')} } = ${record};`;
}

// The modules entry imports, each once, after the modules it imports.
function inOrder(entry, replacements) {
    const modules = new Map();
    const visit = (file, trail) => {
        if (modules.has(file)) return;
        if (trail.includes(file)) throw new Error('the modules import each other: ' + trail.concat(file).map((f) => path.basename(f)).join(' > '));
        const module = readModule(file, replacements);
        for (const item of module.imports) visit(item.file, trail.concat(file));
        modules.set(file, module);
    };
    visit(path.resolve(entry), []);
    return [...modules.values()];
}

// The files of the modules entry imports, the entry last.
function moduleFiles(entry, replacements = {}) {
    return inOrder(entry, replacements).map((module) => module.file);
}

// One module's text doing what entry and its imports do.
function bundleModules(entry, replacements = {}) {
    const modules = inOrder(entry, replacements);
    for (const module of modules) {
        const left = /^\s*(import|export)\b.*$/m.exec(module.body) || /\bimport\s*\(/.exec(module.body);
        if (left) throw new Error(path.basename(module.file) + ': cannot bundle "' + left[0].trim() + '"');
    }
    const records = new Map(modules.map((module, index) => [module.file, 'crawlyModule' + index]));
    return modules
        .map((module) => {
            const bindings = module.imports.map((item) => binding(item, records.get(item.file))).join('\n');
            const handed = module.exports.map(([name, local]) => (name === local ? name : `${name}: ${local}`)).join(', ');
            return `// ${path.basename(module.file)}\nconst ${records.get(module.file)} = (() => {\n${bindings}\n${module.body}\nreturn { ${handed} };\n})();\n`;
        })
        .join('\n');
}

module.exports = { bundleModules, moduleFiles };
