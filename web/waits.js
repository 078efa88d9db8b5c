// The program's waits, each a promise the program is suspended on: for input,
// through a pause, or for the browser's next turn. The program waits in one
// place at a time. Input ends a wait for it or for a turn at once, and a
// pause with less than a frame to go: after input the browser puts its
// timers behind its next frame, so such a pause would end a frame late and
// the input's effect would miss the frame after the input. The pauses'
// running deadline pays back what was cut short. A longer pause goes on to
// its end, as on the terminal.

// A message to ourselves is the next turn of the event loop without the
// clamping that repeated short timers get.
function turnTaker() {
    const channel = new MessageChannel();
    const waiting = [];
    channel.port1.onmessage = () => waiting.shift()();
    return () =>
        new Promise((resolve) => {
            waiting.push(resolve);
            channel.port2.postMessage(0);
        });
}

// framePending() tells whether the screen has a frame still to draw; frameMs()
// is the frame interval.
export function createWaits({ framePending, frameMs }) {
    const nextTurn = turnTaker();
    const listeners = [];
    let waiting = null;

    function beginWait(resume, dueMs) {
        const wait = { resume, dueMs, timer: 0 };
        waiting = wait;
        for (const listener of listeners) listener();
        return wait;
    }

    function endWait(wait) {
        if (waiting !== wait) return;
        waiting = null;
        clearTimeout(wait.timer);
        wait.resume();
    }

    return {
        nextTurn,
        // listener() is called as each wait begins, while the program is
        // still on the stack: it must not call the program.
        onWait: (listener) => listeners.push(listener),
        waitForInput(maxMs) {
            return new Promise((resolve) => {
                const wait = beginWait(resolve, -Infinity);
                if (maxMs >= 0) wait.timer = setTimeout(() => endWait(wait), maxMs);
            });
        },
        sleep(milliseconds) {
            return new Promise((resolve) => {
                const wait = beginWait(resolve, performance.now() + milliseconds);
                wait.timer = setTimeout(() => endWait(wait), milliseconds);
            });
        },
        // A frame still to draw is drawn before the program goes on.
        yieldTurn() {
            return new Promise((resolve) => {
                const wait = beginWait(resolve, -Infinity);
                if (framePending()) requestAnimationFrame(() => endWait(wait));
                else nextTurn().then(() => endWait(wait));
            });
        },
        wake() {
            if (waiting !== null && waiting.dueMs - performance.now() < frameMs()) endWait(waiting);
        },
    };
}
