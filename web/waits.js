// The program's waits, each a promise the program is suspended on: for input,
// through a pause, or for the browser's next turn. The program waits in one
// place at a time. Input ends a wait for it or for a turn at once, and a
// pause with less than a frame to go: after input the browser puts its
// timers behind its next frame, so such a pause would end a frame late and
// the input's effect would miss the frame after the input. The pauses'
// running deadline pays back what was cut short. A longer pause goes on to
// its end, as on the terminal.
//
// A pause ends at the first animation frame at or after its end, with the
// program then run and its frame drawn inside that animation frame: a round
// that sleeps from frame to frame costs the browser one task a frame, as a
// page that animates does, rather than a timer's and then a frame's. A
// hidden page gets no animation frames, so there a pause ends by its timer.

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

// An animation frame this close before a pause's end ends it: the frames'
// times and the program's frame interval do not keep step to the
// microsecond.
const FrameSlackMs = 2;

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

    function endWait(wait, value) {
        if (waiting !== wait) return;
        waiting = null;
        clearTimeout(wait.timer);
        wait.resume(value);
    }

    // Ends the pause at the first animation frame at or after its end: the
    // program resumes in the microtasks that follow, before the frame is
    // drawn.
    function endAtFrame(wait) {
        wait.atFrame = true;
        const look = () => {
            if (waiting !== wait) return;
            if (document.hidden) {
                wait.timer = setTimeout(() => endWait(wait, false), Math.max(0, wait.dueMs - performance.now()));
                return;
            }
            if (performance.now() < wait.dueMs - FrameSlackMs) {
                requestAnimationFrame(look);
                return;
            }
            endWait(wait, true);
        };
        requestAnimationFrame(look);
    }

    // A page hidden while a pause waits for its animation frame ends the
    // pause by a timer instead.
    document.addEventListener('visibilitychange', () => {
        const wait = waiting;
        if (!document.hidden || wait === null || !wait.atFrame) return;
        clearTimeout(wait.timer);
        wait.timer = setTimeout(() => endWait(wait, false), Math.max(0, wait.dueMs - performance.now()));
    });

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
        // Resolves true when the pause ended at an animation frame.
        sleep(milliseconds) {
            return new Promise((resolve) => {
                const wait = beginWait(resolve, performance.now() + milliseconds);
                if (document.hidden) wait.timer = setTimeout(() => endWait(wait, false), milliseconds);
                else if (milliseconds <= frameMs()) endAtFrame(wait);
                else wait.timer = setTimeout(() => endAtFrame(wait), milliseconds - frameMs());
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
            if (waiting !== null && waiting.dueMs - performance.now() < frameMs()) endWait(waiting, false);
        },
    };
}
