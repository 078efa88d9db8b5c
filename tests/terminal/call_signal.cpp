#include "tests/terminal/call_signal.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/wait.h>

#include <cerrno>

namespace {

// How a system call stop is told from a signal with PTRACE_O_TRACESYSGOOD.
constexpr int SyscallStop = SIGTRAP | 0x80;

bool IsStopSignal(int signal) { return signal == SIGSTOP || signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU; }

void Resume(const CallSignal& tracer, int signal)
{
    // Once the signal is sent only its delivery matters: no more call stops.
    ptrace(tracer.Sent ? PTRACE_CONT : PTRACE_SYSCALL, tracer.Program, nullptr, reinterpret_cast<void*>(intptr_t(signal)));
}

void TakeCallStop(CallSignal& tracer)
{
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, tracer.Program, reinterpret_cast<void*>(sizeof info), &info) <= 0) return;
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        tracer.Call = TracedCall{};
        tracer.Call.Number = info.entry.nr;
        for (int i = 0; i < 6; ++i) tracer.Call.Arguments[i] = info.entry.args[i];
        tracer.Call.StopsBefore = tracer.Stops;
        return;
    }
    if (info.op != PTRACE_SYSCALL_INFO_EXIT || tracer.Sent) return;
    tracer.Call.Result = info.exit.rval;
    if (!tracer.Picks(tracer.Call)) return;
    // Pending from now on: delivered as the call returns, unless blocked.
    if (tracer.Signal != 0) kill(tracer.Program, tracer.Signal);
    tracer.Sent = true;
}

}  // namespace

bool StartCallSignal(CallSignal& tracer, pid_t program)
{
    tracer.Program = program;
    return ptrace(PTRACE_SEIZE, program, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD)) == 0 &&
           ptrace(PTRACE_INTERRUPT, program, nullptr, nullptr) == 0;
}

void StepCallSignal(CallSignal& tracer)
{
    while (!tracer.Finished) {
        int status = 0;
        const pid_t changed = waitpid(tracer.Program, &status, WNOHANG | __WALL);
        if (changed <= 0) return;
        if (!WIFSTOPPED(status)) {
            tracer.Finished = true;
            return;
        }
        const int signal = WSTOPSIG(status);
        const int event = status >> 16;
        if (signal == SyscallStop) {
            TakeCallStop(tracer);
            if (tracer.Sent && tracer.Signal == 0) {
                ptrace(PTRACE_DETACH, tracer.Program, nullptr, nullptr);
                tracer.Finished = true;
                return;
            }
            Resume(tracer, 0);
        } else if (event == PTRACE_EVENT_STOP) {
            // A group stop is kept until the harness resumes the job; any
            // other event stop (the first interrupt, the wake-up) goes on.
            if (IsStopSignal(signal)) {
                ++tracer.Stops;
                ptrace(PTRACE_LISTEN, tracer.Program, nullptr, nullptr);
            } else {
                Resume(tracer, 0);
            }
        } else if (tracer.Sent && signal == tracer.Signal) {
            ptrace(PTRACE_DETACH, tracer.Program, nullptr, reinterpret_cast<void*>(intptr_t(signal)));
            tracer.Finished = true;
        } else {
            Resume(tracer, signal);
        }
    }
}

std::string ReadProgramMemory(pid_t program, uint64_t address, size_t length)
{
    std::string bytes(length, '\0');
    iovec local{bytes.data(), length};
    iovec remote{reinterpret_cast<void*>(address), length};
    const ssize_t got = process_vm_readv(program, &local, 1, &remote, 1, 0);
    if (got < 0) return "";
    bytes.resize(size_t(got));
    return bytes;
}
