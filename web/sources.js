// Where the page's parts come from: the server the page came from. Each part
// is fetched so that a failure can say what failed, the server's answer or
// the network, and the program's WebAssembly is compiled while it arrives.
// Once the program runs, the site's service worker is asked to keep every
// part, so that the page starts again without the network. The one-file
// pages have sources_one_file.js in this module's place.
//
// A part that cannot be had rejects with { part, status, statusText } (the
// server's answer), { part, network: true } (no answer) or { part, damaged }
// (what was wrong with what came).

const answerOf = (part, response) => ({ part, status: response.status, statusText: response.statusText });

async function fetchResponse(part) {
    let response;
    try {
        response = await fetch(part);
    } catch (error) {
        throw { part, network: true };
    }
    if (!response.ok) throw answerOf(part, response);
    return response;
}

// The response's body as it arrives, onBytes(received) told after each piece.
// A connection that drops midway is the network failing: the body ends
// there, and its dropped says so, as what reads it may say something else
// of what came (a compiler, that it ends too soon).
function countedBody(part, response, onBytes) {
    const reader = response.body.getReader();
    let received = 0;
    const body = new ReadableStream({
        async pull(controller) {
            let piece;
            try {
                piece = await reader.read();
            } catch (error) {
                body.dropped = true;
                controller.close();
                return;
            }
            if (piece.done) {
                controller.close();
                return;
            }
            received += piece.value.length;
            onBytes(received);
            controller.enqueue(piece.value);
        },
        cancel: (reason) => reader.cancel(reason),
    });
    return body;
}

// Resolves to the part's bytes.
export async function fetchPart(part, onBytes) {
    const response = await fetchResponse(part);
    const body = countedBody(part, response, onBytes);
    const bytes = new Uint8Array(await new Response(body).arrayBuffer());
    if (body.dropped) throw { part, network: true };
    return bytes;
}

// Resolves to the instance of the WebAssembly part with its imports.
export async function instantiatePart(part, imports, onBytes) {
    const response = await fetchResponse(part);
    const body = countedBody(part, response, onBytes);
    try {
        const { instance } = await WebAssembly.instantiateStreaming(new Response(body, { headers: { 'Content-Type': 'application/wasm' } }), imports);
        return instance;
    } catch (error) {
        throw body.dropped ? { part, network: true } : { part, damaged: String(error.message || error) };
    }
}

// Resolves to the program's factory. A script that did not load is fetched
// once more, to learn why.
export async function importProgram(script) {
    try {
        return (await import('./' + script)).default;
    } catch (error) {
        // Rejects with the server's answer or the network's failure.
        await fetchResponse(script);
        throw { part: script, damaged: String(error.message || error) };
    }
}

// A page opened from a disk has no server to keep the parts of.
export function keepForOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register('sw.js').catch(() => {});
}
