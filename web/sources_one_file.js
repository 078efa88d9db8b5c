// Where the parts of a one-file page come from: the page itself. The
// program's script is bundled with the page's modules, and the other parts
// are in the page as base64, each in a script element of a type that never
// runs, named by its data-embedded. Such a page plays opened from a disk.
// The same operations as sources.js, whose place this module takes.

import createProgram from './program.js';

function embedded(part) {
    const holder = [...document.querySelectorAll('script[data-embedded]')].find((element) => element.dataset.embedded === part);
    if (!holder) throw { part, status: 404, statusText: 'not in this page' };
    const text = atob(holder.textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let index = 0; index < text.length; index++) bytes[index] = text.charCodeAt(index);
    return bytes;
}

export async function fetchPart(part, onBytes) {
    const bytes = embedded(part);
    onBytes(bytes.length);
    return bytes;
}

export async function instantiatePart(part, imports, onBytes) {
    const bytes = await fetchPart(part, onBytes);
    try {
        return (await WebAssembly.instantiate(bytes, imports)).instance;
    } catch (error) {
        throw { part, damaged: String(error.message || error) };
    }
}

export async function importProgram() {
    return createProgram;
}

export function keepForOffline() {}
