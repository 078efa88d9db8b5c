// How much of a long job (a paste's keys, a printout's text) one callback of
// the page did before the browser had its turn again. The page keeps
// answering because no callback does more than a bounded share of such a
// job; the browser tests read the largest share to see that it holds however
// long the job is, which no clock on a loaded machine can show.

export function createWorkMeter() {
    const stats = { largest: 0, total: 0 };
    let inCallback = 0;
    let settling = false;

    // A microtask runs once the callback that queued it has returned, so
    // everything noted before then counts as one share.
    function settle() {
        inCallback = 0;
        settling = false;
    }

    return {
        stats,
        note(amount) {
            inCallback += amount;
            stats.total += amount;
            if (inCallback > stats.largest) stats.largest = inCallback;
            if (!settling) {
                settling = true;
                queueMicrotask(settle);
            }
        },
    };
}
