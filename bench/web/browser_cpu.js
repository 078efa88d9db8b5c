'use strict';
// The CPU time a browser costs in all: every thread of every process of its
// tree (the browser's own process, the renderers, the GPU and utility
// processes and the zygotes they come from), so that what the browser does
// for a page outside the page's renderer (compositing, input, polling a
// gamepad) counts too.
//
// Each thread's time on a CPU is read in nanoseconds from
// /proc/PID/task/TID/schedstat: the processes' own totals count in clock
// ticks of 10 ms, too coarse for a few seconds of an idle page. The threads
// are read every SampleMs, and each one's time counts from the first reading
// in the window (or from its start, for a thread that begins in it), so that
// a thread ending in the window loses at most one interval of its time.

const fs = require('fs');

const SampleMs = 100;

function numbersIn(folder) {
    try {
        return fs.readdirSync(folder).filter((name) => /^\d+$/.test(name));
    } catch {
        return [];
    }
}

function parentOf(pid) {
    try {
        const text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        // The command's name is in parentheses and may hold spaces.
        return Number(text.slice(text.lastIndexOf(')') + 2).split(' ')[1]);
    } catch {
        return -1;
    }
}

// The process rootPid and every process below it.
function processTree(rootPid) {
    const children = new Map();
    for (const name of numbersIn('/proc')) {
        const parent = parentOf(name);
        children.set(parent, (children.get(parent) || []).concat(Number(name)));
    }
    const tree = [rootPid];
    for (let index = 0; index < tree.length; index++) tree.push(...(children.get(tree[index]) || []));
    return tree;
}

// The kind of Chromium's process pid: its command line's --type (renderer,
// gpu-process, utility, zygote), or browser for the one without.
function processKind(pid) {
    try {
        const line = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
        const type = /--type=([^\s\0]+)/.exec(line);
        return type ? type[1] : 'browser';
    } catch {
        return 'gone';
    }
}

// Nanoseconds on a CPU of each thread of the tree, by "pid/tid"; names
// keeps each thread's name and its process's kind as first seen.
function threadTimes(rootPid, names) {
    const times = new Map();
    for (const pid of processTree(rootPid)) {
        let kind = null;
        for (const tid of numbersIn(`/proc/${pid}/task`)) {
            const thread = pid + '/' + tid;
            try {
                const text = fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8');
                if (!names.has(thread)) {
                    if (kind === null) kind = processKind(pid);
                    names.set(thread, { name: fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim(), kind });
                }
                times.set(thread, Number(text.split(' ')[0]));
            } catch {
                // The thread ended between the listing and the reading.
            }
        }
    }
    return times;
}

// Starts counting the CPU time of the tree of rootPid; stop() ends the
// window and gives its CPU seconds and wall seconds, and the CPU seconds of
// the threads by name and of the processes by kind.
function watchBrowserCpu(rootPid) {
    const names = new Map();
    let last = threadTimes(rootPid, names);
    let nanoseconds = 0;
    const byName = new Map();
    const byKind = new Map();
    const add = (into, key, spent) => into.set(key, (into.get(key) || 0) + spent);
    const startedMs = performance.now();
    const sample = () => {
        const now = threadTimes(rootPid, names);
        for (const [thread, time] of now) {
            const spent = time - (last.get(thread) || 0);
            const { name, kind } = names.get(thread);
            nanoseconds += spent;
            add(byName, name, spent);
            add(byKind, kind, spent);
        }
        last = now;
    };
    const timer = setInterval(sample, SampleMs);
    return {
        stop() {
            clearInterval(timer);
            sample();
            const seconds = (from) => Object.fromEntries([...from].map(([key, spent]) => [key, spent / 1e9]));
            return {
                cpuSeconds: nanoseconds / 1e9,
                wallSeconds: (performance.now() - startedMs) / 1000,
                threads: seconds(byName),
                processes: seconds(byKind),

            };
        },
    };
}

module.exports = { watchBrowserCpu };
