// What the page says while the program loads: the parts still on their way
// and how many of their bytes have come, over the screen, until the
// program's first screen is drawn; and, when a part cannot be had, what
// failed and what to do, in place of everything else.

const Kilobyte = 1024;

// A failure of sources.js (a part and the server's status, the network or
// the damage), said for a player. label names the part, as "the program";
// the part's file is named after it unless the label does.
export function describeFailure(label, failure) {
    const named = label.includes(failure.part) ? label : label + ' (' + failure.part + ')';
    const what = named.charAt(0).toUpperCase() + named.slice(1) + ' could not be loaded';
    if (failure.network && location.protocol === 'file:')
        return (
            what +
            ': this page was opened from a file, and the browser does not let such a page load the files beside it. ' +
            'Open the page of the same name in the folder one-file instead, which holds everything, or serve this folder (make serve) and open its address.'
        );
    if (failure.network) {
        const offline = navigator.onLine === false ? 'the browser is offline' : 'the network failed (offline, or the connection dropped)';
        return what + ': ' + offline + '. Check the connection, then reload the page.';
    }
    if (failure.damaged !== undefined)
        return what + ': what came is damaged (' + failure.damaged + '). Reload the page; if that does not help, the site needs building again.';
    const answer = 'the server answered ' + failure.status + (failure.statusText ? ' ' + failure.statusText : '');
    if (failure.status === 404 || failure.status === 410)
        return what + ': ' + answer + ', so the site lacks it. Tell whoever keeps the site; its pages need building again.';
    if (failure.status >= 500)
        return what + ': ' + answer + '. The server is in trouble: reload the page in a while.';
    return what + ': ' + answer + '. Reload the page to try again.';
}

// panel holds step (the words) and bar (a progress element); failure is
// where a failure is said; sizes are the parts' bytes by name, as far as the
// page knows them.
export function createLoading({ panel, step, bar, failure, sizes }) {
    const parts = new Map();
    let failed = false;
    let ended = false;

    function show() {
        if (ended) return;
        const waiting = [...parts.values()].filter((part) => !part.done);
        let received = 0;
        let total = 0;
        for (const part of parts.values()) {
            if (part.total === undefined) continue;
            total += part.total;
            received += part.done ? part.total : Math.min(part.received, part.total);
        }
        const kilobytes = (bytes) => Math.round(bytes / Kilobyte);
        const amount = total > 0 ? ': ' + kilobytes(received) + ' of ' + kilobytes(total) + ' KB' : '';
        step.textContent =
            waiting.length === 0 ? 'Starting the program' : 'Loading ' + waiting.map((part) => part.label).join(', ') + amount;
        if (total > 0) {
            bar.max = total;
            bar.value = received;
        }
    }

    // The first failure is the one said: what it stopped fails after it.
    function say(text) {
        if (failed) return;
        failed = true;
        failure.textContent = text;
        failure.hidden = false;
        panel.hidden = true;
    }

    return {
        // name: the part's file; label: what the player calls it;
        // start(onBytes) gives a promise of the part. Resolves as that does;
        // when it fails, the failure is said and nothing resolves. With
        // absentIsNull a part the server does not have resolves to null, as
        // a file missing from a disk.
        load(name, label, start, { absentIsNull = false } = {}) {
            const part = { label, received: 0, total: sizes[name], done: false };
            parts.set(name, part);
            show();
            const onBytes = (received) => {
                part.received = received;
                show();
            };
            return start(onBytes).then(
                (value) => {
                    part.done = true;
                    show();
                    return value;
                },
                (reason) => {
                    if (absentIsNull && (reason.status === 404 || reason.status === 410)) {
                        part.done = true;
                        show();
                        return null;
                    }
                    say(describeFailure(label, reason && reason.part ? reason : { part: name, damaged: String(reason) }));
                    return new Promise(() => {});
                },
            );
        },
        // A failure that is no part's, said as it is.
        failWith: say,
        failed: () => failed,
        // The program has drawn its first screen, or ended.
        end() {
            ended = true;
            panel.hidden = true;
        },
    };
}
